// Small spherical geometry: spherical angles of a vector, separation and
// position angle, sexagesimal parts, and angle wrapping.
#include "astro/angles.h"

#include <cmath>

#include "astro/constants.h"

namespace zor {

namespace {

constexpr double hours_per_degree = 0.06666666666666667;  // 1/15
constexpr double one_sixtieth = 0.016666666666666666;

// Truncation toward zero into a 16-bit integer. A value outside the 16-bit
// range (or NaN) gives -32768, the integer-indefinite value the x87 stores for
// such a conversion, instead of an undefined conversion.
int16_t truncate_to_int16(double value) {
    if (!(value > -32769.0 && value < 32768.0)) {
        return INT16_MIN;
    }
    return static_cast<int16_t>(value);
}

// Splits a non-negative value into whole units, whole sixtieths and the
// remaining 3600ths with their fraction, never carried.
void split_sexagesimal(double value, int16_t* whole, int16_t* minutes, double* seconds) {
    double whole_part = 0.0;
    double fraction = std::modf(value, &whole_part);
    *whole = truncate_to_int16(whole_part);
    double m = fraction * 60.0;
    double minute_part = 0.0;
    fraction = std::modf(m, &minute_part);
    *minutes = truncate_to_int16(minute_part);
    *seconds = fraction * 60.0;
}

}  // namespace

// Spherical angles of v: longitude = atan2(y, x) in (-pi, pi], latitude in
// [-pi/2, pi/2], distance = |v| (same unit as v).
void rectangular_to_spherical(vector3 v, double* longitude, double* latitude, double* distance) {
    rectangular_to_radec(v, longitude, latitude);
    *distance = vector_length(v);
}

// Right ascension atan2(y, x) in (-pi, pi] and declination of an equatorial v.
void rectangular_to_radec(vector3 v, double* ra, double* dec) {
    *ra = std::atan2(v.y, v.x);
    *dec = std::atan2(v.z, std::hypot(v.x, v.y));
}

double vector_length(vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Point 2 (ra2, dec2) seen from point 1 (ra1, dec1), radians: the separation
// in [0, pi] and the position angle, north through east, in (-pi, pi].
// atan2 of both sides keeps full accuracy for small and for near-antipodal
// separations.
void compute_separation_and_pa(double ra1, double dec1, double ra2, double dec2,
                               double* separation, double* position_angle) {
    double da = ra2 - ra1;
    double a = std::sin(dec2) * std::cos(dec1) - std::cos(da) * std::sin(dec1) * std::cos(dec2);
    double b = std::sin(da) * std::cos(dec2);
    double c = std::cos(da) * std::cos(dec2) * std::cos(dec1) + std::sin(dec2) * std::sin(dec1);
    *position_angle = std::atan2(b, a);
    *separation = std::atan2(std::hypot(a, b), c);
}

// The absolute value of angle (radians) in hours, minutes and seconds of
// time; the seconds keep their fraction and are never carried into the
// minute. Returns -1 for a negative angle, else +1.
int16_t radians_to_hms(double angle, int16_t* hours, int16_t* minutes, double* seconds) {
    int16_t sign = angle < 0.0 ? -1 : 1;
    double h = sign * angle * degrees_per_radian * hours_per_degree;
    split_sexagesimal(h, hours, minutes, seconds);
    return sign;
}

// Hours, minutes and seconds of time to radians. The parts are simply added:
// (-1, 30, 0) is -0.5 h.
double hms_to_radians(int16_t hours, int16_t minutes, double seconds) {
    return ((seconds * one_sixtieth + minutes) * one_sixtieth + hours) * degrees_per_hour *
           radians_per_degree;
}

// The absolute value of angle (radians) in degrees, arcminutes and
// arcseconds, never carried. Returns -1 for a negative angle, else +1.
int16_t radians_to_dms(double angle, int16_t* degrees, int16_t* arcminutes, double* arcseconds) {
    int16_t sign = angle < 0.0 ? -1 : 1;
    double g = sign * angle * degrees_per_radian;
    split_sexagesimal(g, degrees, arcminutes, arcseconds);
    return sign;
}

// Degrees, arcminutes and arcseconds to radians. The sign is that of the
// degrees alone; minutes and seconds are added with their own signs, so with
// 0 degrees the result is positive.
double dms_to_radians(int16_t degrees, int16_t arcminutes, double arcseconds) {
    double sign = 1.0;
    double whole = degrees;
    if (degrees < 0) {
        sign = -1.0;
        whole = -whole;
    }
    return sign * ((arcseconds * one_sixtieth + arcminutes) * one_sixtieth + whole) *
           radians_per_degree;
}

// Into [-pi, pi]: an angle above pi comes to (-pi, pi], one below -pi to
// [-pi, pi); pi and -pi come back unchanged. This is the result of stepping
// by 2 pi, taken in one exact fmod step: the remainder is exact, and the
// final shift by 2 pi is exact as well (its operands lie within a factor of
// two), so wherever stepping would be exact (below about ten turns) the
// results are the same to the bit, and beyond it the remainder carries no
// accumulated rounding. A non-finite angle is returned as it is.
double wrap_plus_minus_pi(double angle) {
    if (!std::isfinite(angle)) {
        return angle;
    }
    if (angle > pi) {
        double r = std::fmod(angle, two_pi);  // [0, 2 pi)
        if (r > pi) {
            r -= two_pi;
        }
        return r;
    }
    if (angle < -pi) {
        double r = std::fmod(angle, two_pi);  // (-2 pi, -0]
        if (r < -pi) {
            r += two_pi;
        }
        return r + 0.0;  // a whole number of turns gives +0, as a step of +2 pi does
    }
    return angle;
}

// Into [0, 2 pi]: a positive angle comes to (0, 2 pi], a negative one to
// [0, 2 pi); 0 and 2 pi come back unchanged. Same fmod form as above: a
// positive whole number of turns gives 2 pi, a negative one +0. A non-finite
// angle is returned as it is.
double wrap_two_pi(double angle) {
    if (!std::isfinite(angle)) {
        return angle;
    }
    if (angle > two_pi) {
        double r = std::fmod(angle, two_pi);  // [0, 2 pi)
        return r == 0.0 ? two_pi : r;
    }
    if (angle < 0.0) {
        double r = std::fmod(angle, two_pi);  // (-2 pi, -0]
        if (r < 0.0) {
            r += two_pi;
        }
        return r + 0.0;
    }
    return angle;
}

}  // namespace zor
