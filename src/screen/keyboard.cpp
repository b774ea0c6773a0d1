#include "screen/keyboard.h"

#include "platform/console.h"
#include "platform/control_bytes.h"
#include "platform/scan_codes.h"
#include "platform/sjis.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"

#include <cstring>

namespace zor {

int16_t key_sequence_length = 0;

namespace {

constexpr int max_sequence_length = 32;
constexpr unsigned char delete_byte = 0x7F;

// The key slots in the order a first byte is tested.
constexpr int first_byte_order[] = {CAP_KL, CAP_KD, CAP_KU, CAP_KR, CAP_KDEL, CAP_KINS};

// The order whole sequences are compared, with the code each gives.
struct key_match {
    int slot;
    int code;
};
constexpr key_match match_order[] = {
    {CAP_KL, KEY_LEFT}, {CAP_KD, KEY_DOWN},   {CAP_KU, KEY_UP},
    {CAP_KR, KEY_RIGHT}, {CAP_KINS, KEY_INSERT}, {CAP_KDEL, KEY_DELETE},
};

bool starts_key_sequence(int b) {
    for (int slot : first_byte_order) {
        const char* s = capability_table[slot];
        if (s != nullptr && static_cast<unsigned char>(s[0]) == b && s[0] != '\0') return true;
    }
    return false;
}

// The longest key sequence, at most 32. Kept once every slot is filled; while
// set-up still has null slots (the "Hit any key." pause) it is worked out
// afresh each time.
int sequence_length() {
    if (key_sequence_length != 0) return key_sequence_length;
    std::size_t longest = 0;
    bool complete = true;
    for (int slot : first_byte_order) {
        const char* s = capability_table[slot];
        if (s == nullptr) {
            complete = false;
            continue;
        }
        const std::size_t n = std::strlen(s);
        if (n > longest) longest = n;
    }
    if (longest > max_sequence_length) longest = max_sequence_length;
    if (complete) key_sequence_length = static_cast<int16_t>(longest);
    return static_cast<int>(longest);
}

// True when gathered is one of the key sequences and no other begins with
// it: gathering stops there, so that a key repeated quickly (two arrows in
// one burst) does not swallow the start of the next one.
bool is_whole_sequence(const char* gathered) {
    bool equal = false;
    const std::size_t n = std::strlen(gathered);
    for (int slot : first_byte_order) {
        const char* s = capability_table[slot];
        if (s == nullptr) continue;
        if (std::strcmp(s, gathered) == 0) {
            equal = true;
        } else if (std::strncmp(s, gathered, n) == 0) {
            return false;
        }
    }
    return equal;
}

// True when gathered is a whole ANSI or VT key sequence that none of the six
// key sequences goes on from: gathering stops there too, so that the key
// typed after Home or an F-key is not taken into it.
bool is_whole_other_sequence(const char* gathered) {
    const std::size_t n = std::strlen(gathered);
    if (ansi_key_sequence_length(reinterpret_cast<const unsigned char*>(gathered), n) !=
        static_cast<int>(n))
        return false;
    for (int slot : first_byte_order) {
        const char* s = capability_table[slot];
        if (s != nullptr && std::strlen(s) > n && std::strncmp(s, gathered, n) == 0) return false;
    }
    return true;
}

// After an ESC that matched none of the six keys: reads the rest of an ANSI
// or VT key sequence while it is waiting. True when the bytes gathered then
// hold a whole such sequence (Home, End, Page Up, an F-key; Left where the
// entry's kl is another sequence), which names no key of the entry.
bool swallow_unknown_sequence(char* gathered, int count) {
    for (;;) {
        const int length =
            ansi_key_sequence_length(reinterpret_cast<const unsigned char*>(gathered),
                                     static_cast<std::size_t>(count));
        if (length > 0) return true;
        if (length < 0 || count >= max_sequence_length || !is_key_ready()) return false;
        gathered[count++] = static_cast<char>(console_read_byte());
    }
}

// True for a typed byte the terminal's character set cannot hold: with
// neither a UTF-8 nor a Shift-JIS locale, bytes 80H-FFH are shown as '?',
// and taken in they would pair up as false double-byte characters.
bool refused_byte(int b) {
    return b >= 0x80 && console_current_charset() == CONSOLE_CHARSET_ASCII;
}

// One key, or KEY_NONE for a refused byte or a swallowed sequence.
int read_one_key() {
    int b = console_read_byte();
    if (refused_byte(b)) return KEY_NONE;
    // Backspace on these terminals sends DEL; the program expects 8.
    if (b == delete_byte && !starts_key_sequence(delete_byte)) b = BACKSPACE;
    return translate_key(b);
}

}  // namespace

int key_for_scan_code(int scan_code) {
    switch (scan_code) {
        case SCAN_UP: return KEY_UP;
        case SCAN_LEFT: return KEY_LEFT;
        case SCAN_RIGHT: return KEY_RIGHT;
        case SCAN_DOWN: return KEY_DOWN;
        case SCAN_INSERT: return KEY_INSERT;
        case SCAN_DELETE: return KEY_DELETE;
        default: return 0;
    }
}

int is_key_ready() { return console_key_waiting() ? 1 : 0; }

int get_key() {
    for (;;) {
        const int key = read_one_key();
        if (key != KEY_NONE) return key;
        ring_bell();
    }
}

int translate_key(int b) {
    if (b == 16) return KEY_UP;
    if (b == 0 && ibm_console != 0) return key_for_scan_code(console_read_byte_if_waiting());
    if (b == 2) return KEY_LEFT;
    if (b == 6) return KEY_RIGHT;
    if (b == 14) return KEY_DOWN;
    char gathered[max_sequence_length + 1];
    int count = 0;
    gathered[count++] = static_cast<char>(b);
    gathered[count] = '\0';
    if (!starts_key_sequence(b)) {
        if (b == ESCAPE && is_key_ready() && swallow_unknown_sequence(gathered, count))
            return KEY_NONE;
        return b;
    }

    const int length = sequence_length();
    while (count < length && !is_whole_sequence(gathered) && !is_whole_other_sequence(gathered) &&
           is_key_ready()) {
        gathered[count++] = static_cast<char>(console_read_byte());
        gathered[count] = '\0';
    }
    for (const key_match& m : match_order) {
        const char* s = capability_table[m.slot];
        if (s != nullptr && std::strcmp(s, gathered) == 0) return m.code;
    }
    if (b == ESCAPE && swallow_unknown_sequence(gathered, count)) return KEY_NONE;
    return b;
}

void flush_keys() {
    while (is_key_ready()) read_one_key();
}

int read_key_dbcs() {
    const int first = get_key();
    if (is_sjis_lead(static_cast<unsigned char>(first)) && is_key_ready()) {
        const int second = get_key();
        return first * 256 + second;
    }
    return first;
}

}  // namespace zor
