// Motions and variations, checked against finite differences of positions
// taken through compute_geocentric_position at two dates, referred to the
// frame the ephemeris row gives its reference position, in every
// configuration of the position columns.
#include "astro/motions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "astro/constants.h"
#include "astro/frames.h"
#include "astro/observer.h"
#include "astro/orbit.h"
#include "astro/sun.h"
#include "elements/orbit_element.h"
#include "shell/settings.h"
#include "astro/astro_test_support.h"

namespace zor {
namespace {

using test::gauss_of;

constexpr double arcsecond = 4.84813681109536e-06;  // radians

// Each test starts from the default settings, put back afterwards.
class MotionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        switch_block.simple_calculation = 0;
        switch_block.correct_parallax = 0;
        set_columns(0, 0, 0, 0);
    }
    static void set_columns(int equinox, int b1950, int j2000, int of_date) {
        switch_block.element_equinox = static_cast<int16_t>(equinox);
        switch_block.out_b1950 = static_cast<int16_t>(b1950);
        switch_block.out_j2000 = static_cast<int16_t>(j2000);
        switch_block.out_of_date = static_cast<int16_t>(of_date);
    }

private:
    test::saved_settings settings_{test::saved_settings::from_defaults};
};

// An observer in Tokyo.
constexpr double site_longitude = 139.7 * radians_per_degree;
constexpr double site_latitude = 35.7 * radians_per_degree;
constexpr double site_height = 40.0;

// A main-belt minor planet and a near-parabolic comet, perihelion close to
// the test date.
orbit_element minor_planet() { return test::ceres_like_orbit(); }
orbit_element comet() { return test::near_parabolic_comet(2461390.25); }

// The Sun at t by the given theory, moved to the site when asked.
vector3 sun_at(double t, bool simple, bool parallax) {
    return compute_site_sun(t, {simple, parallax}, site_longitude, site_latitude, site_height,
                            nullptr);
}

// The object's light-time corrected vector at t_object, with the Sun vector
// of t_sun.
vector3 object_at(double t_object, double t_sun, const orbit_element& e, bool simple = false,
                  bool parallax = false) {
    vector3 v{};
    double ra, dec, delta, r;
    compute_geocentric_position(t_object, e, gauss_of(e), sun_at(t_sun, simple, parallax), &v, &ra,
                                &dec, &delta, &r);
    return v;
}

struct sky {
    double ra;
    double dec;
};

// The position the ephemeris row takes as its reference, from the element
// frame vector v at the row's date jd: the date column, else J2000, else
// B1950, with the FK4/FK5 conversions the row uses between the two.
sky row_reference(vector3 v, double jd) {
    const bool j2000_elements = switch_block.element_equinox == 1;
    vector3 w = v;
    if (switch_block.out_of_date != 0) {
        precess_vector(j2000_elements ? jd_j2000 : jd_b1950, jd, v, &w);
    } else if (switch_block.out_j2000 != 0) {
        if (!j2000_elements) convert_fk4_to_fk5(v, &w);
    } else if (j2000_elements) {
        convert_fk5_to_fk4(v, &w);
    }
    sky s{};
    rectangular_to_radec(w, &s.ra, &s.dec);
    return s;
}

std::string config_name(int equinox, int b1950, int j2000, int of_date) {
    char text[96];
    std::snprintf(text, sizeof text, "elements %s, B1950 %d, J2000 %d, of date %d",
                  equinox ? "J2000" : "B1950", b1950, j2000, of_date);
    return text;
}

void expect_close(const char* what, double want, double got, double tolerance) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: want %.17g got %.17g (tolerance %.3g)", what, want, got,
                  tolerance);
    EXPECT_LE(std::fabs(want - got), tolerance) << text;
}

// A change of equinox by precession alone, as the motions make it, and the
// FK4/FK5 conversion of the row's reference position differ by up to about
// 2" (E-terms, the FK5 equinox correction, Newcomb's against the IAU 1976
// precession); the 0.7 degrees between B1950 and J2000 stand far above it.
constexpr double fk_residue = 3 * arcsecond;

// An R.A. difference compared on the sky, at declination dec.
void expect_close_ra(const char* what, double want, double got, double dec, double tolerance) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: want %.17g got %.17g (tolerance %.3g on the sky)", what,
                  want, got, tolerance);
    EXPECT_LE(std::fabs(wrap_plus_minus_pi(want - got)) * std::cos(dec), tolerance) << text;
}

// The Tokyo row date: 2026 Dec 1, 12 h TT.
constexpr double row_jd = 2461376.0;

