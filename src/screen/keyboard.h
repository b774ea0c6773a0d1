// Keyboard: every key the program reads comes through get_key, which folds
// the cursor keys of every keyboard (control keys, PC extended keys with
// "-IBM", the terminal's key sequences) into one small set of codes. Every
// other key passes as its byte value 0-255.
#pragma once

#include <cstdint>

namespace zor {

enum : int {
    KEY_RIGHT = 4,    // Ctrl-D, Ctrl-F, PC key 77, kr
    KEY_UP = 5,       // Ctrl-E, Ctrl-P, PC key 72, ku
    KEY_DELETE = 7,   // Ctrl-G, PC key 83, kD
    KEY_INSERT = 15,  // Ctrl-O, PC key 82, kI
    KEY_LEFT = 19,    // Ctrl-S, Ctrl-B, PC key 75, kl
    KEY_DOWN = 24,    // Ctrl-X, Ctrl-N, PC key 80, kd
};

// translate_key's answer for a whole ANSI or VT key sequence that names none
// of the six keys (Home, End, Page Up, the F-keys on xterm; Left where the
// entry's kl is another sequence): it is read and dropped whole.
inline constexpr int KEY_NONE = -1;

// Length of the longest of the six key sequences (at most 32); 0 until the
// first key that starts like one of them. Survives a second set-up.
extern int16_t key_sequence_length;

// The key code of a PC extended key's scan code (scan_codes.h): the six
// cursor and editing keys, 0 for any other.
int key_for_scan_code(int scan_code);

// Nonzero when a key is waiting; never waits.
int is_key_ready();

// Waits for one key and returns its code, 0-255. A key sequence that names
// no key, and in a locale that shows only ASCII a typed byte 80H-FFH, is
// refused with the bell, and the next key is waited for.
int get_key();

// The key code for byte just read; may read the rest of a key sequence
// when it is already waiting. KEY_NONE when that was a sequence naming no key.
int translate_key(int byte);

// Reads and drops every key already waiting.
void flush_keys();

// get_key, and when that is a Shift-JIS lead byte with another key already
// waiting, that key too: lead * 256 + second. Otherwise the single code.
int read_key_dbcs();

}  // namespace zor
