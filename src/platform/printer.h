// The printer: where the copy of a report for "Printer" goes. The
// environment variable ZOR_PRINTER names a file or device, which is opened
// for appending (created when missing); without it the print command `lpr`,
// looked up on the absolute directories of PATH, is started directly (no
// shell) with the report on its standard input. A print command that stops
// reading never ends the program: writes to it fail (EPIPE) instead of
// raising SIGPIPE.
#pragma once

namespace zor {

inline constexpr const char* printer_variable = "ZOR_PRINTER";
inline constexpr const char* print_command_name = "lpr";

// An open printer: the descriptor the report is written to, and the print
// command's process (-1 for a file or device).
struct printer_connection {
    int fd = -1;
    int pid = -1;
};

// Opens the printer. Returns 1 with *out filled, or 0 when ZOR_PRINTER is set
// but cannot be opened, or it is not set and no `lpr` can be started.
int open_printer(printer_connection* out);

// Closes the printer: the descriptor, then waits for the print command.
// Returns 1 when the close succeeded and the command (if any) ended with
// status 0, else 0.
int close_printer(printer_connection* connection);

}  // namespace zor
