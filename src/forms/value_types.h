// Value types: how a stored value and the text a user types and reads
// convert into each other. Dates are held as Julian dates on TT but typed
// and shown in the user's time system (switch time_system: 0 JST, 1 ET,
// 2 UT, 3 TT) with TT-UT taken from the table or, when tt_ut_manual is set,
// from the environment's tt_ut; angles are held in radians.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor {

// Value types, one bit each.
enum : int16_t {
    VT_STRING = 1,      // char buffer: the text
    VT_INT = 2,         // int16: a decimal integer (parsed only)
    VT_REAL = 4,        // double: a decimal number
    VT_DATE = 16,       // double, JD on TT: year/month/day with a day fraction
    VT_DATETIME = 32,   // double, JD on TT: year/month/day hour:minute:second
    VT_INTERVAL = 64,   // double, signed days: hours:minutes:seconds
    VT_DEGREES = 256,   // double, radians: decimal degrees
    VT_HMS = 512,       // double, radians: hours, minutes, seconds of R.A.
    VT_DMS = 1024,      // double, radians: degrees, arcminutes, arcseconds
};

// Room for the text of one value: 255 characters and the NUL.
inline constexpr std::size_t value_text_size = 256;

// Reads up to three numbers from text: blanks are skipped, a '-' there
// sets *sign to -1 (a '+' leaves it 1), blanks after the sign are skipped,
// then the digits
// of *a, anything up to the next digit, the digits of *b, anything up to the
// next digit, and *c as a decimal number from there. Missing numbers are 0.
// Returns the rest of the text after c's digits and points (the end when c
// is missing). "1992/01/01 19:00:00" gives 1992, 1, 1.0, rest " 19:00:00".
const char* scan_number_triple(const char* text, int16_t* a, int16_t* b, double* c, int16_t* sign);

// Stores the value of text into *value as type says (a VT_STRING value
// receives a copy of the whole text and must have room for it). Leading
// blanks are skipped for every other type. Returns 1, or 0 for a type not
// listed above (the value is then untouched).
int16_t parse_value(const char* text, int16_t type, void* value);

// Writes the text of *value into out (size bytes, always NUL-terminated,
// cut to fit) through the printf format, whose conversions must match the
// type: VT_STRING one %s (a null format copies the text); VT_REAL and
// VT_DEGREES one double; VT_DATE int year, int month, double day;
// VT_DATETIME six ints, year to second; VT_INTERVAL, VT_HMS and VT_DMS
// int, int, then an int second (interval) or a double second. Returns 1, or
// 0 for VT_INT and types not listed (out is then untouched).
int16_t format_value(char* out, std::size_t size, const char* format, int16_t type, const void* value);

}  // namespace zor
