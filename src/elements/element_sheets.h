// The element sheets: one orbit on a full screen, every element with its
// units, the derived quantities (aphelion, 1/a, P and Q, the direction of
// perihelion, the node passages) and the record's book-keeping. They are the
// show callbacks of the library search's browse.
//
// A sheet is first built as text (a list of pieces, each with its
// attribute), then drawn; so its lines can be checked without a screen.
// Every value is formatted into a bounded buffer and every drawn line is cut
// to the screen width, so a value of any size read from a file overruns
// nothing and never moves the rows below it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/orbit_element.h"

namespace zor {

enum class sheet_style : uint8_t { plain, bold, underline, reverse };

struct sheet_piece {
    sheet_style style;
    std::string text;
};

using sheet_text = std::vector<sheet_piece>;

// The longest value text: what a 200-byte buffer holds.
inline constexpr int sheet_value_limit = 199;

// Appends one labelled piece: the label in bold (no format: a percent sign
// is shown as it is), then the value formatted from format and the arguments
// into at most sheet_value_limit bytes, underlined. An empty format adds the
// label alone.
void append_labelled_value(sheet_text& text, const char* label, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The same piece, written at the cursor: bold label, attributes off, value
// underlined.
void print_labelled_value(const char* label, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The sheets as text, from row 2 down; record is counted from 0 and shown
// from 1. Dates are the calendar dates of the stored Julian dates, tagged
// " ET" for B1950 elements and " TT" for J2000 elements (switch
// element_equinox). Values without a finite meaning (1/a when q is 0, T of a
// minor planet whose n is 0 and the node dates that hang on it, a node
// distance whose denominator is 0) show "   -".
sheet_text format_comet_sheet(int32_t record, const orbit_element& element,
                              const element_extra& extra);
sheet_text format_minor_planet_sheet(int32_t record, const orbit_element& element,
                                     const element_extra& extra);

// The screen lines of a sheet text: the pieces joined and split at their
// line feeds (the attributes dropped). For checks and messages.
std::vector<std::string> sheet_lines(const sheet_text& text);

// Draws sheet text at the cursor; each line is cut to screen_columns - 1
// cells, never inside a double-byte character.
void draw_sheet_text(const sheet_text& text);

// The show callbacks: clear the screen from row 2 and draw the sheet.
// Return 0; record_length is not used.
int16_t show_comet_sheet(int32_t record, int16_t record_length, orbit_element element,
                         element_extra extra);
int16_t show_minor_planet_sheet(int32_t record, int16_t record_length, orbit_element element,
                                element_extra extra);

}  // namespace zor
