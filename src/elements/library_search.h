// The library search: the Library search menu pages through the library
// file of the current object kind and shows each record that passes the
// search conditions (number conditions included) as a full-screen element
// sheet.
#pragma once

#include <cstdint>

#include "forms/menu.h"

namespace zor {

// "Search           " and "Back to Main Menu".
extern menu_item library_search_menu[];

// The main-menu action: runs the menu with current_function set to
// FUNC_LIBRARY_SEARCH (the library file; number conditions enabled) and
// puts it back after. Returns 0x2800, the value of leave_menu.
uint16_t run_library_search_menu(void* argument);

// "Search": browses the library file forward from its first record with the
// comet or the minor-planet sheet, by the target. Returns 0 whatever the
// browse gave.
uint16_t search_library(void* argument);

}  // namespace zor
