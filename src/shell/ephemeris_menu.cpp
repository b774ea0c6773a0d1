#include "shell/ephemeris_menu.h"

#include "elements/element_form.h"
#include "elements/record_browser.h"
#include "ephemeris/ephemeris_calculation.h"
#include "ephemeris/ephemeris_calculation.h"
#include "ephemeris/ephemeris_point.h"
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

switch_block_t& sw = switch_block;

constexpr const char* upper_menu_label = "Upper-Menu          ";

// One option screen: its menu table and choice records (record i beside
// item i), the menu's place, its frame and where the screen is cleared.
struct option_screen {
    menu_item* menu;
    choice_field* choices;
    int16_t menu_x, menu_y;
    int16_t box_x1, box_y1, box_x2, box_y2;
    int16_t clear_x, clear_y;
};

// Choice record i of a screen whose menu starts at menu_row stands on the
// row of item i: the field draws its labels on row y + 2.
constexpr choice_field no_yes(int16_t x, int16_t stride, int16_t menu_row, int16_t item, int16_t& value) {
    return choice_field{x, static_cast<int16_t>(menu_row - 2 + item), stride, &value, {"No", "Yes"}};
}
constexpr choice_field two_labels(int16_t x, int16_t stride, int16_t menu_row, int16_t item, int16_t& value,
                                  const char* off, const char* on) {
    return choice_field{x, static_cast<int16_t>(menu_row - 2 + item), stride, &value, {off, on}};
}

// "Output control".
constexpr int16_t control_row = 6;
choice_field control_choices[] = {
    no_yes(40, 14, control_row, 0, sw.out_elements),
    no_yes(40, 14, control_row, 1, sw.out_comment),
    two_labels(40, 14, control_row, 2, sw.simple_calculation, "Standard", "Simple"),
    two_labels(40, 14, control_row, 3, sw.output_accuracy, "0.1'", "0.1\""),
    no_yes(40, 14, control_row, 4, sw.correct_parallax),
    two_labels(40, 14, control_row, 5, sw.optimum_date_auto, "Manual", "Auto"),
    two_labels(40, 14, control_row, 6, sw.optimum_time_auto, "Manual", "Auto"),
    no_yes(40, 14, control_row, 7, sw.iauc_style),
    two_labels(40, 14, control_row, 8, sw.ephemeris_output_mode, "Normal", "QIB"),
    no_yes(40, 14, control_row, 9, sw.ephemeris_stop_scroll),
    no_yes(40, 14, control_row, 10, sw.fixed_elements),
    choice_field{40, control_row - 2 + 11, 9, &sw.ephemeris_output_device, {"Console", "Printer", "File"}},
    end_of_choices,
};
menu_item control_menu[] = {
    choice_field_item("Orbital elem. output", &control_choices[0]),
    choice_field_item("Comment field output", &control_choices[1]),
    choice_field_item("Calculation accuracy", &control_choices[2]),
    choice_field_item("Output accuracy     ", &control_choices[3]),
    choice_field_item("Correct Parallax    ", &control_choices[4]),
    choice_field_item("Optimum obs. date   ", &control_choices[5]),
    choice_field_item("Optimum obs. time   ", &control_choices[6]),
    choice_field_item("IAUC style          ", &control_choices[7]),
    choice_field_item("Output mode         ", &control_choices[8]),
    choice_field_item("Stop Scroll(more)   ", &control_choices[9]),
    choice_field_item("Fixed orbital elem. ", &control_choices[10]),
    output_device_item("Output device       ", &control_choices[11]),
    command_item(0, upper_menu_label, leave_menu),
    end_of_menu,
};
constexpr option_screen control_screen{control_menu, control_choices, 15, control_row, 13, 5, 65, 19, 0, 4};

