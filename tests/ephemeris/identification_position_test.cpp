// The scan's light-time position against compute_geocentric_position over
// sweeps of orbits and dates, the sky of a scan, and the chord pre-test
// against the exact separation.
#include "ephemeris/identification_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "astro/constants.h"
#include "astro/observer.h"
#include "astro/orbit.h"
#include "astro/sun.h"
#include "elements/orbit_element.h"
#include "shell/settings.h"

namespace zor {
namespace {

class IdentificationPositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = switch_block;
        switch_block = default_switch_block();
        switch_block.element_equinox = 1;
        switch_block.simple_calculation = 0;
    }
    void TearDown() override { switch_block = saved_; }

private:
    switch_block_t saved_{};
};

constexpr double site_longitude = 139.7 * radians_per_degree;
constexpr double site_latitude = 35.7 * radians_per_degree;
constexpr double site_height = 40.0;

orbit_element minor_planet(double a, double e, double m_degrees, double node_degrees) {
    orbit_element p = make_empty_element();
    p.epoch = 2461000.5;
    p.semi_major_axis = a;
    p.eccentricity = e;
    p.mean_anomaly = m_degrees * radians_per_degree;
    p.arg_perihelion = 73.0 * radians_per_degree;
    p.node = node_degrees * radians_per_degree;
    p.inclination = 12.0 * radians_per_degree;
    derive_minor_planet_elements(p);
    return p;
}

double relative_gap(double want, double got) {
    return std::fabs(want - got) / std::fmax(std::fabs(want), 1.0);
}

// Over orbits from near-circular to e = 0.99 (the near-parabolic method),
// every mean anomaly and several dates, the vector, delta and r agree with
// the cold-started loop to rounding: a mean anomaly of tens of radians holds
// E only to a few units of 1e-15, which a times that is in the vector.
TEST_F(IdentificationPositionTest, AgreesWithTheLightTimePositionOverSweeps) {
    struct orbit_case {
        double a;
        double e;
    };
    constexpr orbit_case orbits[] = {{0.9, 0.0}, {2.77, 0.08}, {1.46, 0.22}, {5.2, 0.05},
                                     {2.2, 0.6}, {17.8, 0.95}, {3.0, 0.99}, {42.0, 0.3}};
    constexpr double dates[] = {2448622.5, 2461376.0, 2470000.25};
    double worst = 0.0;
    for (const orbit_case& oc : orbits) {
        for (double jd : dates) {
            identification_sky sky{};
            prepare_identification_sky(jd, site_longitude, site_latitude, site_height, 1.0, 0.2,
                                       pi, &sky);
            for (int k = 0; k < 72; ++k) {
                const orbit_element p = minor_planet(oc.a, oc.e, 5.0 * k + 0.3, 7.0 * k);
                gauss_vectors gauss{};
                compute_gauss_vectors(p, &gauss);
                vector3 want{};
                double ra = 0.0, dec = 0.0, want_delta = 0.0, want_r = 0.0;
                compute_geocentric_position(jd, p, gauss, sky.sun, &want, &ra, &dec, &want_delta,
                                            &want_r);
                vector3 got{};
                double got_delta = 0.0, got_r = 0.0;
                compute_identification_position(sky, p, gauss, &got, &got_delta, &got_r);
                const double gap = std::fmax(
                    std::fmax(relative_gap(want.x, got.x), relative_gap(want.y, got.y)),
                    std::fmax(std::fmax(relative_gap(want.z, got.z),
                                        relative_gap(want_delta, got_delta)),
                              relative_gap(want_r, got_r)));
                worst = std::fmax(worst, gap);
                ASSERT_LE(gap, 3e-13) << "a " << oc.a << " e " << oc.e << " jd " << jd << " k "
                                      << k << " want delta " << want_delta << " got "
                                      << got_delta;
            }
        }
    }
    std::printf("largest relative difference %.3g\n", worst);
}

// The Sun of the scan is the standard Sun moved to the site, also with the
// simple Sun switched on, and R is its length.
TEST_F(IdentificationPositionTest, SkySeesTheStandardSunFromTheSite) {
    switch_block.simple_calculation = 1;
    const double jd = 2461376.0;
    identification_sky sky{};
    prepare_identification_sky(jd, site_longitude, site_latitude, site_height, 0.0, 0.0, 0.1,
                               &sky);
    vector3 sun{};
    sun_ecliptic ecliptic{};
    compute_sun_position(jd, &sun, &ecliptic);
    vector3 offset{};
    compute_observer_offset(site_longitude, site_latitude, site_height, jd, &offset);
    EXPECT_EQ(sky.sun.x, sun.x + offset.x);
    EXPECT_EQ(sky.sun.y, sun.y + offset.y);
    EXPECT_EQ(sky.sun.z, sun.z + offset.z);
    EXPECT_NEAR(sky.sun_distance, ecliptic.distance, 1e-4);
    EXPECT_EQ(sky.sun_distance, std::sqrt(sky.sun.x * sky.sun.x + sky.sun.y * sky.sun.y +
                                          sky.sun.z * sky.sun.z));
}

