// A small program for the end-to-end tests of the search-condition form:
// sets the terminal up from TERM, runs edit_search_conditions, and writes
// the outcome on the last rows: "form 0xRRRR" on row 22; on row 23 the
// flags of the fifteen conditions in hexadecimal and "m1" or "m0", whether
// the comet 1P/Halley passes them; "done" on row 24 after the last run.
//
// Arguments: function:N (current_function), target:N, length:N (record
// length), cond:I=TEXT (a condition text before the form), runs:N.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "elements/search_condition_form.h"
#include "forms/frame.h"
#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace {

using namespace zor;

constexpr double deg = 0.017453292519943295;

void log_at(int row, const std::string& text) {
    move_cursor(0, row);
    clear_to_eol(0);
    put_string(text.c_str());
}

int halley_passes() {
    orbit_element e = make_empty_element();
    element_extra x = make_empty_extra();
    set_fixed_text(e.designation, "1P");
    set_fixed_text(e.name, "Halley");
    e.perihelion_distance = 0.585978111516909;
    e.eccentricity = 0.967142908462304;
    e.inclination = 162.262690579161 * deg;
    e.node = 58.42008097656843 * deg;
    e.arg_perihelion = 111.3324851045177 * deg;
    set_fixed_text(x.note, "periodic");
    return match_search_conditions(&e, &x);
}

}  // namespace

int main(int argc, char** argv) {
    if (init_terminal(std::getenv("TERM")) != 0) console_exit(9);
    int16_t length = 257;
    int runs = 1;
    current_function = FUNC_LIBRARY_SEARCH;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const std::size_t colon = word.find(':');
        const std::string_view name = word.substr(0, colon);
        const char* arg = colon == std::string_view::npos ? "" : argv[i] + colon + 1;
        if (name == "function") current_function = static_cast<int16_t>(std::atoi(arg));
        if (name == "target") switch_block.target = static_cast<int16_t>(std::atoi(arg));
        if (name == "length") length = static_cast<int16_t>(std::atoi(arg));
        if (name == "runs") runs = std::atoi(arg);
        if (name == "cond") {
            const int index = std::atoi(arg);
            const char* text = std::strchr(arg, '=');
            if (index >= 0 && index < search_condition_count && text != nullptr) {
                std::snprintf(search_condition_table[index].text.data(), search_condition_table[index].text.size(),
                              "%s", text + 1);
            }
        }
    }
    clear_screen();
    draw_header(0);
    for (int run = 1; run <= runs; ++run) {
        const int16_t result = edit_search_conditions(length);
        char text[96];
        std::snprintf(text, sizeof text, "form 0x%04x run %d", static_cast<uint16_t>(result), run);
        log_at(22, text);
        std::string flags;
        for (const search_condition& c : search_condition_table) {
            std::snprintf(text, sizeof text, "%04x ", c.flags);
            flags += text;
        }
        flags += halley_passes() ? "m1" : "m0";
        log_at(23, flags);
        if (run < runs) {
            log_at(24, "next");
            get_key();
        }
    }
    log_at(24, "done");
    get_key();
    end_terminal();
    return 0;
}
