// The screen frame kept by every screen: row 0 the title and status line,
// row 1 the key-help and message line. Also the one-key prompts
// (show_message, ask_yes_no) and plain frames of blanks for boxes and forms.
#pragma once

#include <array>
#include <cstdint>

#include "screen/help_numbers.h"

namespace zor {

// Titles and key-help texts are numbered TITLE_* and HELP_* (help_numbers.h).
inline constexpr int header_title_count = TITLE_COUNT;
inline constexpr int key_help_count = HELP_COUNT;
// Column where the key-help area of row 1 starts.
inline constexpr int key_help_column = 28;

// Titles of row 0 by number; another number shows "ZOR : System error".
extern const std::array<const char*, header_title_count> header_titles;
// Texts of the key-help area by number (6 is empty: a blank reverse bar);
// another number shows "Select(SPACE/BS) : Go(CR) : Upper-Menu(ESC)".
extern const std::array<const char*, key_help_count> key_help_texts;

// The key-help text of number n, the fallback for numbers outside the table.
const char* key_help_text(int n);

// Hands draw_key_help to the pager, which sits a layer below the frame and so
// cannot call it by name; until then the pager leaves row 1 alone. Start-up
// calls this once, right after the first init_terminal.
void install_frame_key_help();

// Writes n blanks at the cursor in the attributes that are on; nothing for
// n of 0 or less. Returns 0.
int16_t put_spaces(int16_t n);

// Underline on, text, underline off.
void put_title(const char* text);

// Draws row 0 (title n, output device or version, time system, target,
// name of the element or file) and turns row 1 into a blank reverse bar.
void draw_header(int16_t n);

// Redraws the key-help area of row 1 (column 28 on) with text n,
// underlined on a reverse bar. Columns 0 to 27 are not touched.
void draw_key_help(int16_t n);

// A blinking message at the start of row 1 with the bell; waits for a key.
// Returns the key, CR as 'y' and ESC as 'n' (no case folding). Row 1 is
// left a blank reverse bar.
int16_t show_message(const char* text);
// The same message, returning the key as typed (ESC stays ESC, so that a
// caller can tell it from 'n').
int16_t show_message_key(const char* text);

// The message of show_message, for a question whose yes or no the caller
// acts on: returns the key with A-Z folded to lower case, CR as 'y' and ESC
// as 'n', so that Y and N answer as y and n do.
int16_t show_question(const char* text);

// A blinking question at the start of row 1, no bell; waits for a key.
// Returns it with A-Z folded to lower case, CR as 'y' and ESC as 'n'. Row 1
// is left a blank reverse bar.
int16_t ask_yes_no(const char* text);

// A frame of blanks: rows y1 and y2 from x1 to x2, and columns x1 and x2 of
// the rows between; in reverse when reverse is non-zero, plain (erasing a
// frame) when 0. The inside is not touched.
void draw_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t reverse);

}  // namespace zor
