// Starting QIB, the outside program that reads the QIB data files, in place
// of this program: from the Ephemeris and Identification menus. Nothing is
// saved first.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

inline constexpr const char* qib_program_name = "qib.exe";

// Where QIB is started from: the first absolute directory of PATH holding an
// executable "qib.exe" (the working directory and relative entries are never
// searched, so a file planted there does not run). Empty when there is none.
std::string find_qib_program();

// Menu action (the argument is not used). Asks "Discard Element?(y/n)" when
// the element is unsaved, else "Execute QIB(y/n)."; on yes (y, Y or CR)
// gives the terminal back and replaces the program with QIB, whose single
// argument is "qib.exe". When that start fails the terminal is set up again
// (a failure ends the program with status 9) and "Program NOT found", "NOT
// enough memory" or "Unknown error" is shown. Returns MENU_NO_REDRAW after
// the answer yes, else 0.
uint16_t invoke_qib(void* unused);

}  // namespace zor
