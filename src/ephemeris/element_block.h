// The orbital elements at the head of an ephemeris report, and the header of
// a QIB ephemeris data file that takes their place on the printer or in a
// file in QIB output mode.
#pragma once

#include <cstdint>

#include "elements/orbit_element.h"
#include "ephemeris/report_stream.h"

namespace zor {

// Versions named in a QIB data file: of its format, and of this program.
inline constexpr const char* qib_format_version = "0.99";
inline constexpr const char* zor_version = "1.3a";

// Prints the element block of element (and, with out_comment, its note from
// extra) for the target switch: the comet block or the minor-planet block,
// with the magnitude formulas of the selected magnitude columns. When stream
// is the printer or a file and the output mode is QIB, prints the QIB header
// instead. Angles in degrees, the mean motion in degrees a day, dates as the
// calendar date of the stored JD. Sets report_stream to stream; returns the
// screen lines used.
int16_t print_element_block(const orbit_element& element, const element_extra& extra,
                            report_output* stream);

// The element block of a record listing (the load, delete and undelete
// browses): the normal block on the console, with the note when with_note is
// true whatever out_comment says. Matches listing_block_printer of the
// record browser.
void print_listing_element_block(const orbit_element& element, const element_extra& extra,
                                 bool with_note);

}  // namespace zor
