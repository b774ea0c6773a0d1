// Text formatting of the reports: the same text as vsnprintf, faster for the
// conversions the report cells use. A long ephemeris formats some thirty
// numbers a row; the C library's conversion of a double in fixed notation
// costs several times what std::to_chars takes for the same digits.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace zor {

// Formats like std::vsnprintf, with the same result: at most size - 1
// characters and a NUL into buffer (nothing when size is 0), and the length
// of the whole text as the return value, negative on an error.
// The directives %d and %i (without a precision), %c, %s, %f (with or
// without l) and %%, with the flags '-', '+', ' ' and '0' and a width given
// in digits or by '*', are formatted here; %f prints the digits
// std::to_chars gives for its precision, which are those of printf (the
// exact binary value, rounded to nearest with ties to even). A format that
// holds any other directive, and a value printf would print as nan or inf,
// goes to std::vsnprintf whole.
int report_vsnprintf(char* buffer, std::size_t size, const char* format, va_list args);

// The same with the values as arguments.
int report_snprintf(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace zor
