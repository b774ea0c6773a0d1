// The command interpreter: hands the terminal to the user's shell as a child
// process, waits for it, then sets the terminal up again and comes back to
// the working directory. Reached from the Utility menu and with the key '!'
// in every menu.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

// The prompt the shell is given, in its environment only.
inline constexpr const char* shell_prompt_variable = "PROMPT=[ZOR]$p$g ";

// The shell to start: COMSPEC when it names an absolute path of an
// executable file (a DOS-style value, with a drive letter or a backslash,
// is passed over), else SHELL under the same test, else "sh" from the first
// absolute entry of PATH that holds one. Empty when there is none.
std::string find_command_interpreter();

// Runs the shell with no arguments and waits for it. Before: cursor shown,
// screen cleared, terminal given back, "Type 'EXIT'  to return ZOR." written.
// After: terminal set up again (a failure ends the program with status 9),
// a start that failed told with "Shell NOT found", "NOT enough memory" or
// "Unknown error", cursor hidden, screen cleared, working directory
// restored. When the working directory cannot be opened nothing happens.
// Returns 0; the caller draws its screen again.
int16_t run_dos_shell();

}  // namespace zor
