// The main menu: seven commands drawn at column 1, row 2, run until the Quit
// item confirms. Each item's action is one entry of the table in
// main_menu.cpp; a screen that lands later replaces its entry there.
#pragma once

#include <cstdint>

namespace zor {

// Index of the main-menu items the start-up opens on.
inline constexpr int16_t main_menu_ephemeris_item = 0;
inline constexpr int16_t main_menu_system_control_item = 3;

// Draws the header (title 0) and the key help (0), runs the main menu from
// item start, and again from the item it returned, until a result carries
// MENU_QUIT. ESC and Ctrl-C only redraw the header and run the menu again.
void run_main_menu(int16_t start);

// Action of the Quit item. With an unsaved element asks "NOT SAVED ELEMENT
// !! Quit OK ? (y/n)" in a framed box and stays (MENU_LEAVE |
// MENU_NO_REDRAW) unless the answer is y, Y or CR; otherwise returns
// MENU_QUIT at once.
uint16_t confirm_quit(void* unused);

}  // namespace zor
