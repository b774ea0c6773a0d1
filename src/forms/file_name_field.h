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

// Replaces the trailing blanks of text with NULs, never going before its
// first character (a text of blanks becomes empty). Returns the number of
// blanks removed plus one.
int16_t trim_trailing_blanks(char* text);

}  // namespace zor
