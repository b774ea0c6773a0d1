#include "screen/line_editor.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/control_bytes.h"
#include "platform/sjis.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"

namespace zor {

namespace {

constexpr int ctrl_r = 18;

bool is_control(int c) { return c < 0x20 || c == 0x7F; }

int role_at(const line_edit_state& s, int position) {
    return nthctype(std::string_view(s.buffer.data(), static_cast<std::size_t>(s.width)),
                    static_cast<std::size_t>(position));
}

// The class of the mask at position; positions past the mask (or past the
// field) are literals without a character of their own.
int class_at(const line_edit_state& s, int position) {
    if (position < 0 || position >= s.mask_length) return MASK_LITERAL;
    return classify_mask_char(s.mask[position]);
}

// Copies the mask's literal characters at the cursor into the buffer and
// moves over them. Stops at the end of the mask, so a full field keeps its
// cursor just behind its last position.
void fill_literals(line_edit_state& s) {
    while (s.cursor < s.mask_length && class_at(s, s.cursor) == MASK_LITERAL) {
        s.buffer[static_cast<std::size_t>(s.cursor)] = s.mask[s.cursor];
        ++s.cursor;
        s.redraw = true;
    }
}

bool is_numeric_mask(const line_edit_state& s) {
    for (int i = 0; i < s.mask_length; ++i) {
        const int c = class_at(s, i);
        if (c == MASK_ANY || c == MASK_LOWER || c == MASK_UPPER) return false;
    }
    return true;
}

// Places the cursor of a masked field: after the leading literals, and for
// a numeric mask on the last blank before a right-aligned number and past a
// sign position.
void place_masked_cursor(line_edit_state& s) {
    fill_literals(s);
    if (is_numeric_mask(s)) {
        while (s.cursor < s.mask_length && class_at(s, s.cursor) == MASK_DIGIT &&
               s.buffer[static_cast<std::size_t>(s.cursor) + 1] == ' ')
            ++s.cursor;
        if (s.cursor < s.mask_length && class_at(s, s.cursor) == MASK_SIGN) {
            char& sign = s.buffer[static_cast<std::size_t>(s.cursor)];
            sign = sign == '-' ? '-' : ' ';
            ++s.cursor;
        }
    }
    s.insert_mode = false;
}

// Bytes of the character that ends just before the cursor.
int bytes_before_cursor(const line_edit_state& s) {
    if (s.cursor >= 2 && role_at(s, s.cursor - 2) == CT_KJ1) return 2;
    return 1;
}

void delete_at_cursor(line_edit_state& s) {
    const int n = role_at(s, s.cursor) == CT_KJ1 ? 2 : 1;
    delete_bytes(s.buffer.data(), s.cursor, n);
    s.redraw = true;
}

void step_right(line_edit_state& s) {
    if (role_at(s, s.cursor) == CT_KJ1) {
        if (s.cursor < s.width - 2) s.cursor += 2;
    } else if (s.cursor < s.width - 1) {
        ++s.cursor;
    }
}

// Whether the mask lets key (key byte, lead byte 0 for a single byte) in at
// the cursor; a letter under x or X is changed to the stored case.
bool mask_accepts(const line_edit_state& s, int lead, int& key) {
    const int cls = class_at(s, s.cursor);
    // A pair takes two positions, both free: never a literal after it.
    if (lead != 0)
        return cls == MASK_ANY && s.cursor + 2 <= s.width && class_at(s, s.cursor + 1) == MASK_ANY;
    switch (cls) {
        case MASK_ANY:
            return !is_control(key);
        case MASK_SIGN:
            return key == '+' || key == '-' || key == ' ';
        case MASK_DIGIT:
            return (key >= '0' && key <= '9') || key == '+' || key == '-' || key == ' ';
        case MASK_LOWER:
            if (key < 'A' || key > 'Z') return false;
            key = key - 'A' + 'a';
            return true;
        case MASK_UPPER:
            if (key < 'a' || key > 'z') return false;
            key = key - 'a' + 'A';
            return true;
        default:
            return false;
    }
}

int type_key(line_edit_state& s, int lead, int key) {
    const int n = lead != 0 ? 2 : 1;
    bool accepted;
    if (lead == 0 && is_sjis_lead(static_cast<unsigned char>(key))) {
        // A lead byte whose second byte never came is no character: typed
        // alone it would pair with whatever byte follows it in the field.
        accepted = false;
    } else if (lead != 0 && !is_sjis_trail(static_cast<unsigned char>(key))) {
        accepted = false;
    } else if (s.mask == nullptr) {
        accepted = s.cursor + n < s.width && (lead != 0 || !is_control(key));
    } else {
        accepted = mask_accepts(s, lead, key);
    }
    if (accepted) {
        char* b = s.buffer.data();
        s.redraw = true;
        if (s.insert_mode) {
            open_gap(b, s.cursor, n);
        } else if (n == 1 && role_at(s, s.cursor) == CT_KJ1 && s.mask != nullptr) {
            // Under a mask every byte keeps its position: the pair's second
            // half becomes a blank (or its literal) instead of the rest of
            // the field moving left under the mask.
            const int second = s.cursor + 1;
            b[second] = class_at(s, second) == MASK_LITERAL && second < s.mask_length
                            ? s.mask[second]
                            : ' ';
        } else if (n == 1 && role_at(s, s.cursor) == CT_KJ1) {
            delete_bytes(b, s.cursor, 1);
        } else if (n == 2 && s.cursor + 2 < s.width && role_at(s, s.cursor + 1) == CT_KJ1) {
            // The pair lands on a single byte and the first half of the next
            // pair: that pair's second byte would be left alone.
            b[s.cursor + 2] = ' ';
        }
        if (n == 2) b[s.cursor++] = static_cast<char>(lead);
        b[s.cursor++] = static_cast<char>(key);
    }
    if (s.mask != nullptr) fill_literals(s);
    return accepted ? EDIT_CONTINUE : EDIT_REFUSED;
}

}  // namespace

int classify_mask_char(char c) {
    switch (c) {
        case '?': return MASK_ANY;
        case '+': return MASK_SIGN;
        case '#': return MASK_DIGIT;
        case 'x': return MASK_LOWER;
        case 'X': return MASK_UPPER;
        default: return MASK_LITERAL;
    }
}

void open_gap(char* text, int position, int n) {
    const int length = static_cast<int>(std::strlen(text));
    if (position < 0 || n <= 0 || position + n > length) return;
    // Judged on the text as it stands: the byte that ends up last is byte
    // length - 1 - n now, and a lead byte there loses its second byte.
    const bool cut_pair =
        nthctype(std::string_view(text, static_cast<std::size_t>(length)),
                 static_cast<std::size_t>(length - 1 - n)) == CT_KJ1;
    std::memmove(text + position + n, text + position, static_cast<std::size_t>(length - position - n));
    if (cut_pair) text[length - 1] = ' ';
}

void delete_bytes(char* text, int position, int n) {
    const int length = static_cast<int>(std::strlen(text));
    if (position < 0 || position >= length || n <= 0) return;
    if (n > length - position) n = length - position;
    std::memmove(text + position, text + position + n, static_cast<std::size_t>(length - position - n));
    std::memset(text + length - n, ' ', static_cast<std::size_t>(n));
}

void start_line_edit(line_edit_state& state, const char* mask, const char* text, int width) {
    if (width < 0) width = 0;
    if (width > max_edit_width) width = max_edit_width;
    state.width = width;
    state.mask = mask;
    // The usable mask: up to its NUL, and never past the field.
    state.mask_length = 0;
    if (mask != nullptr)
        while (state.mask_length < width && mask[state.mask_length] != '\0') ++state.mask_length;
    std::snprintf(state.buffer.data(), state.buffer.size(), "%-*.*s", width, width,
                  text != nullptr ? text : "");
    state.cursor = 0;
    state.insert_mode = true;
    if (mask != nullptr) place_masked_cursor(state);
    state.redraw = true;
}

int apply_edit_key(line_edit_state& s, int key) {
    int lead = 0;
    if (key > 0xFF) {
        lead = (key >> 8) & 0xFF;
        key &= 0xFF;
        return type_key(s, lead, key);
    }
    if (s.mask != nullptr && key == BACKSPACE) key = KEY_LEFT;
    switch (key) {
        case CTRL_C:
            return EDIT_CANCEL;
        case KEY_RIGHT:
            step_right(s);
            return EDIT_CONTINUE;
        case KEY_UP:
        case CARRIAGE_RETURN:
        case KEY_DOWN:
        case ESCAPE:
            return EDIT_ACCEPT;
        case TAB:
            for (int i = s.cursor; i < s.width; ++i) s.buffer[static_cast<std::size_t>(i)] = ' ';
            s.redraw = true;
            return EDIT_ACCEPT;
        case KEY_DELETE:
            if (s.mask == nullptr && s.cursor < s.width) delete_at_cursor(s);
            return EDIT_CONTINUE;
        case BACKSPACE:
            if (s.cursor > 0) {
                s.cursor -= bytes_before_cursor(s);
                delete_at_cursor(s);
            }
            return EDIT_CONTINUE;
        case KEY_LEFT:
            if (s.cursor > 0) s.cursor -= bytes_before_cursor(s);
            return EDIT_CONTINUE;
        case KEY_INSERT:
            if (s.mask == nullptr) s.insert_mode = !s.insert_mode;
            return EDIT_CONTINUE;
        case ctrl_r:
            return EDIT_RESTART;
        default:
            return type_key(s, 0, key);
    }
}

int16_t edit_text_line(int column, int row, const char* mask, char* text, int16_t width) {
    if (width > max_edit_width || width < 0) return -1;
    // One edit buffer for every call; the calls never overlap.
    static line_edit_state state;
    start_line_edit(state, mask, text, width);
    save_cursor();
    for (;;) {
        if (state.redraw) {
            move_cursor(column, row);
            put_string(state.buffer.data());
            state.redraw = false;
        }
        move_cursor(column + state.cursor, row);
        show_cursor();
        const int key = read_key_dbcs();
        hide_cursor();
        switch (apply_edit_key(state, key)) {
            case EDIT_REFUSED:
                ring_bell();
                break;
            case EDIT_RESTART:
                start_line_edit(state, mask, text, width);
                save_cursor();
                break;
            case EDIT_CANCEL: {
                restore_cursor();
                move_cursor(column, row);
                // The caller's text as it was, no further than the field.
                std::array<char, max_edit_width + 1> original{};
                std::snprintf(original.data(), original.size(), "%.*s", static_cast<int>(width), text);
                put_string(original.data());
                return CTRL_C;
            }
            case EDIT_ACCEPT:
                std::snprintf(text, static_cast<std::size_t>(width) + 1, "%-*.*s", static_cast<int>(width),
                              static_cast<int>(width), state.buffer.data());
                restore_cursor();
                move_cursor(column, row);
                put_string(text);
                return static_cast<int16_t>(key);
            default:
                break;
        }
    }
}

}  // namespace zor
