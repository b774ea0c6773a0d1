// The terminal description of the running program: screen size, the table
// of 28 escape sequences through which every screen operation and the key
// translation work, the option flags, and the set-up and end routines.
#pragma once

#include <array>
#include <cstdint>

namespace zor {

// Terminal size: termcap co and li (80 by 25 until an entry is loaded).
extern int16_t screen_columns;
extern int16_t screen_lines;

// 1 after "-dumb": no WARNING lines and no pause at set-up.
extern int16_t dumb_terminal;
// 1 after "-IBM": PC extended key codes.
extern int16_t ibm_console;

// Slots of capability_table, in its fixed order.
enum capability_slot : int {
    CAP_TI = 0,   // ti: sent at the end of a successful set-up
    CAP_TE = 1,   // te: end_terminal
    CAP_CE = 2,   // ce: clear_to_eol
    CAP_CD = 3,   // cd: clear_to_eos
    CAP_CL = 4,   // cl: clear_screen
    CAP_CM = 5,   // cm: move_cursor
    CAP_UP = 6,   // up: move_cursor_up
    CAP_SC = 7,   // sc: save_cursor
    CAP_RC = 8,   // rc: restore_cursor
    CAP_MB = 9,   // mb: blink_on
    CAP_MR = 10,  // mr: reverse_on
    CAP_MD = 11,  // md: bold_on
    CAP_MH = 12,  // mh: dim_on
    CAP_ME = 13,  // me: attributes_off
    CAP_SO = 14,  // so: standout_on
    CAP_SE = 15,  // se: standout_off
    CAP_US = 16,  // us: underline_on
    CAP_UE = 17,  // ue: underline_off
    CAP_DL = 18,  // dl: delete_line
    CAP_VI = 19,  // vi: hide_cursor
    CAP_VE = 20,  // ve: show_cursor
    CAP_BL = 21,  // bl: ring_bell
    CAP_KL = 22,  // kl: key sequence of KEY_LEFT
    CAP_KR = 23,  // kr: KEY_RIGHT
    CAP_KU = 24,  // ku: KEY_UP
    CAP_KD = 25,  // kd: KEY_DOWN
    CAP_KDEL = 26,  // kD: KEY_DELETE
    CAP_KINS = 27,  // kI: KEY_INSERT
};
inline constexpr int capability_count = 28;

// One escape sequence per capability; null when the terminal has none.
// Starts as the built-in sequences of an ANSI-style console. The strings are
// never modified and live for the whole run.
extern std::array<const char*, capability_count> capability_table;

// The built-in sequences (TERM unset), in slot order.
extern const std::array<const char*, capability_count> builtin_capabilities;

// How the terminal treats its last column, for clearing without ce: 1 when
// writing the last cell of a line moves the cursor on to the next line
// (automatic margins without the xterm-style delayed wrap), so that cell is
// never written; 0 when the cursor stays in the last column.
extern int16_t last_cell_wraps;

// The sequence that moves the cursor one column left (the entry's le, or a
// backspace).
extern const char* cursor_left_sequence;

// Sets the terminal up: raw mode on standard input and output, then the
// entry of terminal name (the value of TERM; null keeps the built-in table
// and 80 by 25, and reads the usual ANSI forms of the cursor, Insert and
// Delete keys as those keys beside the built-in control keys). Returns 0
// when the terminal is usable; 1 when it is not,
// with the message already shown (the caller ends the program with status 9).
// Also chooses char_output_routine from the switch fast_console_output.
int16_t init_terminal(const char* name);

// Leaves the terminal to another program or to the shell: sends the entry's
// ke and te, writes out the output and restores the saved terminal modes.
void end_terminal();

// Stores the entry's string name into *slot (null when absent). Returns 1
// when it is absent, with a "FATAL" (required) or "WARNING" line unless the
// capability is optional and dumb_terminal is set; else 0.
int16_t load_capability(int16_t required, const char* name, const char** slot);

// Sends one sequence through the terminal library to put_char, untouched by
// the text conversion; a null string sends nothing.
void send_capability(const char* string);

}  // namespace zor
