// The observing site: the offset that moves positions from the Earth's centre
// to the observer (parallax), and altitude and azimuth. Sidereal time comes
// from compute_greenwich_sidereal_time with the JD on TT plus the east
// longitude. No atmospheric refraction.
#pragma once

#include "astro/angles.h"

namespace zor {

// Equatorial horizontal parallax of the Sun (radians) and flattening of the
// Earth, by element equinox.
inline constexpr double solar_parallax_b1950 = 4.263451511677259e-05;    // 8.794"
inline constexpr double solar_parallax_j2000 = 4.263523264102063e-05;    // 8.794148"
inline constexpr double earth_flattening_b1950 = 0.003352891869237217;   // 1/298.25
inline constexpr double earth_flattening_j2000 = 0.0033528131778969143;  // 1/298.257
// Height above the ellipsoid in equatorial radii per metre.
inline constexpr double earth_radii_per_metre = 1.568e-07;

// Minus the observer's geocentric position, AU, in the frame of the equator
// and equinox of date; added without rotation to vectors of the element
// equinox frame.
//   longitude: radians, east positive; latitude: radians, geodetic;
//   height: metres above the ellipsoid; jd: Julian date, TT.
// The constants follow the switch element_equinox. The series in f of the
// geocentric radius agree with the closed forms to about 1e-10.
void compute_observer_offset(double longitude, double latitude, double height, double jd,
                             vector3* out);

// Which Sun a computation takes: the simple or the standard theory, and
// whether it is seen from the site (the parallax) or from the Earth's centre.
struct sun_choice {
    bool simple;
    bool parallax;
};

// The choice of the switches simple_calculation and correct_parallax.
sun_choice sun_choice_by_switches();

// The Sun at jd (TT) as choice takes it: the geocentric vector of
// compute_sun_simple or compute_sun_position (AU, element equinox frame), with
// the parallax moved by compute_observer_offset to the site at longitude,
// latitude, height (as there). distance, when not null: the theory's R, or
// with the parallax the length of the moved vector.
vector3 compute_site_sun(double jd, sun_choice choice, double longitude, double latitude,
                         double height, double* distance);

// Azimuth (from the south through the west, in (0, 2 pi]) and altitude (in
// [-pi/2, pi/2]) of a position ra, dec (radians) at jd (TT) seen from
// longitude (east positive) and latitude (radians).
void compute_altitude_azimuth(double jd, double longitude, double latitude, double ra, double dec,
                              double* azimuth, double* altitude);

}  // namespace zor
