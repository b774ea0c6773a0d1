// The terminal description's globals put back as they are before any
// terminal set-up, for the tests that change them: one list, so that a new
// global is reset everywhere at once.
#pragma once

#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"

namespace zor::test {

inline void reset_terminal_globals() {
    capability_table = builtin_capabilities;
    screen_columns = 80;
    screen_lines = 25;
    dumb_terminal = 0;
    ibm_console = 0;
    last_cell_wraps = 1;
    cursor_left_sequence = "\b";
    key_sequence_length = 0;
    char_output_routine = put_char_fast;
}

}  // namespace zor::test
