// The console device: the terminal on standard input and output, in raw
// mode, with a key queue in front of it and one output buffer behind it.
//
// This layer stands in for the PC console services (read a key without echo,
// test for a waiting key, direct console output) and is the only code that
// touches termios, descriptors and signals for the screen. Every byte the
// program shows leaves through console_put_text (text path: converted to the
// terminal's character set, control bytes shown as '?') or
// console_put_sequence (escape sequences of the terminal description, passed
// untouched). Output is buffered and flushed before every blocking read and
// every key-waiting test, when the buffer is full, before another program is
// started and at every exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor {

// Exit status of the program when the console fails (end of input, read
// error, no terminal).
inline constexpr int console_failure_status = 9;

// Character set of the terminal, chosen from the locale (nl_langinfo
// CODESET) at the first output, or set by console_select_charset.
enum console_charset : int {
    CONSOLE_CHARSET_ASCII = 0,      // any other locale: non-ASCII shows as '?'
    CONSOLE_CHARSET_UTF8 = 1,       // convert Shift-JIS (CP932) <-> UTF-8
    CONSOLE_CHARSET_SHIFT_JIS = 2,  // bytes pass unchanged
};

// ---------------------------------------------------------------------------
// Device and modes.

// Uses input_fd and output_fd as the console in place of standard input and
// output (tests pass a pipe or a pseudo-terminal). Drops any queued input
// and output, and leaves raw mode first if it was on.
void console_use_descriptors(int input_fd, int output_fd);

// Puts the console into raw mode (no echo, no line buffering, no signal
// keys, no flow control, no CR/LF translation, 8-bit), saving the modes
// found. Installs the signal handling on its first call: the break key is
// ignored for the whole run; SIGTERM, SIGHUP, SIGQUIT and the crash signals
// restore the terminal before the process ends. Returns 0 on success, 1 when
// input or output is not a terminal (nothing changed; the reason is left for
// console_failure_text).
int console_enter_raw_mode();

// Flushes the output and restores the modes saved by console_enter_raw_mode.
// Does nothing when raw mode is not on.
void console_leave_raw_mode();

bool console_in_raw_mode();

// A sentence for the user telling why console_enter_raw_mode failed.
const char* console_failure_text();

// Writes text to standard error at once (for messages that must be seen
// when standard output is not a terminal).
void console_write_error(std::string_view text);

// Bytes that put the terminal back into its ordinary state (attributes off,
// cursor shown, keypad and alternate screen left), sent, while raw mode is
// on, when the program ends without leaving raw mode (exit, end of input, a
// terminating or crash signal). At most 255 bytes are kept. Empty by default.
void console_set_restore_sequence(std::string_view bytes);

// Writes out the output, restores the terminal (restore sequence and saved
// modes) and ends the process with status.
[[noreturn]] void console_exit(int status);

// ---------------------------------------------------------------------------
// Starting another program.

// Call before another program is started: flushes the output.
void console_prepare_child_start();

// Call in the child between fork and exec, or just before an exec that
// replaces this program: gives back the default action of the signals this
// process ignores (the break key), which an exec would otherwise pass on.
// Async-signal-safe.
void console_reset_signals_in_child();

// ---------------------------------------------------------------------------
// Input. Bytes typed as UTF-8 on a UTF-8 terminal arrive as Shift-JIS: a
// double-byte character's two bytes are queued together. A character that
// has no Shift-JIS form arrives as '?'.

// True when a byte is waiting. Flushes the output first; never blocks.
bool console_key_waiting();

// The next byte, 0-255. Flushes the output first and blocks (without
// spinning) until a byte arrives. End of input or a read error restores the
// terminal and ends the program with console_failure_status.
int console_read_byte();

// The next byte when one is already waiting, else -1. Never blocks.
int console_read_byte_if_waiting();

// Drops every queued byte (tests).
void console_discard_input();

// With PC key codes on, key sequences of the terminal (cursor keys, Insert,
// Delete, Home, function keys...) that arrive whole are turned into the PC
// keyboard's pair 0, scan code: up 72, left 75, right 77, down 80, Insert 82,
// Delete 83, Home 71, End 79, Page Up 73, Page Down 81, F1-F10 59-68, any
// other such sequence 0, 1. The sequences given here (the terminal entry's
// own) are tried first, then the usual ANSI and VT forms.
struct console_pc_key {
    const char* sequence;  // NUL-terminated; null or empty entries are skipped
    uint8_t scan_code;
};
void console_set_pc_keys(bool on, const console_pc_key* keys, std::size_t count);

// Standard keys, for a terminal without a description in use: its cursor,
// Insert and Delete keys still send their usual ANSI and VT forms (ESC [ A
// to D, ESC O A to D, ESC [ 2 ~, ESC [ 3 ~), which a built-in key table of
// control keys does not name. Such a sequence that arrives whole, for a key
// whose scan code is given here, is read as the one byte given with it;
// every other sequence passes unchanged. The PC key codes come first when
// both are on. A count of 0 turns standard keys off.
struct console_standard_key {
    uint8_t scan_code;  // SCAN_UP, SCAN_LEFT... (scan_codes.h)
    uint8_t byte;       // what the key is read as
};
void console_set_standard_keys(const console_standard_key* keys, std::size_t count);

// How bytes that begin with ESC stand as a key sequence of the usual ANSI
// and VT forms (ESC [ parameters final, ESC O final, ESC [ [ letter): the
// length of the complete sequence they begin with, 0 while they may still
// grow into one, -1 when they are none (or would pass 16 bytes).
int ansi_key_sequence_length(const unsigned char* bytes, std::size_t count);

// ---------------------------------------------------------------------------
// Output.

// Chooses the character set (tests; otherwise taken from the locale).
void console_select_charset(console_charset charset);
console_charset console_current_charset();

// Text path: one byte of Shift-JIS text. On a UTF-8 terminal a lead byte is
// held until its trail byte comes, and a double-byte character that the
// terminal shows one column wide is followed by a blank. Bytes below 20H
// other than CR and LF, and 7FH, show as '?'; so does a character that has
// no form in the terminal's character set.
void console_put_text(unsigned char c);

// Sequence path: one byte of an escape sequence, passed untouched. A lead
// byte held on the text path is shown as '?' first.
void console_put_sequence(unsigned char c);

// Writes out the buffered output, looping over partial writes.
void console_flush();

// Size of the output buffer in bytes: output is written when it fills.
inline constexpr std::size_t console_output_buffer_size = 8192;

}  // namespace zor

namespace zor {

// The descriptor the console reads keys from (standard input unless
// console_use_descriptors chose another).
int console_input_descriptor();

}  // namespace zor
