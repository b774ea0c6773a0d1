// Value fields: one editable number, text, date or angle of a global
// record on a form, shown at a fixed place through a printf format and
// typed under a picture mask. A value field is an ITEM_FIELD of a menu
// table whose action is edit_value_field and whose argument is the field.
//
//   value_field step_field = real_field(environment_block.range_step, VT_REAL, 39, 7, 17,
//                                       "%17.5lf", "       +###.#####");
//   value_field name_field = string_field<30>(element_buffer.name, 46, 4, "%s", nullptr);
//   menu_item form[] = {
//       value_field_item("Step[days]", &step_field),
//       value_field_item("Name", &name_field),
//       command_item(0, "Upper-Menu", leave_menu),
//       end_of_menu,
//   };
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "forms/menu.h"
#include "forms/value_types.h"

namespace zor {

struct value_field;

// Called after every edit of the field, with the field.
using value_field_hook = void (*)(value_field* field);

struct value_field {
    void* value;        // char buffer (VT_STRING), int16 (VT_INT) or double
    int16_t type;       // VT_*
    int16_t x, y;       // column and row of the text
    int16_t width;      // edit width, below 256
    const char* format; // how the value is shown; may be null for VT_STRING
    const char* mask;   // picture mask of the line editor; null: free text
    value_field_hook hook;
    int16_t changed;    // 1 when the last edit changed the text
    uint16_t blank;     // 0 shows the value; else a not-applicable pattern
};

// The not-applicable pattern: (blank >> 10) & 31 blanks, (blank >> 5) & 31
// dashes, blank & 31 blanks; this one gives 5 blanks, 6 dashes, 6 blanks.
inline constexpr uint16_t BLANK_NOT_APPLICABLE = 0x14C6;

// A text field of a fixed character array, its width checked against the
// array (the edited text and its NUL must fit).
template <int16_t Width, std::size_t N>
constexpr value_field string_field(std::array<char, N>& member, int16_t x, int16_t y, const char* format,
                                   const char* mask, value_field_hook hook = nullptr) {
    static_assert(Width >= 0 && static_cast<std::size_t>(Width) < N, "the field is wider than its text");
    return value_field{member.data(), VT_STRING, x, y, Width, format, mask, hook, 0, 0};
}

// A field of a double: any type but VT_STRING and VT_INT.
constexpr value_field real_field(double& member, int16_t type, int16_t x, int16_t y, int16_t width,
                                 const char* format, const char* mask, value_field_hook hook = nullptr) {
    return value_field{&member, type, x, y, width, format, mask, hook, 0, 0};
}

// Draws the field at (x, y), dim when dim is non-zero: its value through
// format_value, or its not-applicable pattern. What lies past the last
// column is not drawn. Returns the whole text, in a buffer that the next
// call overwrites.
const char* show_value_field(const value_field* field, int16_t dim);

// The menu action of a value field (argument: the value_field). Edits the
// text, parses it into the value, redraws it when it changed and calls the
// hook. Every pass parses the shown text again, which rounds the value to
// the precision shown; where the shown text cannot hold the value (a
// pattern, a text wider than the field, whole days of an interval) and
// nothing was typed, the value stays. Returns 0x2800 for ESC, 0x1800 for
// Ctrl-C, 0x8800 for KEY_UP and 0x4800 otherwise.
uint16_t edit_value_field(void* field);

constexpr menu_item value_field_item(const char* label, value_field* field) {
    return field_item(label, edit_value_field, field);
}

}  // namespace zor
