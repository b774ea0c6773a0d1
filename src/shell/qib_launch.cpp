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
#include "shell/settings.h"
#include "shell/startup.h"

namespace zor {

namespace {

const char* start_failure_text(int error) {
    if (error == ENOENT) return "Program NOT found";
    if (error == ENOMEM) return "NOT enough memory";
    return "Unknown error";
}

// The title of the menu QIB is started from.
int16_t menu_title() {
    return current_function == FUNC_EPHEMERIS ? TITLE_EPHEMERIS : TITLE_IDENTIFICATION;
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
    if (program.empty()) {
        // Nothing to start: the terminal is kept as it is, screen and all.
        show_message(start_failure_text(ENOENT));
        draw_key_help(HELP_SUB_MENU);
        return MENU_NO_REDRAW;
    }
    end_terminal();
    show_cursor();
    const char* argv[] = {qib_program_name, nullptr};
    const int error = replace_program(program.c_str(), argv);
    // Still here: the start failed. Setting the terminal up again may have
    // cleared the screen (a terminal with a screen of its own for full-screen
    // programs), so the menu's header and items are drawn again.
    if (init_terminal(terminal_name()) != 0) console_exit(fatal_exit_status);
    hide_cursor();
    draw_header(menu_title());
    show_message(start_failure_text(error));
    draw_key_help(HELP_SUB_MENU);
    return 0;
}

}  // namespace zor
