// Astronomical and mathematical constants shared by the computation modules.
// Units are part of every name; a module's own series coefficients stay in its
// own table.
#pragma once

#include <numbers>

namespace zor {

inline constexpr double pi = 3.141592653589793;
inline constexpr double two_pi = 6.283185307179586;
inline constexpr double half_pi = 1.5707963267948966;
inline constexpr double degrees_per_radian = 57.29577951308232;
inline constexpr double radians_per_degree = 0.017453292519943295;
inline constexpr double degrees_per_hour = 15.0;
inline constexpr double arcseconds_per_degree = 3600.0;
inline constexpr double degrees_per_arcsecond = 0.0002777777777777778;
inline constexpr double days_per_hour = 0.041666666666666664;  // 1/24

// Fixed sine and cosine of the obliquity of the ecliptic at B1950.0 and at
// J2000.0: the turn of the orbit's P and Q to the equator, and the simple Sun.
inline constexpr double sin_obliquity_b1950 = 0.39788118;
inline constexpr double cos_obliquity_b1950 = 0.91743695;
inline constexpr double sin_obliquity_j2000 = 0.39777715;
inline constexpr double cos_obliquity_j2000 = 0.91748206;

// The settings defaults and the element relations sit below this layer and
// use std::numbers::pi and pi / 180 directly: they must be these doubles.
static_assert(pi == std::numbers::pi && two_pi == 2.0 * std::numbers::pi &&
              half_pi == std::numbers::pi / 2.0);
static_assert(radians_per_degree == std::numbers::pi / 180.0);

// Epochs, Julian dates.
inline constexpr double jd_b1950 = 2433282.423;  // B1950.0
inline constexpr double jd_j2000 = 2451545.0;    // J2000.0
inline constexpr double jd_1900_jan_0_5 = 2415020.0;
// First Gregorian day, 1582 October 15, 0 h.
inline constexpr double jd_gregorian_reform = 2299160.5;

// Centuries: Julian (36525 days) and tropical (36524.2194 days) per day.
inline constexpr double julian_centuries_per_day = 2.7378507871321012e-05;
inline constexpr double tropical_centuries_per_day = 2.7379093008076718e-05;

// Gaussian gravitational constant, radians per day at 1 AU.
inline constexpr double k_gauss = 0.01720209895;
// Light time for 1 AU, days.
inline constexpr double light_time_per_au_days = 0.005775518308;

}  // namespace zor
