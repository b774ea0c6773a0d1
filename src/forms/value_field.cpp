#include "forms/value_field.h"

#include <cstring>
#include <string>

#include "astro/calendar.h"
#include "platform/control_bytes.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"

namespace zor {

namespace {

constexpr std::size_t shown_text_size = 512;
constexpr int pattern_field_bits = 5;
constexpr uint16_t pattern_field_mask = 31;

// The blanks, dashes and blanks of a not-applicable pattern.
void write_pattern(char* out, uint16_t blank) {
    std::string text(static_cast<std::size_t>((blank >> (2 * pattern_field_bits)) & pattern_field_mask), ' ');
    text.append(static_cast<std::size_t>((blank >> pattern_field_bits) & pattern_field_mask), '-');
    text.append(static_cast<std::size_t>(blank & pattern_field_mask), ' ');
    std::memcpy(out, text.c_str(), text.size() + 1);
}

// Writes text from column x, no further than the last column.
void put_within_row(const char* text, int x) {
    const int room = screen_columns - x;
    if (room <= 0) return;
    if (std::strlen(text) <= static_cast<std::size_t>(room)) {
        put_string(text);
        return;
    }
    put_string(std::string(text, static_cast<std::size_t>(room)).c_str());
}

// Length of text without its trailing blanks.
std::size_t length_without_trailing_blanks(const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
}

// Whether the text shown for the field holds its value, so that parsing it
// again only rounds: not for a not-applicable pattern, a text cut by the
// field's width, or an interval of whole days (which are not shown).
bool shown_text_holds_value(const value_field& field, const char* shown) {
    if (field.blank != 0) return false;
    if (length_without_trailing_blanks(shown) > static_cast<std::size_t>(field.width)) return false;
    if (field.type == VT_INTERVAL) {
        int16_t hour = 0;
        int16_t minute = 0;
        int16_t centisecond = 0;
        if (split_day_fraction(*static_cast<const double*>(field.value), &hour, &minute, &centisecond) != 0)
            return false;
    }
    return true;
}

uint16_t result_of_key(int key) {
    switch (key) {
        case ESCAPE:
            return MENU_LEAVE | MENU_NO_REDRAW;
        case CTRL_C:
            return MENU_QUIT | MENU_NO_REDRAW;
        case KEY_UP:
            return MENU_PREV | MENU_NO_REDRAW;
        default:
            return MENU_NEXT | MENU_NO_REDRAW;
    }
}

}  // namespace

const char* show_value_field(const value_field* field, int16_t dim) {
    static std::array<char, shown_text_size> text;
    text[0] = '\0';
    if (field->blank == 0) {
        format_value(text.data(), text.size(), field->format, field->type, field->value);
    } else {
        write_pattern(text.data(), field->blank);
    }
    move_cursor(field->x, field->y);
    if (dim != 0) dim_on();
    put_within_row(text.data(), field->x);
    if (dim != 0) attributes_off();
    return text.data();
}

uint16_t edit_value_field(void* argument) {
    value_field& field = *static_cast<value_field*>(argument);
    std::array<char, value_text_size> old_text{};
    std::strncpy(old_text.data(), show_value_field(&field, 0), old_text.size() - 1);
    std::array<char, value_text_size> edited = old_text;
    field.changed = 0;

    // The text as the editor first shows it (cut or padded to the width,
    // the mask's literals and sign filled in): what "nothing typed" means.
    line_edit_state start;
    start_line_edit(start, field.mask, old_text.data(), field.width);
    const int key = edit_text_line(field.x, field.y, field.mask, edited.data(), field.width);
    if (key != CTRL_C && std::strcmp(edited.data(), start.buffer.data()) != 0) field.changed = 1;

    // Ctrl-C leaves the old text in the buffer; no text is parsed past the
    // field's width (a text field's value holds width characters).
    if (field.width >= 0 && static_cast<std::size_t>(field.width) < edited.size()) {
        edited[static_cast<std::size_t>(field.width)] = '\0';
    }
    if (field.changed == 1 || shown_text_holds_value(field, old_text.data())) {
        parse_value(edited.data(), field.type, field.value);
    }
    if (field.changed == 1) show_value_field(&field, 0);
    if (field.hook != nullptr) field.hook(&field);
    return result_of_key(key);
}

}  // namespace zor
