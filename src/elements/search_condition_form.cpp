/*
 * Runs the form that sets the search conditions of a browse and tests single records against them.
 * The labels, value fields, menu items and search_condition_table run in parallel, so one index i
 * names the same condition in all four. edit_search_conditions decides which items are usable,
 * lets the menu edit the texts and then compiles them. match_search_conditions relies on the item
 * kinds and compiled conditions which that call left behind, so the form has to end before the
 * first record is tested.
 */
#include "elements/search_condition_form.h"

#include <algorithm>
#include <string_view>

#include "elements/element_file.h"

#include "forms/frame.h"
#include "screen/screen_output.h"
#include "shell/settings.h"

namespace zor {

namespace {

// Index of the Note condition, the last of the fifteen. It has to move with the label if the order
// of the conditions changes.
constexpr int note_condition = 14;
constexpr int16_t condition_column = 43;
// Condition i sits on row 4 + i, so the fifteen fields fill rows 4 to 18. The menu is run from
// this same row, which keeps each label beside its field.
constexpr int16_t first_condition_row = 4;
constexpr int16_t search_key_help = 10;

// The labels, all 35 characters: [S] a text condition, [N] a number.
constexpr std::array<const char*, search_condition_count> condition_labels = {
    "Roman numeral designation       [S]",
    "Provisional designation / Number[S]",
    "Comet / Minor planet Name       [S]",
    "Osculation epoch         (Epoch)[N]",
    "Mean anomaly             (  M  )[N]",
    "Time of peri. passage    (  T  )[N]",
    "Argument of perihelion   (peri.)[N]",
    "Longitude of asc. node   (node )[N]",
    "Inclination              (incl.)[N]",
    "Perihelion distance      (  q  )[N]",
    "Eccentricity             (  e  )[N]",
    "Semi-major axis          (  a  )[N]",
    "Mean Daily motion        (  n  )[N]",
    "Period                   (  P  )[N]",
    "Note                            [S]",
};
constexpr const char* scan_go_label = "Scan Go                            ";
constexpr const char* upper_menu_label = "To Upper Menu                      ";
static_assert(std::ranges::all_of(condition_labels, [](const char* s) { return std::string_view(s).size() == 35; }));
static_assert(std::string_view(scan_go_label).size() == 35 && std::string_view(upper_menu_label).size() == 35);

// The field is tied to the text inside the table entry itself, so what is typed is already in
// place when compile_condition runs. Being constexpr, it lets the array below be initialized as a
// constant.
constexpr value_field condition_field(int i) {
    return string_field<condition_text_width>(search_condition_table[static_cast<std::size_t>(i)].text,
                                              condition_column,
                                              static_cast<int16_t>(first_condition_row + i), "%s", nullptr);
}

// Whether the file's records carry a note: comets of 257 bytes, minor
// planets of 192 or 162.
bool file_has_note(int16_t record_length) {
    constexpr int16_t minor_planet_with_note = 162;
    // The target switch decides before the length does: records of 162 bytes have a note when the
    // target is a minor planet, but none when it is a comet.
    if (switch_block.target == 0) return record_length == COMET_WORK_LENGTH;
    return record_length == MINOR_PLANET_WORK_LENGTH || record_length == minor_planet_with_note;
}

}  // namespace

constinit std::array<value_field, search_condition_count> search_condition_fields = {
    condition_field(0),  condition_field(1),  condition_field(2),  condition_field(3),
    condition_field(4),  condition_field(5),  condition_field(6),  condition_field(7),
    condition_field(8),  condition_field(9),  condition_field(10), condition_field(11),
    condition_field(12), condition_field(13), condition_field(14),
};

// Items 0 to 14 are the conditions and 15 is "Scan Go", the index search_condition_scan_item
// stands for. A new condition must go in before it. The kinds set here are only a start, as
// edit_search_conditions rewrites the first fifteen.
constinit std::array<menu_item, search_condition_count + 3> search_condition_menu = {
    value_field_item(condition_labels[0], &search_condition_fields[0]),
    value_field_item(condition_labels[1], &search_condition_fields[1]),
    value_field_item(condition_labels[2], &search_condition_fields[2]),
    value_field_item(condition_labels[3], &search_condition_fields[3]),
    value_field_item(condition_labels[4], &search_condition_fields[4]),
    value_field_item(condition_labels[5], &search_condition_fields[5]),
    value_field_item(condition_labels[6], &search_condition_fields[6]),
    value_field_item(condition_labels[7], &search_condition_fields[7]),
    value_field_item(condition_labels[8], &search_condition_fields[8]),
    value_field_item(condition_labels[9], &search_condition_fields[9]),
    value_field_item(condition_labels[10], &search_condition_fields[10]),
    value_field_item(condition_labels[11], &search_condition_fields[11]),
    value_field_item(condition_labels[12], &search_condition_fields[12]),
    value_field_item(condition_labels[13], &search_condition_fields[13]),
    value_field_item(condition_labels[14], &search_condition_fields[14]),
    command_item(0, scan_go_label, scan_go),
    command_item(0, upper_menu_label, leave_menu),
    end_of_menu,
};

uint16_t scan_go(void*) { return MENU_QUIT | MENU_NO_REDRAW; }

int16_t edit_search_conditions(int16_t record_length) {
    clear_to_eos(0, 2);
    draw_box(2, 3, 74, 21, 1);
    const bool note_offered = file_has_note(record_length);
    for (int i = 0; i < search_condition_count; ++i) {
        menu_item& item = search_condition_menu[static_cast<std::size_t>(i)];
        search_condition& condition = search_condition_table[static_cast<std::size_t>(i)];
        item.kind = ITEM_FIELD;
        if (current_function != FUNC_LIBRARY_SEARCH && condition.type != VT_STRING) item.kind = ITEM_DISABLED;
        // This must follow the type test, because Note is a text condition and would otherwise
        // stay usable for records without a note. For a load of 257-byte comet records the [S]
        // rows 0, 1, 2 and 14 stay fields and the [N] rows 3 to 13 are disabled.
        if (i == note_condition) item.kind = note_offered ? ITEM_FIELD : ITEM_DISABLED;
        search_condition_fields[static_cast<std::size_t>(i)].changed = 0;
        reset_condition(&condition);
        show_value_field(&search_condition_fields[static_cast<std::size_t>(i)], item.kind == ITEM_DISABLED);
    }
    draw_key_help(search_key_help);
    // The menu opens on "Scan Go", so a browse without conditions needs no walk through the
    // fields.
    uint16_t result = run_menu(search_condition_menu.data(), 4, first_condition_row, MENU_STYLE_FIELDS,
                               search_condition_scan_item);
    // A result that does not end the menu only means that an item is finished, so the menu is
    // entered again at that item.
    while (!menu_ended(result)) {
        result = run_menu(search_condition_menu.data(), 4, first_condition_row, MENU_STYLE_FIELDS,
                          menu_item_index(result));
    }
    constexpr uint16_t scan = MENU_QUIT | MENU_NO_REDRAW;
    // Both bits must be set for a scan. They are tested with a mask because the result can carry
    // other bits too, such as an item index.
    const int16_t form_result = (result & scan) == scan ? 0 : static_cast<int16_t>(result);
    // Compiling waits until the menu has ended, so it sees the final texts. It also runs when the
    // form was left without a scan.
    for (int i = 0; i < search_condition_count; ++i) {
        compile_condition(&search_condition_table[static_cast<std::size_t>(i)],
                          search_condition_menu[static_cast<std::size_t>(i)].kind == ITEM_FIELD);
    }
    clear_to_eos(2, 2);
    return form_result;
}

int16_t match_search_conditions(const orbit_element* element, const element_extra* extra) {
    // test_condition is handed no record, so the copies must be made before the loop; the
    // conditions look at these two shared candidates.
    candidate_element = *element;
    candidate_extra = *extra;
    for (int i = 0; i < search_condition_count; ++i) {
        // A disabled condition can never reject a record. With no condition enabled, every record
        // passes.
        if (search_condition_menu[static_cast<std::size_t>(i)].kind == ITEM_DISABLED) continue;
        if (!test_condition(&search_condition_table[static_cast<std::size_t>(i)])) return 0;
    }
    return 1;
}

}  // namespace zor
