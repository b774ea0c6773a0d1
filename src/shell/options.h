// Command-line options: single letters that set switches of switch_block for
// one run (several may share one argument), the words "-dumb" and "-IBM"
// for the terminal, and the usage text. An option only ever sets a switch
// to its own value; none resets one to its default.
#pragma once

#include <cstdint>

namespace zor {

// How a scan of the options ended.
enum : int16_t {
    OPTIONS_DONE = 0,     // every option applied; the program goes on
    OPTIONS_VERSION = 1,  // the letter '@': end at once, status 0
    OPTIONS_USAGE = 2,    // the letter '?': usage text, status 0
    OPTIONS_UNKNOWN = 3,  // a letter that is no option: status 9
};

struct option_scan_result {
    int16_t outcome;
    char letter;  // the letter that ended the scan (OPTIONS_UNKNOWN and the others)
};

// Applies the options of argv[1] .. argv[argc - 1] to switch_block,
// dumb_terminal and ibm_console, in order, and stops at the first argument
// that does not begin with '-' or at a letter that ends the program. Letters
// are case-sensitive; "-dumb" and "-IBM" are compared whole; "-" alone does
// nothing.
option_scan_result scan_options(int argc, const char* const* argv);

// scan_options, then what its outcome asks: '@' ends the program with status
// 0; '?' prints the usage and ends with 0; an unknown letter rings the bell,
// shows "\nUnknown option '%c'\n", prints the usage and ends with 9.
void parse_options(int argc, const char* const* argv);

// Writes the usage text to standard output (blank runs included, so that it
// stays aligned when piped or redirected).
void print_usage();

}  // namespace zor
