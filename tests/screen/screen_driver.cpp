// A small program for the end-to-end screen tests: sets the terminal up
// from TERM (like the program does at start-up) and runs a script of screen
// operations given as its arguments, one word each. Results are written on
// the screen from the log row on, one line each ("key 19", "more 2",
// "edit 13 [ab      ]"), so the tests read them through the emulator.
//
// Words before the script: -dumb, -IBM, fast:N (switch fast_console_output).
// Script words (TEXT may hold \xNN, \n, \e and \\):
//   log:ROW            results go from row ROW on (default 20)
//   ready              logs "ready" (a point the test can wait for)
//   key / keys:N       get_key once / N times, logs "key CODE" each
//   dbcs               read_key_dbcs, logs "dbcs CODE"
//   wait               reads one key, logs nothing
//   flush              flush_keys
//   more:HELP          prompt_more (HELP), logs "more CODE"
//   edit:C,R,W,MASK,TEXT  edit_text_line at (C, R), width W, MASK ("-" for
//                      none), logs "edit KEY [TEXT AFTER]"
//   put:C,R,TEXT       move_cursor (C, R), put_string (TEXT)
//   text:TEXT          put_string (TEXT) where the cursor stands
//   move:C,R  eol:C[,R]  eos:C,R  clear  scroll:TOP,N  hide  show  bell
//   reverse  blink  underline  bold  off
//   header:N  help:N  spaces:N  box:X1,Y1,X2,Y2,REV
//   message:TEXT       show_message, logs "message KEY"
//   question:TEXT      show_question, logs "question KEY"
//   yesno:TEXT         ask_yes_no, logs "yesno KEY"
//   func:N target:N timesys:N device:N identdevice:N state:N name:TEXT
//   libfile:TEXT workfile:TEXT   (comet slots)
//   reinit             end_terminal, then init_terminal again (a return
//                      from the shell)
//   exit:N             ends the program with status N without end_terminal
// After the last word the terminal is ended and the status is 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "elements/orbit_element.h"
#include "forms/frame.h"
#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/pager.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace {

using namespace zor;

int log_row = 20;

std::string decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n') {
            out += '\n';
        } else if (c == 'e') {
            out += '\x1b';
        } else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The first count comma-separated numbers of args, then the rest.
std::vector<int> numbers(std::string_view& args, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        const std::size_t comma = args.find(',');
        out.push_back(std::atoi(std::string(args.substr(0, comma)).c_str()));
        args = comma == std::string_view::npos ? std::string_view() : args.substr(comma + 1);
    }
    return out;
}

// Writes "what value" on the next log row. The cursor is put back where the
// operation left it, so the tests can check it.
void log_line(const char* what, int value) {
    save_cursor();
    move_cursor(0, log_row++);
    print_formatted("%s %d", what, value);
    restore_cursor();
}

void copy_text(char* to, std::size_t size, const std::string& text) {
    std::memset(to, 0, size);
    std::snprintf(to, size, "%s", text.c_str());
}

void run_edit(std::string_view args) {
    std::vector<int> n = numbers(args, 3);
    const std::size_t comma = args.find(',');
    const std::string mask = decode(args.substr(0, comma));
    const std::string text =
        comma == std::string_view::npos ? std::string() : decode(args.substr(comma + 1));
    std::vector<char> buffer(static_cast<std::size_t>(n[2] > 0 ? n[2] : 0) + 300, '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    const int key = edit_text_line(n[0], n[1], mask == "-" ? nullptr : mask.c_str(), buffer.data(),
                                   static_cast<int16_t>(n[2]));
    save_cursor();
    move_cursor(0, log_row++);
    print_formatted("edit %d [%s]", key, buffer.data());
    restore_cursor();
}