// "Select output item 1".
constexpr int16_t item1_row = 3;
constexpr int16_t item1_m1 = 6, item1_m2 = 7, item1_v_b = 8, item1_tail = 11;
choice_field item1_choices[] = {
    no_yes(45, 8, item1_row, 0, sw.out_b1950),
    no_yes(45, 8, item1_row, 1, sw.out_j2000),
    no_yes(45, 8, item1_row, 2, sw.out_of_date),
    no_yes(45, 8, item1_row, 3, sw.out_delta),
    no_yes(45, 8, item1_row, 4, sw.out_radius),
    no_yes(45, 8, item1_row, 5, sw.out_daily_motion),
    no_yes(45, 8, item1_row, 6, sw.out_m1),
    no_yes(45, 8, item1_row, 7, sw.out_m2),
    no_yes(45, 8, item1_row, 8, sw.out_v_b),
    no_yes(45, 8, item1_row, 9, sw.out_elongation),
    no_yes(45, 8, item1_row, 10, sw.out_alt_az),
    no_yes(45, 8, item1_row, 11, sw.out_tail),
    no_yes(45, 8, item1_row, 12, sw.out_phase),
    no_yes(45, 8, item1_row, 13, sw.out_moon_age),
    no_yes(45, 8, item1_row, 14, sw.out_moon_light),
    no_yes(45, 8, item1_row, 15, sw.out_motion_pa),
    no_yes(45, 8, item1_row, 16, sw.out_variation),
    end_of_choices,
};
menu_item item1_menu[] = {
    choice_field_item("Equinox      (B1950)", &item1_choices[0]),
    choice_field_item("Equinox      (J2000)", &item1_choices[1]),
    choice_field_item("Equinox      (DATE )", &item1_choices[2]),
    choice_field_item("Delta               ", &item1_choices[3]),
    choice_field_item("Radius              ", &item1_choices[4]),
    choice_field_item("Dairy motion        ", &item1_choices[5]),
    choice_field_item("m1 (for comet)      ", &item1_choices[6]),
    choice_field_item("m2 (for comet)      ", &item1_choices[7]),
    choice_field_item("V/B  (for mi.planet)", &item1_choices[8]),
    choice_field_item("Elongation          ", &item1_choices[9]),
    choice_field_item("Altitude & Azimuth  ", &item1_choices[10]),
    choice_field_item("Tail                ", &item1_choices[11]),
    choice_field_item("Phase               ", &item1_choices[12]),
    choice_field_item("Moon age            ", &item1_choices[13]),
    choice_field_item("Moon light          ", &item1_choices[14]),
    choice_field_item("Motion & Pos.angle  ", &item1_choices[15]),
    choice_field_item("Variation           ", &item1_choices[16]),
    command_item(0, upper_menu_label, leave_menu),
    end_of_menu,
};
constexpr option_screen item1_screen{item1_menu, item1_choices, 15, item1_row, 13, 2, 60, 21, 0, 2};

// "Select output item 2".
constexpr int16_t item2_row = 16;
choice_field item2_choices[] = {
    no_yes(45, 8, item2_row, 0, sw.out_metcalf),
    no_yes(45, 8, item2_row, 1, sw.out_sun_b_l),
    no_yes(45, 8, item2_row, 2, sw.out_earth_tail_angle),
    end_of_choices,
};
menu_item item2_menu[] = {
    choice_field_item("Constants of Metcalf", &item2_choices[0]),
    choice_field_item("SUN B/L from object ", &item2_choices[1]),
    choice_field_item("Earth - tail angle  ", &item2_choices[2]),
    command_item(0, upper_menu_label, leave_menu),
    end_of_menu,
};
constexpr option_screen item2_screen{item2_menu, item2_choices, 15, item2_row, 13, 15, 60, 20, 13, 14};

// "Select output date".
constexpr int16_t date_row = 15;
choice_field date_choices[] = {
    no_yes(45, 10, date_row, 0, sw.date_jd),
    no_yes(45, 10, date_row, 1, sw.date_mjd),
    two_labels(45, 10, date_row, 2, sw.date_year_in_line, "Header", "Line"),
    two_labels(45, 10, date_row, 3, sw.date_month_as_text, "Num", "Char"),
    no_yes(45, 10, date_row, 4, sw.date_day),
    no_yes(45, 10, date_row, 5, sw.date_weekday),
    two_labels(45, 10, date_row, 6, sw.date_time_in_line, "Header", "Line"),
    end_of_choices,
};
menu_item date_menu[] = {
    choice_field_item("Julian day         ", &date_choices[0]),
    choice_field_item("Modified julian day", &date_choices[1]),
    choice_field_item("Year               ", &date_choices[2]),
    choice_field_item("Type of month      ", &date_choices[3]),
    choice_field_item("Day                ", &date_choices[4]),
    choice_field_item("Day of week        ", &date_choices[5]),
    choice_field_item("Time               ", &date_choices[6]),
    command_item(0, "Upper-Menu         ", leave_menu),
    end_of_menu,
};
constexpr option_screen date_screen{date_menu, date_choices, 15, date_row, 13, 14, 62, 23, 13, 13};

// The choices of every enabled line.
void draw_enabled_choices(const option_screen& screen) {
    for (int i = 0; screen.choices[i].value != nullptr; ++i)
        if (screen.menu[i].kind == ITEM_FIELD) draw_choices(&screen.choices[i]);
}

// Header, key help, the cleared screen with its frame, and the choices.
void draw_option_screen(const option_screen& screen) {
    draw_header(TITLE_EPHEMERIS_OUTPUT);
    draw_key_help(HELP_CHOICE_FIELD);
    clear_to_eos(screen.clear_x, screen.clear_y);
    draw_box(screen.box_x1, screen.box_y1, screen.box_x2, screen.box_y2, 1);
    draw_enabled_choices(screen);
}

