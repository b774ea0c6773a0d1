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
    uint16_t result = 0;
    do {
        // Drawn on every pass: after '!' the menu comes back on a cleared
        // screen, and the browse leaves its own title and key help.
        draw_header(library_search_title);
        draw_key_help(menu_key_help);
        result = run_menu(library_search_menu, 25, 5, MENU_STYLE_COMMANDS, menu_item_index(result));
    } while ((result & (MENU_LEAVE | MENU_QUIT)) == 0);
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
