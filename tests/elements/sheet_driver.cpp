// Shows one element sheet on the terminal set up from TERM, then waits for a
// key and ends. The first argument picks the record: "comet" (a comet with a
// Shift-JIS name), "huge" (a comet whose values are far too wide for their
// fields) or "minor" (a minor planet).
#include <cstdlib>
#include <string_view>

#include "astro/constants.h"
#include "elements/element_sheets.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace {

using namespace zor;

orbit_element comet() {
    orbit_element e = make_empty_element();
    set_fixed_text(e.designation, "1996B2     ");
    set_fixed_text(e.provisional, "1996b2");
    // "Hyakutake" in katakana, Shift-JIS, then blanks to 28 bytes.
    set_fixed_text(e.name, "\x83\x71\x83\x83\x83\x4e\x83\x5e\x83\x50                  ");
    e.perihelion_time = 2450203.1;
    e.epoch = 2450200.5;
    e.perihelion_distance = 0.2302;
    e.eccentricity = 0.9999;
    e.semi_major_axis = 2302.0;
    e.period = 110446.0;
    e.arg_perihelion = 130.17 * radians_per_degree;
    e.node = 188.04 * radians_per_degree;
    e.inclination = 124.92 * radians_per_degree;
    e.h1 = 7.3;
    e.k1 = 4.0;
    e.h2 = 15.0;
    e.k2 = 5.0;
    return e;
}

orbit_element huge() {
    orbit_element e = comet();
    e.perihelion_distance = 1e300;
    e.eccentricity = -1e300;
    e.period = -1e300;
    e.h1 = 1e300;
    e.k2 = -1e300;
    return e;
}

orbit_element minor() {
    orbit_element e = make_empty_element();
    set_fixed_text(e.provisional, "    4");
    set_fixed_text(e.name, "Vesta");
    e.epoch = 2459800.5;
    e.mean_anomaly = 61.19229900418838 * radians_per_degree;
    e.arg_perihelion = 151.2577798334132 * radians_per_degree;
    e.node = 103.800809741353 * radians_per_degree;
    e.inclination = 7.140782834645754 * radians_per_degree;
    e.eccentricity = 0.08840189374260063;
    e.mean_motion = 0.271511209455 * radians_per_degree;
    e.semi_major_axis = 2.361987199696643;
    e.h2 = 3.2;
    e.slope_g = 0.32;
    derive_minor_planet_elements(e);
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view which = argc > 1 ? argv[1] : "comet";
    if (init_terminal(std::getenv("TERM")) != 0) console_exit(9);
    element_extra extra = make_empty_extra();
    set_fixed_text(extra.arc, "1996-1996");
    set_fixed_text(extra.note, "Great comet of 1996");
    extra.observations = 120;
    extra.planets = 8;
    if (which == "minor") {
        show_minor_planet_sheet(3, 192, minor(), extra);
    } else {
        show_comet_sheet(0, 257, which == "huge" ? huge() : comet(), extra);
    }
    hide_cursor();
    get_key();
    end_terminal();
    return 0;
}