// The chord pre-test never rejects a direction the exact separation keeps,
// and rejects what lies clearly outside; radii from an arcsecond to pi.
TEST_F(IdentificationPositionTest, PreTestKeepsEverythingTheExactTestKeeps) {
    constexpr double radii[] = {4.8e-6, 1e-3, radians_per_degree, 0.5, 3.0, pi};
    const double centre_ra = 2.0;
    const double centre_dec = -0.3;
    for (double radius : radii) {
        identification_sky sky{};
        prepare_identification_sky(2461376.0, 0.0, 0.0, 0.0, centre_ra, centre_dec, radius, &sky);
        for (int k = -40; k <= 40; ++k) {
            // Points along a great circle through the centre, at separations
            // from a little inside to a little outside the radius.
            const double separation = radius * (1.0 + k * 2e-9);
            for (double pa : {0.0, 1.0, 2.5, -2.0}) {
                const double dec = std::asin(std::sin(centre_dec) * std::cos(separation) +
                                             std::cos(centre_dec) * std::sin(separation) *
                                                 std::cos(pa));
                const double ra =
                    centre_ra + std::atan2(std::sin(pa) * std::sin(separation) *
                                               std::cos(centre_dec),
                                           std::cos(separation) -
                                               std::sin(centre_dec) * std::sin(dec));
                const double delta = 2.3;
                const vector3 object{delta * std::cos(dec) * std::cos(ra),
                                     delta * std::cos(dec) * std::sin(ra),
                                     delta * std::sin(dec)};
                double exact = 0.0, unused = 0.0;
                compute_separation_and_pa(centre_ra, centre_dec, std::atan2(object.y, object.x),
                                          std::atan2(object.z, std::hypot(object.x, object.y)),
                                          &exact, &unused);
                if (exact <= radius) {
                    EXPECT_TRUE(may_lie_within_radius(sky, object, delta))
                        << "radius " << radius << " separation " << exact;
                }
            }
        }
        if (radius < 3.0) {
            const vector3 far{-std::cos(centre_dec) * std::cos(centre_ra),
                              -std::cos(centre_dec) * std::sin(centre_ra), -std::sin(centre_dec)};
            EXPECT_FALSE(may_lie_within_radius(sky, far, 1.0)) << "radius " << radius;
            const double outside = radius + 1e-6;
            const vector3 beside{std::cos(centre_dec + outside) * std::cos(centre_ra),
                                 std::cos(centre_dec + outside) * std::sin(centre_ra),
                                 std::sin(centre_dec + outside)};
            EXPECT_FALSE(may_lie_within_radius(sky, beside, 1.0)) << "radius " << radius;
        }
    }
}

// The first pass rules out only what the converged position puts outside:
// for fields whose edge passes just beyond the object (down to 1e-6 rad, the
// light-time correction is far larger), never; for a field across the sky,
// always for these orbits.
TEST_F(IdentificationPositionTest, FirstPassRulesOutOnlyWhatLiesOutside) {
    struct orbit_case {
        double a;
        double e;
    };
    constexpr orbit_case orbits[] = {{0.9, 0.1}, {1.1, 0.5}, {2.77, 0.08}, {5.2, 0.05}, {2.2, 0.9},
                                     {42.0, 0.3}};
    int ruled_out_far = 0;
    int cases = 0;
    for (const orbit_case& oc : orbits) {
        for (int k = 0; k < 36; ++k) {
            const orbit_element p = minor_planet(oc.a, oc.e, 10.0 * k + 3.0, 11.0 * k);
            gauss_vectors gauss{};
            compute_gauss_vectors(p, &gauss);
            identification_sky probe{};
            prepare_identification_sky(2461376.0, site_longitude, site_latitude, site_height, 0.0,
                                       0.0, pi, &probe);
            vector3 object{};
            double delta = 0.0, r = 0.0;
            compute_identification_position(probe, p, gauss, &object, &delta, &r);
            const double ra = std::atan2(object.y, object.x);
            const double dec = std::atan2(object.z, std::hypot(object.x, object.y));
            for (double radius : {1e-6, 1e-4, 1e-2, 0.3}) {
                // A centre north of the object, the object just inside the field.
                identification_sky sky{};
                const double centre_dec = dec + radius * (1.0 - 1e-9) > half_pi ? dec - radius * (1.0 - 1e-9)
                                                                              : dec + radius * (1.0 - 1e-9);
                prepare_identification_sky(2461376.0, site_longitude, site_latitude, site_height,
                                           ra, centre_dec, radius, &sky);
                EXPECT_FALSE(first_pass_rules_out(sky, p, gauss))
                    << "a " << oc.a << " e " << oc.e << " k " << k << " radius " << radius;
                ++cases;
            }
            identification_sky far{};
            prepare_identification_sky(2461376.0, site_longitude, site_latitude, site_height,
                                       ra + pi, -dec, 0.1, &far);
            if (first_pass_rules_out(far, p, gauss)) ++ruled_out_far;
        }
    }
    EXPECT_EQ(cases, 6 * 36 * 4);
    EXPECT_EQ(ruled_out_far, 6 * 36);
}

}  // namespace
}  // namespace zor
