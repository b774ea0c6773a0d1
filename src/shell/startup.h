// The program's entry and outermost loop: start-up in its fixed order, the
// start banner, the main menu until the user quits, and the exit with the
// offer to save changed settings. Also the routines that empty the current
// element, give the dates their start-up values, confirm quitting, and end
// the program on a fatal error.
#pragma once

#include <cstdint>

namespace zor {

// Exit status of a fatal error (no memory at start-up, terminal failure).
inline constexpr int fatal_exit_status = 9;

// The fatal-error code that means "out of memory".
inline constexpr int16_t fatal_no_memory = 900;

// The terminal type: the value of TERM, or null when it is not set (the
// built-in sequences).
const char* terminal_name();

// The whole run: options, terminal, banner, settings, options again, point
// cache, element buffer, snapshots of both settings blocks, the main loop,
// then the exit. Never returns.
[[noreturn]] void run_zor(int argc, const char* const* argv);

// Bell, then in standout "NOT enough memory.\n" for code 900 or "Unkonown
// FATAL error.\n" for any other, then "Sorry...\n"; ends with status 9.
[[noreturn]] void exit_fatal_error(int16_t code);

// Clears the screen and draws the start banner with its top left at (x, y).
void draw_banner(int16_t x, int16_t y);

// Empties the current element and its companion (epoch and perihelion time
// 1992 January 1.0), marks it ELEMENT_EMPTY and empties the point cache.
void clear_element_buffer();

// Start-up dates when no switch block was read: JST; the current date and
// the range start "1992/01/01 19:00:00", the range end "1992/12/31 19:00:00"
// (read in JST with the TT-UT rule in force), TT-UT from the table, a step
// of 10 days. Returns 1.
int16_t set_default_dates();

}  // namespace zor
