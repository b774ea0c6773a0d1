// Cursor, clearing and attribute operations. Each sends one sequence of the
// capability table, or writes blanks where a capability is missing. The
// screen keeps no copy in memory: callers place the cursor before writing.
// Positions are (column, row), 0-based from the top left.
#pragma once

namespace zor {

// Clearing.

// Clears from the cursor (which the caller has put at column of row) to the
// end of the line: ce, or, without it, blanks from column to the last column
// and back to (column, row) by cursor address. Pass the row whenever it is
// known: only a row of -1 (unknown) goes back by cursor-left moves, which
// land one column off on terminals (tmux) that move left from the cell
// after the last rather than from the last. The fallback uses no
// save_cursor, so a position the caller has saved survives; on a terminal
// where writing the last cell wraps at once that cell is left alone, so the
// screen never scrolls.
void clear_to_eol(int column, int row = -1);
// Moves to (column, row) and clears to the end of the screen: cd, or line
// by line; the cursor ends at (column, row).
void clear_to_eos(int column, int row);
// cl followed by the cursor home, or clear_to_eos (0, 0): either way the
// cursor ends at the top left.
void clear_screen();

// Cursor.
void move_cursor(int column, int row);  // nothing when cm is null
void move_to_bottom_line();
void move_cursor_up();
void save_cursor();
void restore_cursor();
void hide_cursor();
void show_cursor();

// Scrolls the rows from top to the bottom line up by n lines (cursor to
// row top, dl n times) and puts the cursor back on the same text, n lines
// higher.
void scroll_up_from(int top, int n);
void delete_line();

// Attributes: switched on one by one, all off together by attributes_off.
void reverse_on();
void blink_on();
void bold_on();
void dim_on();
void attributes_off();
void underline_on();
void underline_off();
void standout_on();
void standout_off();

void ring_bell();

}  // namespace zor
