// The Ephemeris sub-menu and its four option screens: output control,
// output items 1 and 2, and the output date columns. Each screen is a box of
// choice fields over switches of the switch block.
#pragma once

#include <cstdint>

namespace zor {

// Menu action of the main menu's Ephemeris item: runs the sub-menu at
// column 25, row 4 with current_function set to FUNC_EPHEMERIS (put back
// afterwards), from the item where it last stopped. Returns 0x2800.
uint16_t run_ephemeris_menu(void* argument);

// Menu actions of the option screens; the argument is not used.
uint16_t edit_ephemeris_output_control(void* argument);  // returns 0
uint16_t select_output_items_1(void* argument);          // returns 0
uint16_t select_output_items_2(void* argument);          // returns 0
uint16_t select_output_date_format(void* argument);      // returns 0

// Enables the item-1 lines that apply to the target: m1, m2 and Tail for a
// comet, V/B for a minor planet; the others are disabled.
void enable_items_for_object_kind();

}  // namespace zor
