// A small program for the end-to-end tests of the element entry form: sets
// the terminal up from TERM, prepares the current element from its
// arguments, runs the form once, and then writes what the form left from
// row 3 on, one line each, so the tests read it through the emulator:
//   state=S cache=C timesys=Y
//   q=... e=... a=... n=... P=... T=... epoch=... M=...   (%.10g; n in degrees a day)
//   name=[...]
// then "done", and waits for a key.
//
// Arguments, words name:value:
//   target:N    0 comet, 1 minor planet
//   state:N     element_state before the form (0, 1 or 9)
//   timesys:N   time_system before the form
//   q: e: a: M: n: epoch: T: name:   members of the element (M in degrees,
//                                    n in degrees a day, dates as JD)
// The point cache is given 7 points before the form; cache= tells how many
// are left.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "elements/element_form.h"
#include "elements/orbit_element.h"
#include "elements/point_cache_link.h"
#include "ephemeris/ephemeris_point.h"
#include "forms/frame.h"
#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace {

using namespace zor;

constexpr double degree = 0.017453292519943295;

int log_row = 3;

void log_text(const std::string& text) {
    move_cursor(0, log_row++);
    clear_to_eol(0);
    put_string(text.c_str());
}

void set_member(std::string_view name, const char* arg) {
    orbit_element& e = element_buffer;
    const double x = std::atof(arg);
    if (name == "target") switch_block.target = static_cast<int16_t>(std::atoi(arg));
    if (name == "state") element_state = static_cast<int16_t>(std::atoi(arg));
    if (name == "timesys") switch_block.time_system = static_cast<int16_t>(std::atoi(arg));
    if (name == "q") e.perihelion_distance = x;
    if (name == "e") e.eccentricity = x;
    if (name == "a") e.semi_major_axis = x;
    if (name == "M") e.mean_anomaly = x * degree;
    if (name == "n") e.mean_motion = x * degree;
    if (name == "epoch") e.epoch = x;
    if (name == "T") e.perihelion_time = x;
    if (name == "P") e.period = x;
    if (name == "name") set_fixed_text(e.name, arg);
}

}  // namespace

int main(int argc, char** argv) {
    if (init_terminal(std::getenv("TERM")) != 0) console_exit(9);
    element_buffer = make_empty_element();
    element_extra_buffer = make_empty_extra();
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const std::size_t colon = word.find(':');
        set_member(word.substr(0, colon), colon == std::string_view::npos ? "" : argv[i] + colon + 1);
    }
    point_cache_clear_hook = clear_point_cache;
    point_cache_count = 7;
    clear_screen();
    edit_orbit_element_form(nullptr);

    const orbit_element& e = element_buffer;
    char line[400];
    std::snprintf(line, sizeof line, "state=%d cache=%d timesys=%d", element_state, point_cache_count,
                  switch_block.time_system);
    log_text(line);
    std::snprintf(line, sizeof line, "q=%.10g e=%.10g a=%.10g n=%.10g P=%.10g", e.perihelion_distance,
                  e.eccentricity, e.semi_major_axis, e.mean_motion / degree, e.period);
    log_text(line);
    std::snprintf(line, sizeof line, "T=%.10g epoch=%.10g M=%.10g", e.perihelion_time, e.epoch,
                  e.mean_anomaly / degree);
    log_text(line);
    log_text("name=[" + std::string(fixed_text(e.name)) + "]");
    log_text("done");
    get_key();
    end_terminal();
    return 0;
}
