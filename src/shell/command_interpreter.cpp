#include "shell/command_interpreter.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "forms/frame.h"
#include "platform/console.h"
#include "platform/process.h"
#include "screen/char_output.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/startup.h"

namespace zor {

namespace {

constexpr int16_t utility_title = 15;

// An interpreter named by a variable: an absolute path of an executable file
// with no backslash in it.
bool names_usable_interpreter(const char* value) {
    if (value == nullptr || value[0] != '/') return false;
    if (std::string_view(value).find('\\') != std::string_view::npos) return false;
    return is_executable_file(value);
}

const char* start_failure_text(int error) {
    if (error == ENOENT) return "Shell NOT found";
    if (error == ENOMEM) return "NOT enough memory";
    return "Unknown error";
}

}  // namespace

std::string find_command_interpreter() {
    for (const char* variable : {"COMSPEC", "SHELL"}) {
        const char* value = std::getenv(variable);
        if (names_usable_interpreter(value)) return value;
    }
    const char* path = std::getenv("PATH");
    return find_executable_on_path("sh", path != nullptr ? path : "");
}

int16_t run_dos_shell() {
    const std::string interpreter = find_command_interpreter();
    const int directory = open_working_directory();
    if (directory < 0) return 0;

    show_cursor();
    clear_screen();
    end_terminal();
    put_string("Type 'EXIT'  to return ZOR.\n");
    console_prepare_child_start();

    int error = ENOENT;
    if (!interpreter.empty()) {
        const char* argv[] = {interpreter.c_str(), nullptr};
        error = run_program_and_wait(interpreter.c_str(), argv, shell_prompt_variable);
    }

    // The terminal is set up again before a failure is told, so that the
    // message waits for one key in raw mode.
    if (init_terminal(terminal_name()) != 0) console_exit(fatal_exit_status);
    if (error != 0) {
        draw_header(utility_title);
        show_message(start_failure_text(error));
    }
    hide_cursor();
    clear_screen();
    return_to_working_directory(directory);
    return 0;
}

}  // namespace zor
