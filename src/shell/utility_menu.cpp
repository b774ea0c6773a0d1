#include "shell/utility_menu.h"

#include "forms/frame.h"
#include "forms/menu.h"
#include "screen/help_numbers.h"
#include "shell/command_interpreter.h"

namespace zor {

namespace {

constexpr int16_t menu_column = 25;
constexpr int16_t menu_row = 4;

menu_item utility_menu[] = {
    command_item('D', "DOS Shell call   ", call_dos_shell),
    command_item('B', "Back to Main Menu", leave_menu),
    end_of_menu,
};

}  // namespace

uint16_t call_dos_shell(void*) {
    draw_key_help(HELP_YES_NO);
    const bool yes = ask_yes_no("Call DOS shell(y/n).") == 'y';
    if (yes) run_dos_shell();
    draw_key_help(HELP_SUB_MENU);
    return yes ? MENU_LEAVE | MENU_NO_REDRAW : 0;
}

uint16_t run_utility_menu(void*) {
    run_command_menu(utility_menu, menu_column, menu_row, TITLE_UTILITY, HELP_SUB_MENU, 0);
    draw_header(TITLE_MAIN_MENU);
    draw_key_help(HELP_MAIN_MENU);
    return 0;
}

}  // namespace zor
