// Optimum observation time: the transit inside the night (also a night that
// runs across 0 h TT), the nearer end of the night otherwise, nights without
// astronomical darkness and days without daylight, and the bound on the
// transit iteration.
#include "astro/optimum_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/observer.h"
#include "astro/orbit.h"
#include "astro/sun.h"
#include "astro/time_scales.h"
#include "shell/settings.h"
#include "astro/astro_test_support.h"

namespace zor {
namespace {

using namespace zor::test;

constexpr double winter_jd0 = 2460665.5;  // 2024 December 21, 0 h
constexpr double summer_jd0 = 2460847.5;  // 2025 June 21, 0 h

// A slow object on a circular orbit in the ecliptic at 5 AU, at heliocentric
// longitude `longitude_deg` on the date: 90 deg is opposition in December and
// conjunction in June, 270 deg the other way round.
orbit_element slow_object(double jd0, double longitude_deg, double a = 5.0) {
    orbit_element el = make_empty_element();
    el.perihelion_time = jd0;
    el.arg_perihelion = longitude_deg * radians_per_degree;
    el.semi_major_axis = a;
    el.perihelion_distance = a;
    el.mean_motion = k_gauss / (a * std::sqrt(a));
    return el;
}

struct sky_position {
    double ra;
    double dec;
};

sky_position object_at(double jd, const orbit_element& el) {
    gauss_vectors pq{};
    compute_gauss_vectors(el, &pq);
    vector3 sun{};
    sun_ecliptic ecliptic{};
    compute_sun_simple(jd, &sun, &ecliptic);
    vector3 object{};
    sky_position p{};
    double delta = 0.0;
    double r = 0.0;
    compute_geocentric_position(jd, el, pq, sun, &object, &p.ra, &p.dec, &delta, &r);
    return p;
}

// The Sun's altitude and azimuth (degrees) at jd from the site.
void sun_horizontal(double jd, double longitude, double latitude, double* altitude,
                    double* azimuth) {
    vector3 sun{};
    sun_ecliptic ecliptic{};
    compute_sun_position(jd, &sun, &ecliptic);
    double ra = 0.0;
    double dec = 0.0;
    rectangular_to_radec(sun, &ra, &dec);
    double az = 0.0;
    double alt = 0.0;
    compute_altitude_azimuth(jd, longitude, latitude, ra, dec, &az, &alt);
    *altitude = alt * degrees_per_radian;
    *azimuth = az * degrees_per_radian;
}

// Hour angle of the object at jd, radians in [-pi, pi].
double hour_angle(double jd, const orbit_element& el, double longitude) {
    const sky_position p = object_at(jd, el);
    return std::remainder(compute_greenwich_sidereal_time(jd) + longitude - p.ra, two_pi);
}

enum expected_choice { CHOOSE_TRANSIT, CHOOSE_NIGHT_END, CHOOSE_SUN_LOWEST };

TEST(OptimumTime, SitesAndSeasons) {
    EquinoxSwitch equinox(1);
    const struct {
        const char* site;
        double longitude_deg;
        double latitude_deg;
        double jd0;
        double object_longitude_deg;
        expected_choice choice;
    } cases[] = {
        // Opposition: the transit lies in the middle of the night.
        {"Japan, winter", 139.74, 35.68, winter_jd0, 90.0, CHOOSE_TRANSIT},
        {"Japan, summer", 139.74, 35.68, summer_jd0, 270.0, CHOOSE_TRANSIT},
        // Europe and America: the night runs across 0 h TT.
        {"Europe 10 E, winter", 10.0, 45.0, winter_jd0, 90.0, CHOOSE_TRANSIT},
        {"Europe 10 E, summer", 10.0, 45.0, summer_jd0, 270.0, CHOOSE_TRANSIT},
        {"America 75 W, winter", -75.0, 40.0, winter_jd0, 90.0, CHOOSE_TRANSIT},
        {"America 75 W, summer", -75.0, 40.0, summer_jd0, 270.0, CHOOSE_TRANSIT},
        // Conjunction: the transit is at noon; an end of the night is taken.
        {"Japan, winter, conjunction", 139.74, 35.68, winter_jd0, 270.0, CHOOSE_NIGHT_END},
        {"Japan, summer, conjunction", 139.74, 35.68, summer_jd0, 90.0, CHOOSE_NIGHT_END},
        {"Europe 10 E, winter, conjunction", 10.0, 45.0, winter_jd0, 270.0, CHOOSE_NIGHT_END},
        {"Europe 10 E, summer, conjunction", 10.0, 45.0, summer_jd0, 90.0, CHOOSE_NIGHT_END},
        {"America 75 W, winter, conjunction", -75.0, 40.0, winter_jd0, 270.0, CHOOSE_NIGHT_END},
        {"America 75 W, summer, conjunction", -75.0, 40.0, summer_jd0, 90.0, CHOOSE_NIGHT_END},
        // No astronomical night: the Sun's lowest moment.
        {"60 N in June, opposition", 10.0, 60.0, summer_jd0, 270.0, CHOOSE_SUN_LOWEST},
        {"60 N in June, conjunction", 10.0, 60.0, summer_jd0, 90.0, CHOOSE_SUN_LOWEST},
        {"60 N in June, Japan's longitude", 139.74, 60.0, summer_jd0, 0.0, CHOOSE_SUN_LOWEST},
        {"60 N in June, 75 W", -75.0, 60.0, summer_jd0, 180.0, CHOOSE_SUN_LOWEST},
        // No daylight at all: the transit, even at noon.
        {"89 N in December, conjunction", 10.0, 89.0, winter_jd0, 270.0, CHOOSE_TRANSIT},
    };
    for (const auto& c : cases) {
        const double longitude = c.longitude_deg * radians_per_degree;
        const double latitude = c.latitude_deg * radians_per_degree;
        const orbit_element el = slow_object(c.jd0, c.object_longitude_deg);
        const double jd = compute_optimum_time(c.jd0, el, longitude, latitude);
        ASSERT_TRUE(std::isfinite(jd)) << c.site;
        EXPECT_GE(jd, c.jd0 - 0.01) << c.site;
        EXPECT_LE(jd, c.jd0 + 1.0) << c.site;

        double altitude = 0.0;
        double azimuth = 0.0;
        sun_horizontal(jd, longitude, latitude, &altitude, &azimuth);
        const double ha = hour_angle(jd, el, longitude);
        char where[200];
        std::snprintf(where, sizeof where,
                      "%s: jd %.17g, Sun altitude %.17g azimuth %.17g, object HA %.17g", c.site, jd,
                      altitude, azimuth, ha);
        switch (c.choice) {
        case CHOOSE_TRANSIT:
            // The sidereal angle taken as a fraction of the day is off by up
            // to 0.27 % of it, about 1 degree of hour angle.
            EXPECT_LT(std::fabs(ha), 0.02) << where;
            EXPECT_LT(altitude, -17.5) << where;
            break;
        case CHOOSE_NIGHT_END:
            EXPECT_GT(std::fabs(ha), 1.0) << where;
            EXPECT_LT(altitude, -17.0) << where;
            EXPECT_GT(altitude, -20.0) << where;
            break;
        case CHOOSE_SUN_LOWEST:
            // Lower culmination: the Sun due north, at its lowest of the day,
            // the one moment of the night whichever side the transit lies
            // (never moved by the morning offset).
            EXPECT_NEAR(azimuth, 180.0, 2.0) << where;
            {
                double evening = 0.0;
                double morning = 0.0;
                find_dark_window(c.jd0, longitude, latitude, &evening, &morning);
                EXPECT_EQ(evening, morning) << where;
                EXPECT_NEAR(jd, c.jd0 + evening / two_pi, 1e-12) << where;
            }
            for (double step : {-0.03, 0.03}) {
                double other = 0.0;
                double unused = 0.0;
                sun_horizontal(jd + step, longitude, latitude, &other, &unused);
                EXPECT_LT(altitude, other) << where << " step " << step;
            }
            break;
        }
    }
}

TEST(OptimumTime, DarkWindowEndsAreAtEighteenDegrees) {
    EquinoxSwitch equinox(1);
    const struct {
        double longitude_deg;
        double latitude_deg;
        double jd0;
    } cases[] = {
        {139.74, 35.68, winter_jd0},
        {10.0, 45.0, summer_jd0},
        {-75.0, 40.0, winter_jd0},
        {-75.0, -33.9, summer_jd0},
    };
    for (const auto& c : cases) {
        const double longitude = c.longitude_deg * radians_per_degree;
        const double latitude = c.latitude_deg * radians_per_degree;
        double evening = -1.0;
        double morning = -1.0;
        find_dark_window(c.jd0, longitude, latitude, &evening, &morning);
        for (double angle : {evening, morning}) {
            EXPECT_GE(angle, 0.0);
            EXPECT_LE(angle, two_pi);
            double altitude = 0.0;
            double azimuth = 0.0;
            sun_horizontal(c.jd0 + angle / two_pi, longitude, latitude, &altitude, &azimuth);
            // The solar-day angle is wrapped after the sidereal-to-solar
            // factor, which can put an end up to 3.9 minutes late (the
            // morning offset of the choice makes up for it).
            EXPECT_NEAR(altitude, -18.0, 1.5)
                << "site " << c.longitude_deg << " " << c.latitude_deg << " angle " << angle
                << " evening " << evening << " morning " << morning;
        }
        // The Sun goes down after the evening end and comes up after the morning end.
        double before = 0.0;
        double after = 0.0;
        double unused = 0.0;
        sun_horizontal(c.jd0 + evening / two_pi - 0.01, longitude, latitude, &before, &unused);
        sun_horizontal(c.jd0 + evening / two_pi + 0.01, longitude, latitude, &after, &unused);
        EXPECT_GT(before, after) << "evening " << c.longitude_deg;
        sun_horizontal(c.jd0 + morning / two_pi - 0.01, longitude, latitude, &before, &unused);
        sun_horizontal(c.jd0 + morning / two_pi + 0.01, longitude, latitude, &after, &unused);
        EXPECT_LT(before, after) << "morning " << c.longitude_deg;
    }
}

TEST(OptimumTime, NightEndsChosenByNearness) {
    // Japan in winter: evening about 9 h UT, morning about 20 h UT. An
    // object of the evening sky, transiting in the afternoon, gets the
    // evening end itself; one of the morning sky the morning end less the
    // offset.
    EquinoxSwitch equinox(1);
    const double longitude = 139.74 * radians_per_degree;
    const double latitude = 35.68 * radians_per_degree;
    double evening = 0.0;
    double morning = 0.0;
    find_dark_window(winter_jd0, longitude, latitude, &evening, &morning);
    ASSERT_LT(evening, morning);
    // The Earth is at heliocentric longitude 90 deg; at 1.2 AU, longitude 0
    // lies 50 deg east of the Sun (evening sky), 180 deg 50 deg west of it.
    const struct {
        double object_longitude_deg;
        bool evening_end;
    } cases[] = {{0.0, true}, {180.0, false}};
    for (const auto& c : cases) {
        const orbit_element el = slow_object(winter_jd0, c.object_longitude_deg, 1.2);
        const double transit = find_transit_angle(winter_jd0, el, longitude);
        ASSERT_FALSE(evening < transit && transit < morning) << "transit " << transit;
        const double jd = compute_optimum_time(winter_jd0, el, longitude, latitude);
        const double want =
            winter_jd0 + (c.evening_end ? evening : morning - morning_offset) / two_pi;
        EXPECT_NEAR(jd, want, 1e-9) << "object at " << c.object_longitude_deg << " transit "
                                    << transit << " evening " << evening << " morning " << morning;
    }
}

TEST(OptimumTime, TransitInsideTheNightIsReturnedUnchanged) {
    EquinoxSwitch equinox(1);
    const struct {
        double longitude_deg;
        double latitude_deg;
    } sites[] = {{139.74, 35.68}, {10.0, 45.0}, {-75.0, 40.0}};
    for (const auto& s : sites) {
        const double longitude = s.longitude_deg * radians_per_degree;
        const orbit_element el = slow_object(winter_jd0, 90.0);
        const double transit = find_transit_angle(winter_jd0, el, longitude);
        EXPECT_GE(transit, 0.0);
        EXPECT_LE(transit, two_pi);
        const double jd =
            compute_optimum_time(winter_jd0, el, longitude, s.latitude_deg * radians_per_degree);
        EXPECT_EQ(jd, winter_jd0 + transit * (180.0 / pi) / 360.0) << "site " << s.longitude_deg;
    }
}

TEST(OptimumTime, TransitIterationIsBoundedNearZeroHours) {
    // A far object behind the Sun drifts slowly eastward. With the local
    // sidereal time at 0 h set between its R.A. at the start and at the end
    // of the day, every estimate wraps by almost a day and none settles.
    EquinoxSwitch equinox(1);
    const orbit_element el = slow_object(winter_jd0, 270.0, 30.0);
    const sky_position mid = object_at(winter_jd0 + 0.5, el);
    const sky_position start = object_at(winter_jd0, el);
    const sky_position end = object_at(winter_jd0 + 1.0, el);
    ASSERT_LT(start.ra, mid.ra);
    ASSERT_LT(mid.ra, end.ra);
    const double longitude =
        std::remainder(mid.ra - compute_sidereal_time_at_0h(winter_jd0), two_pi);

    const double transit = find_transit_angle(winter_jd0, el, longitude);
    ASSERT_TRUE(std::isfinite(transit));
    EXPECT_GE(transit, 0.0);
    EXPECT_LE(transit, two_pi);
    // The estimate that moved least lies at one edge of the day.
    EXPECT_LT(std::fmin(transit, two_pi - transit), 0.01) << "transit " << transit;
    const double jd = compute_optimum_time(winter_jd0, el, longitude, 40.0 * radians_per_degree);
    EXPECT_TRUE(std::isfinite(jd));
}

TEST(OptimumTime, OddElementsComeBack) {
    EquinoxSwitch equinox(1);
    orbit_element el = slow_object(winter_jd0, 90.0);
    el.eccentricity = NAN;
    const double jd = compute_optimum_time(winter_jd0, el, 0.2, 0.6);
    (void)jd;  // NaN may come out; the call must return.
    SUCCEED();
}

}  // namespace
}  // namespace zor