// Variation in T: moving T one day later at jd is the orbit a day earlier,
// seen with the Sun of jd; in M: one degree more is the orbit 1 deg / n
// later. Every configuration of the position columns, both element equinoxes.
TEST_F(MotionsTest, VariationsMatchTheShiftedOrbitInTheRowsFrame) {
    for (int equinox = 0; equinox <= 1; ++equinox) {
        for (int b1950 = 0; b1950 <= 1; ++b1950) {
            for (int j2000 = 0; j2000 <= 1; ++j2000) {
                for (int of_date = 0; of_date <= 1; ++of_date) {
                    SCOPED_TRACE(config_name(equinox, b1950, j2000, of_date));
                    set_columns(equinox, b1950, j2000, of_date);

                    const orbit_element c = comet();
                    const sky ref_c = row_reference(object_at(row_jd, row_jd, c), row_jd);
                    const sky var_c = row_reference(object_at(row_jd - 1.0, row_jd, c), row_jd);
                    double d_ra = 0, d_dec = 0;
                    EXPECT_EQ(MOTION_OK,
                              compute_variation_t_plus_one_day(row_jd, c, gauss_of(c), ref_c.ra,
                                                               ref_c.dec, site_longitude,
                                                               site_latitude, site_height, &d_ra,
                                                               &d_dec));
                    expect_close_ra("T: R.A. change", wrap_plus_minus_pi(var_c.ra - ref_c.ra),
                                    d_ra, ref_c.dec, fk_residue);
                    expect_close("T: Decl. change", var_c.dec - ref_c.dec, d_dec, fk_residue);
                    // The comet moves by degrees a day near perihelion: the
                    // comparison is not one of two zeros.
                    EXPECT_GT(std::fabs(d_ra) + std::fabs(d_dec), 0.1 * radians_per_degree);

                    const orbit_element m = minor_planet();
                    const double later = radians_per_degree / m.mean_motion;
                    const sky ref_m = row_reference(object_at(row_jd, row_jd, m), row_jd);
                    const sky var_m =
                        row_reference(object_at(row_jd + later, row_jd, m), row_jd);
                    EXPECT_EQ(MOTION_OK, compute_variation_m_plus_one_degree(
                                             row_jd, m, gauss_of(m), ref_m.ra, ref_m.dec,
                                             site_longitude, site_latitude, site_height, &d_ra,
                                             &d_dec));
                    expect_close_ra("M: R.A. change", wrap_plus_minus_pi(var_m.ra - ref_m.ra),
                                    d_ra, ref_m.dec, fk_residue);
                    expect_close("M: Decl. change", var_m.dec - ref_m.dec, d_dec, fk_residue);
                    EXPECT_GT(std::fabs(d_ra) + std::fabs(d_dec), 0.1 * radians_per_degree);
                }
            }
        }
    }
}

// The Sun and parallax of the variations follow simple_calculation and
// correct_parallax.
TEST_F(MotionsTest, VariationsTakeTheSunAndParallaxTheSwitchesSelect) {
    const orbit_element c = comet();
    for (int simple = 0; simple <= 1; ++simple) {
        for (int parallax = 0; parallax <= 1; ++parallax) {
            SCOPED_TRACE("simple " + std::to_string(simple) + ", parallax " +
                         std::to_string(parallax));
            switch_block.simple_calculation = static_cast<int16_t>(simple);
            switch_block.correct_parallax = static_cast<int16_t>(parallax);
            const sky ref = row_reference(object_at(row_jd, row_jd, c, simple, parallax), row_jd);
            const sky var =
                row_reference(object_at(row_jd - 1.0, row_jd, c, simple, parallax), row_jd);
            double d_ra = 0, d_dec = 0;
            compute_variation_t_plus_one_day(row_jd, c, gauss_of(c), ref.ra, ref.dec,
                                             site_longitude, site_latitude, site_height, &d_ra,
                                             &d_dec);
            // The simple Sun is about 40" off the standard one and the parallax
            // of an object 1 AU away is several arcseconds: a wrong choice of
            // either shows far beyond this tolerance.
            expect_close("R.A. change", wrap_plus_minus_pi(var.ra - ref.ra), d_ra,
                         0.05 * arcsecond);
            expect_close("Decl. change", var.dec - ref.dec, d_dec, 0.05 * arcsecond);
        }
    }
}

