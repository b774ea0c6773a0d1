#include "forms/file_name_field.h"

#include <array>
#include <cstring>
#include <string>

#include "forms/frame.h"
#include "platform/control_bytes.h"
#include "platform/file_service.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen_output.h"

namespace zor {

namespace {

constexpr uint16_t mode_byte = 0xFF;

// Trims the slot's name in place; a slot without a NUL gets one behind its
// 64 characters first.
void trim_slot(name_slot& slot) {
    if (std::memchr(slot.data(), '\0', name_slot_size - 1) == nullptr) {
        set_name_slot_text(slot, std::string(name_slot_text(slot)));
    }
    trim_trailing_blanks(slot.data());
}

// Whether the user accepts the name as it stands: a name that needs no
// question, or yes to the question.
bool name_accepted(const name_slot& slot, bool output) {
    // Looked up as every open looks it up (the exact name, else one in
    // another case), but not opened: a FIFO would wait for a writer, a
    // directory would open; only a regular file counts as existing.
    const bool exists = names_existing_file(std::string(name_slot_text(slot)));
    if (exists != output) return true;
    return show_question(output ? "Overwrite ?(y/n)" : "No such file:Ignore ?(y/n)") == 'y';
}

}  // namespace

uint16_t edit_file_name_field(void* argument) {
    file_name_field& field = *static_cast<file_name_field*>(argument);
    const bool output = (static_cast<uint16_t>(field.mode) & mode_byte) != 0;
    save_cursor();
    uint16_t result = 0;
    for (;;) {
        std::array<char, name_slot_size + file_name_edit_width> edited{};
        const std::string_view stored = name_slot_text(*field.name);
        std::memcpy(edited.data(), stored.data(), stored.size());
        // "Nothing typed" is the name as the editor first shows it: its
        // first 40 columns. The stored name then stays whole.
        line_edit_state start;
        start_line_edit(start, nullptr, edited.data(), file_name_edit_width);
        const int key = edit_text_line(field.x, field.y + 2, nullptr, edited.data(), file_name_edit_width);
        if (key != CTRL_C && std::strcmp(edited.data(), start.buffer.data()) != 0) {
            set_name_slot_text(*field.name, edited.data());
        }
        if (key == ESCAPE || key == CTRL_C) {
            result = MENU_LEAVE | MENU_NO_REDRAW;
            break;
        }
        result = key == KEY_UP ? (MENU_PREV | MENU_NO_REDRAW) : (MENU_NEXT | MENU_NO_REDRAW);
        trim_slot(*field.name);
        if (name_accepted(*field.name, output)) break;
    }
    restore_cursor();
    return result;
}

int16_t trim_trailing_blanks(char* text) {
    int16_t removed = 0;
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') {
        text[--n] = '\0';
        ++removed;
    }
    return static_cast<int16_t>(removed + 1);
}

}  // namespace zor
