#include "screen/screen_output.h"

#include "platform/termcap_access.h"
#include "screen/char_output.h"
#include "screen/terminal.h"

namespace zor {

namespace {

const char* cap(int slot) { return capability_table[slot]; }

}  // namespace

void clear_to_eol(int column, int row) {
    if (cap(CAP_CE) != nullptr) {
        send_capability(cap(CAP_CE));
        return;
    }
    // Blanks to the end of the line, then back by cursor address (or
    // cursor-left moves): a save_cursor here would overwrite a position the
    // caller has saved (the terminal keeps only one).
    int blanks = screen_columns - column;
    if (blanks <= 0) return;
    int back = blanks - 1;  // the cursor stays in the last column
    if (last_cell_wraps != 0) {
        // Writing the last cell would wrap, and scroll on the bottom line.
        blanks -= 1;
        back = blanks;
    }
    for (int i = 0; i < blanks; ++i) put_char(' ');
    if (row >= 0 && cap(CAP_CM) != nullptr) {
        move_cursor(column, row);
        return;
    }
    for (int i = 0; i < back; ++i) send_capability(cursor_left_sequence);
}

void clear_to_eos(int column, int row) {
    move_cursor(column, row);
    if (cap(CAP_CD) != nullptr) {
        send_capability(cap(CAP_CD));
        return;
    }
    clear_to_eol(column, row);
    for (int r = row + 1; r < screen_lines; ++r) {
        move_cursor(0, r);
        clear_to_eol(0, r);
    }
    move_cursor(column, row);
}

void clear_screen() {
    if (cap(CAP_CL) != nullptr) {
        send_capability(cap(CAP_CL));
        // A clear leaves the cursor at the top left, as the PC console's
        // does; the built-in ESC [2J clears without moving it on the
        // terminals of this system, so the home is sent after it.
        move_cursor(0, 0);
    } else {
        clear_to_eos(0, 0);
    }
}

void move_cursor(int column, int row) {
    if (cap(CAP_CM) == nullptr) return;
    send_capability(termcap_goto(cap(CAP_CM), column, row));
}

void move_to_bottom_line() { move_cursor(0, screen_lines - 1); }

void move_cursor_up() { send_capability(cap(CAP_UP)); }
void save_cursor() { send_capability(cap(CAP_SC)); }
void restore_cursor() { send_capability(cap(CAP_RC)); }

// The terminal's own sequences serve with -IBM too: a terminal has no BIOS
// cursor shape to change.
void hide_cursor() { send_capability(cap(CAP_VI)); }
void show_cursor() { send_capability(cap(CAP_VE)); }

void scroll_up_from(int top, int n) {
    save_cursor();
    move_cursor(0, top);
    for (int i = 0; i < n; ++i) delete_line();
    restore_cursor();
    for (int i = 0; i < n; ++i) move_cursor_up();
}

void delete_line() { send_capability(cap(CAP_DL)); }
void reverse_on() { send_capability(cap(CAP_MR)); }
void blink_on() { send_capability(cap(CAP_MB)); }
void bold_on() { send_capability(cap(CAP_MD)); }
void dim_on() { send_capability(cap(CAP_MH)); }
void attributes_off() { send_capability(cap(CAP_ME)); }
void underline_on() { send_capability(cap(CAP_US)); }
void underline_off() { send_capability(cap(CAP_UE)); }
void standout_on() { send_capability(cap(CAP_SO)); }
void standout_off() { send_capability(cap(CAP_SE)); }
void ring_bell() { send_capability(cap(CAP_BL)); }

}  // namespace zor
