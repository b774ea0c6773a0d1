// The small text routines of the element records: numbers read from fixed
// columns, substrings, and the printf-style building of a record. Numbers are
// read and printed the same way whatever the locale: a point is the decimal
// separator and nothing else is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor {

// The longest record of any element file; record_buffer holds one.
inline constexpr int16_t MAX_RECORD_LENGTH = 300;

// A real number at the start of text, as the record readers take it: leading
// white space, an optional sign, digits, an optional point and digits, and an
// optional exponent (e or E, optional sign, digits); reading stops at the
// first byte that cannot continue the number. Text that does not start that
// way gives 0, so "inf", "nan", "0x1p3" and "1,5" give 0, 0, 0 and 1. The
// value is the correctly rounded double of the digits taken; a magnitude
// beyond the double range gives plus or minus HUGE_VAL.
double parse_record_real(std::string_view text);

// An integer at the start of text: leading white space, an optional sign,
// digits; stops at the first other byte; no digits give 0. A value beyond
// the range of long is held at its limit.
long parse_record_int(std::string_view text);

// parse_record_int held to the int16 range.
int16_t parse_record_int16(std::string_view text);

// The text of a fixed field: the bytes of record from column start, at most
// width of them, ending early at the end of the record (record_length bytes)
// or at a NUL byte before it. A field that starts at or beyond that end is
// empty.
std::string_view record_field(const char* record, int record_length, int start, int width);

// The substring of a NUL-terminated text: null when strlen(text) is below
// start; otherwise at most length (cut to 300) characters from text + start,
// ending early at the NUL, copied into one static buffer of 301 bytes that
// every call overwrites, and that buffer returned. A start equal to
// strlen(text) gives an empty text.
const char* copy_substring(const char* text, int16_t start, int16_t length);

// ---------------------------------------------------------------------------
// Building a record. A formatter starts a record with begin_record_build,
// appends its fields, then takes the text with built_record; append counts
// are what it adds up to check the record's length.

// Empties the record under construction.
void begin_record_build();

// Formats printf-style (the conversions d, s and f/lf with the flags '-',
// '+' and '0', a width and a precision, and %%) into a scratch text of up
// to 500 characters, appends it to the record under construction and
// returns the number of characters formatted. Reals are printed with a point
// whatever the locale. The record never grows past MAX_RECORD_LENGTH: what
// would pass it is not stored (the count still tells it).
int append_formatted_field(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The record under construction (NUL-terminated) and its length.
std::string_view built_record();

}  // namespace zor
