#include "shell/identification_menu.h"

#include "ephemeris/identification_scan.h"
#include "forms/choice_field.h"
#include "forms/frame.h"
#include "forms/menu.h"
#include "screen/help_numbers.h"
#include "screen/screen_output.h"
#include "shell/date_forms.h"
#include "shell/qib_launch.h"
#include "shell/settings.h"

namespace zor {

namespace {

constexpr int16_t menu_column = 25;
constexpr int16_t menu_row = 5;

menu_item identification_menu[] = {
    command_item('D', "Edit Current Date    ", edit_current_date_form),
    command_item('R', "Edit Current Range   ", edit_current_range_form),
    command_item('L', "Edit Current Location", edit_location_form),
    command_item('C', "Calculation          ", identification_calculation_action),
    command_item('O', "Output control       ", edit_identification_output_control),
    command_item('X', "Invoke QIB           ", invoke_qib),
    command_item('B', "Back to Main Menu    ", leave_menu),
    end_of_menu,
};

// Where the sub-menu stopped last, for the next time it opens.
int16_t last_item = 0;

// The output-control box and its fields.
constexpr int16_t box_left = 18;
constexpr int16_t box_top = 13;
constexpr int16_t box_right = 68;
constexpr int16_t box_bottom = 18;
constexpr int16_t control_column = 20;
constexpr int16_t control_row = 14;
constexpr int16_t choice_column = 40;
// Record rows are item rows less 2: the choices draw on row y + 2.
constexpr int16_t record_row(int item) { return static_cast<int16_t>(control_row + item - 2); }

choice_field output_choices[] = {
    {choice_column, record_row(0), 7, &switch_block.ident_output_mode, {"h/A", "O-C", "QIB", "TuLO"}},
    {choice_column, record_row(1), 7, &switch_block.ident_stop_scroll, {"No", "Yes"}},
    {choice_column, record_row(2), 9, &switch_block.ident_output_device, {"Console", "Printer", "File"}},
    end_of_choices,
};

// Fields with hot keys: from the Upper-menu line O, S and D go to them.
menu_item output_control_menu[] = {
    {ITEM_FIELD, 'O', "Output mode  ", edit_choice_field, &output_choices[0]},
    {ITEM_FIELD, 'S', "Stop scroll  ", edit_choice_field, &output_choices[1]},
    {ITEM_FIELD, 'D', "Output device", edit_output_device_field, &output_choices[2]},
    command_item('U', "Upper-menu   ", leave_menu),
    end_of_menu,
};

}  // namespace

uint16_t run_identification_menu(void*) {
    const int16_t saved_function = current_function;
    current_function = FUNC_IDENTIFICATION;
    clear_to_eos(menu_column, menu_row + 2);
    last_item = menu_item_index(
        run_command_menu(identification_menu, menu_column, menu_row, TITLE_IDENTIFICATION, HELP_SUB_MENU, last_item));
    current_function = saved_function;
    return MENU_LEAVE | MENU_NO_REDRAW;
}

uint16_t edit_identification_output_control(void*) {
    draw_header(TITLE_IDENTIFICATION_OUTPUT);
    draw_key_help(HELP_CHOICE_FIELD);
    clear_to_eos(box_left, box_top);
    draw_box(box_left, box_top, box_right, box_bottom, 1);
    for (const choice_field* c = output_choices; c->value != nullptr; ++c) draw_choices(c);
    int16_t item = 0;
    uint16_t result = 0;
    do {
        result = run_menu(output_control_menu, control_column, control_row, MENU_STYLE_FIELDS, item);
        item = menu_item_index(result);
    } while (!menu_ended(result));
    clear_to_eos(box_left, box_top);
    draw_header(TITLE_IDENTIFICATION_OUTPUT);
    draw_key_help(HELP_SUB_MENU);
    return 0;
}

}  // namespace zor
