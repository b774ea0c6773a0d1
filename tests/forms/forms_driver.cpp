// A small program for the end-to-end tests of menus and forms: sets the
// terminal up from TERM, runs one test menu or form, and writes what
// happened from the log row (14) on, one line each ("action alpha",
// "menu 0x2040"), so the tests read it through the emulator.
//
// Arguments: the table to run, then settings words.
//   commands          a command menu at (2, 3), run until it quits or leaves
//   commands-once     the same menu, run once
//   probes            a field list of probe fields at (2, 5), run once
// Settings words: start:N (first item).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "forms/frame.h"
#include "forms/menu.h"
#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace {

using namespace zor;

int log_row = 14;

void log_text(const std::string& text) {
    move_cursor(0, log_row++);
    put_string(text.c_str());
}

void log_result(const char* what, unsigned value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s 0x%04x", what, value);
    log_text(text);
}

int16_t fake_interpreter() {
    log_text("shell");
    return 0;
}

// ---------------------------------------------------------------------------
// The command menu.

uint16_t log_alpha(void*) {
    log_text("action alpha");
    return 0;
}

uint16_t log_charlie(void*) {
    log_text("action charlie");
    return MENU_NEXT | MENU_NO_REDRAW;
}

menu_item sub_menu[] = {
    command_item('X', "X-ray", log_alpha),
    command_item('Y', "Yankee", quit_menu),
    command_item('Z', "Zulu", leave_menu),
    end_of_menu,
};

// Runs the sub-menu once and passes its result on, item bits and all.
uint16_t open_sub_menu(void*) {
    const uint16_t r = run_menu(sub_menu, 30, 3, MENU_STYLE_COMMANDS, 0);
    log_result("sub", r);
    return r;
}

menu_item command_menu[] = {
    command_item('A', "Alpha", log_alpha),
    menu_item{ITEM_DISABLED, 'B', "Bravo", log_alpha, nullptr},
    command_item('C', "Charlie", log_charlie),
    command_item('N', "Not supported", show_not_supported),
    command_item('S', "Sub menu", open_sub_menu),
    command_item('L', "Leave", leave_menu),
    command_item('Q', "Quit", quit_menu),
    end_of_menu,
};

// ---------------------------------------------------------------------------
// A field list of probes: each probe logs its index and reads one key that
// stands for the way a field ends.

uint16_t probe(void* argument) {
    const int index = static_cast<int>(reinterpret_cast<std::intptr_t>(argument));
    log_text("field " + std::to_string(index));
    for (;;) {
        switch (get_key()) {
            case 'n': return MENU_NEXT | MENU_NO_REDRAW;
            case 'p': return MENU_PREV | MENU_NO_REDRAW;
            case 'e': return MENU_LEAVE | MENU_NO_REDRAW;
            case 'q': return MENU_QUIT | MENU_NO_REDRAW;
            case 'a': return 0;  // again: all items redrawn, the field runs again
            default: break;
        }
    }
}

void* probe_number(int n) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(n)); }

menu_item probe_menu[] = {
    field_item("First", probe, probe_number(0)),
    menu_item{ITEM_DISABLED, 0, "Second", probe, probe_number(1)},
    field_item("Third", probe, probe_number(2)),
    command_item(0, "Upper-Menu", leave_menu),
    end_of_menu,
};

int16_t start_item = 0;

void run_commands(bool once) {
    uint16_t r = static_cast<uint16_t>(start_item << menu_item_shift);
    do {
        draw_key_help(0);
        r = run_menu(command_menu, 2, 3, MENU_STYLE_COMMANDS, menu_item_index(r));
        log_result("menu", r);
    } while (!once && !(r & (MENU_QUIT | MENU_LEAVE)));
}

void run_probes() {
    draw_key_help(3);
    log_result("menu", run_menu(probe_menu, 2, 5, MENU_STYLE_FIELDS, start_item));
}

}  // namespace

int main(int argc, char** argv) {
    if (init_terminal(std::getenv("TERM")) != 0) console_exit(9);
    command_interpreter_hook = fake_interpreter;
    const std::string_view table = argc > 1 ? argv[1] : "commands";
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word.substr(0, 6) == "start:") start_item = static_cast<int16_t>(std::atoi(argv[i] + 6));
    }
    clear_screen();
    draw_header(0);
    if (table == "commands") {
        run_commands(false);
    } else if (table == "commands-once") {
        run_commands(true);
    } else if (table == "probes") {
        run_probes();
    } else {
        log_text("unknown table");
    }
    log_text("done");
    get_key();
    end_terminal();
    return 0;
}
