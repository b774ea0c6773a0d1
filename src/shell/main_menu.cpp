#include "shell/main_menu.h"

#include "elements/filer.h"
#include "elements/library_search.h"
#include "elements/orbit_element.h"
#include "forms/frame.h"
#include "forms/menu.h"
#include "screen/char_output.h"
#include "screen/screen_output.h"
#include "shell/ephemeris_menu.h"
#include "shell/identification_menu.h"
#include "shell/system_control.h"
#include "shell/utility_menu.h"

namespace zor {

namespace {

menu_item main_menu[] = {
    command_item('E', "Ephemeris     ", run_ephemeris_menu),
    command_item('I', "Identification", run_identification_menu),
    command_item('L', "Library search", run_library_search_menu),
    command_item('S', "System control", edit_system_control_form),
    command_item('F', "Filer         ", run_filer_menu),
    command_item('U', "Utility       ", run_utility_menu),
    command_item('Q', "Quit          ", confirm_quit),
    end_of_menu,
};

constexpr int16_t main_menu_column = 1;
constexpr int16_t main_menu_row = 2;
constexpr int16_t main_title = 0;
constexpr int16_t main_key_help = 0;

// The box of the unsaved-element question.
constexpr int16_t quit_box_left = 17;
constexpr int16_t quit_box_top = 10;
constexpr int16_t quit_box_right = 57;
constexpr int16_t quit_box_bottom = 12;

}  // namespace

void run_main_menu(int16_t start) {
    run_command_menu(main_menu, main_menu_column, main_menu_row, main_title, main_key_help, start, MENU_QUIT);
}

uint16_t confirm_quit(void*) {
    if (element_state != ELEMENT_UNSAVED) return MENU_QUIT;
    clear_to_eos(quit_box_left, quit_box_top);
    draw_box(quit_box_left, quit_box_top, quit_box_right, quit_box_bottom, 1);
    move_cursor(quit_box_left + 2, quit_box_top + 1);
    blink_on();
    put_string("NOT SAVED ELEMENT !! Quit OK ? (y/n)");
    attributes_off();
    const int16_t key = show_question("");
    clear_to_eos(quit_box_left, quit_box_top);
    if (key == 'y') return MENU_QUIT;
    return MENU_LEAVE | MENU_NO_REDRAW;
}

}  // namespace zor
