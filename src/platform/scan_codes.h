// Scan codes of the PC keyboard's extended keys: the second byte of the pair
// 0, scan code that the console delivers for a cursor, editing or function
// key when PC key codes are on (console_set_pc_keys), defined once for the
// console, the terminal set-up and the keyboard.
#pragma once

#include <cstdint>

namespace zor {

enum : uint8_t {
    SCAN_OTHER = 1,  // a key sequence that names none of the keys below
    SCAN_F1 = 59,
    SCAN_F2 = 60,
    SCAN_F3 = 61,
    SCAN_F4 = 62,
    SCAN_F5 = 63,
    SCAN_F6 = 64,
    SCAN_F7 = 65,
    SCAN_F8 = 66,
    SCAN_F9 = 67,
    SCAN_F10 = 68,
    SCAN_HOME = 71,
    SCAN_UP = 72,
    SCAN_PAGE_UP = 73,
    SCAN_LEFT = 75,
    SCAN_RIGHT = 77,
    SCAN_END = 79,
    SCAN_DOWN = 80,
    SCAN_PAGE_DOWN = 81,
    SCAN_INSERT = 82,
    SCAN_DELETE = 83,
};

}  // namespace zor
