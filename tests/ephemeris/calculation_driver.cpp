// A small program for the end-to-end ephemeris tests: sets the terminal up
// from TERM, puts an element into the element buffer, sets switches and the
// date range, and runs the ephemeris calculation, as the Ephemeris menu's
// Calculation item does. Results are written on the screen at the log row
// ("points N device D"), so the tests read them through the emulator.
//
// Words, in order:
//   sw:NAME=V          a switch by its name in the switch block
//   start:JD end:JD step:DAYS file:PATH   the date range, the output file
//   comet:T,q,e,i,node,w        a comet (T a JD on TT, angles in degrees)
//   minor:epoch,M,a,e,n,i,node,w  a minor planet (n degrees a day)
//   mag:H1,K1,H2,K2,G   magnitude parameters of the element
//   name:TEXT
//   run                 run_ephemeris_calculation, then log the points it
//                       computed and the output device
//   log:ROW  wait  clear (empties the point cache)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "astro/constants.h"
#include "elements/orbit_element.h"
#include "ephemeris/ephemeris_calculation.h"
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

// Runs the command-line words from left to right through run_word, each changing shared state: the
// switch block, the environment block, the element buffer or the point cache. A run word then
// calculates from whatever the words before it have left there. Loading an element replaces the
// whole element buffer and empties the cache, so magnitude and name words have to follow it. The
// point source is set to a counting function before the first word, which lets the log tell points
// that were computed from points taken out of the cache.
int log_row = 23;
// Set to zero by each run word, so the log speaks of the latest run alone; a repeat served wholly
// from the cache logs 0.
long points_computed = 0;

// Has the signature of the point source, so the calculation calls it in place of
// compute_ephemeris_point and gets the same result. A run of 5 daily rows counts 6, as the step
// after the last row is computed too.
computed_point counting_point(double jd, gauss_vectors gauss) {
    ++points_computed;
    return compute_ephemeris_point(jd, gauss);
}

// Ties a word to a field of the switch block through a pointer to member, so a new switch needs
// only a table row. The field has to be an int16_t.
struct named_switch {
    const char* name;
    int16_t switch_block_t::*member;
};

constexpr named_switch switches[] = {
    {"fixed", &switch_block_t::fixed_elements},
    {"stop", &switch_block_t::ephemeris_stop_scroll},
    {"datemode", &switch_block_t::date_mode},
    {"target", &switch_block_t::target},
    {"time", &switch_block_t::time_system},
    {"equinox", &switch_block_t::element_equinox},
    {"device", &switch_block_t::ephemeris_output_device},
    {"mode", &switch_block_t::ephemeris_output_mode},
    {"elements", &switch_block_t::out_elements},
    {"accuracy", &switch_block_t::output_accuracy},
    {"b1950", &switch_block_t::out_b1950},
    {"j2000", &switch_block_t::out_j2000},
    {"date", &switch_block_t::out_of_date},
    {"delta", &switch_block_t::out_delta},
    {"radius", &switch_block_t::out_radius},
    {"motion", &switch_block_t::out_daily_motion},
    {"m1", &switch_block_t::out_m1},
    {"m2", &switch_block_t::out_m2},
    {"vb", &switch_block_t::out_v_b},
    {"elong", &switch_block_t::out_elongation},
    {"altaz", &switch_block_t::out_alt_az},
    {"tail", &switch_block_t::out_tail},
    {"phase", &switch_block_t::out_phase},
    {"moonage", &switch_block_t::out_moon_age},
    {"moonlight", &switch_block_t::out_moon_light},
    {"optdate", &switch_block_t::optimum_date_auto},
    {"opttime", &switch_block_t::optimum_time_auto},
    {"parallax", &switch_block_t::correct_parallax},
    {"iauc", &switch_block_t::iauc_style},
    {"motionpa", &switch_block_t::out_motion_pa},
    {"variation", &switch_block_t::out_variation},
    {"metcalf", &switch_block_t::out_metcalf},
    {"sunbl", &switch_block_t::out_sun_b_l},
    {"simple", &switch_block_t::simple_calculation},
    {"earthtail", &switch_block_t::out_earth_tail_angle},
    {"jd", &switch_block_t::date_jd},
    {"mjd", &switch_block_t::date_mjd},
    {"year", &switch_block_t::date_year_in_line},
    {"monthtext", &switch_block_t::date_month_as_text},
    {"day", &switch_block_t::date_day},
    {"weekday", &switch_block_t::date_weekday},
    {"timeinline", &switch_block_t::date_time_in_line},
};

