// The two heading lines of an ephemeris table: the title line and the units
// line of the selected columns, in the normal and the QIB output modes. Their
// pieces stand cell for cell over the cells of the ephemeris row.
#pragma once

#include <cstdint>

#include "ephemeris/report_stream.h"

namespace zor {

// Half the range that the optimum observation date (Auto) spans around the
// time of perihelion, days.
inline constexpr double optimum_date_half_range_days = 182.62125;

// When optimum_date_auto is Auto: range_start = trunc(T - 182.62125) + 0.5
// and range_end = trunc(T + 182.62125) + 0.5, T the current element's time
// of perihelion (the environment block keeps them). Otherwise nothing.
void apply_optimum_date();

// Sets report_stream to stream, applies the optimum date (Auto), and prints
// the title line of the selected columns with its line feed. Returns the
// screen lines used.
int16_t print_table_title_line(report_output* stream);

// Sets report_stream to stream and prints the units line of the selected
// columns with its line feed. Returns the screen lines used.
int16_t print_table_units_line(report_output* stream);

}  // namespace zor