// The Sun a caller already holds for the date (the ephemeris point's) gives
// the very numbers of the routines' own Sun, for both Suns, with and without
// the parallax, both element equinoxes, both variations and the hourly
// motion.
TEST_F(MotionsTest, MotionsGivenTheSiteSunGiveTheSameNumbers) {
    const orbit_element c = comet();
    const orbit_element m = minor_planet();
    for (int equinox = 0; equinox <= 1; ++equinox) {
        for (int simple = 0; simple <= 1; ++simple) {
            for (int parallax = 0; parallax <= 1; ++parallax) {
                SCOPED_TRACE("equinox " + std::to_string(equinox) + ", simple " +
                             std::to_string(simple) + ", parallax " + std::to_string(parallax));
                set_columns(equinox, 0, 1, 0);
                switch_block.simple_calculation = static_cast<int16_t>(simple);
                switch_block.correct_parallax = static_cast<int16_t>(parallax);
                for (double jd : {row_jd, row_jd + 0.37, row_jd + 250.0}) {
                    const vector3 sun = compute_site_sun(jd, sun_choice_by_switches(),
                                                         site_longitude, site_latitude,
                                                         site_height, nullptr);
                    double own[4] = {}, given[4] = {};
                    compute_variation_t_plus_one_day(jd, c, gauss_of(c), 0.3, 0.2, site_longitude,
                                                     site_latitude, site_height, &own[0], &own[1]);
                    compute_variation_t_plus_one_day(jd, c, gauss_of(c), 0.3, 0.2, site_longitude,
                                                     site_latitude, site_height, &given[0],
                                                     &given[1], &sun);
                    compute_variation_m_plus_one_degree(jd, m, gauss_of(m), 0.3, 0.2,
                                                        site_longitude, site_latitude,
                                                        site_height, &own[2], &own[3]);
                    compute_variation_m_plus_one_degree(jd, m, gauss_of(m), 0.3, 0.2,
                                                        site_longitude, site_latitude,
                                                        site_height, &given[2], &given[3], &sun);
                    const vector3 sun_in_an_hour = compute_site_sun(
                        jd + days_per_hour, sun_choice_by_switches(), site_longitude,
                        site_latitude, site_height, nullptr);
                    double own_hourly[2] = {}, given_hourly[2] = {};
                    compute_hourly_motion(jd, c, gauss_of(c), 0.3, 0.2, site_longitude,
                                          site_latitude, site_height, &own_hourly[0],
                                          &own_hourly[1]);
                    compute_hourly_motion(jd, c, gauss_of(c), 0.3, 0.2, site_longitude,
                                          site_latitude, site_height, &given_hourly[0],
                                          &given_hourly[1], &sun_in_an_hour);
                    for (int k = 0; k < 4; ++k)
                        EXPECT_EQ(test::g17(own[k]), test::g17(given[k])) << "output " << k;
                    for (int k = 0; k < 2; ++k)
                        EXPECT_EQ(test::g17(own_hourly[k]), test::g17(given_hourly[k]))
                            << "hourly output " << k;
                }
            }
        }
    }
}

// Without a mean motion (parabola, hyperbola) there is no M to vary: the
// routine says so and returns finite zeros, never NaN.
TEST_F(MotionsTest, VariationInMeanAnomalyWithoutMeanMotionIsNotApplicable) {
    for (double e : {1.0, 1.2}) {
        SCOPED_TRACE("e = " + std::to_string(e));
        orbit_element c = comet();
        c.eccentricity = e;
        derive_comet_elements(c);
        ASSERT_EQ(0.0, c.mean_motion);
        double d_ra = 123.0, d_dec = 456.0;
        EXPECT_EQ(MOTION_NOT_APPLICABLE,
                  compute_variation_m_plus_one_degree(row_jd, c, gauss_of(c), 1.0, 0.5,
                                                      site_longitude, site_latitude,
                                                      site_height, &d_ra, &d_dec));
        EXPECT_EQ(0.0, d_ra);
        EXPECT_EQ(0.0, d_dec);
        // The T variation of the same orbit is defined and finite.
        EXPECT_EQ(MOTION_OK, compute_variation_t_plus_one_day(row_jd, c, gauss_of(c), 1.0, 0.5,
                                                              site_longitude, site_latitude,
                                                              site_height, &d_ra, &d_dec));
        EXPECT_TRUE(std::isfinite(d_ra) && std::isfinite(d_dec));
    }
}

