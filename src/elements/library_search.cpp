#include "elements/library_search.h"

#include "elements/record_browser.h"
#include "forms/frame.h"
#include "screen/screen_output.h"
#include "shell/settings.h"

namespace zor {

namespace {

constexpr int16_t library_search_title = 16;
constexpr int16_t menu_key_help = 1;
constexpr int16_t comet_target = 0;

}  // namespace

menu_item library_search_menu[] = {
    command_item('S', "Search           ", search_library),
    command_item('B', "Back to Main Menu", leave_menu),
    end_of_menu,
};

uint16_t run_library_search_menu(void* /*argument*/) {
    const int16_t saved_function = current_function;
    current_function = FUNC_LIBRARY_SEARCH;
    clear_to_eos(25, 7);
    // Title and key help come back on every pass: after '!' the menu returns
    // to a cleared screen, and the browse leaves its own.
    run_command_menu(library_search_menu, 25, 5, library_search_title, menu_key_help, 0);
    current_function = saved_function;
    return leave_menu(nullptr);
}

uint16_t search_library(void* /*argument*/) {
    const scan_spec& spec =
        switch_block.target == comet_target ? comet_sheet_spec : minor_planet_sheet_spec;
    browse_element_file(const_cast<scan_spec*>(&spec));
    return 0;
}

}  // namespace zor
