// A small program for the end-to-end tests of menus and forms: sets the
// terminal up from TERM, runs one test menu or form, and writes what
// happened from the log row (14) on, one line each ("action alpha",
// "menu 0x2040"), so the tests read it through the emulator.
//
// Arguments: the table to run, then settings words.
//   commands          a command menu at (2, 3), run until it quits or leaves
//   commands-once     the same menu, run once
//   probes            a field list of probe fields at (2, 5), run once
//   values            a form of value fields at (2, 3), run once; the text
//                     of item i at (20, 3 + i); each hook writes
//                     "hook I #PASS changed=C VALUE" on row 14 + i
// Settings words: start:N (first item), timesys:N, manual:N, ttut:X,
// real:X, date:X (JD), step:X (days), decl:X (degrees).
// The result of the form goes on row 22, "done" on row 23.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "forms/frame.h"
#include "forms/menu.h"
#include "forms/value_field.h"
#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace {

using namespace zor;

int log_row = 14;
int16_t start_item = 0;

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

// ---------------------------------------------------------------------------
// A form of value fields.

constexpr int value_column = 20;
constexpr int value_top = 3;
constexpr int hook_log_row = 14;
constexpr int result_row = 22;

double real_value = 12.5;
double date_value = 2448622.5;
double step_value = 1.0;
std::array<char, 16> name_value{};
double decl_value = 0.0;
double pattern_value = 7.5;

int field_row(const value_field* f) { return f->y - value_top; }

void log_hook(value_field* f) {
    static int passes[8] = {};
    const int i = field_row(f);
    char text[96];
    if (f->type == VT_STRING) {
        std::snprintf(text, sizeof text, "hook %d #%d changed=%d [%s]", i, ++passes[i], f->changed,
                      static_cast<const char*>(f->value));
    } else {
        std::snprintf(text, sizeof text, "hook %d #%d changed=%d %.9f", i, ++passes[i], f->changed,
                      *static_cast<const double*>(f->value));
    }
    move_cursor(0, hook_log_row + i);
    clear_to_eol(0);
    put_string(text);
}

value_field real_field_record =
    real_field(real_value, VT_REAL, value_column, value_top + 0, 8, "%8.3lf", "+###.###", log_hook);
value_field date_field_record = real_field(date_value, VT_DATETIME, value_column, value_top + 1, 20,
                                           "% 05d/%02d/%02d %02d:%02d:%02d", "+####/##/## ##:##:##", log_hook);
value_field step_field_record = real_field(step_value, VT_INTERVAL, value_column, value_top + 2, 20,
                                           "           % 03d:%02d:%02d", "           +##:##:##", log_hook);
value_field name_field_record = string_field<10>(name_value, value_column, value_top + 3, "%s", nullptr, log_hook);
value_field decl_field_record = real_field(decl_value, VT_DMS, value_column, value_top + 4, 15,
                                           "%+3dd %02d' %04.1lf \"", "+##d ##' ##.# \"", log_hook);
value_field pattern_field_record = {&pattern_value, VT_REAL, value_column, value_top + 5, 17, "%17.3lf",
                                    nullptr, log_hook, 0, BLANK_NOT_APPLICABLE};

menu_item value_menu[] = {
    value_field_item("Real", &real_field_record),
    value_field_item("Date", &date_field_record),
    value_field_item("Step", &step_field_record),
    value_field_item("Name", &name_field_record),
    value_field_item("Decl", &decl_field_record),
    value_field_item("Pattern", &pattern_field_record),
    command_item(0, "Upper-Menu", leave_menu),
    end_of_menu,
};

void run_form(menu_item* table, const std::vector<const value_field*>& fields) {
    draw_key_help(3);
    for (const value_field* f : fields) show_value_field(f, 0);
    const uint16_t r = run_menu(table, 2, value_top, MENU_STYLE_FIELDS, start_item);
    log_row = result_row;
    log_result("menu", r);
}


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
        const std::size_t colon = word.find(':');
        const std::string_view name = word.substr(0, colon);
        const char* arg = colon == std::string_view::npos ? "" : argv[i] + colon + 1;
        if (name == "start") start_item = static_cast<int16_t>(std::atoi(arg));
        if (name == "timesys") switch_block.time_system = static_cast<int16_t>(std::atoi(arg));
        if (name == "manual") switch_block.tt_ut_manual = static_cast<int16_t>(std::atoi(arg));
        if (name == "ttut") environment_block.tt_ut = std::atof(arg);
        if (name == "real") real_value = std::atof(arg);
        if (name == "date") date_value = std::atof(arg);
        if (name == "step") step_value = std::atof(arg);
        if (name == "decl") decl_value = std::atof(arg) * 0.017453292519943295;
    }
    clear_screen();
    draw_header(0);
    if (table == "commands") {
        run_commands(false);
    } else if (table == "commands-once") {
        run_commands(true);
    } else if (table == "probes") {
        run_probes();
    } else if (table == "values") {
        run_form(value_menu, {&real_field_record, &date_field_record, &step_field_record, &name_field_record,
                              &decl_field_record, &pattern_field_record});
    } else {
        log_text("unknown table");
    }
    log_text("done");
    get_key();
    end_terminal();
    return 0;
}
