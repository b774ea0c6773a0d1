// Magnitudes, phase angle and elongation, tail, Moon age, Earth-tail angle
// and heliographic B/L: worked values, geometric identities, degenerate
// configurations, and the Moon's age against the true new moons of
// python3-ephem (tools/fixtures/moon.py).
#include "astro/quantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "astro/constants.h"
#include "astro/frames.h"
#include "shell/settings.h"
#include "astro/astro_test_support.h"

namespace zor {
namespace {

constexpr double deg = radians_per_degree;
constexpr double synodic_month = 29.53058885;

TEST(Magnitudes, WorkedValues) {
    struct row {
        const char* what;
        double got;
        double want;
    };
    const row rows[] = {
        // h1 + 5 log10(delta) + k1 log10(r)
        {"total", compute_total_magnitude(5.0, 10.0, 10.0, 100.0), 30.0},
        {"total at 1 AU", compute_total_magnitude(7.5, 4.0, 1.0, 1.0), 7.5},
        // h2 + 5 log10(delta) + k2 log10(r) + 0.03 per degree
        {"nuclear", compute_nuclear_magnitude(10.0, 5.0, 1.0, 10.0, 10.0 * deg), 15.3},
        {"nuclear no phase", compute_nuclear_magnitude(12.0, 10.0, 0.1, 10.0, 0.0), 17.0},
        // b + 5 (log10(delta) + log10(r)) + 0.023 per degree
        {"B system", compute_b_magnitude(7.0, 0.1, 10.0, 20.0 * deg), 7.46},
        {"B system far", compute_b_magnitude(11.0, 2.0, 3.0, 0.0), 11.0 + 5.0 * std::log10(6.0)},
        // H, G: H = 10, G = 0.15, r = 2, delta = 1, phase 20 degrees
        {"H, G", compute_hg_magnitude(10.0, 0.15, 1.0, 2.0, 20.0 * deg), 12.504775763308736},
    };
    for (const row& r : rows)
        EXPECT_NEAR(r.got, r.want, 1e-12) << r.what << ": want " << r.want << " got " << r.got;
}

TEST(Magnitudes, HgAtZeroPhaseIsTheDistanceTermForAnySlope) {
    for (double g : {0.0, 0.15, 0.5, 1.0}) {
        double v = compute_hg_magnitude(8.0, g, 1.5, 2.5, 0.0);
        EXPECT_NEAR(v, 8.0 + 5.0 * std::log10(1.5 * 2.5), 1e-13) << "G " << g;
    }
}

TEST(Magnitudes, HgWithZeroSlopeStaysOnTheHgCurve) {
    // G = 0 keeps the H, G phase function (the B formula is the callers'
    // choice): at 20 degrees the worked value is 11.2115724 (the first phase
    // function alone), not the 10.46 of the B system.
    double v = compute_hg_magnitude(10.0, 0.0, 1.0, 1.0, 20.0 * deg);
    EXPECT_NEAR(v, 11.21157242183372, 1e-12);
    EXPECT_GT(std::fabs(v - compute_b_magnitude(10.0, 1.0, 1.0, 20.0 * deg)), 0.1);
}

TEST(Magnitudes, HgStaysFiniteUpToPhase180) {
    double previous = compute_hg_magnitude(10.0, 0.15, 0.5, 0.5, 170.0 * deg);
    for (double phase_deg : {179.0, 179.9, 179.99, 179.999, 180.0}) {
        double v = compute_hg_magnitude(10.0, 0.15, 0.5, 0.5, phase_deg * deg);
        EXPECT_TRUE(std::isfinite(v)) << "phase " << phase_deg << " got " << v;
        EXPECT_GE(v, previous) << "phase " << phase_deg;
        previous = v;
    }
}

struct triangle_case {
    const char* what;
    double big_r, r, delta;   // Sun-Earth, Sun-object, Earth-object, AU
    double phase, elongation;  // degrees
    double tolerance;          // degrees
};

TEST(PhaseAndElongation, TrianglesAndDegenerateLines) {
    const triangle_case cases[] = {
        {"3-4-5, right angle at the object", 5.0, 3.0, 4.0, 90.0, 36.86989764584402, 1e-12},
        {"3-4-5, right angle at the Earth", 3.0, 5.0, 4.0, 36.86989764584402, 90.0, 1e-12},
        {"equilateral", 1.0, 1.0, 1.0, 60.0, 60.0, 1e-12},
        {"opposition", 1.0, 2.0, 1.0, 0.0, 180.0, 1e-6},
        {"superior conjunction", 1.0, 2.0, 3.0, 0.0, 0.0, 1e-6},
        {"inferior conjunction", 1.0, 0.5, 0.5, 180.0, 0.0, 1e-6},
        // Sums that do not close exactly in binary: s lands just outside [0, 1].
        {"opposition, rounded", 0.98, 1.37, 0.39, 0.0, 180.0, 1e-5},
        {"opposition, rounded 2", 0.9833, 1.1, 0.1167, 0.0, 180.0, 1e-5},
        {"inferior conjunction, rounded", 1.0167, 0.7, 0.3167, 180.0, 0.0, 1e-5},
        {"superior conjunction, rounded", 0.9833, 2.3, 3.2833, 0.0, 0.0, 1e-5},
    };
    for (const triangle_case& c : cases) {
        double phase = compute_phase_angle(c.big_r, c.r, c.delta) * degrees_per_radian;
        double elongation = compute_elongation(c.big_r, c.r, c.delta) * degrees_per_radian;
        ASSERT_TRUE(std::isfinite(phase)) << c.what;
        ASSERT_TRUE(std::isfinite(elongation)) << c.what;
        EXPECT_NEAR(phase, c.phase, c.tolerance) << c.what << ": want " << c.phase << " got " << phase;
        EXPECT_NEAR(elongation, c.elongation, c.tolerance)
            << c.what << ": want " << c.elongation << " got " << elongation;
    }
}

TEST(PhaseAndElongation, NoNanAlongTheSunEarthLine) {
    // Objects on the line through the Sun and the Earth, at many distances.
    int count = 0;
    for (double big_r = 0.983; big_r < 1.017; big_r += 0.0011) {
        for (double x = -5.0; x <= 5.0; x += 0.0137) {
            double delta = std::fabs(x);
            double r = std::fabs(x - big_r);
            if (delta < 1e-3 || r < 1e-3) continue;
            double phase = compute_phase_angle(big_r, r, delta);
            double elongation = compute_elongation(big_r, r, delta);
            ASSERT_FALSE(std::isnan(phase)) << big_r << " " << r << " " << delta;
            ASSERT_FALSE(std::isnan(elongation)) << big_r << " " << r << " " << delta;
            ++count;
        }
    }
    EXPECT_GT(count, 10000);
}

TEST(Tail, PositionAngleAwayFromTheSun) {
    struct row {
        const char* what;
        vector3 sun;
        double want;  // radians
    };
    // Object on the equator at R.A. 0, 1 AU away.
    const vector3 object{1.0, 0.0, 0.0};
    const row rows[] = {
        {"Sun to the east: tail west", {0.0, 1.0, 0.0}, -half_pi},
        {"Sun to the west: tail east", {0.0, -1.0, 0.0}, half_pi},
        {"Sun to the north: tail south", {std::cos(30 * deg), 0.0, std::sin(30 * deg)}, pi},
        {"Sun to the south: tail north", {std::cos(30 * deg), 0.0, -std::sin(30 * deg)}, 0.0},
        {"Sun north-east", {std::cos(30 * deg), std::sin(30 * deg) * 0.5, std::sin(30 * deg) * 0.5},
         -3.0 * pi / 4.0},
    };
    for (const row& r : rows) {
        double pa = 0.0, length = 0.0;
        compute_tail_pa_length(object, r.sun, 0.0, 1.0, 0.1, 30 * deg, &pa, &length);
        EXPECT_NEAR(pa, r.want, 1e-12) << r.what << ": want " << r.want << " got " << pa;
    }
}

TEST(Tail, PositionAngleAtADeclination) {
    // Object at Decl. +60 on R.A. 0; the Sun on the equator at R.A. 0 lies due
    // south of it, so the tail points north.
    const double d = 60 * deg;
    vector3 object{2.0 * std::cos(d), 0.0, 2.0 * std::sin(d)};
    double pa = 0.0, length = 0.0;
    compute_tail_pa_length(object, {1.0, 0.0, 0.0}, d, 2.0, 0.5, 20 * deg, &pa, &length);
    EXPECT_NEAR(pa, 0.0, 1e-12) << "got " << pa;
}

TEST(Tail, ApparentLength) {
    struct row {
        const char* what;
        double delta, tail, phase_deg, want_deg;
    };
    const row rows[] = {
        {"seen side on, as long as far", 1.0, 1.0, 90.0, 45.0},
        {"seen side on, short", 2.0, 0.02, 90.0, 0.5729386976834859},
        {"pointing away from us", 1.0, 1.0, 0.0, 0.0},
        {"no tail", 1.3, 0.0, 40.0, 0.0},
        {"no tail, no phase", 0.5, 0.0, 0.0, 0.0},
    };
    for (const row& r : rows) {
        double pa = 0.0, length = 0.0;
        compute_tail_pa_length({r.delta, 0.0, 0.0}, {0.0, 1.0, 0.0}, 0.0, r.delta, r.tail,
                               r.phase_deg * deg, &pa, &length);
        double got = length * degrees_per_radian;
        EXPECT_TRUE(std::isfinite(got)) << r.what;
        EXPECT_NEAR(got, r.want_deg, 1e-12) << r.what << ": want " << r.want_deg << " got " << got;
    }
}

std::vector<std::pair<double, double>> read_true_ages() {
    std::vector<std::pair<double, double>> rows;
    for (const std::vector<double>& v : test::read_fixture("moon_ages.csv", 2))
        rows.emplace_back(v[0], v[1]);
    return rows;
}

TEST(MoonAge, WithinADayOfTheTrueNewMoons) {
    auto rows = read_true_ages();
    ASSERT_GT(rows.size(), 700u);
    double worst = 0.0;
    for (const auto& [jd, true_age] : rows) {
        double age = compute_moon_age(jd);
        // The mean and the true age can fall on either side of a new moon.
        double difference = std::remainder(age - true_age, synodic_month);
        EXPECT_LT(std::fabs(difference), 1.0) << "jd " << jd << " want " << true_age << " got " << age;
        worst = std::fmax(worst, std::fabs(difference));
    }
    std::printf("worst age difference %.17g days\n", worst);
}

TEST(MoonAge, StaysInOneMonthForEveryDate) {
    // Dates before JD -20.3, dates on the month boundaries themselves (where the
    // rounded inverse can mis-step the floor), and ordinary dates.
    std::vector<double> dates = {-1e6, -20.3 - synodic_month, -20.3, -20.30000001, -20.29999999, 0.0,
                                 2451545.0, 5e6};
    for (int k = -2000; k <= 100000; k += 37) {
        double boundary = synodic_month * k - 20.3;
        dates.push_back(boundary);
        dates.push_back(std::nextafter(boundary, -1e300));
        dates.push_back(std::nextafter(boundary, 1e300));
    }
    for (double jd : dates) {
        double age = compute_moon_age(jd);
        EXPECT_GE(age, 0.0) << "jd " << jd << " got " << age;
        EXPECT_LT(age, synodic_month) << "jd " << jd << " got " << age;
    }
    // A mean month later the age is the same.
    EXPECT_NEAR(compute_moon_age(-5000.25 + synodic_month), compute_moon_age(-5000.25), 1e-6);
    EXPECT_NEAR(compute_moon_age(2451545.0 + synodic_month), compute_moon_age(2451545.0), 1e-6);
}

TEST(EarthTailAngle, LineOfSightAgainstTheOrbitalPlane) {
    struct row {
        const char* what;
        vector3 p, q, v;
        double length;
        double want;
    };
    const double s = std::sqrt(0.5);
    const row rows[] = {
        {"along P x Q", {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, 2.0, half_pi},
        {"against P x Q", {1, 0, 0}, {0, 1, 0}, {0, 0, -2}, 2.0, -half_pi},
        {"in the plane", {1, 0, 0}, {0, 1, 0}, {0.3, -0.4, 0}, 0.5, 0.0},
        {"45 degrees", {1, 0, 0}, {0, 1, 0}, {s, 0, s}, 1.0, pi / 4},
        {"tilted plane", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 1.0, half_pi},
        // The caller's length rounded a step short of the vector's: the cosine
        // comes out a hair above 1.
        {"rounded length", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.9999999999999999, half_pi},
        {"rounded length, below", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 0.9999999999999999, -half_pi},
    };
    for (const row& r : rows) {
        double got = compute_earth_tail_angle(r.p.x, r.p.y, r.p.z, r.q.x, r.q.y, r.q.z, r.v.x, r.v.y,
                                              r.v.z, r.length);
        EXPECT_NEAR(got, r.want, 1e-7) << r.what << ": want " << r.want << " got " << got;
    }
}

class Heliographic : public ::testing::Test {
protected:
    void SetUp() override { switch_block.element_equinox = 1; }

    // The vector from the Sun to the Earth, referred to the mean equator of
    // jd, for the Sun at geocentric ecliptic longitude lambda (degrees).
    static vector3 sun_to_earth(double jd, double lambda_deg) {
        vector3 ecliptic{-std::cos(lambda_deg * deg), -std::sin(lambda_deg * deg), 0.0};
        vector3 equatorial{};
        ecliptic_to_equatorial(jd, ecliptic, &equatorial);
        return equatorial;
    }

private:
    test::saved_settings settings_;
};

TEST_F(Heliographic, LatitudeOfTheDiscCentreSeenFromTheEarth) {
    // B = asin(sin(lambda_sun - node) sin 7.25 deg), node 75.2 deg at JD
    // 2436934.5 plus 50.25 arcseconds a year.
    struct row {
        const char* what;
        double jd;
        double lambda_sun;
        double want_near;  // degrees, rounded
        double tolerance;
    };
    const row rows[] = {
        {"2000 January 1.5", 2451545.0, 280.37, -3.0, 0.05},
        {"early March", 2451609.5, 345.8, -7.25, 0.01},
        {"early June", 2451702.5, 75.76, 0.0, 0.01},
        {"early September", 2451794.5, 165.8, 7.25, 0.01},
        {"early December", 2451885.5, 255.76, 0.0, 0.01},
    };
    for (const row& r : rows) {
        double b = 0.0, l = 0.0;
        compute_sun_heliographic(sun_to_earth(r.jd, r.lambda_sun), r.jd, &b, &l);
        double node = 75.2 + 50.25 / 3600.0 * (r.jd - 2436934.5) / 365.25;
        double closed = std::asin(std::sin((r.lambda_sun - node) * deg) * std::sin(7.25 * deg)) *
                        degrees_per_radian;
        EXPECT_NEAR(b, closed, 1e-9) << r.what << ": want " << closed << " got " << b;
        EXPECT_NEAR(b, r.want_near, r.tolerance) << r.what << ": got " << b;
    }
}

TEST_F(Heliographic, NegativeFromDecemberToJune) {
    const double jd = 2451545.0;
    for (double lambda = 0.0; lambda < 360.0; lambda += 5.0) {
        double b = 0.0, l = 0.0;
        compute_sun_heliographic(sun_to_earth(jd, lambda), jd, &b, &l);
        // Node near 75.76 degrees: negative for lambda from 255.76 round to 75.76.
        double from_node = std::fmod(lambda - 75.76 + 360.0, 360.0);
        if (from_node > 180.5) {
            EXPECT_LT(b, 0.0) << "lambda " << lambda;
        }
        if (from_node < 179.5 && from_node > 0.5) {
            EXPECT_GT(b, 0.0) << "lambda " << lambda;
        }
    }
}

TEST_F(Heliographic, LongitudeTurnsWithTheSunAndStaysInRange) {
    const vector3 v{0.3, -0.8, 0.2};
    double b0 = 0.0, l0 = 0.0;
    compute_sun_heliographic(v, 2451545.0, &b0, &l0);
    double b1 = 0.0, l1 = 0.0;
    compute_sun_heliographic(v, 2451546.0, &b1, &l1);
    // One day: the Sun turns 360 / 25.38 degrees under a fixed direction (the
    // node moves by 0.00004 degree a day).
    double step = std::remainder(l1 - l0, 360.0);
    EXPECT_NEAR(step, -14.184397163120568, 1e-3) << "got " << step;

    for (double jd = 2398220.0; jd < 2500000.0; jd += 1234.567) {
        for (const vector3& u : {vector3{1, 0, 0}, vector3{-1, 0.1, 0}, vector3{0, -1, 0.3},
                                 vector3{-0.2, -0.3, -1}}) {
            double b = 0.0, l = 0.0;
            compute_sun_heliographic(u, jd, &b, &l);
            EXPECT_GE(l, 0.0) << "jd " << jd;
            EXPECT_LT(l, 360.0) << "jd " << jd;
            EXPECT_GE(b, -90.0);
            EXPECT_LE(b, 90.0);
        }
    }
    // Before the rotation epoch the fmod term is positive: L stays below 540.
    for (double jd = 2398219.0; jd > 2300000.0; jd -= 987.6) {
        double b = 0.0, l = 0.0;
        compute_sun_heliographic({-1, 0, 0}, jd, &b, &l);
        EXPECT_GE(l, 0.0) << "jd " << jd;
        EXPECT_LT(l, 540.0) << "jd " << jd;
    }
}

}  // namespace
}  // namespace zor
