// File-name fields: one 64-character file-name slot of the environment
// block edited in 40 columns, with a check of the file at once: an input
// file should exist, an output file should not be overwritten unasked.
// Also trim_trailing_blanks, which cleans a typed name.
#pragma once

#include <cstdint>

#include "forms/menu.h"
#include "shell/settings.h"

namespace zor {

// Columns in which a name is edited.
inline constexpr int16_t file_name_edit_width = 40;

struct file_name_field {
    int16_t x, y;      // column and base row; the name is edited on row y + 2
    name_slot* name;   // the slot (at most 64 characters and a NUL)
    int16_t mode;      // low byte 0: input file; non-zero: output file
};

// The menu action of a file-name field (argument: the file_name_field).
// Edits the first 40 columns of the name on row y + 2; when nothing is
// typed the stored name stays whole. ESC and Ctrl-C end at once (0x2800),
// the name unchecked. Otherwise the name is trimmed and looked up as the
// files are opened (names_existing_file: the exact name, else one in
// another case): an output name of an existing regular file asks
// "Overwrite ?(y/n)", an input name of none asks "No such file:Ignore
// ?(y/n)"; any answer but yes (y, Y, CR) edits the name again. Returns
// 0x8800 after KEY_UP, else 0x4800.
uint16_t edit_file_name_field(void* field);

constexpr menu_item file_name_field_item(const char* label, file_name_field* field) {
    return field_item(label, edit_file_name_field, field);
}

// Replaces the trailing blanks of text with NULs, never going before its
// first character (a text of blanks becomes empty). Returns the number of
// blanks removed plus one.
int16_t trim_trailing_blanks(char* text);

}  // namespace zor
