#include "shell/system_control.h"

#include <array>
#include <string_view>

#include "elements/orbit_element.h"
#include "ephemeris/ephemeris_point.h"
#include "forms/choice_field.h"
#include "forms/file_name_field.h"
#include "forms/frame.h"
#include "forms/menu.h"
#include "forms/value_field.h"
#include "screen/char_output.h"
#include "screen/screen_output.h"
#include "shell/settings.h"
#include "shell/startup.h"

namespace zor {

namespace {

constexpr int16_t form_title = 14;
constexpr int16_t form_key_help = 2;
constexpr int16_t menu_column = 5;
constexpr int16_t menu_row = 5;
constexpr int16_t value_column = 34;
// Record rows are item rows less 2: the fields draw on row y + 2.
constexpr int16_t record_row(int item) { return static_cast<int16_t>(menu_row + item - 2); }

// The choice records, one per choice item, on the rows of their items.
choice_field choice_records[] = {
    {value_column, record_row(0), 12, &switch_block.target, {"Comet", "Mi.Planet"}},
    {value_column, record_row(1), 8, &switch_block.time_system, {"JST", "ET", "UT", "TT"}},
    {value_column, record_row(2), 12, &switch_block.tt_ut_manual, {"Auto", "Manual"}},
    {value_column, record_row(3), 12, &switch_block.element_equinox, {"B1950", "J2000"}},
    {value_column, record_row(4), 12, &switch_block.date_mode, {"Multi", "Single"}},
    {value_column, record_row(5), 12, &switch_block.step_mode, {"Day", "Time"}},
    {value_column, record_row(11), 12, &switch_block.scan_direction, {"Forward", "Backward"}},
    end_of_choices,
};

// The eight file names: inputs (mode 0) for the libraries, outputs else.
file_name_field file_name_records[] = {
    {value_column, record_row(7), &environment_block.lib_comet_file, 0},
    {value_column, record_row(8), &environment_block.lib_minor_planet_file, 0},
    {value_column, record_row(9), &environment_block.comet_file, 1},
    {value_column, record_row(10), &environment_block.minor_planet_file, 1},
    {value_column, record_row(12), &environment_block.ephemeris_work_file, 1},
    {value_column, record_row(13), &environment_block.ident_work_file, 1},
    {value_column, record_row(14), &environment_block.tulo_script_file, 1},
    {value_column, record_row(15), &environment_block.tulo_marker_file, 1},
    {-1, -1, nullptr, 0},
};

// A file-name field of the form: its questions take the key-help line,
// which gets the form's key help back when the field ends.
uint16_t edit_form_file_name(void* field) {
    const uint16_t result = edit_file_name_field(field);
    draw_key_help(form_key_help);
    return result;
}

constexpr menu_item form_file_name_item(const char* label, file_name_field* field) {
    return field_item(label, edit_form_file_name, field);
}

value_field metcalf_field = real_field(environment_block.metcalf_parameter, VT_REAL, 35, menu_row + 6, 8,
                                       "% 8.5lf", "+#.#####");

menu_item system_control_menu[] = {
    choice_field_item("Target                  ", &choice_records[0]),
    choice_field_item("Time system             ", &choice_records[1]),
    choice_field_item("TT - UT conversion      ", &choice_records[2]),
    choice_field_item("Epoch of Orbital Element", &choice_records[3]),
    choice_field_item("Zor. Date   mode        ", &choice_records[4]),
    choice_field_item("Zor. Step   mode        ", &choice_records[5]),
    field_item("Metcalf parameter       ", edit_metcalf_parameter, nullptr),
    form_file_name_item("Lib. elem. File(C)      ", &file_name_records[0]),
    form_file_name_item("Lib. elem. File(M)      ", &file_name_records[1]),
    form_file_name_item("ZOR  elem. File(C)      ", &file_name_records[2]),
    form_file_name_item("ZOR  elem. File(M)      ", &file_name_records[3]),
    choice_field_item("Scan direction          ", &choice_records[6]),
    form_file_name_item("Work Zor. Out File      ", &file_name_records[4]),
    form_file_name_item("Work IdentOut File      ", &file_name_records[5]),
    form_file_name_item("TuLO SCRipt   File      ", &file_name_records[6]),
    form_file_name_item("TuLO MaRKer   File      ", &file_name_records[7]),
    command_item(0, "Back to Main Menu       ", leave_menu),
    end_of_menu,
};

// Shown names are cut to the edit width so that a long one stays inside
// the frame.
constexpr std::size_t shown_name_width = file_name_edit_width;

void draw_form_values() {
    for (const choice_field* c = choice_records; c->value != nullptr; ++c) draw_choices(c);
    show_metcalf_parameter();
    for (const file_name_field* f = file_name_records; f->name != nullptr; ++f) {
        move_cursor(f->x, f->y + 2);
        const std::string_view name = name_slot_text(*f->name).substr(0, shown_name_width);
        print_formatted("%.*s", static_cast<int>(name.size()), name.data());
    }
}

// The magnitude columns that suit the target: m1 for comets (m2 as it was),
// V/B alone for minor planets.
void set_magnitude_columns_for_target() {
    if (switch_index(switch_block.target, 2) == 0) {
        switch_block.out_m1 = 1;
        switch_block.out_v_b = 0;
    } else {
        switch_block.out_m1 = 0;
        switch_block.out_m2 = 0;
        switch_block.out_v_b = 1;
    }
}

}  // namespace

uint16_t show_metcalf_parameter() {
    show_value_field(&metcalf_field, 0);
    return 0;
}

uint16_t edit_metcalf_parameter(void*) { return edit_value_field(&metcalf_field); }

uint16_t edit_system_control_form(void*) {
    if (element_state == ELEMENT_UNSAVED && show_question("Break Element buffer ? (y/n)") != 'y') {
        // The question took the key-help line of the main menu.
        draw_key_help(HELP_MAIN_MENU);
        return 0;
    }
    clear_screen();
    draw_header(form_title);
    draw_key_help(form_key_help);
    draw_box(3, 4, 75, 22, 1);
    draw_form_values();
    const int16_t old_target = switch_block.target;
    const int16_t old_equinox = switch_block.element_equinox;

    int16_t item = 0;
    uint16_t result = 0;
    do {
        result = run_menu(system_control_menu, menu_column, menu_row, MENU_STYLE_FIELDS, item);
        item = menu_item_index(result);
    } while (!menu_ended(result));

    clear_to_eos(3, 4);
    if (switch_block.target != old_target) {
        clear_element_buffer();
        set_magnitude_columns_for_target();
    }
    if (switch_block.element_equinox != old_equinox) clear_point_cache();
    draw_header(TITLE_MAIN_MENU);
    draw_key_help(HELP_MAIN_MENU);
    return 0;
}

}  // namespace zor
