// The observing site: parallax offset and altitude/azimuth.
#include "astro/observer.h"

#include <cmath>

#include "astro/constants.h"
#include "astro/frames.h"
#include "astro/sun.h"
#include "astro/time_scales.h"
#include "shell/settings.h"

namespace zor {

void compute_observer_offset(double longitude, double latitude, double height, double jd,
                             vector3* out) {
    const bool j2000 = elements_are_j2000();
    const double parallax = j2000 ? solar_parallax_j2000 : solar_parallax_b1950;
    const double f = j2000 ? earth_flattening_j2000 : earth_flattening_b1950;
    const double f2 = f * f;
    const double f3 = f2 * f;
    const double c2 = std::cos(2.0 * latitude);
    const double c4 = std::cos(4.0 * latitude);
    const double c6 = std::cos(6.0 * latitude);

    // Series in f of 1 / sqrt(cos^2 phi + (1 - f)^2 sin^2 phi) and of (1 - f)^2 times it.
    const double c = 1.0 + 0.5 * f + 0.3125 * f2 + f3 * (0.21875 - 0.078125 * c6) +
                     (0.1875 * f2 + 0.28125 * f3) * c4 - (0.5 * f + 0.5 * f2 + 0.421875 * f3) * c2;
    const double s = 1.0 - 1.5 * f + 0.3125 * f2 + f3 * (0.09375 - 0.078125 * c6) +
                     (0.1875 * f2 - 0.09375 * f3) * c4 - (0.5 * f - 0.5 * f2 - 0.078125 * f3) * c2;
    const double h = earth_radii_per_metre * height;
    const double rho_cos = (c + h) * std::cos(latitude);
    const double rho_sin = (s + h) * std::sin(latitude);

    const double theta = compute_greenwich_sidereal_time(jd) + longitude;
    const double radius = std::sin(parallax);
    out->x = -radius * (rho_cos * std::cos(theta));
    out->y = -radius * (rho_cos * std::sin(theta));
    out->z = -radius * rho_sin;
}

sun_choice sun_choice_by_switches() {
    return {switch_on(switch_block.simple_calculation), switch_on(switch_block.correct_parallax)};
}

vector3 compute_site_sun(double jd, sun_choice choice, double longitude, double latitude,
                         double height, double* distance) {
    vector3 sun{};
    sun_ecliptic ecliptic{};
    if (choice.simple) {
        compute_sun_simple(jd, &sun, &ecliptic);
    } else {
        compute_sun_position(jd, &sun, &ecliptic);
    }
    double r = ecliptic.distance;
    if (choice.parallax) {
        vector3 offset{};
        compute_observer_offset(longitude, latitude, height, jd, &offset);
        sun.x += offset.x;
        sun.y += offset.y;
        sun.z += offset.z;
        r = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    }
    if (distance != nullptr) *distance = r;
    return sun;
}

void compute_altitude_azimuth(double jd, double longitude, double latitude, double ra, double dec,
                              double* azimuth, double* altitude) {
    const double hour_angle = compute_greenwich_sidereal_time(jd) - ra + longitude;
    const double ch = std::cos(hour_angle);
    const double cd = std::cos(dec);
    const double sd = std::sin(dec);
    const double sp = std::sin(latitude);
    const double cp = std::cos(latitude);
    const vector3 v{ch * cd * sp - sd * cp, std::sin(hour_angle) * cd, ch * cd * cp + sd * sp};

    double a = 0.0;
    double h = 0.0;
    double distance = 0.0;
    rectangular_to_spherical(v, &a, &h, &distance);
    if (a <= 0.0) a += two_pi;
    *azimuth = a;
    *altitude = h;
}

}  // namespace zor
