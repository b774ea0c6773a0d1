// The report stream: every report of the ephemeris and identification engines
// (element block, table headings and rows, identification lists, QIB and
// marker files) is written through this layer. The text always goes to the
// screen; a copy goes to the printer or to a file when one was opened for the
// report. Formatters count the screen lines their text takes, so that the
// drivers can scroll and page.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/settings.h"

namespace zor {

// Values of the output-device switches (ephemeris_output_device,
// ident_output_device).
enum : int16_t {
    REPORT_DEVICE_CONSOLE = 0,
    REPORT_DEVICE_PRINTER = 1,
    REPORT_DEVICE_FILE = 2,
};

// How a report file is opened: appended to (the ephemeris output file) or
// emptied first.
enum : int16_t {
    REPORT_FILE_APPEND = 0,
    REPORT_FILE_REPLACE = 1,
};

// The copy of a report: the printer or a file, written in DOS text mode
// (every line feed leaves as CR LF). Opened by open_report_output, closed by
// close_report_output; a write that fails (a full disk, a closed pipe) marks
// it failed for good and nothing more is written to it.
struct report_output;

// The console stream: no copy, the screen only.
inline constexpr report_output* console_stream = nullptr;

// The stream of the report being printed; every formatter sets it from its
// stream argument before it prints.
extern report_output* report_stream;

// Size of report_printf's buffer, NUL included; a longer text is cut there.
inline constexpr int report_buffer_size = 500;

// Writes text to the copy of report_stream (when there is one), then to the
// screen with put_string (a line feed shows as CR LF). Returns the characters
// of text, a line feed counting one. A null text writes nothing.
int16_t report_puts(const char* text);

// Formats like printf into a 500-character buffer and hands the text to
// report_puts; returns its count.
int16_t report_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with a va_list; returns the text printed.
std::string report_vprintf(const char* format, va_list args);

// One character to the screen and to the copy; returns c.
int report_putc(int c);

// Screen lines taken by one printed line of `characters` characters (its
// line feed not counted): (characters - 1) / screen_columns + 1, truncating
// toward zero, so an empty line takes one.
int16_t screen_lines_of_line(int characters);

// Screen lines taken by a printed text: the sum over its lines, each ended by
// a line feed, by screen_lines_of_line; a last piece without a line feed
// counts as a line when it is not empty.
int16_t screen_lines_of_text(std::string_view text);

// Opens the copy for device: REPORT_DEVICE_PRINTER the printer,
// REPORT_DEVICE_FILE the file file_name (appended to or emptied by
// file_mode); any other device has no copy. Returns 1 with *out set (null for
// the console) when the report can go where asked, 0 with *out null when the
// printer or the file cannot be opened.
int16_t open_report_output(int16_t device, std::string_view file_name, int16_t file_mode,
                           report_output** out);

// Opens the copy of a report run as the drivers do: for the device of
// *device_switch; when the printer or the file cannot be opened, shows
// "Output to stderr", sets *device_switch to the console (the change stays in
// the switch block) and returns the console stream.
report_output* open_report_stream(int16_t* device_switch, const name_slot& file_name,
                                  int16_t file_mode);

// True when a write to output failed (never for the console stream).
bool report_output_failed(const report_output* output);

// Writes out what is buffered and closes output (nothing for the console
// stream). Returns 1 when every byte of the report reached the printer or the
// file, 0 when a write or the close failed; what was written stays.
int16_t close_report_output(report_output* output);

// The message shown after a report whose copy lost text.
inline constexpr const char* report_write_error_text = "Write error !!";

}  // namespace zor
