#include "shell/date_forms.h"

#include "astro/time_scales.h"
#include "ephemeris/ephemeris_point.h"
#include "forms/frame.h"
#include "forms/menu.h"
#include "screen/help_numbers.h"
#include "screen/screen_output.h"
#include "shell/settings.h"

namespace zor {

namespace {

// The fields of the open form, and one bit per field (by its index there)
// for every field that any edit changed while the form was open: a value
// field itself only tells about its last pass.
value_field* watched_fields = nullptr;
uint32_t edited_fields = 0;

// The action of every field of these forms: the value field's own edit,
// remembering whether the text changed on this pass.
uint16_t edit_watched_field(void* argument) {
    const uint16_t result = edit_value_field(argument);
    auto* field = static_cast<value_field*>(argument);
    if (field->changed) edited_fields |= 1u << (field - watched_fields);
    return result;
}

bool was_edited(int field_index) { return (edited_fields >> field_index) & 1u; }

constexpr menu_item watched_item(const char* label, value_field* field) {
    return field_item(label, edit_watched_field, field);
}

constexpr const char* datetime_format = "% 05d/%02d/%02d %02d:%02d:%02d";
constexpr const char* datetime_mask = "+####/##/## ##:##:##";
constexpr const char* tt_ut_format = "%18.6lf";
constexpr const char* tt_ut_mask = "        +##.######";

environment_block_t& env = environment_block;

// Where each form stands: the menu's place, the frame, and the point from
// which the screen is cleared before it is drawn.
struct form_place {
    int16_t title;
    int16_t menu_x, menu_y;
    int16_t box_x1, box_y1, box_x2, box_y2;
    int16_t clear_x, clear_y;
};

// Date range form.
constexpr int16_t range_tt_ut_item = 0;
constexpr int16_t range_start_item = 1;
constexpr int16_t range_end_item = 2;
constexpr int16_t range_step_item = 3;
value_field range_fields[] = {
    real_field(env.tt_ut, VT_REAL, 39, 14, 18, tt_ut_format, tt_ut_mask),
    real_field(env.range_start, VT_DATETIME, 39, 15, 20, datetime_format, datetime_mask, on_start_date_edited),
    real_field(env.range_end, VT_DATETIME, 39, 16, 20, datetime_format, datetime_mask),
    real_field(env.range_step, VT_REAL, 39, 17, 17, "%17.5lf", "       +###.#####"),
    value_field{},
};
// The step as hours, minutes and seconds, for the Time step mode.
value_field range_step_time_field =
    real_field(env.range_step, VT_INTERVAL, 39, 17, 20, "           % 03d:%02d:%02d", "           +##:##:##");
value_field range_step_days_field = range_fields[range_step_item];
menu_item range_menu[] = {
    watched_item("UT-TT[day]", &range_fields[0]),
    watched_item("Date start", &range_fields[1]),
    watched_item("Date end  ", &range_fields[2]),
    watched_item("Step[days]", &range_fields[3]),
    command_item(0, "Upper-Menu", leave_menu),
    end_of_menu,
};
constexpr form_place range_place{TITLE_EDIT_DATE, 25, 14, 23, 13, 61, 19, 0, 12};

// Identification date form.
value_field current_date_fields[] = {
    real_field(env.tt_ut, VT_REAL, 39, 15, 18, tt_ut_format, tt_ut_mask),
    real_field(env.current_date, VT_DATETIME, 39, 16, 20, datetime_format, datetime_mask,
               on_current_date_edited),
    value_field{},
};
menu_item current_date_menu[] = {
    watched_item("UT-TT[day]", &current_date_fields[0]),
    watched_item("Date      ", &current_date_fields[1]),
    command_item(0, "Upper-Menu", leave_menu),
    end_of_menu,
};
constexpr form_place current_date_place{TITLE_EDIT_DATE, 25, 15, 23, 14, 61, 18, 23, 14};

// Identification range form.
value_field current_range_fields[] = {
    real_field(env.centre_ra, VT_HMS, 41, 14, 15, "%3dh %02dm %05.2lfs", " ##h ##m ##.##s"),
    real_field(env.centre_dec, VT_DMS, 41, 15, 15, "%+3dd %02d' %04.1lf \"", "+##d ##' ##.# \""),
    real_field(env.search_radius, VT_DMS, 41, 16, 15, "%3dd %02d' %04.1lf \"", "###d ##' ##.# \""),
    real_field(env.mag_limit, VT_REAL, 41, 17, 13, "%13.1lf", "         ##.#"),
    real_field(env.min_altitude, VT_DEGREES, 41, 18, 13, "%+13.1lf", "        +##.#"),
    value_field{},
};
menu_item current_range_menu[] = {
    watched_item("R.A.        ", &current_range_fields[0]),
    watched_item("Decl.       ", &current_range_fields[1]),
    watched_item("Range [deg] ", &current_range_fields[2]),
    watched_item("Mag. limit  ", &current_range_fields[3]),
    watched_item("Min.altitude", &current_range_fields[4]),
    command_item(0, "Upper-Menu", leave_menu),
    end_of_menu,
};
constexpr form_place current_range_place{TITLE_EDIT_RANGE, 25, 14, 23, 13, 58, 20, 23, 13};

// Location form.
value_field location_fields[] = {
    real_field(env.longitude, VT_DEGREES, 45, 16, 10, "% 10.5lf", "+###.#####"),
    real_field(env.latitude, VT_DEGREES, 45, 17, 10, " % 9.5lf", " +##.#####"),
    real_field(env.height, VT_REAL, 45, 18, 10, "%10.0lf", "     +####"),
    value_field{},
};
menu_item location_menu[] = {
    watched_item("Longitude [deg]", &location_fields[0]),
    watched_item("Latitude  [deg]", &location_fields[1]),
    watched_item("Height    [m]  ", &location_fields[2]),
    command_item(0, "Upper-Menu", leave_menu),
    end_of_menu,
};
constexpr form_place location_place{TITLE_EDIT_LOCATION, 25, 16, 23, 15, 57, 20, 0, 14};

int16_t item_kind(bool enabled) { return enabled ? ITEM_FIELD : ITEM_DISABLED; }

// Every field's value, dim where its item is disabled.
void draw_fields(const menu_item* menu, const value_field* fields) {
    for (int i = 0; fields[i].value != nullptr; ++i)
        show_value_field(&fields[i], menu[i].kind == ITEM_DISABLED ? 1 : 0);
}

// Header, key help, cleared screen, frame, and every field drawn with its
// change mark reset.
void draw_form(const form_place& place, menu_item* menu, value_field* fields) {
    draw_header(place.title);
    draw_key_help(HELP_VALUE_FIELD);
    clear_to_eos(place.clear_x, place.clear_y);
    draw_box(place.box_x1, place.box_y1, place.box_x2, place.box_y2, 1);
    draw_fields(menu, fields);
    for (int i = 0; fields[i].value != nullptr; ++i) fields[i].changed = 0;
    watched_fields = fields;
    edited_fields = 0;
}

// Runs the field list until it is left (and may_leave agrees), then clears
// it away. The menu blanks six cells past each label when it ends, which
// takes the first cells of the values; when the form stays open after a
// refusal, the values and the key help that the message blanked are drawn
// again, so that no field shows a clipped value until the cursor reaches it.
void run_form(const form_place& place, menu_item* menu, const value_field* fields,
              bool (*may_leave)() = nullptr) {
    uint16_t result = 0;
    for (;;) {
        result = run_menu(menu, place.menu_x, place.menu_y, MENU_STYLE_FIELDS, menu_item_index(result));
        if (!menu_ended(result)) continue;
        if (may_leave == nullptr || may_leave()) break;
        result &= static_cast<uint16_t>(~(MENU_LEAVE | MENU_QUIT));
        draw_key_help(HELP_VALUE_FIELD);
        draw_fields(menu, fields);
    }
    clear_to_eos(place.menu_x - 2, place.menu_y - 1);
    draw_key_help(HELP_SUB_MENU);
}

// The step must lead from the start date to the end date; equal dates pass
// with any step.
bool date_range_is_sound() {
    const bool backward_with_forward_step = env.range_end < env.range_start && env.range_step >= 0.0;
    const bool forward_with_backward_step = env.range_end > env.range_start && env.range_step <= 0.0;
    if (!backward_with_forward_step && !forward_with_backward_step) return true;
    show_message("entry error !!");
    return false;
}

bool tt_ut_is_manual() { return switch_on(switch_block.tt_ut_manual); }

}  // namespace

void on_start_date_edited(value_field*) {
    if (!tt_ut_is_manual()) {
        env.tt_ut = lookup_delta_t(env.range_start);
        show_value_field(&range_fields[range_tt_ut_item], 1);
    }
    if (switch_on(switch_block.date_mode)) {
        env.range_end = env.range_start;
        show_value_field(&range_fields[range_end_item], 1);
    }
}

void on_current_date_edited(value_field*) {
    if (tt_ut_is_manual()) return;
    env.tt_ut = lookup_delta_t(env.current_date);
    show_value_field(&current_date_fields[0], 1);
}

uint16_t edit_date_range_form(void*) {
    const bool step_in_time = switch_on(switch_block.step_mode);
    range_fields[range_step_item] = step_in_time ? range_step_time_field : range_step_days_field;
    range_menu[range_step_item].label = step_in_time ? "Step[time]" : "Step[days]";

    const bool multi_date = !switch_on(switch_block.date_mode);
    range_menu[range_tt_ut_item].kind = item_kind(tt_ut_is_manual());
    range_menu[range_end_item].kind = item_kind(multi_date);
    range_menu[range_step_item].kind = item_kind(multi_date);

    const double kept_tt_ut = env.tt_ut;
    const double kept_start = env.range_start;
    const double kept_step = env.range_step;
    draw_form(range_place, range_menu, range_fields);
    run_form(range_place, range_menu, range_fields, date_range_is_sound);
    // Only TT-UT, the start date and the step move the computed points; the
    // end date does not. A pass over a field re-reads its shown text, which
    // can move a value without a key typed, so the values are compared too.
    const bool grid_moved = env.range_start != kept_start || env.range_step != kept_step;
    if (env.tt_ut != kept_tt_ut || grid_moved || was_edited(range_start_item) || was_edited(range_step_item))
        clear_point_cache();
    return 0;
}

uint16_t edit_current_date_form(void*) {
    current_date_menu[0].kind = item_kind(tt_ut_is_manual());
    draw_form(current_date_place, current_date_menu, current_date_fields);
    run_form(current_date_place, current_date_menu, current_date_fields);
    return 0;
}

uint16_t edit_current_range_form(void*) {
    draw_form(current_range_place, current_range_menu, current_range_fields);
    run_form(current_range_place, current_range_menu, current_range_fields);
    return 0;
}

uint16_t edit_location_form(void*) {
    draw_form(location_place, location_menu, location_fields);
    run_form(location_place, location_menu, location_fields);
    if (edited_fields != 0) clear_point_cache();
    return 0;
}

}  // namespace zor
