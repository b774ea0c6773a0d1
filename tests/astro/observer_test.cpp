// The observer: parallax offset against ERFA's geodetic-to-geocentric
// conversion, altitude and azimuth against ERFA's hour angle to azimuth and
// elevation (tools/fixtures/orbit.py), and the worked edge cases.
#include "astro/observer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/constants.h"
#include "astro/sun.h"
#include "astro/time_scales.h"
#include "shell/settings.h"
#include "astro/astro_test_support.h"

namespace zor {
namespace {

using namespace zor::test;

// A JD (TT) whose Greenwich sidereal time is close to 0, and that angle.
double jd_near_zero_sidereal_time(double* theta) {
    double jd = 2451545.0;
    // The sidereal day is 0.99727 days; step the JD back by the angle.
    for (int i = 0; i < 3; ++i) {
        // The angle in turns, times the sidereal day, is how far the JD lies past the moment of
        // angle 0. std::remainder keeps the angle within half a turn, so a step is at most half a
        // sidereal day, forward or back. Later passes remove what the first leaves; near this JD a
        // double resolves about 4.7e-10 day, or 3e-9 rad, so the angle left over is handed back
        // for the caller to check.
        jd -= std::remainder(compute_greenwich_sidereal_time(jd), two_pi) / two_pi *
              0.9972695756288856;
    }
    *theta = std::remainder(compute_greenwich_sidereal_time(jd), two_pi);
    return jd;
}

TEST(ObserverOffset, MatchesErfaGeocentricSite) {
    const auto rows = read_fixture("orbit_observer_sites.csv");
    ASSERT_EQ(rows.size(), 60u);
    const double jd = 2455000.3;
    const double longitude = 0.7;
    // Local sidereal time: the direction of the site's meridian in the equatorial frame, which
    // turns the fixture's distance from the axis into x and y.
    const double theta = compute_greenwich_sidereal_time(jd) + longitude;
    for (const auto& v : rows) {
        // The flattening in the first column tells which equinox a row belongs to.
        const bool j2000 = std::fabs(v[0] - 1.0 / 298.257) < 1e-12;
        // Set ahead of the call, so that the tested code and the expected radius below use
        // constants of the same equinox.
        EquinoxSwitch equinox(j2000 ? 1 : 0);
        // The sine of the solar parallax is the Earth's equatorial radius in AU, the unit of the
        // offset; the fixture's v[3] and v[4] are in radii.
        const double radius = std::sin(j2000 ? solar_parallax_j2000 : solar_parallax_b1950);
        vector3 out{};
        compute_observer_offset(longitude, v[1], v[2], jd, &out);
        // The series agree with the closed form to about 1e-10 radii.
        const double tol = 2e-10 * radius;
        // The minus signs hold because the offset runs from the site to the Earth's centre, ready
        // to be added to a geocentric vector.
        EXPECT_NEAR(out.x, -radius * v[3] * std::cos(theta), tol)
            << "lat " << v[1] << " h " << v[2];
        EXPECT_NEAR(out.y, -radius * v[3] * std::sin(theta), tol)
            << "lat " << v[1] << " h " << v[2];
        EXPECT_NEAR(out.z, -radius * v[4], tol) << "lat " << v[1] << " h " << v[2];
    }
}

// The Sun seen from the site: the chosen theory's Sun, moved with the
// parallax by the site's distance from the Earth's centre (ERFA's geocentric
// site), R then the length of the moved vector.
TEST(SiteSun, TheoryAndParallaxAsChosen) {
    const auto rows = read_fixture("orbit_observer_sites.csv");
    const double jd = 2455000.3;
    const double longitude = 0.7;
    for (bool simple : {false, true}) {
        vector3 theory{};
        sun_ecliptic ecliptic{};
        if (simple)
            compute_sun_simple(jd, &theory, &ecliptic);
        else
            compute_sun_position(jd, &theory, &ecliptic);
        double distance = 0.0;
        // With the second flag off the site must have no effect at all, hence the exact
        // comparisons with the theory.
        const vector3 centre =
            compute_site_sun(jd, {simple, false}, longitude, 0.6, 10.0, &distance);
        EXPECT_EQ(centre.x, theory.x);
        EXPECT_EQ(centre.y, theory.y);
        EXPECT_EQ(centre.z, theory.z);
        EXPECT_EQ(distance, ecliptic.distance);
        // Every seventh row is enough here, 9 of the 60; the full set is checked against the
        // offset itself.
        for (std::size_t k = 0; k < rows.size(); k += 7) {
            const auto& v = rows[k];
            const bool j2000 = std::fabs(v[0] - 1.0 / 298.257) < 1e-12;
            EquinoxSwitch equinox(j2000 ? 1 : 0);
            // Computed again under the row's equinox, so that the difference from the site's Sun
            // holds the parallax alone. The distance output may be null.
            const vector3 geocentre =
                compute_site_sun(jd, {simple, false}, longitude, v[1], v[2], nullptr);
            const vector3 site =
                compute_site_sun(jd, {simple, true}, longitude, v[1], v[2], &distance);
            const double radius = std::sin(j2000 ? solar_parallax_j2000 : solar_parallax_b1950);
            const vector3 shift{site.x - geocentre.x, site.y - geocentre.y, site.z - geocentre.z};
            // Only the length of the shift is compared, so the sidereal angle drops out.
            EXPECT_NEAR(std::hypot(shift.x, shift.y, shift.z), radius * std::hypot(v[3], v[4]),
                        2e-10 * radius)
                << "lat " << v[1] << " h " << v[2];
            EXPECT_NEAR(distance, std::hypot(site.x, site.y, site.z), 1e-15);
        }
    }
}

TEST(ObserverOffset, WorkedCases) {
    EquinoxSwitch equinox(0);
    double theta = 0.0;
    const double jd = jd_near_zero_sidereal_time(&theta);
    // The y component is about the radius times this angle: 4.26e-05 * 1e-9 = 4e-14, inside the
    // 1e-13 allowed below.
    ASSERT_LT(std::fabs(theta), 1e-9);
    vector3 out{};
    compute_observer_offset(0.0, 0.0, 0.0, jd, &out);
    EXPECT_NEAR(out.x, -4.2634515104e-05, 1e-15);
    EXPECT_NEAR(out.y, 0.0, 1e-13);
    EXPECT_EQ(out.z, 0.0);

    compute_observer_offset(0.0, half_pi, 0.0, jd, &out);
    // At the pole the site is one polar radius from the centre, 1 less the flattening.
    EXPECT_NEAR(out.z, -std::sin(solar_parallax_b1950) * (1.0 - earth_flattening_b1950), 1e-16);

    // 6378 m raise both terms by 0.0010000704 radii (1.568e-07 per metre).
    for (double latitude : {0.3, -1.1}) {
        vector3 low{};
        vector3 high{};
        compute_observer_offset(0.0, latitude, 0.0, jd, &low);
        compute_observer_offset(0.0, latitude, 6378.0, jd, &high);
        const double radius = std::sin(solar_parallax_b1950);
        // Low minus high, since the offset points inward and grows more negative with height.
        // Dividing by the cosine or sine leaves the height in radii, whatever the sign of the
        // latitude.
        EXPECT_NEAR((low.x - high.x) / (radius * std::cos(latitude)), 0.0010000704, 1e-12);
        EXPECT_NEAR((low.z - high.z) / (radius * std::sin(latitude)), 0.0010000704, 1e-12);
    }
}

TEST(AltitudeAzimuth, MatchesErfaFromTheSouthThroughTheWest) {
    const auto rows = read_fixture("orbit_observer_altaz.csv");
    ASSERT_EQ(rows.size(), 120u);
    const double jd = 2458000.7;
    const double longitude = -1.3;
    const double local = compute_greenwich_sidereal_time(jd) + longitude;
    for (const auto& v : rows) {
        const double ra = local - v[0];  // hour angle v[0]
        double azimuth = 0.0;
        double altitude = 0.0;
        compute_altitude_azimuth(jd, longitude, v[2], ra, v[1], &azimuth, &altitude);
        // ERFA counts azimuth from the north, the tested code from the south through the west.
        // West is 3 pi / 2 there, becomes 5 pi / 2 here and wraps to pi / 2.
        double want = v[3] + pi;
        // Strictly greater, so due south stays 2 pi, matching the range above 0 and up to 2 pi
        // checked below.
        if (want > two_pi) want -= two_pi;
        EXPECT_GT(azimuth, 0.0);
        EXPECT_LE(azimuth, two_pi);
        EXPECT_NEAR(altitude, v[4], 1e-12) << "ha " << v[0] << " dec " << v[1] << " lat " << v[2];
        // The azimuth of a point near the zenith is poorly defined.
        if (std::fabs(v[4]) < 1.5) {
            // Taken modulo a turn, so values just above 0 and just below 2 pi count as close.
            const double diff = std::remainder(azimuth - want, two_pi);
            EXPECT_NEAR(diff, 0.0, 1e-11) << "ha " << v[0] << " dec " << v[1] << " lat " << v[2]
                                          << " want " << want << " got " << azimuth;
        }
    }
}

TEST(AltitudeAzimuth, CardinalPointsAndThePole) {
    const double jd = 2451000.25;
    const double longitude = 2.0;
    const double latitude = 35.0 * radians_per_degree;
    const double local = compute_greenwich_sidereal_time(jd) + longitude;
    const struct {
        const char* what;
        double hour_angle;
        double dec;
        double azimuth;
    } cases[] = {
        {"on the meridian south of the zenith", 0.0, 10.0 * radians_per_degree, two_pi},
        {"six hours west on the equator", half_pi, 0.0, half_pi},
        {"due north below the pole", pi, 60.0 * radians_per_degree, pi},
        {"six hours east on the equator", -half_pi, 0.0, 3.0 * half_pi},
    };
    for (const auto& c : cases) {
        double azimuth = 0.0;
        double altitude = 0.0;
        compute_altitude_azimuth(jd, longitude, latitude, local - c.hour_angle, c.dec, &azimuth,
                                 &altitude);
        // Compared without wrapping: an azimuth near 0 on the meridian would fail.
        EXPECT_NEAR(azimuth, c.azimuth, 1e-12) << c.what;
    }
    // Exactly on the meridian: azimuth 2 pi, never 0.
    double azimuth = 0.0;
    double altitude = 0.0;
    // The R.A. repeats the local sidereal time expression, so the hour angle is exactly 0.
    compute_altitude_azimuth(jd, longitude, latitude,
                             compute_greenwich_sidereal_time(jd) + longitude, 0.1, &azimuth,
                             &altitude);
    EXPECT_EQ(azimuth, two_pi);

    for (double dec : {-0.4, 0.0, 0.9}) {
        // At the pole the altitude equals the declination at any hour angle, so the R.A. is
        // arbitrary and the azimuth is not checked.
        compute_altitude_azimuth(jd, longitude, half_pi, 1.234, dec, &azimuth, &altitude);
        EXPECT_NEAR(altitude, dec, 1e-12) << "dec " << dec;
    }
}

}  // namespace
}  // namespace zor
