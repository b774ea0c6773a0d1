// The orbit element record, the current element and the element relations.
#include "elements/orbit_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace zor {
namespace {

constexpr double deg = 0.017453292519943295;

std::string want_got(double want, double got) {
    char text[96];
    std::snprintf(text, sizeof text, "want %.17g got %.17g", want, got);
    return text;
}

#define EXPECT_CLOSE(got, want, tolerance) \
    EXPECT_LE(std::fabs((got) - (want)), (tolerance)) << #got << ": " << want_got((want), (got))

TEST(EmptyElement, AllZeroButEpochAndPerihelionTime) {
    const orbit_element e = make_empty_element();
    EXPECT_EQ(e.epoch, 2448622.5);
    EXPECT_EQ(e.perihelion_time, 2448622.5);
    const double zeros[] = {e.mean_anomaly, e.arg_perihelion, e.node, e.inclination,
                            e.semi_major_axis, e.eccentricity, e.perihelion_distance,
                            e.mean_motion, e.period, e.h1, e.k1, e.h2, e.k2, e.slope_g,
                            e.tail_length};
    for (double z : zeros) EXPECT_EQ(z, 0.0);
    EXPECT_EQ(fixed_text(e.designation), "");
    EXPECT_EQ(fixed_text(e.provisional), "");
    EXPECT_EQ(fixed_text(e.name), "");

    const element_extra x = make_empty_extra();
    EXPECT_EQ(x.observations, 0);
    EXPECT_EQ(x.planets, 0);
    EXPECT_EQ(fixed_text(x.arc), "");
    EXPECT_EQ(fixed_text(x.note), "");

    // The current element starts empty.
    EXPECT_EQ(element_state, ELEMENT_EMPTY);
    EXPECT_EQ(element_buffer.epoch, 2448622.5);
    EXPECT_EQ(element_buffer.perihelion_time, 2448622.5);
    EXPECT_EQ(fixed_text(element_buffer.name), "");
}

TEST(FixedText, StaysInsideTheField) {
    orbit_element e = make_empty_element();
    set_fixed_text(e.name, "Halley                        x overflow");  // 40 characters
    EXPECT_EQ(fixed_text(e.name), "Halley                        ");  // 30 kept, blanks too
    EXPECT_EQ(e.name[30], '\0');
    set_fixed_text(e.name, "Ceres");
    EXPECT_EQ(fixed_text(e.name), "Ceres");
    for (std::size_t i = 5; i < e.name.size(); ++i) EXPECT_EQ(e.name[i], '\0');

    e.provisional.fill('9');  // no NUL: read as 10 characters
    EXPECT_EQ(fixed_text(e.provisional), "9999999999");
}

// Comets: a, P and n from q and e.
TEST(CometRelations, DerivedFromQAndE) {
    const struct {
        double q, e, a, period, n_degrees;
        const char* label;
    } cases[] = {
        {1.0, 0.5, 2.0, 2.8284271247461903, 0.3484649, "ellipse"},
        {1.0, 1.0, 0.0, 0.0, 0.0, "parabola"},
        {1.0, 1.2, -5.0, 0.0, 0.0, "hyperbola"},
        // 1P/Halley and 2P/Encke (JPL): P in Gaussian years, n in degrees a day.
        {0.585978111516909, 0.967142908462304, 17.8341442925535, 75.3144682, 0.0130865648,
         "1P/Halley"},
        {0.335949506931661, 0.8483394575302023, 2.215141139947877, 3.2968721, 0.2989523485,
         "2P/Encke"},
        // C/1847 J1 (Colla), hyperbolic.
        {2.115749, 1.000723, -2926.34716459186, 0.0, 0.0, "C/1847 J1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        orbit_element e = make_empty_element();
        e.perihelion_distance = c.q;
        e.eccentricity = c.e;
        e.mean_anomaly = 1.0;  // a comet carries none
        e.epoch = 2450000.5;
        derive_comet_elements(e);
        EXPECT_CLOSE(e.semi_major_axis, c.a, 1e-12 * std::fabs(c.a));
        EXPECT_CLOSE(e.period, c.period, 1e-7 * c.period + 1e-12);
        EXPECT_CLOSE(e.mean_motion, c.n_degrees * deg, 1e-7 * c.n_degrees * deg + 1e-15);
        EXPECT_EQ(e.mean_anomaly, 0.0);
        EXPECT_EQ(e.epoch, 2450000.5);
        EXPECT_EQ(e.perihelion_distance, c.q);
    }
}

// The worked ellipse through the single relations: q = 1, e = 0.5 give
// a = 2, P = 2.8284271 years and n = 0.0060818604 radians a day.
TEST(CometRelations, WorkedEllipse) {
    const double a = semi_major_axis_from_perihelion(1.0, 0.5);
    EXPECT_EQ(a, 2.0);
    const double period = period_from_semi_major_axis(a);
    EXPECT_CLOSE(period, 2.8284271, 5e-8);
    EXPECT_CLOSE(mean_motion_from_period(period), 0.0060818604, 5e-11);
    EXPECT_EQ(perihelion_distance_from_semi_major_axis(a, 0.5), 1.0);
}

TEST(CometDefaults, OnlyWhenH1IsZero) {
    orbit_element e = make_empty_element();
    apply_comet_defaults(e);
    EXPECT_EQ(e.h1, 10.0);
    EXPECT_EQ(e.k1, 10.0);
    EXPECT_EQ(e.h2, 15.0);
    EXPECT_EQ(e.k2, 5.0);
    EXPECT_EQ(e.tail_length, 0.02);

    // Halley's catalogued constants are kept.
    e = make_empty_element();
    e.h1 = 5.5;
    e.k1 = 8.0;
    e.h2 = 13.6;
    e.k2 = 0.0;
    apply_comet_defaults(e);
    EXPECT_EQ(e.h1, 5.5);
    EXPECT_EQ(e.k1, 8.0);
    EXPECT_EQ(e.h2, 13.6);
    EXPECT_EQ(e.k2, 0.0);
    EXPECT_EQ(e.tail_length, 0.02);
}

// Minor planets: P, n, T and q from a, e, M and the epoch.
TEST(MinorPlanetRelations, DerivedFromAEAndM) {
    const struct {
        double a, e, mean_anomaly_degrees, epoch, n_degrees_given;
        double period, n, n_tolerance, q, perihelion_time, tolerance_days;
        const char* label;
    } cases[] = {
        // No motion given: n follows from a (0.2493412 degrees a day).
        {2.5, 0.0, 0.0, 2450000.5, 0.0, 3.9528471, 0.0043518251, 5e-11, 2.5, 2450000.5, 0.0,
         "a = 2.5"},
        // 4 Vesta (JPL, epoch 2022 Aug 9): T as catalogued.
        {2.361987199696643, 0.08840189374260063, 61.19229900418838, 2459800.5, 0.0,
         3.6300809, 0.2715112095 * deg, 1e-11, 2.153183058247678, 2459575.12330514, 1e-4,
         "4 Vesta"},
        // 433 Eros with its catalogued motion, which is kept.
        {1.4581505451557, 0.2227328427416296, 358.8212586092838, 2459800.5, 0.559758280824,
         1.7607737, 0.559758280824 * deg, 0.0, 1.133372529087914, 2459159.4710581, 1e-4,
         "433 Eros"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        orbit_element e = make_empty_element();
        e.semi_major_axis = c.a;
        e.eccentricity = c.e;
        e.mean_anomaly = c.mean_anomaly_degrees * deg;
        e.epoch = c.epoch;
        e.mean_motion = c.n_degrees_given * deg;
        derive_minor_planet_elements(e);
        EXPECT_CLOSE(e.period, c.period, 1e-7 * c.period);
        EXPECT_CLOSE(e.mean_motion, c.n, c.n_tolerance);
        EXPECT_CLOSE(e.perihelion_distance, c.q, 1e-14);
        EXPECT_CLOSE(e.perihelion_time, c.perihelion_time, c.tolerance_days);
    }
}

// 1 Ceres: M = 334 degrees puts T about 1561 days before the epoch; the
// catalogue gives the next passage, one period 360 / n days later.
TEST(MinorPlanetRelations, CeresPerihelionOnePeriodBeforeTheCatalogued) {
    orbit_element e = make_empty_element();
    e.semi_major_axis = 2.766619044655007;
    e.eccentricity = 0.07863575691875528;
    e.mean_anomaly = 334.3271698971151 * deg;
    e.epoch = 2459800.5;
    derive_minor_planet_elements(e);
    const double period_days = 2.0 * std::numbers::pi / e.mean_motion;
    EXPECT_CLOSE(e.perihelion_time + period_days, 2459920.36536609, 1e-3);
    EXPECT_CLOSE(e.perihelion_distance, 2.549063861972717, 1e-14);
    EXPECT_CLOSE(e.mean_motion, 0.214180550572 * deg, 1e-9 * deg);
}

// Orbits with no defined derived values store 0 (and T = epoch) instead of
// an infinity or a NaN.
TEST(Relations, UndefinedValuesAreZero) {
    EXPECT_EQ(semi_major_axis_from_perihelion(1.0, 1.0), 0.0);
    EXPECT_EQ(period_from_semi_major_axis(0.0), 0.0);
    EXPECT_EQ(period_from_semi_major_axis(-5.0), 0.0);
    EXPECT_EQ(mean_motion_from_period(0.0), 0.0);
    EXPECT_EQ(mean_motion_from_period(-1.0), 0.0);
    EXPECT_EQ(perihelion_time_from_epoch(2450000.5, 1.0, 0.0), 2450000.5);

    const double bad_a[] = {0.0, -3.0};
    for (double a : bad_a) {
        orbit_element e = make_empty_element();
        e.semi_major_axis = a;
        e.eccentricity = 0.1;
        e.mean_anomaly = 0.5;
        e.epoch = 2450000.5;
        derive_minor_planet_elements(e);
        EXPECT_EQ(e.period, 0.0) << a;
        EXPECT_EQ(e.mean_motion, 0.0) << a;
        EXPECT_EQ(e.perihelion_time, 2450000.5) << a;
        EXPECT_EQ(e.perihelion_distance, 0.9 * a) << a;
    }
}

}  // namespace
}  // namespace zor
