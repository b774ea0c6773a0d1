// The position and date cells of an ephemeris row: one R.A. and Decl. column
// and the date part at the start of the row, in the normal and the QIB output
// modes. Both write through report_printf and return the characters they
// wrote; neither writes a line feed.
#pragma once

#include <cstdint>

#include "ephemeris/ephemeris_point.h"
#include "ephemeris/report_stream.h"

namespace zor {

// Values of ephemeris_output_mode.
enum : int16_t {
    EPHEMERIS_MODE_NORMAL = 0,
    EPHEMERIS_MODE_QIB = 1,
};

// Values of time_system.
enum : int16_t {
    TIME_SYSTEM_JST = 0,
    TIME_SYSTEM_ET = 1,
    TIME_SYSTEM_UT = 2,
    TIME_SYSTEM_TT = 3,
};

// Widths of a position cell in its two forms.
inline constexpr int16_t precise_position_width = 25;
inline constexpr int16_t coarse_position_width = 19;

// From this absolute declination on (70 degrees, radians) the R.A. is printed
// with one decimal fewer and a trailing blank.
inline constexpr double high_declination = 1.2217304763960306;

// True when the cells and headings take their precise form (R.A. to 0.01 s,
// Decl. to 0.1", times with seconds): in QIB output mode, or in Normal mode
// with the 0.1" output accuracy and the Standard calculation.
bool uses_precise_form();

// One R.A. and Decl. cell: ra (any angle) and dec (-pi/2 .. pi/2), radians.
// Sets report_stream to stream. Precise form " HH MM SS.ss +DD MM SS.s "
// (25 characters), coarse form " HH MM.mm +DD MM.m " (19); the last field is
// carried at its printed precision, so it never reads 60 (23 59 59.996 prints
// as 24 00 00.00). Returns the characters printed: 25 or 19, or 0 when the
// output mode is neither Normal nor QIB. A position that is not finite prints
// blanks of the cell's width.
int16_t print_ra_dec_cell(double ra, double dec, report_output* stream);

// The date part of a row for point's jd (TT) in the shown time system: in QIB
// mode "YYYY MM/DD hh mm ss " (20 characters); in Normal mode the pieces
// chosen by the date switches (JD, MJD, year, month and day, weekday, time).
// For JST and UT the shown time keeps the grid of the start date: it moves by
// the TT-UT of the row less that of range_start. Sets report_stream to
// stream; returns the characters printed (0 when nothing is selected or the
// mode is neither Normal nor QIB).
int16_t print_date_cell(computed_point point, report_output* stream);

}  // namespace zor
