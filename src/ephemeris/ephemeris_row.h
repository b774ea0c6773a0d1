// One row of the ephemeris table: the date part, the position columns and
// every other selected quantity of the current element at one date, in the
// fixed column order of the table headings, ended by a line feed. The same
// routine prints the rows of a QIB ephemeris data file.
#pragma once

#include <cstdint>

#include "astro/orbit.h"
#include "ephemeris/ephemeris_point.h"
#include "ephemeris/report_stream.h"

namespace zor {

// Prints row `index` (0 for the first date of the run) of the table.
//   point: the row's point; next_point: the point of the date one step
//   later (its object vector is read, for the motion columns, and, when its
//   date is exactly one hour after the row's, its Sun, which the hourly
//   motion of the Metcalf column then takes instead of computing it again);
//   gauss: the element's Gauss vectors; stream: stored in report_stream.
// Reads the column switches, the element buffer and the environment block.
// In IAUC style an odd row carries only its date part and position cells.
// A quantity that has no value at this row (a zero step for the motions, an
// object at rest for Metcalf's rate, the M variation of an orbit without a
// mean motion) or that does not fit its cell prints blanks of the cell's
// width, so every row keeps its columns.
// Returns the screen lines the row took (at least 1).
int16_t print_ephemeris_row(int index, computed_point point, computed_point next_point,
                            gauss_vectors gauss, report_output* stream);

}  // namespace zor
