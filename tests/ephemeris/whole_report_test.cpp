// Whole ephemeris tables with every column on, compared byte for byte with
// tables this program printed and that were committed as fixtures: the
// motions, the variations, the Sun and every other column over thousands of
// rows, so that a change meant to make the road faster cannot change a digit
// unnoticed. A table that differs is written next to the test binary (its
// name ending in .got) and the first differing row is shown.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "astro/constants.h"
#include "astro/orbit.h"
#include "ephemeris/ephemeris_point.h"
#include "ephemeris/ephemeris_row.h"
#include "astro/astro_test_support.h"
#include "report_capture.h"

namespace zor {
namespace {

using test::ReportCapture;

struct report_case {
    const char* fixture;   // under tests/data/ephemeris
    bool comet;            // else the Ceres-like minor planet
    int16_t element_equinox;
    int16_t out_b1950, out_j2000, out_of_date;
    int16_t correct_parallax, simple_calculation, optimum_time_auto;
    int rows;
    double start_jd, step_days;
};

// Every frame of the motions and variations (date, J2000 from B1950
// elements, B1950 from J2000 elements), both Suns, with and without the
// observer's parallax, T and M variations, optimum times, and a step of one
// hour, the interval of the hourly motion.
constexpr report_case report_cases[] = {
    {"report_comet_every_column.txt", true, 1, 1, 1, 1, 1, 0, 0, 10000, 2461376.5, 0.1},
    {"report_minor_planet_j2000_frame.txt", false, 0, 1, 1, 0, 0, 0, 0, 2000, 2460000.5, 1.0},
    {"report_comet_simple_sun.txt", true, 1, 1, 0, 0, 1, 1, 1, 1000, 2461200.5, 1.0},
    {"report_comet_hourly.txt", true, 0, 1, 1, 1, 1, 0, 0, 2000, 2461480.5, days_per_hour},
};

class WholeReport : public ReportCapture {
protected:
    void set_up(const report_case& c) {
        switch_block_t& s = switch_block;
        for (int16_t* on : {&s.out_delta, &s.out_radius, &s.out_daily_motion, &s.out_variation,
                            &s.out_m1, &s.out_m2, &s.out_v_b, &s.out_motion_pa,
                            &s.out_elongation, &s.out_phase, &s.out_tail, &s.out_alt_az,
                            &s.out_moon_age, &s.out_moon_light, &s.out_metcalf, &s.out_sun_b_l,
                            &s.out_earth_tail_angle, &s.date_jd, &s.date_mjd,
                            &s.date_year_in_line, &s.date_day, &s.date_weekday,
                            &s.date_time_in_line})
            *on = 1;
        s.out_b1950 = c.out_b1950;
        s.out_j2000 = c.out_j2000;
        s.out_of_date = c.out_of_date;
        s.element_equinox = c.element_equinox;
        s.correct_parallax = c.correct_parallax;
        s.simple_calculation = c.simple_calculation;
        s.optimum_time_auto = c.optimum_time_auto;
        s.target = c.comet ? 0 : 1;
        environment_block_t& env = environment_block;
        env.longitude = 139.7 * radians_per_degree;
        env.latitude = 35.7 * radians_per_degree;
        env.height = 40.0;
        env.range_step = c.step_days;
        env.metcalf_parameter = 1.0;
        env.metcalf_scale = 1.0;
        orbit_element e{};
        if (c.comet) {
            e = test::near_parabolic_comet(c.start_jd + 200.0);
            apply_comet_defaults(e);
        } else {
            e = test::ceres_like_orbit();
            e.h2 = 3.3;
            e.slope_g = 0.12;
        }
        element_buffer = e;
        compute_gauss_vectors(element_buffer, &gauss_);
    }

    // The rows as the calculation prints them: the dates by repeated
    // addition of the step, each row with the next date's point.
    std::string table(const report_case& c) {
        set_up(c);
        double jd = c.start_jd;
        computed_point point = compute_ephemeris_point(jd, gauss_);
        for (int i = 0; i < c.rows; ++i) {
            jd += c.step_days;
            const computed_point next = compute_ephemeris_point(jd, gauss_);
            print_ephemeris_row(i, point, next, gauss_, console_stream);
            point = next;
        }
        return take();
    }

    gauss_vectors gauss_{};
};

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number and the two texts of the first line where a and b differ.
std::string first_difference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string line_a, line_b;
    for (int n = 1;; ++n) {
        const bool more_a = static_cast<bool>(std::getline(a, line_a));
        const bool more_b = static_cast<bool>(std::getline(b, line_b));
        if (!more_a && !more_b) return "no line differs";
        if (!more_a) line_a = "(end)";
        if (!more_b) line_b = "(end)";
        if (line_a != line_b)
            return "row " + std::to_string(n) + "\nwant: " + line_a + "\ngot:  " + line_b;
    }
}

TEST_F(WholeReport, EveryColumnMatchesTheCommittedTables) {
    for (const report_case& c : report_cases) {
        SCOPED_TRACE(c.fixture);
        const std::string got = table(c);
        const std::string want =
            read_text(std::string(ZOR_TEST_DATA_DIR) + "/ephemeris/" + c.fixture);
        EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), c.rows);
        if (got == want) continue;
        const std::string got_path = std::string(c.fixture) + ".got";
        std::ofstream(got_path, std::ios::binary) << got;
        ADD_FAILURE() << "table differs from the fixture (" << want.size() << " bytes, got "
                      << got.size() << ", written to " << got_path << ") at "
                      << first_difference(want, got);
    }
}

}  // namespace
}  // namespace zor