bool run_word(std::string_view word) {
    const std::size_t colon = word.find(':');
    const std::string_view op = word.substr(0, colon);
    std::string_view args = colon == std::string_view::npos ? std::string_view() : word.substr(colon + 1);
    const std::string text = decode(args);
    const int value = std::atoi(text.c_str());
    if (op == "log") {
        log_row = value;
    } else if (op == "ready") {
        move_cursor(0, log_row++);
        put_string("ready");
    } else if (op == "key") {
        log_line("key", get_key());
    } else if (op == "keys") {
        for (int i = 0; i < value; ++i) log_line("key", get_key());
    } else if (op == "dbcs") {
        log_line("dbcs", read_key_dbcs());
    } else if (op == "wait") {
        get_key();
    } else if (op == "flush") {
        flush_keys();
    } else if (op == "more") {
        log_line("more", prompt_more(static_cast<int16_t>(value)));
    } else if (op == "edit") {
        run_edit(args);
    } else if (op == "put") {
        std::vector<int> n = numbers(args, 2);
        move_cursor(n[0], n[1]);
        put_string(decode(args).c_str());
    } else if (op == "move") {
        std::vector<int> n = numbers(args, 2);
        move_cursor(n[0], n[1]);
    } else if (op == "eol") {
        const bool has_row = args.find(',') != std::string_view::npos;
        std::vector<int> n = numbers(args, 2);
        clear_to_eol(n[0], has_row ? n[1] : -1);
    } else if (op == "text") {
        put_string(text.c_str());
    } else if (op == "eos") {
        std::vector<int> n = numbers(args, 2);
        clear_to_eos(n[0], n[1]);
    } else if (op == "clear") {
        clear_screen();
    } else if (op == "scroll") {
        std::vector<int> n = numbers(args, 2);
        scroll_up_from(n[0], n[1]);
    } else if (op == "hide") {
        hide_cursor();
    } else if (op == "show") {
        show_cursor();
    } else if (op == "bell") {
        ring_bell();
    } else if (op == "reverse") {
        reverse_on();
    } else if (op == "blink") {
        blink_on();
    } else if (op == "underline") {
        underline_on();
    } else if (op == "bold") {
        bold_on();
    } else if (op == "off") {
        attributes_off();
    } else if (op == "header") {
        draw_header(static_cast<int16_t>(value));
    } else if (op == "help") {
        draw_key_help(static_cast<int16_t>(value));
    } else if (op == "spaces") {
        put_spaces(static_cast<int16_t>(value));
    } else if (op == "box") {
        std::vector<int> n = numbers(args, 5);
        draw_box(static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2]),
                 static_cast<int16_t>(n[3]), static_cast<int16_t>(n[4]));
    } else if (op == "message") {
        log_line("message", show_message(text.c_str()));
    } else if (op == "question") {
        log_line("question", show_question(text.c_str()));
    } else if (op == "yesno") {
        log_line("yesno", ask_yes_no(text.c_str()));
    } else if (op == "func") {
        current_function = static_cast<int16_t>(value);
    } else if (op == "target") {
        switch_block.target = static_cast<int16_t>(value);
    } else if (op == "timesys") {
        switch_block.time_system = static_cast<int16_t>(value);
    } else if (op == "device") {
        switch_block.ephemeris_output_device = static_cast<int16_t>(value);
    } else if (op == "identdevice") {
        switch_block.ident_output_device = static_cast<int16_t>(value);
    } else if (op == "state") {
        element_state = static_cast<int16_t>(value);
    } else if (op == "name") {
        copy_text(element_buffer.name.data(), element_buffer.name.size(), text);
    } else if (op == "libfile") {
        set_name_slot_text(environment_block.lib_comet_file, text);
    } else if (op == "workfile") {
        set_name_slot_text(environment_block.comet_file, text);
    } else if (op == "reinit") {
        end_terminal();
        if (init_terminal(std::getenv("TERM")) != 0) console_exit(9);
    } else if (op == "exit") {
        console_exit(value);
    } else {
        move_cursor(0, log_row++);
        print_formatted("unknown word %s", std::string(word).c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "-dumb") {
            dumb_terminal = 1;
        } else if (a == "-IBM") {
            ibm_console = 1;
        } else if (a.substr(0, 5) == "fast:") {
            switch_block.fast_console_output = static_cast<int16_t>(std::atoi(argv[i] + 5));
        } else {
            break;
        }
    }
    if (init_terminal(std::getenv("TERM")) != 0) console_exit(9);
    install_frame_key_help();
    for (; i < argc; ++i) {
        if (!run_word(argv[i])) break;
    }
    end_terminal();
    return 0;
}
