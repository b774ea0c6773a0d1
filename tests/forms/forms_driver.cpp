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
//   choices           a form at (2, 3) of a choice field (labels on row 3
//                     from column 20), an output-device field (labels on
//                     row 4 from column 30), an input and an output
//                     file-name field (names on rows 5 and 6 from column
//                     20); after each field "field I 0xRESULT ..." on row
//                     14 + i
// Settings words: start:N (first item), timesys:N, manual:N, ttut:X,
// real:X, date:X (JD), step:X (days), decl:X (degrees), choice:N,
// device:N, func:N, target:N, identmode:N, input:TEXT, output:TEXT,
// ephemeris:TEXT, identwork:TEXT, marker:TEXT, comet:TEXT.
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
#include "forms/choice_field.h"
#include "forms/file_name_field.h"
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


// ---------------------------------------------------------------------------
// A form of choice, output-device and file-name fields.

int16_t choice_value = 0;
choice_field switch_choice = {20, 1, 8, &choice_value, {"One", "Two", "Three"}};
choice_field device_choice = {30, 2, 9, &switch_block.ephemeris_output_device, {"Console", "Printer", "File"}};
file_name_field input_name = {20, 3, &environment_block.lib_comet_file, 0};
file_name_field output_name = {20, 4, &environment_block.tulo_script_file, 0x100 | 1};

std::string slot_text(const name_slot& slot) { return "[" + std::string(name_slot_text(slot)) + "]"; }

void log_field(int item, uint16_t result, const std::string& what) {
    char text[160];
    std::snprintf(text, sizeof text, "field %d 0x%04x %s", item, result, what.c_str());
    move_cursor(0, hook_log_row + item);
    clear_to_eol(0);
    put_string(text);
}

uint16_t logged_choice(void* argument) {
    const uint16_t r = edit_choice_field(argument);
    log_field(0, r, "value " + std::to_string(choice_value));
    return r;
}

uint16_t logged_device(void* argument) {
    const uint16_t r = edit_output_device_field(argument);
    const environment_block_t& e = environment_block;
    log_field(1, r, "device " + std::to_string(switch_block.ephemeris_output_device) + " " +
                        slot_text(e.ephemeris_work_file) + slot_text(e.ident_work_file) +
                        slot_text(e.tulo_marker_file) + slot_text(e.comet_file));
    return r;
}

uint16_t logged_name(void* argument) {
    const uint16_t r = edit_file_name_field(argument);
    const auto* field = static_cast<const file_name_field*>(argument);
    log_field(field->y - 1, r, slot_text(*field->name));
    return r;
}

menu_item choice_menu[] = {
    field_item("Switch", logged_choice, &switch_choice),
    field_item("Device", logged_device, &device_choice),
    field_item("Input", logged_name, &input_name),
    field_item("Output", logged_name, &output_name),
    command_item(0, "Upper-Menu", leave_menu),
    end_of_menu,
};

void run_choices() {
    // The labels are drawn by the fields themselves (after they drop waiting
    // keys), so a test sees them only once a field is ready.
    draw_key_help(2);
    move_cursor(20, 5);
    put_string(std::string(name_slot_text(*input_name.name).substr(0, file_name_edit_width)).c_str());
    move_cursor(20, 6);
    put_string(std::string(name_slot_text(*output_name.name).substr(0, file_name_edit_width)).c_str());
    const uint16_t r = run_menu(choice_menu, 2, value_top, MENU_STYLE_FIELDS, start_item);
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
        if (name == "choice") choice_value = static_cast<int16_t>(std::atoi(arg));
        if (name == "device") switch_block.ephemeris_output_device = static_cast<int16_t>(std::atoi(arg));
        if (name == "func") current_function = static_cast<int16_t>(std::atoi(arg));
        if (name == "target") switch_block.target = static_cast<int16_t>(std::atoi(arg));
        if (name == "identmode") switch_block.ident_output_mode = static_cast<int16_t>(std::atoi(arg));
        if (name == "input") set_name_slot_text(environment_block.lib_comet_file, arg);
        if (name == "output") set_name_slot_text(environment_block.tulo_script_file, arg);
        if (name == "ephemeris") set_name_slot_text(environment_block.ephemeris_work_file, arg);
        if (name == "identwork") set_name_slot_text(environment_block.ident_work_file, arg);
        if (name == "marker") set_name_slot_text(environment_block.tulo_marker_file, arg);
        if (name == "comet") set_name_slot_text(environment_block.comet_file, arg);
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
    } else if (table == "choices") {
        run_choices();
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