// Splits a comma list: "1,2.5" gives 1 and 2.5, and a comma at the end adds nothing. An empty text
// gives an empty list, so the callers' at(0) throws. Text that is no number adds one 0 and ends
// the list, so "1,,2" gives 1 and 0.
std::vector<double> numbers(std::string_view text) {
    std::vector<double> out;
    // strtod needs a terminating NUL, which a string_view does not promise, hence the copy.
    std::string rest(text);
    char* p = rest.data();
    while (*p != '\0') {
        char* end = nullptr;
        out.push_back(std::strtod(p, &end));
        // When nothing was converted, strtod leaves end at p; without this break the loop would
        // stay on the same character for ever.
        if (end == p) break;
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

// The name must match a table entry in full and in the same case. A value that is not a number
// becomes 0, as atoi has it.
void set_switch_word(std::string_view word) {
    const std::size_t eq = word.find('=');
    const std::string_view name = word.substr(0, eq);
    for (const named_switch& s : switches) {
        if (name == s.name) {
            switch_block.*s.member =
                static_cast<int16_t>(std::atoi(std::string(word.substr(eq + 1)).c_str()));
            return;
        }
    }
    // The name is a view into a longer word, so its length is passed to keep "=V" out of the
    // message.
    std::fprintf(stderr, "unknown switch %.*s\n", static_cast<int>(name.size()), name.data());
    std::exit(2);
}

// Takes the values in the order T, q, e, i, node, w. With fewer than six, at() throws before the
// element buffer is touched; further values are ignored.
void load_comet(const std::vector<double>& v) {
    orbit_element e = make_empty_element();
    e.perihelion_time = v.at(0);
    e.perihelion_distance = v.at(1);
    e.eccentricity = v.at(2);
    e.inclination = v.at(3) * radians_per_degree;
    e.node = v.at(4) * radians_per_degree;
    e.arg_perihelion = v.at(5) * radians_per_degree;
    // Has to come after q and e are set, since the semi-major axis follows from them.
    derive_comet_elements(e);
    apply_comet_defaults(e);
    set_fixed_text(e.name, "Test comet");
    element_buffer = e;
    element_state = ELEMENT_UNSAVED;
    // Points in the cache belong to the element before this one; a run over the same dates would
    // otherwise show its positions.
    clear_point_cache();
}

// Needs eight values, with the mean motion in degrees a day turned into radians a day. The target
// switch is left alone, so the caller also gives sw:target=1 to have the element treated as a
// minor planet.
void load_minor_planet(const std::vector<double>& v) {
    orbit_element e = make_empty_element();
    e.epoch = v.at(0);
    e.mean_anomaly = v.at(1) * radians_per_degree;
    e.semi_major_axis = v.at(2);
    e.eccentricity = v.at(3);
    e.mean_motion = v.at(4) * radians_per_degree;
    e.inclination = v.at(5) * radians_per_degree;
    e.node = v.at(6) * radians_per_degree;
    e.arg_perihelion = v.at(7) * radians_per_degree;
    derive_minor_planet_elements(e);
    set_fixed_text(e.name, "Test planet");
    set_fixed_text(e.provisional, "1");
    element_buffer = e;
    element_state = ELEMENT_UNSAVED;
    clear_point_cache();
}

// Splits at the first colon only, so a file path may hold further colons. Answers false for an
// unknown key, which makes main stop there.
bool run_word(std::string_view w) {
    const std::size_t colon = w.find(':');
    const std::string_view key = w.substr(0, colon);
    // Without the npos test, colon + 1 would wrap to 0 and a bare word such as "run" would get
    // itself as its argument.
    const std::string_view arg = colon == std::string_view::npos ? "" : w.substr(colon + 1);
    environment_block_t& env = environment_block;
    if (key == "sw") set_switch_word(arg);
    else if (key == "start") env.range_start = numbers(arg).at(0);
    else if (key == "end") env.range_end = numbers(arg).at(0);
    else if (key == "step") env.range_step = numbers(arg).at(0);
    else if (key == "file") set_name_slot_text(env.ephemeris_work_file, arg);
    else if (key == "comet") load_comet(numbers(arg));
    else if (key == "minor") load_minor_planet(numbers(arg));
    else if (key == "mag") {
        // All five values are needed, in the order H1, K1, H2, K2, G, also where the element uses
        // only some of them.
        const std::vector<double> v = numbers(arg);
        element_buffer.h1 = v.at(0);
        element_buffer.k1 = v.at(1);
        element_buffer.h2 = v.at(2);
        element_buffer.k2 = v.at(3);
        element_buffer.slope_g = v.at(4);
    } else if (key == "name") set_fixed_text(element_buffer.name, arg);
    else if (key == "log") log_row = std::atoi(std::string(arg).c_str());
    else if (key == "clear") clear_point_cache();
    else if (key == "wait") get_key();
    else if (key == "run") {
        points_computed = 0;
        run_ephemeris_calculation();
        // Written after the run has returned, so that its rows cannot scroll the log line away.
        move_cursor(0, log_row);
        // The blank at the end closes the device number: a test waiting for "device 1 " is not
        // satisfied by a longer number.
        print_formatted("points %ld device %d ", points_computed,
                        switch_block.ephemeris_output_device);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    switch_block.time_system = 3;  // TT: shown dates are the JDs themselves
    environment_block.range_step = 1.0;
    // Done before the terminal is set up, so a failure can simply return with no screen state to
    // restore.
    if (allocate_point_cache() != POINT_CACHE_OK) return 9;
    ephemeris_point_source = counting_point;
    if (init_terminal(std::getenv("TERM")) != 0) console_exit(9);
    install_frame_key_help();
    hide_cursor();
    for (int i = 1; i < argc; ++i) {
        if (!run_word(argv[i])) {
            std::fprintf(stderr, "bad word %s\n", argv[i]);
            break;
        }
    }
    // Reached after a bad word as well, since the loop breaks instead of returning.
    end_terminal();
    return 0;
}
