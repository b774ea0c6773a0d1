// The Utility menu: the command interpreter, and back to the main menu.
#pragma once

#include <cstdint>

namespace zor {

// Menu action: asks "Call DOS shell(y/n)." and on yes (y, Y or CR) runs the
// command interpreter (run_dos_shell). Returns MENU_LEAVE | MENU_NO_REDRAW
// after a shell, so that the Utility menu ends; 0 otherwise.
uint16_t call_dos_shell(void* unused);

// Menu action of the main menu's Utility item: runs the Utility menu at
// column 25, row 4 until it is left, then draws the main menu's header and
// key help. Returns 0.
uint16_t run_utility_menu(void* unused);

}  // namespace zor
