// The element entry form and the hooks that derive q, a, n, P and T.
#include "elements/element_form.h"

#include "elements/orbit_element.h"
#include "elements/point_cache_link.h"
#include "forms/frame.h"
#include "screen/screen_output.h"
#include "shell/settings.h"

namespace zor {

// Null means that no point cache routine is installed. The form reaches it only through
// empty_point_cache, so the form also works without one.
point_cache_clear_routine point_cache_clear_hook = nullptr;

void empty_point_cache() {
    if (point_cache_clear_hook != nullptr) point_cache_clear_hook();
}

namespace {

// The value put in switch_block.time_system while the form is open; the earlier value is restored
// on closing.
constexpr int16_t time_system_et = 1;
constexpr int16_t form_title = 2;       // "Edit Orbital element"
constexpr int16_t form_key_help = 3;    // "Select(UP/DOWN) : Done(CR) : Menu(ESC)"
constexpr int16_t menu_title = 1;
constexpr int16_t menu_key_help = 1;
constexpr int16_t first_row = 2;
constexpr int16_t label_column = 4;

// Target 0 is the comet; every other value is handled as a minor planet.
bool target_is_comet() { return switch_block.target == 0; }

// Whether an edit changed a field's text since the form opened.
bool form_changed = false;

// A reference to the one shared element, so the hooks write their results straight into the
// members that the fields are built on. There is no working copy to discard on ESC.
orbit_element& e = element_buffer;

// The sum of two int16_t values is an int, so it is cast back for the field tables.
constexpr int16_t row(int16_t field) { return static_cast<int16_t>(first_row + field); }

}  // namespace

// The order here must match the FIELD_ indexes, element_field_kinds and labels, because one index
// is used for all four. A field moved in only one of them gets another field's label, permission
// or hook. Only epoch, M, q, e and a carry a hook; n and P are results and are disabled for both
// targets.
std::array<value_field, element_form_field_count + 1> element_form_fields = {{
    string_field<11>(e.designation, 46, row(0), "%s", "####???????"),
    string_field<10>(e.provisional, 46, row(1), "%s", "####??????"),
    string_field<30>(e.name, 46, row(2), "%s", nullptr),
    real_field(e.epoch, VT_DATE, 45, row(3), 13, "% 05d/%02d/%04.1lf", "+####/##/##.#", on_epoch_edited),
    real_field(e.mean_anomaly, VT_DEGREES, 48, row(4), 14, "%14.5lf", "     ###.#####", on_mean_anomaly_edited),
    real_field(e.perihelion_time, VT_DATE, 45, row(5), 17, "% 05d/%02d/%08.5lf", "+####/##/##.#####"),
    real_field(e.arg_perihelion, VT_DEGREES, 48, row(6), 14, "     %09.5lf", "     ###.#####"),
    real_field(e.node, VT_DEGREES, 48, row(7), 14, "     %09.5lf", "     ###.#####"),
    real_field(e.inclination, VT_DEGREES, 48, row(8), 14, "%14.5lf", "     ###.#####"),
    real_field(e.perihelion_distance, VT_REAL, 48, row(9), 16, "%16.7lf", "      +#.#######",
               on_perihelion_distance_edited),
    real_field(e.eccentricity, VT_REAL, 48, row(10), 16, "%16.7lf", "      +#.#######", on_eccentricity_edited),
    real_field(e.semi_major_axis, VT_REAL, 48, row(11), 16, "%16.7lf", "    ####.#######",
               on_semi_major_axis_edited),
    real_field(e.mean_motion, VT_DEGREES, 48, row(12), 17, "%17.8lf", "     ###.########"),
    real_field(e.period, VT_REAL, 48, row(13), 11, "%11.2lf", "     ###.##"),
    real_field(e.h1, VT_REAL, 48, row(14), 11, "%11.2lf", "      ##.##"),
    real_field(e.k1, VT_REAL, 48, row(15), 11, "%11.2lf", "      ##.##"),
    real_field(e.h2, VT_REAL, 48, row(16), 11, "%11.2lf", "      ##.##"),
    real_field(e.k2, VT_REAL, 48, row(17), 11, "%11.2lf", "      ##.##"),
    real_field(e.slope_g, VT_REAL, 48, row(18), 11, "%11.2lf", "       #.##"),
    real_field(e.tail_length, VT_REAL, 48, row(19), 14, "%14.5lf", "      ##.#####"),
    value_field{},
}};

// Columns: comet, minor planet.
const std::array<element_field_kind, element_form_field_count> element_field_kinds = {{
    {ITEM_FIELD, ITEM_DISABLED},     // designation
    {ITEM_FIELD, ITEM_FIELD},        // provisional / number
    {ITEM_FIELD, ITEM_FIELD},        // name
    {ITEM_FIELD, ITEM_FIELD},        // epoch
    {ITEM_DISABLED, ITEM_FIELD},     // M
    {ITEM_FIELD, ITEM_DISABLED},     // T
    {ITEM_FIELD, ITEM_FIELD},        // argument of perihelion
    {ITEM_FIELD, ITEM_FIELD},        // node
    {ITEM_FIELD, ITEM_FIELD},        // inclination
    {ITEM_FIELD, ITEM_DISABLED},     // q
    {ITEM_FIELD, ITEM_FIELD},        // e
    {ITEM_DISABLED, ITEM_FIELD},     // a
    {ITEM_DISABLED, ITEM_DISABLED},  // n
    {ITEM_DISABLED, ITEM_DISABLED},  // P
    {ITEM_FIELD, ITEM_DISABLED},     // H1
    {ITEM_FIELD, ITEM_DISABLED},     // K1
    {ITEM_FIELD, ITEM_FIELD},        // H2 / H / B
    {ITEM_FIELD, ITEM_DISABLED},     // K2
    {ITEM_DISABLED, ITEM_FIELD},     // G
    {ITEM_FIELD, ITEM_DISABLED},     // tail length
}};

namespace {

// The index must lie in 0 to 19, as it is not checked. The answer follows the current target on
// each call, so q is editable for a comet and not for a minor planet.
bool editable(int16_t field) {
    const element_field_kind& kind = element_field_kinds[static_cast<std::size_t>(field)];
    return (target_is_comet() ? kind.comet : kind.minor_planet) != ITEM_DISABLED;
}

// Draws a field, dim when the target may not edit it.
void redraw(int16_t field) {
    show_value_field(&element_form_fields[static_cast<std::size_t>(field)], editable(field) ? 0 : 1);
}

// Stores the pattern without drawing, so a redraw has to follow before the screen shows it.
// Pattern 0 lets the value appear again.
void set_blank(int16_t field, uint16_t pattern) {
    element_form_fields[static_cast<std::size_t>(field)].blank = pattern;
}

// The action of every field item: edits the field and keeps whether the
// edit changed its text, which a later visit without change does not undo.
uint16_t edit_element_field(void* argument) {
    const uint16_t result = edit_value_field(argument);
    if (static_cast<value_field*>(argument)->changed != 0) form_changed = true;
    return result;
}

// Labels start at column 4 and are at most 37 characters long, so they end by column 40, clear of
// the fields that begin at column 45. A longer label would run towards the values.
constexpr const char* labels[element_form_field_count] = {
    "Roman numeral designation            ",
    "Provisional designation / Number     ",
    "Comet / Minor planet name",
    "Osculation epoch    [TT or ET](Epoch)",
    "Mean anomaly           [deg]   (  M )",
    "Time of peri. passage[TT or ET](  T )",
    "Argument of perihelion [deg]  (peri.)",
    "Longitude of asc. node [deg]  (node )",
    "Inclination            [deg]  (incl.)",
    "Perihelion distance    [AU]    (  q )",
    "Eccentricity                   (  e )",
    "Semi-major axis        [AU]    (  a )",
    "Mean Daily motion              (  n )",
    "Period                 [Years] (  P )",
    "Magnitude[m1] parameter        ( H1 )",
    "            \"                  ( K1 )",
    "Magnitude[m2/V/B] parameter  (H2/H/B)",
    "            \"                  ( K2 )",
    "Slope parameter                ( G  )",
    "Tail length            [AU]          ",
};

}  // namespace

// Each item keeps the address of its entry in element_form_fields, so that array must stay in
// place and in the same order. The kinds are filled in when the form opens, since the target can
// differ from one opening to the next.
std::array<menu_item, element_form_field_count + 2> element_form_menu = [] {
    std::array<menu_item, element_form_field_count + 2> menu{};
    for (std::size_t i = 0; i < element_form_field_count; ++i) {
        menu[i] = field_item(labels[i], edit_element_field, &element_form_fields[i]);
    }
    menu[element_form_field_count] = command_item(0, "Upper-Menu                           ", leave_menu);
    menu[element_form_field_count + 1] = end_of_menu;
    return menu;
}();

// ---------------------------------------------------------------------------
// Hooks.

namespace {

// T = epoch - M / n, or the epoch when n is 0.
void derive_perihelion_time() {
    e.perihelion_time = perihelion_time_from_epoch(e.epoch, e.mean_anomaly, e.mean_motion);
}

}  // namespace

// A comet's T is typed by the user, so a new epoch must not overwrite it. For a minor planet M and
// n stay fixed, and an epoch 10 days later gives a T 10 days later.
void on_epoch_edited(value_field*) {
    if (target_is_comet()) return;
    derive_perihelion_time();
    redraw(FIELD_PERIHELION_TIME);
}

// Needs no target test because M is disabled for a comet. With M = 10 degrees and n = 0.25 degrees
// a day, T falls 40 days before the epoch.
void on_mean_anomaly_edited(value_field*) {
    derive_perihelion_time();
    redraw(FIELD_PERIHELION_TIME);
}

// Works down a chain in which each step feeds the next: a from q and e, P from a, n from P. For q
// = 1 and e = 0.5, a is 2 AU, P about 2.83 years and n about 0.35 degrees a day.
void on_perihelion_distance_edited(value_field*) {
    // Only an ellipse has a period. The negated test also turns away a NaN eccentricity.
    if (!(e.eccentricity < 1.0)) return;
    e.semi_major_axis = semi_major_axis_from_perihelion(e.perihelion_distance, e.eccentricity);
    if (e.semi_major_axis < 0.0) return;
    e.period = period_from_semi_major_axis(e.semi_major_axis);
    // n is found by dividing by P, so a zero period, as from q = 0, stops here.
    if (!(e.period > 0.0)) return;
    e.mean_motion = mean_motion_from_period(e.period);
    redraw(FIELD_SEMI_MAJOR_AXIS);
    redraw(FIELD_MEAN_MOTION);
    redraw(FIELD_PERIOD);
}

void on_eccentricity_edited(value_field*) {
    if (!target_is_comet()) {
        e.perihelion_distance = perihelion_distance_from_semi_major_axis(e.semi_major_axis, e.eccentricity);
        // With a positive a, an e above 1 makes q negative: a = 2.5 and e = 1.2 give -0.5, which
        // is hidden as not applicable.
        set_blank(FIELD_PERIHELION_DISTANCE, e.perihelion_distance < 0.0 ? BLANK_NOT_APPLICABLE : 0);
        redraw(FIELD_PERIHELION_DISTANCE);
        const uint16_t derived = e.eccentricity < 1.0 ? 0 : BLANK_NOT_APPLICABLE;
        set_blank(FIELD_SEMI_MAJOR_AXIS, derived);
        set_blank(FIELD_MEAN_MOTION, derived);
        set_blank(FIELD_PERIOD, derived);
        return;
    }
    // All three start hidden and are released one by one as each gets a usable value, so a value
    // left from an earlier eccentricity does not show. For e of 1 or more they stay hidden.
    set_blank(FIELD_SEMI_MAJOR_AXIS, BLANK_NOT_APPLICABLE);
    set_blank(FIELD_MEAN_MOTION, BLANK_NOT_APPLICABLE);
    set_blank(FIELD_PERIOD, BLANK_NOT_APPLICABLE);
    if (1.0 - e.eccentricity > 0.0) {
        set_blank(FIELD_SEMI_MAJOR_AXIS, 0);
        e.semi_major_axis = semi_major_axis_from_perihelion(e.perihelion_distance, e.eccentricity);
        if (!(e.semi_major_axis < 0.0)) {
            e.period = period_from_semi_major_axis(e.semi_major_axis);
            set_blank(FIELD_PERIOD, 0);
            // A zero period is still shown, but n stays hidden because it can't be derived from
            // it.
            if (e.period > 0.0) {
                e.mean_motion = mean_motion_from_period(e.period);
                set_blank(FIELD_MEAN_MOTION, 0);
            }
        }
    }
    redraw(FIELD_SEMI_MAJOR_AXIS);
    redraw(FIELD_MEAN_MOTION);
    redraw(FIELD_PERIOD);
}

void on_semi_major_axis_edited(value_field*) {
    // The order matters: n needs the new P, and T needs the new n. M and the epoch are kept, so T
    // moves. A zero or negative a derives nothing, and the redraws below show the values already
    // held.
    if (e.semi_major_axis > 0.0) {
        e.period = period_from_semi_major_axis(e.semi_major_axis);
        e.mean_motion = mean_motion_from_period(e.period);
        e.perihelion_distance = perihelion_distance_from_semi_major_axis(e.semi_major_axis, e.eccentricity);
        derive_perihelion_time();
    }
    redraw(FIELD_PERIHELION_TIME);
    redraw(FIELD_PERIHELION_DISTANCE);
    redraw(FIELD_MEAN_MOTION);
    redraw(FIELD_PERIOD);
}

// ---------------------------------------------------------------------------
// The form.

uint16_t edit_orbit_element_form(void*) {
    draw_header(form_title);
    clear_to_eos(0, first_row);
    draw_box(2, 1, 78, 23, 1);
    draw_key_help(form_key_help);

    // A comet shows a, n and P only when an element is present and its e is below 1; a minor
    // planet shows them in each case.
    const uint16_t derived =
        target_is_comet() && (element_state == ELEMENT_EMPTY || !(e.eccentricity < 1.0)) ? BLANK_NOT_APPLICABLE : 0;
    set_blank(FIELD_SEMI_MAJOR_AXIS, derived);
    set_blank(FIELD_MEAN_MOTION, derived);
    set_blank(FIELD_PERIOD, derived);

    // Switched before the first field is drawn, so the dates appear on the element's own scale
    // from the start.
    const int16_t saved_time_system = switch_block.time_system;
    switch_block.time_system = time_system_et;

    form_changed = false;
    for (int16_t i = 0; i < element_form_field_count; ++i) {
        element_form_menu[static_cast<std::size_t>(i)].kind = editable(i) ? ITEM_FIELD : ITEM_DISABLED;
        element_form_fields[static_cast<std::size_t>(i)].changed = 0;
        redraw(i);
    }

    int16_t start = 0;
    // run_menu returns after an item's action, and the loop enters it again at that same item.
    // Without start the cursor would jump back to the first field after each edit.
    for (;;) {
        const uint16_t result = run_menu(element_form_menu.data(), label_column, first_row, MENU_STYLE_FIELDS, start);
        if (result & (MENU_LEAVE | MENU_QUIT)) break;
        start = menu_item_index(result);
    }

    switch_block.time_system = saved_time_system;
    if (form_changed) empty_point_cache();
    // This does not depend on form_changed. An element without a name, or with q exactly 0, keeps
    // the state it had.
    if (e.name[0] != '\0' && e.perihelion_distance != 0.0) element_state = ELEMENT_UNSAVED;

    // Starts at the corner of the box drawn on opening, so the frame is wiped too before the
    // menu's title and key help return.
    clear_to_eos(2, 1);
    draw_header(menu_title);
    draw_key_help(menu_key_help);
    return 0;
}

}  // namespace zor
