// The System control form: the object kind, the time system, the TT-UT mode,
// the equinox of the elements, the date and step modes, the scan direction,
// the Metcalf parameter and the eight file names of the environment block.
#pragma once

#include <cstdint>

namespace zor {

// The main-menu action. With an unsaved element it first asks "Break
// Element buffer ? (y/n)" and opens only on y, Y or CR. A change of target
// empties the current element and sets the magnitude columns of the new
// kind; a change of the element equinox empties the point cache. Returns 0.
uint16_t edit_system_control_form(void* unused);

// Draws the Metcalf parameter at its place on the form. Returns 0.
uint16_t show_metcalf_parameter();

// The item action of the Metcalf line: edits the parameter as a number
// under the mask "+#.#####" and returns the value field's result code.
uint16_t edit_metcalf_parameter(void* unused);

}  // namespace zor
