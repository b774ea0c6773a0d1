// The Identification sub-menu (identification date, range and site, the
// calculation, its output control and QIB) and its output-control screen.
#pragma once

#include <cstdint>

namespace zor {

// Menu action of the main menu's Identification item: runs the sub-menu at
// column 25, row 5 with current_function set to FUNC_IDENTIFICATION (put
// back afterwards), from the item where it last stopped. Returns 0x2800.
uint16_t run_identification_menu(void* unused);

// Menu action: the output mode, stop-scroll and output-device fields of the
// identification in a framed box. Changes only those switches (and the
// output file name through the device field). Returns 0.
uint16_t edit_identification_output_control(void* unused);

}  // namespace zor
