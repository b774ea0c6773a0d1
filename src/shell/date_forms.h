// The four small forms over the doubles of the environment block: the
// ephemeris date range with its step and TT-UT, the identification date,
// the identification range (centre, radius, magnitude limit, minimum
// altitude) and the observer's site. Dates are typed and shown in the
// user's time system; TT-UT can be typed only when its mode is Manual.
#pragma once

#include <cstdint>

#include "forms/value_field.h"

namespace zor {

// Menu actions (argument unused); each returns 0.
uint16_t edit_date_range_form(void* argument);
uint16_t edit_current_date_form(void* argument);
uint16_t edit_current_range_form(void* argument);
uint16_t edit_location_form(void* argument);

// Hooks of the two date fields: with automatic TT-UT they set tt_ut from the
// table for the new date and redraw it dim; the start date also becomes the
// end date in single-date mode.
void on_start_date_edited(value_field* field);
void on_current_date_edited(value_field* field);

}  // namespace zor