// Angle between two directions and the position angle of the second seen
// from the first, from the vectors (independent of the spherical formulas).
void separation_and_pa_of(vector3 a, vector3 b, double* separation, double* pa) {
    const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    const vector3 u{a.x / la, a.y / la, a.z / la};
    const vector3 w{b.x / lb, b.y / lb, b.z / lb};
    const vector3 c{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    const double dot = u.x * w.x + u.y * w.y + u.z * w.z;
    *separation = std::atan2(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z), dot);
    // Local east and north at u; the step w - u projected on them.
    const double ra = std::atan2(u.y, u.x);
    const vector3 east{-std::sin(ra), std::cos(ra), 0.0};
    const vector3 north{-u.z * std::cos(ra), -u.z * std::sin(ra),
                        std::sqrt(u.x * u.x + u.y * u.y)};
    const vector3 d{w.x - u.x, w.y - u.y, w.z - u.z};
    *pa = std::atan2(d.x * east.x + d.y * east.y + d.z * east.z,
                     d.x * north.x + d.y * north.y + d.z * north.z);
}

// The hourly motion: separation over the hour / 60 and position angle of the
// position at jd + 1 h seen from the position at jd, both referred to the
// mean equinox of jd, for both element equinoxes and with the parallax.
TEST_F(MotionsTest, HourlyMotionMatchesTwoPositionsAnHourApart) {
    struct sample {
        orbit_element (*element)();
        int equinox;
        int parallax;
    };
    const sample samples[] = {
        {comet, 0, 0}, {comet, 1, 1}, {minor_planet, 0, 1}, {minor_planet, 1, 0}};
    for (const sample& s : samples) {
        SCOPED_TRACE("equinox " + std::to_string(s.equinox) + ", parallax " +
                     std::to_string(s.parallax));
        // The date column is off: the hourly motion does not depend on it.
        set_columns(s.equinox, 1, 1, 0);
        switch_block.correct_parallax = static_cast<int16_t>(s.parallax);
        const orbit_element e = s.element();
        const double epoch = s.equinox ? jd_j2000 : jd_b1950;
        const double later = row_jd + 1.0 / 24.0;
        vector3 a{}, b{};
        precess_vector(epoch, row_jd, object_at(row_jd, row_jd, e, false, s.parallax), &a);
        precess_vector(epoch, row_jd, object_at(later, later, e, false, s.parallax), &b);
        double ra, dec;
        rectangular_to_radec(a, &ra, &dec);
        double want_separation, want_pa;
        separation_and_pa_of(a, b, &want_separation, &want_pa);

        double motion = 0, pa = 0;
        EXPECT_EQ(MOTION_OK, compute_hourly_motion(row_jd, e, gauss_of(e), ra, dec,
                                                   site_longitude, site_latitude, site_height,
                                                   &motion, &pa));
        expect_close("motion per minute", want_separation / 60.0, motion,
                     1e-4 * want_separation / 60.0);
        expect_close("position angle", want_pa, pa, 1e-4);
    }
}

// The daily motion of the identification scan: the standard Sun and the
// parallax always, the element frame always (the scan's positions and the
// QIB file that carries them are in that frame), whatever the switches.
TEST_F(MotionsTest, DailyMotionIgnoresTheSwitchesAndStaysInTheElementFrame) {
    const orbit_element c = comet();
    for (int equinox = 0; equinox <= 1; ++equinox) {
        const double later = row_jd + 1.0;
        set_columns(equinox, 0, 0, 0);
        double ra, dec, ra2, dec2;
        rectangular_to_radec(object_at(row_jd, row_jd, c, false, true), &ra, &dec);
        rectangular_to_radec(object_at(later, later, c, false, true), &ra2, &dec2);
        bool first = true;
        double first_ra = 0, first_dec = 0;
        for (int simple = 0; simple <= 1; ++simple) {
            for (int parallax = 0; parallax <= 1; ++parallax) {
                for (int columns = 0; columns < 8; ++columns) {
                    SCOPED_TRACE("equinox " + std::to_string(equinox) + ", simple " +
                                 std::to_string(simple) + ", parallax " +
                                 std::to_string(parallax) + ", columns " +
                                 std::to_string(columns));
                    set_columns(equinox, columns & 1, (columns >> 1) & 1, (columns >> 2) & 1);
                    switch_block.simple_calculation = static_cast<int16_t>(simple);
                    switch_block.correct_parallax = static_cast<int16_t>(parallax);
                    double d_ra = 0, d_dec = 0;
                    EXPECT_EQ(MOTION_OK, compute_daily_motion(row_jd, c, gauss_of(c), ra, dec,
                                                              site_longitude, site_latitude,
                                                              site_height, &d_ra, &d_dec));
                    if (first) {
                        first = false;
                        first_ra = d_ra;
                        first_dec = d_dec;
                        expect_close("R.A. rate", wrap_plus_minus_pi(ra2 - ra), d_ra, 1e-12);
                        expect_close("Decl. rate", dec2 - dec, d_dec, 1e-12);
                    } else {
                        // Only the solver tolerance, which follows
                        // simple_calculation, leaves a trace (1e-13 rad); the
                        // simple Sun would be 40" off, the geocentre several.
                        expect_close("R.A. rate", first_ra, d_ra, 1e-11);
                        expect_close("Decl. rate", first_dec, d_dec, 1e-11);
                    }
                }
            }
        }
    }
}

