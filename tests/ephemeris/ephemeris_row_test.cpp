// Rows of the ephemeris table: column choice and order, IAUC style, QIB rows,
// the motions, the format thresholds, and bounded cells.
#include <cmath>
#include <string>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/frames.h"
#include "astro/motions.h"
#include "astro/orbit.h"
#include "astro/quantities.h"
#include "ephemeris/ephemeris_row.h"
#include "ephemeris/position_cells.h"
#include "astro/astro_test_support.h"
#include "report_capture.h"

namespace zor {
namespace {

using test::ReportCapture;

// A whole Julian date falls at noon, which is why the rows below print "12 00" as their time.
constexpr double row_jd = 2461376.0;  // 2026 Dec 1, 12 h TT

// The nonzero slope_g matters: MinorPlanetMagnitudes expects the H-G magnitude with it and the B
// magnitude once it is set to zero.
orbit_element minor_planet() {
    orbit_element e = test::ceres_like_orbit();
    e.h2 = 3.3;
    e.slope_g = 0.12;
    return e;
}

orbit_element comet() {
    orbit_element e = test::near_parabolic_comet(row_jd - 60.0);
    apply_comet_defaults(e);
    return e;
}

// Rectangular vector of the given length towards ra and dec, both in radians. It lets a test place
// the object at a chosen position without solving an orbit.
vector3 direction(double ra, double dec, double length) {
    return {length * std::cos(dec) * std::cos(ra), length * std::cos(dec) * std::sin(ra),
            length * std::sin(dec)};
}

// A row is printed from point_, next_ and gauss_ together with the global switches, environment
// and element_buffer. Tests may change any of these directly between two calls of row(), which
// prints again without recomputing the points.
class EphemerisRow : public ReportCapture {
protected:
    void SetUp() override {
        ReportCapture::SetUp();
        switch_block.element_equinox = 1;
        switch_block.time_system = TIME_SYSTEM_TT;
        environment_block.range_step = 1.0;
        environment_block.longitude = 139.7 * radians_per_degree;
        environment_block.latitude = 35.7 * radians_per_degree;
        // Must come last: the points are computed from the switches, site and range_step set
        // above.
        use_element(comet());
    }
    void use_element(const orbit_element& e) {
        // The buffer is filled first because compute_ephemeris_point receives only the date and
        // the vectors and reads the elements from this global.
        element_buffer = e;
        compute_gauss_vectors(element_buffer, &gauss_);
        point_ = compute_ephemeris_point(row_jd, gauss_);
        // Uses the range_step in force now. A test that changes the step afterwards keeps this
        // point until it calls use_element again or overwrites next_.
        next_ = compute_ephemeris_point(row_jd + environment_block.range_step, gauss_);
    }
    // Clears the value columns only. Date switches, target, IAUC style and output mode keep their
    // settings, so a test that wants bare cells also calls dates_off().
    void columns_off() {
        switch_block_t& s = switch_block;
        for (int16_t* c : {&s.out_b1950, &s.out_j2000, &s.out_of_date, &s.out_delta,
                           &s.out_radius, &s.out_daily_motion, &s.out_variation, &s.out_m1,
                           &s.out_m2, &s.out_v_b, &s.out_motion_pa, &s.out_elongation,
                           &s.out_phase, &s.out_tail, &s.out_alt_az, &s.out_moon_age,
                           &s.out_moon_light, &s.out_metcalf, &s.out_sun_b_l,
                           &s.out_earth_tail_angle})
            *c = 0;
    }
    void dates_off() {
        switch_block_t& s = switch_block;
        for (int16_t* c : {&s.date_jd, &s.date_mjd, &s.date_year_in_line, &s.date_month_as_text,
                           &s.date_day, &s.date_weekday, &s.date_time_in_line})
            *c = 0;
    }
    // The row's text without its line feed, and its screen lines.
    std::string row(int index = 0, int16_t* lines = nullptr) {
        const int16_t n = print_ephemeris_row(index, point_, next_, gauss_, console_stream);
        if (lines != nullptr) *lines = n;
        std::string text = take();
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        // The expectations above do not stop the test, and pop_back on an empty string is
        // undefined, so the length is checked again.
        if (!text.empty()) text.pop_back();
        return text;
    }
    // The text of one column alone.
    std::string column(int16_t switch_block_t::*c) {
        // The switches stay this way after the call, so a later row() shows the same single column
        // until a test turns on more.
        columns_off();
        dates_off();
        switch_block.*c = 1;
        return row();
    }
    gauss_vectors gauss_{};
    computed_point point_{};
    computed_point next_{};
};

TEST_F(EphemerisRow, EmptyRowStillCountsOneLine) {
    columns_off();
    int16_t lines = 0;
    // With the value columns off, the default date part remains: 14 characters including its
    // trailing blank. Other tests use that 14 as an offset.
    EXPECT_EQ(row(0, &lines), "Dec.  1 12 00 ");
    EXPECT_EQ(lines, 1);
    dates_off();
    EXPECT_EQ(row(0, &lines), "");
    EXPECT_EQ(lines, 1);
}

TEST_F(EphemerisRow, CellWidthsMatchTheHeadings) {
    struct width_case {
        int16_t switch_block_t::*column;
        std::size_t width;
    };
    const width_case cases[] = {
        {&switch_block_t::out_b1950, 19},       {&switch_block_t::out_delta, 7},
        {&switch_block_t::out_radius, 7},       {&switch_block_t::out_daily_motion, 14},
        {&switch_block_t::out_variation, 14},   {&switch_block_t::out_m1, 6},
        {&switch_block_t::out_m2, 6},           {&switch_block_t::out_motion_pa, 10},
        {&switch_block_t::out_elongation, 7},   {&switch_block_t::out_phase, 7},
        {&switch_block_t::out_tail, 10},        {&switch_block_t::out_alt_az, 12},
        {&switch_block_t::out_moon_age, 9},     {&switch_block_t::out_moon_light, 12},
        {&switch_block_t::out_metcalf, 14},     {&switch_block_t::out_sun_b_l, 13},
        {&switch_block_t::out_earth_tail_angle, 6},
    };
    environment_block.metcalf_parameter = 1.0;
    environment_block.metcalf_scale = 1.0;
    std::string all;
    for (const width_case& c : cases) {
        const std::string text = column(c.column);
        if (c.column != &switch_block_t::out_metcalf) {  // the rate widens its cell
            EXPECT_EQ(text.size(), c.width) << "[" << text << "]";
        }
        // A cell of blanks would pass the width check too, so this makes sure that a value was
        // really printed.
        EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << c.width;
    }
    // Everything on: the cells in the order of the table, and the row's lines
    // by the screen-line rule.
    switch_block_t& s = switch_block;
    // The last column() call left the other columns and the dates off. The date part is therefore
    // the JD alone, the 1 + 14 characters at the head of the sum below.
    for (const width_case& c : cases) s.*c.column = 1;
    s.out_j2000 = 1;
    s.out_of_date = 1;
    s.date_jd = 1;
    int16_t lines = 0;
    const std::string text = row(0, &lines);
    EXPECT_EQ(text.size(), 1u + 14u + 19 * 3 + 7 + 7 + 14 + 14 + 6 + 6 + 10 + 7 + 7 + 10 + 12 + 9 +
                               12 + 14 + 13 + 6);
    // An exactly full line does not start another: 80 characters give 79 / 80 + 1 = 1 and 81 give
    // 2. The 226 characters here give 225 / 80 + 1 = 3.
    EXPECT_EQ(lines, static_cast<int16_t>((text.size() - 1) / 80 + 1));
}

TEST_F(EphemerisRow, IaucStyleShortensOddRows) {
    switch_block.out_b1950 = 1;
    const std::string full = row(0);
    // The same points are printed for each index, so a difference between rows can come only from
    // the index and the style.
    const std::string even = row(2);
    switch_block.iauc_style = 1;
    EXPECT_EQ(row(0), full);
    EXPECT_EQ(row(4), even);
    // Odd rows: date part and the two position cells only.
    EXPECT_EQ(row(1).size(), std::string("Dec.  1 12 00 ").size() + 2 * 19);
    // The short row is a prefix of the full one: 14 characters of date and two cells of 19, 52 in
    // total.
    EXPECT_EQ(row(3), full.substr(0, 14 + 2 * 19));
    switch_block.ephemeris_output_mode = EPHEMERIS_MODE_QIB;
    EXPECT_EQ(row(1).size(), 20u + 2 * 25);
    EXPECT_GT(row(0).size(), 20u + 2 * 25);
}

TEST_F(EphemerisRow, QibRowCarriesOneMagnitudeAndTheTail) {
    switch_block.ephemeris_output_mode = EPHEMERIS_MODE_QIB;
    switch_block.out_m2 = 1;
    switch_block.out_tail = 1;
    const std::string text = row();
    // Date 20, J2000 25, m1 6, tail 10; no Delta, r, elongation or h/A.
    ASSERT_EQ(text.size(), 20u + 25 + 6 + 10);
    EXPECT_EQ(text.substr(0, 20), "2026 12/ 1 12 00 00 ");
    const double m1 = compute_total_magnitude(element_buffer.h1, element_buffer.k1, point_.delta,
                                              point_.r);
    char m1_text[16];
    std::snprintf(m1_text, sizeof m1_text, "%6.1lf", m1);
    EXPECT_EQ(text.substr(45, 6), m1_text);
    // The tail cell starts at 20 + 25 + 6 = 51 and its position angle takes five characters, so
    // the separator is at 56.
    EXPECT_EQ(text[56], ' ');  // the tail's length follows a blank, not a slash
}

TEST_F(EphemerisRow, MinorPlanetMagnitudes) {
    use_element(minor_planet());
    // The target switch, not the element, decides which magnitudes are printed; setting it back to
    // 0 below brings back m1 and m2 for the same orbit.
    switch_block.target = 1;
    switch_block.out_m2 = 1;
    columns_off();
    dates_off();
    switch_block.out_m1 = 1;
    switch_block.out_m2 = 1;
    EXPECT_EQ(row(), "");  // comet magnitudes are not a minor planet's
    switch_block.out_v_b = 1;
    const double phase = compute_phase_angle(point_.sun_distance, point_.r, point_.delta);
    char want[16];
    std::snprintf(want, sizeof want, "%6.1lf",
                  compute_hg_magnitude(3.3, 0.12, point_.delta, point_.r, phase));
    EXPECT_EQ(row(), want);
    // No use_element is needed: the row reads the magnitude parameters from element_buffer when it
    // is printed.
    element_buffer.slope_g = 0.0;
    std::snprintf(want, sizeof want, "%6.1lf", compute_b_magnitude(3.3, point_.delta, point_.r, phase));
    EXPECT_EQ(row(), want);
    switch_block.target = 0;
    EXPECT_EQ(row().size(), 12u);  // a comet: m1 and m2, no V
}

TEST_F(EphemerisRow, DailyMotionWrapsThroughZeroHours) {
    switch_block.element_equinox = 1;
    dates_off();
    columns_off();
    switch_block.out_j2000 = 1;
    switch_block.out_daily_motion = 1;
    // From 23h59m to 0h01m is +2 minutes; a plain difference of the right ascensions would give
    // -1438.
    point_.geo = direction(hms_to_radians(23, 59, 0.0), 0.1, 1.2);
    next_.geo = direction(hms_to_radians(0, 1, 0.0), 0.1, 1.2);
    EXPECT_EQ(row().substr(19), "  +2.00   +0.0");
    // next_ stays at 0h01m, so the same +2 minutes divided by a step of -1 day gives -2.00. The
    // zero in declination changes its sign as well.
    environment_block.range_step = -1.0;  // the next step lies a day earlier
    EXPECT_EQ(row().substr(19), "  -2.00   -0.0");
}

TEST_F(EphemerisRow, UndefinedValuesPrintBlanks) {
    switch_block_t& s = switch_block;
    // With a zero step and identical points there is neither elapsed time nor displacement, so a
    // rate and a direction of motion have no value.
    environment_block.range_step = 0.0;
    next_ = point_;
    EXPECT_EQ(column(&switch_block_t::out_daily_motion), std::string(14, ' '));
    EXPECT_EQ(column(&switch_block_t::out_motion_pa), std::string(10, ' '));
    // The M variation of an orbit without a mean motion.
    orbit_element still = minor_planet();
    still.mean_motion = 0.0;
    use_element(still);
    switch_block.target = 1;
    EXPECT_EQ(column(&switch_block_t::out_variation), std::string(14, ' '));
    s.target = 0;
}

TEST_F(EphemerisRow, AbsurdValuesKeepTheRowWidth) {
    orbit_element e = comet();
    e.h1 = 1e10;
    use_element(e);
    EXPECT_EQ(column(&switch_block_t::out_m1), std::string(6, ' '));
    point_.delta = 1e300;
    point_.r = 1e300;
    EXPECT_EQ(column(&switch_block_t::out_delta), std::string(7, ' '));
    EXPECT_EQ(column(&switch_block_t::out_radius), std::string(7, ' '));
    point_.geo = {1e300, 1e300, 1e300};
    point_.delta = std::nan("");
    const std::string text = column(&switch_block_t::out_j2000);
    EXPECT_EQ(text.size(), 19u);
    // Twice the cell's width still prints; beyond, blanks.
    point_.delta = 1234567.0;
    // The cell is 7 wide, so up to 14 characters are let through; this text has 11. The 1e300
    // above needs over 300 digits and is blanked.
    EXPECT_EQ(column(&switch_block_t::out_delta), "1234567.000");
}

TEST_F(EphemerisRow, DatePositionServesAltitudeAndMetcalfWithTheDateColumnOff) {
    dates_off();
    columns_off();
    switch_block.out_of_date = 1;
    switch_block.out_alt_az = 1;
    const std::string with_date = row().substr(19);
    // Only the display of the position is turned off; altitude and azimuth must come out the same,
    // to the character.
    switch_block.out_of_date = 0;
    EXPECT_EQ(row(), with_date);
}

TEST_F(EphemerisRow, ReferenceIsB1950WithoutPositionColumns) {
    dates_off();
    columns_off();
    switch_block.out_b1950 = 1;
    switch_block.out_tail = 1;
    switch_block.out_moon_age = 1;
    const std::string with_b1950 = row().substr(19);
    switch_block.out_b1950 = 0;
    EXPECT_EQ(row(), with_b1950);
    switch_block.out_j2000 = 1;
    // With J2000 as the only position column the reference changes, so at least one of the two
    // remaining cells must differ.
    EXPECT_NE(row().substr(19), with_b1950);
}

// The tail length that makes the apparent length `degrees`, by bisection on
// the astronomy routine (monotonic in the tail length).
double tail_length_for(const computed_point& p, double dec, double degrees) {
    const double phase = compute_phase_angle(p.sun_distance, p.r, p.delta);
    double lo = 0.0, hi = 1e6;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        double pa = 0.0, length = 0.0;
        compute_tail_pa_length(p.geo, p.sun, dec, p.delta, mid, phase, &pa, &length);
        (length * degrees_per_radian < degrees ? lo : hi) = mid;
    }
    return hi;
}

TEST_F(EphemerisRow, TailAndMetcalfFormatsFollowTheirThresholds) {
    double ra = 0.0, dec = 0.0;
    vector3 b1950{};
    // column() turns the position columns off, which makes B1950 the reference of the row. The
    // bisection therefore needs the B1950 declination to agree with the printed tail.
    convert_fk5_to_fk4(point_.geo, &b1950);
    rectangular_to_radec(b1950, &ra, &dec);
    // A phase angle of about 112 degrees, which bounds the apparent length.
    point_.sun_distance = 1.0;
    // By the law of cosines (0.25 + 0.49 - 1) / (2 * 0.5 * 0.7) = -0.371, or 111.8 degrees, which
    // leaves room for the 100.3 degree case.
    point_.r = 0.5;
    point_.delta = 0.7;
    struct tail_case {
        double degrees;
        const char* ending;
    };
    // Decimals are given up as the length grows, two below 10, one below 100, then none, so that
    // the number keeps four characters and the cell its width of 10.
    for (const tail_case c : {tail_case{9.99, "/9.99"}, {10.02, "/10.0"}, {99.9, "/99.9"},
                              {100.3, "/ 100"}}) {
        element_buffer.tail_length = tail_length_for(point_, dec, c.degrees);
        const std::string text = column(&switch_block_t::out_tail);
        ASSERT_EQ(text.size(), 10u) << c.degrees;
        EXPECT_EQ(text.substr(5), c.ending) << c.degrees;
    }
    // Metcalf's rate grows with its parameter.
    environment_block.metcalf_scale = 1.0;
    environment_block.metcalf_parameter = 1.0;
    const std::string unit = column(&switch_block_t::out_metcalf);
    const double unit_rate = std::stod(unit.substr(0, unit.find('/')));
    double k = 0.0, pa = 0.0;
    double dra = 0.0, ddec = 0.0;
    radec_in_frame(point_.geo, MOTION_FRAME_OF_DATE, point_.jd, &dra, &ddec);
    compute_hourly_motion(point_.jd, element_buffer, gauss_, dra, ddec, environment_block.longitude,
                          environment_block.latitude, environment_block.height, &k, &pa);
    const double rate = 60.0 / (k * degrees_per_radian);
    // The cases below scale this computed rate, so the test stops here if it disagrees with the
    // printed one. The tolerance allows for the rounding of the printed text.
    ASSERT_NEAR(unit_rate, rate, 0.1);
    struct metcalf_case {
        double rate;
        const char* start;
    };
    for (const metcalf_case c : {metcalf_case{9.999, "  9.999/"}, {10.0, "  10.00/"},
                                 {99.99, "  99.99/"}, {100.0, "  100.0/"}}) {
        // The rate is proportional to the parameter, so this ratio yields c.rate. The tiny factor
        // keeps 10.0 and 100.0 from rounding to just below their threshold, where the format with
        // one more decimal would apply.
        environment_block.metcalf_parameter = c.rate / rate * (1.0 + 1e-12);
        EXPECT_EQ(column(&switch_block_t::out_metcalf).substr(0, std::string(c.start).size()),
                  c.start)
            << c.rate;
    }
}

}  // namespace
}  // namespace zor
