// Choice fields: one switch of the switch block set to the index of one of
// up to ten labels side by side on row y + 2 (label i at column
// x + i * stride), and the output-device field, a choice among "Console",
// "Printer" and "File" that asks for the output file's name in a box when
// "File" is chosen. Both are ITEM_FIELDs of a menu table whose argument is
// the choice_field.
//
//   choice_field target_choice = {20, 2, 12, &switch_block.target, {" Comet ", " Mi.Planet "}};
//   menu_item form[] = {choice_field_item("Target", &target_choice), ...};
#pragma once

#include <array>
#include <cstdint>

#include "forms/menu.h"

namespace zor {

inline constexpr int max_choice_labels = 10;

struct choice_field {
    int16_t x, y;     // column of the first label; the labels stand on row y + 2
    int16_t stride;   // columns from one label to the next
    int16_t* value;   // the switch: the index of the chosen label
    std::array<const char*, max_choice_labels> labels;  // a null label ends the list
};

// Ends a table of choice records (the screens that draw such tables stop at it).
inline constexpr choice_field end_of_choices{-1, -1, -1, nullptr, {}};

// Draws label index at its place: in reverse when reverse_off is 0, else plainly.
void draw_choice(const choice_field* field, int16_t index, int16_t reverse_off);

// Draws every label, the one of the switch's value in reverse. Returns the
// number of labels.
int16_t draw_choices(const choice_field* field);

// The menu action of a choice field: SPACE, TAB and the right key move to
// the next label, BS and the left key back (both wrap round); CR, KEY_UP
// and KEY_DOWN store the label under the cursor; ESC and Ctrl-C end without
// storing; other keys ring the bell. Returns 0x2800 (ESC, Ctrl-C), 0x8800
// (KEY_UP) or 0x4800.
uint16_t edit_choice_field(void* field);

// The menu action of an output-device field: a choice field, and when it
// ends on "File" (2) without ESC, the name of the output file edited as an
// output file-name field in a box below the labels: the ephemeris work file
// for FUNC_EPHEMERIS, the identification work file or (TuLO output mode)
// the TuLO marker file for FUNC_IDENTIFICATION, the work file of the target
// for FUNC_MAIN. Returns the result of the field that ended.
uint16_t edit_output_device_field(void* field);

constexpr menu_item choice_field_item(const char* label, choice_field* field) {
    return field_item(label, edit_choice_field, field);
}
constexpr menu_item output_device_item(const char* label, choice_field* field) {
    return field_item(label, edit_output_device_field, field);
}

}  // namespace zor
