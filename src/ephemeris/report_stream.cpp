/*
 * Sends report text to the screen and, when report_stream points to an open output, a copy to a
 * file or printer. Formatted text is built in a fixed buffer and passes through report_puts, which
 * writes the copy before the screen. An opened output belongs to the caller, who points
 * report_stream at it and ends with close_report_output. Two helpers count the screen rows a text
 * takes.
 */
#include "ephemeris/report_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ephemeris/report_format.h"
#include "forms/frame.h"
#include "platform/printer.h"
#include "platform/file_service.h"
#include "screen/char_output.h"
#include "screen/terminal.h"

namespace zor {

// Borrowed, not owned: the print functions take no stream argument and write their copy to
// whatever this points to.
report_output* report_stream = console_stream;

struct report_output {
    int16_t device = REPORT_DEVICE_CONSOLE;
    dos_text_writer writer;
    printer_connection printer;
};

namespace {

void write_copy(report_output* output, const char* text, std::size_t size) {
    if (output == nullptr) return;
    output->writer.put(std::string_view(text, size));
}

}  // namespace

int16_t report_puts(const char* text) {
    if (text == nullptr) return 0;
    write_copy(report_stream, text, std::strlen(text));
    // The result is that of the screen alone; a failed copy shows through report_output_failed.
    return put_string(text);
}

namespace {

// Formats into buffer (report_buffer_size characters), a longer text cut
// there, and hands the text to report_puts; returns its length.
std::size_t print_to_report(char* buffer, const char* format, va_list args) {
    const int n = report_vsnprintf(buffer, report_buffer_size, format, args);
    if (n < 0) buffer[0] = '\0';
    report_puts(buffer);
    // n counts the whole text even when it was cut, so the stored text is measured instead.
    return n < 0 ? 0 : std::strlen(buffer);
}

}  // namespace

std::string report_vprintf(const char* format, va_list args) {
    char buffer[report_buffer_size];
    const std::size_t length = print_to_report(buffer, format, args);
    return std::string(buffer, length);
}

int16_t report_printf(const char* format, ...) {
    char buffer[report_buffer_size];
    va_list args;
    va_start(args, format);
    const std::size_t length = print_to_report(buffer, format, args);
    va_end(args);
    return static_cast<int16_t>(length);
}

int report_putc(int c) {
    const char byte = static_cast<char>(c);
    write_copy(report_stream, &byte, 1);
    put_char(c);
    return c;
}

int16_t screen_lines_of_line(int characters) {
    const int columns = screen_columns > 0 ? screen_columns : 80;
    // At 80 columns, 80 characters give 79 / 80 + 1 = 1 row and 81 give 2; an empty line gives 1,
    // as -1 / 80 truncates to 0.
    return static_cast<int16_t>((characters - 1) / columns + 1);
}

int16_t screen_lines_of_text(std::string_view text) {
    int lines = 0;
    std::size_t start = 0;
    // A line feed at the very end adds no row, and an empty text counts 0.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines += screen_lines_of_line(static_cast<int>(text.size() - start));
            break;
        }
        lines += screen_lines_of_line(static_cast<int>(end - start));
        start = end + 1;
    }
    return static_cast<int16_t>(lines);
}

int16_t open_report_output(int16_t device, std::string_view file_name, int16_t file_mode,
                           report_output** out) {
    *out = console_stream;
    if (device == REPORT_DEVICE_PRINTER) {
        auto output = std::make_unique<report_output>();
        // The printer opens first because the writer needs its fd. On failure the unique_ptr frees
        // the output and *out keeps console_stream.
        if (open_printer(&output->printer) == 0) return 0;
        output->device = device;
        output->writer.attach(output->printer.fd, false);
        *out = output.release();
        return 1;
    }
    if (device != REPORT_DEVICE_FILE) return 1;
    auto output = std::make_unique<report_output>();
    if (!output->writer.open(std::string(file_name), file_mode == REPORT_FILE_APPEND).ok()) return 0;
    output->device = device;
    *out = output.release();
    return 1;
}

report_output* open_report_stream(int16_t* device_switch, const name_slot& file_name,
                                  int16_t file_mode) {
    report_output* output = console_stream;
    if (open_report_output(*device_switch, name_slot_text(file_name), file_mode, &output) == 0) {
        show_message("Output to stderr");
        *device_switch = REPORT_DEVICE_CONSOLE;
        return console_stream;
    }
    return output;
}

bool report_output_failed(const report_output* output) {
    return output != nullptr && output->writer.failed();
}

int16_t close_report_output(report_output* output) {
    if (output == nullptr) return 1;
    // The writer closes before the printer whose fd it uses; its failure does not skip
    // close_printer.
    bool ok = output->writer.close().ok();
    if (output->device == REPORT_DEVICE_PRINTER && close_printer(&output->printer) == 0) ok = false;
    // Must precede the delete, or later prints would use a freed output.
    if (report_stream == output) report_stream = console_stream;
    delete output;
    return ok ? 1 : 0;
}

}  // namespace zor
