// The orbit of one library record as the identification scan reads it, at
// the speed a scan of a million records needs: the minor-planet layout A
// (118 and 162 bytes) is read column by column without a copy of its fields,
// and every number comes out as the same double as the element-file reader's
// parse_record_real gives (the correctly rounded value of its digits). Other
// layouts, and records whose numbers are not plain decimals, go through the
// element-file readers themselves.
#pragma once

#include <array>
#include <cstdint>

#include "elements/orbit_element.h"
#include "elements/record_text.h"

namespace zor {

// A record as read_element_record leaves it, in a buffer of the size of
// record_buffer.
using library_record = std::array<char, MAX_RECORD_LENGTH>;

// A decimal number of a fixed field of width bytes at text, as
// parse_record_real reads the field: leading blanks, a sign, up to 15
// digits with a point among them. Returns false, with *value untouched, when
// the field holds anything else before the number ends (an exponent, more
// digits, another kind of white space, no digits): the caller then takes
// parse_record_real.
bool parse_plain_decimal(const char* text, int width, double* value);

// The orbit of record (record_length bytes, as read_element_record left it)
// for the current target: equal, field for field and bit for bit, to the
// orbit parse_comet_record or parse_minor_planet_record gives. extra is
// filled by those readers only (layout A leaves it cleared: the scan does not
// read the note).
void parse_library_orbit(const library_record& record, int16_t record_length,
                         orbit_element* element, element_extra* extra);

// A cheaper first reading for a scan, which needs the exact orbit only of
// the records near the centre: for layout A (without a NUL byte) the fields
// of the position, each within 2 units in its last place of the exact value
// (the number, name and magnitudes are left out, extra is not touched), and
// LIBRARY_ORBIT_ESTIMATE;
// for every other record the exact orbit of parse_library_orbit and
// LIBRARY_ORBIT_EXACT.
enum : int16_t {
    LIBRARY_ORBIT_EXACT = 0,
    LIBRARY_ORBIT_ESTIMATE = 1,
};
int16_t estimate_library_orbit(const library_record& record, int16_t record_length,
                               orbit_element* element, element_extra* extra);

}  // namespace zor