// Runs one field list from item 0 until it is left; refuse, when given,
// may keep it open (it then starts again from item 0). The menu blanks six
// cells past each label when it ends, which takes the first letter of the
// first choices; after a refusal the choices and the key help that the
// message blanked are drawn again.
void run_option_screen(const option_screen& screen, bool (*refuse)() = nullptr) {
    uint16_t result = 0;
    for (;;) {
        result = run_menu(screen.menu, screen.menu_x, screen.menu_y, MENU_STYLE_FIELDS, menu_item_index(result));
        if (refuse != nullptr && refuse()) {
            result = 0;
            draw_key_help(HELP_CHOICE_FIELD);
            draw_enabled_choices(screen);
            continue;
        }
        if (menu_ended(result)) break;
    }
}

// Clears the screen below the frame's top row and leaves the header of the
// option screens in place for the Ephemeris menu.
void close_option_screen(const option_screen& screen) {
    clear_to_eos(13, screen.menu_y - 1);
    draw_header(TITLE_EPHEMERIS_OUTPUT);
    draw_key_help(HELP_SUB_MENU);
}

// The Simple calculation cannot give positions to 0.1 arcsecond: the output
// control screen is not left with that pair.
bool accuracy_mismatch() {
    if (!(switch_on(sw.simple_calculation) && switch_on(sw.output_accuracy))) return false;
    show_message("Mismatch accuracy.");
    return true;
}

// Every switch on the ephemeris menu's screens that moves a computed point.
struct point_switches {
    int16_t simple_calculation, output_accuracy, optimum_date_auto, optimum_time_auto, correct_parallax;
    bool operator==(const point_switches&) const = default;
};
point_switches current_point_switches() {
    return {sw.simple_calculation, sw.output_accuracy, sw.optimum_date_auto, sw.optimum_time_auto,
            sw.correct_parallax};
}

menu_item ephemeris_menu[] = {
    command_item('F', "Load elem. from File ", browse_element_file, const_cast<scan_spec*>(&ephemeris_load_spec)),
    command_item('E', "Edit Orbit Element   ", edit_orbit_element_form),
    command_item('R', "Edit Date Range      ", edit_date_range_form),
    command_item('L', "Edit Location        ", edit_location_form),
    command_item('C', "Calculation          ", ephemeris_calculation_action),
    command_item('D', "Select output date   ", select_output_date_format),
    command_item('1', "Select output item 1 ", select_output_items_1),
    command_item('2', "Select output item 2 ", select_output_items_2),
    command_item('O', "Output control       ", edit_ephemeris_output_control),
    command_item('X', "Invoke QIB           ", invoke_qib),
    command_item('B', "Back to Main Menu    ", leave_menu),
    end_of_menu,
};

// Where the sub-menu stopped last, for the next time it opens.
int16_t last_item = 0;
}  // namespace

void enable_items_for_object_kind() {
    const bool comet = !switch_on(sw.target);
    const int16_t comet_kind = comet ? ITEM_FIELD : ITEM_DISABLED;
    item1_menu[item1_m1].kind = comet_kind;
    item1_menu[item1_m2].kind = comet_kind;
    item1_menu[item1_tail].kind = comet_kind;
    item1_menu[item1_v_b].kind = comet ? ITEM_DISABLED : ITEM_FIELD;
}

uint16_t edit_ephemeris_output_control(void*) {
    const point_switches kept = current_point_switches();
    draw_option_screen(control_screen);
    run_option_screen(control_screen, accuracy_mismatch);
    close_option_screen(control_screen);
    if (!(current_point_switches() == kept)) point_cache_count = 0;
    return 0;
}

uint16_t select_output_items_1(void*) {
    enable_items_for_object_kind();
    draw_option_screen(item1_screen);
    run_option_screen(item1_screen);
    close_option_screen(item1_screen);
    return 0;
}

uint16_t select_output_items_2(void*) {
    enable_items_for_object_kind();
    draw_option_screen(item2_screen);
    run_option_screen(item2_screen);
    close_option_screen(item2_screen);
    return 0;
}

uint16_t select_output_date_format(void*) {
    draw_option_screen(date_screen);
    run_option_screen(date_screen);
    close_option_screen(date_screen);
    return 0;
}

uint16_t run_ephemeris_menu(void*) {
    const int16_t kept_function = current_function;
    current_function = FUNC_EPHEMERIS;
    clear_to_eos(25, 7);
    last_item = menu_item_index(run_command_menu(ephemeris_menu, 25, 4, TITLE_EPHEMERIS, HELP_SUB_MENU, last_item));
    current_function = kept_function;
    return MENU_LEAVE | MENU_NO_REDRAW;
}

}  // namespace zor
