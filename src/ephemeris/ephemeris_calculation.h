// The ephemeris calculation: the action of the "Calculation" item of the
// Ephemeris menu. Prints an ephemeris of the current element for every date
// of the date range (the element block, the title and units lines, one row
// per date) on the screen, with a copy on the printer or in the ephemeris
// output file when that device is chosen. Rows scroll under a fixed heading,
// the pager stops at each full screen when asked to, and ESC ends the run.
#pragma once

#include <cstdint>

#include "ephemeris/ephemeris_point.h"

namespace zor {

// How the run computes a point missing from the cache:
// compute_ephemeris_point unless a test puts a counting wrapper here.
extern point_function ephemeris_point_source;

// The most rows one run prints; a run with a zero step that nobody stops
// ends there.
inline constexpr int ephemeris_row_limit = 0x7FFFFFFE;

// Runs the calculation and returns 0 (the menu draws its screen again).
// Refuses with "Element NOT ready!" when no element is loaded, and asks
// "Mismatch accuracy. Continue?(y/n)" for the Simple calculation with the
// 0.1" output (n, N and ESC cancel). When the printer or the output file
// cannot be opened, shows "Output to stderr" and goes on with the screen
// only, the output device set to Console. Ends with "Output N ephemerides";
// then, when the copy lost text (a full disk, a print command that stopped
// reading), with "Write error !!".
// Changes: the point cache (rows added), range_end in Single date mode (and
// the range for the optimum date Auto), ephemeris_output_device after a
// failed open.
int16_t run_ephemeris_calculation();

// run_ephemeris_calculation as a menu action (forms/menu.h, menu_action):
// the argument is not used; returns 0, no result flags, so the menu draws
// its items again.
uint16_t ephemeris_calculation_action(void* argument);

}  // namespace zor
