#include "shell/qib_launch.h"

#include <cerrno>
#include <cstdlib>

#include "elements/orbit_element.h"
#include "forms/frame.h"
#include "forms/menu.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/program_replace.h"
#include "screen/help_numbers.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/startup.h"

namespace zor {

namespace {

const char* start_failure_text(int error) {
    if (error == ENOENT) return "Program NOT found";
    if (error == ENOMEM) return "NOT enough memory";
    return "Unknown error";
}

}  // namespace

std::string find_qib_program() {
    const char* path = std::getenv("PATH");
    return find_executable_on_path(qib_program_name, path != nullptr ? path : "");
}

uint16_t invoke_qib(void*) {
    draw_key_help(HELP_YES_NO);
    const char* question =
        element_state == ELEMENT_UNSAVED ? "Discard Element?(y/n)" : "Execute QIB(y/n).";
    if (ask_yes_no(question) != 'y') {
        draw_key_help(HELP_SUB_MENU);
        return 0;
    }
    const std::string program = find_qib_program();
    end_terminal();
    show_cursor();
    int error = ENOENT;
    if (!program.empty()) {
        const char* argv[] = {qib_program_name, nullptr};
        error = replace_program(program.c_str(), argv);
    }
    // Still here: the start failed.
    if (init_terminal(terminal_name()) != 0) console_exit(fatal_exit_status);
    hide_cursor();
    show_message(start_failure_text(error));
    draw_key_help(HELP_SUB_MENU);
    return MENU_NO_REDRAW;
}

}  // namespace zor