// R.A. differences are wrapped: a reference R.A. given in [0, 2 pi) instead
// of (-pi, pi], or one turn off, gives the same small change.
TEST_F(MotionsTest, RightAscensionChangesAreWrapped) {
    const orbit_element c = comet();
    double ra, dec;
    rectangular_to_radec(object_at(row_jd, row_jd, c), &ra, &dec);
    double base_t = 0, base_d = 0, unused = 0;
    compute_variation_t_plus_one_day(row_jd, c, gauss_of(c), ra, dec, 0, 0, 0, &base_t, &unused);
    switch_block.correct_parallax = 1;
    compute_daily_motion(row_jd, c, gauss_of(c), ra, dec, site_longitude, site_latitude,
                         site_height, &base_d, &unused);
    for (double turn : {two_pi, -two_pi, 2 * two_pi}) {
        SCOPED_TRACE("reference R.A. moved by " + std::to_string(turn));
        double d_ra = 0;
        switch_block.correct_parallax = 0;
        compute_variation_t_plus_one_day(row_jd, c, gauss_of(c), ra + turn, dec, 0, 0, 0, &d_ra,
                                         &unused);
        expect_close("T variation", base_t, d_ra, 1e-12);
        EXPECT_LE(std::fabs(d_ra), pi);
        compute_daily_motion(row_jd, c, gauss_of(c), ra + turn, dec, site_longitude,
                             site_latitude, site_height, &d_ra, &unused);
        expect_close("daily motion", base_d, d_ra, 1e-12);
        EXPECT_LE(std::fabs(d_ra), pi);
    }
}

// A real crossing: the minor planet passes R.A. 12 h, where rectangular_to_radec
// jumps from +pi to -pi, between 2028 Sep 12.0 and Sep 13.0 TT.
TEST_F(MotionsTest, DailyMotionAcrossTheRaBoundaryIsSmall) {
    const orbit_element m = minor_planet();
    const double jd = 2462043.5;
    double ra, dec, ra2, dec2;
    rectangular_to_radec(object_at(jd, jd, m, false, true), &ra, &dec);
    rectangular_to_radec(object_at(jd + 1.0, jd + 1.0, m, false, true), &ra2, &dec2);
    ASSERT_GT(ra, 3.1);
    ASSERT_LT(ra2, -3.1);
    double d_ra = 0, d_dec = 0;
    compute_daily_motion(jd, m, gauss_of(m), ra, dec, site_longitude, site_latitude, site_height,
                         &d_ra, &d_dec);
    expect_close("R.A. rate", ra2 + two_pi - ra, d_ra, 1e-12);
    EXPECT_GT(d_ra, 0.0);
    EXPECT_LT(d_ra, 0.02);
}

// The row's next-step position goes into the frame of its reference position
// in every configuration: the two agree to the FK4/FK5 residue (a couple of
// arcseconds), never by the 0.7 degrees between B1950 and J2000.
TEST_F(MotionsTest, RowFrameMatchesTheRowsReferencePosition) {
    const vector3 v = object_at(row_jd, row_jd, comet());
    for (int equinox = 0; equinox <= 1; ++equinox) {
        for (int columns = 0; columns < 8; ++columns) {
            const int b1950 = columns & 1, j2000 = (columns >> 1) & 1, of_date = columns >> 2;
            SCOPED_TRACE(config_name(equinox, b1950, j2000, of_date));
            set_columns(equinox, b1950, j2000, of_date);
            const sky want = row_reference(v, row_jd);
            double ra = 0, dec = 0;
            radec_in_row_frame(v, row_jd, &ra, &dec);
            expect_close_ra("R.A.", want.ra, ra, want.dec, fk_residue);
            expect_close("Decl.", want.dec, dec, fk_residue);
        }
    }
}

}  // namespace
}  // namespace zor
