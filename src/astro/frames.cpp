// Reference frames: mean obliquity, ecliptic <-> equatorial rotation of date,
// precession between mean equinoxes, and the FK4 <-> FK5 conversions.
#include "astro/frames.h"

#include <array>
#include <cmath>

#include "astro/constants.h"
#include "shell/settings.h"

namespace zor {

namespace {

using matrix3 = std::array<std::array<double, 3>, 3>;

// The E-terms of aberration, in units of 0.000001 radian.
constexpr double e_term_x = -1.62557;
constexpr double e_term_y = -0.31919;
constexpr double e_term_z = -0.13843;
constexpr double e_term_unit = 0.000001;

// B1950.0 (FK4) -> J2000.0 (FK5), position part of the conversion of
// Standish (1982) / Aoki et al. (1983), applied after the E-terms are removed.
constexpr matrix3 fk4_to_fk5_matrix = {{
    {0.9999256782, -0.011182061, -0.0048579477},
    {0.0111820609, 0.9999374784, -0.0000271765},
    {0.0048579479, -0.0000271474, 0.9999881997},
}};

// J2000.0 (FK5) -> B1950.0 (FK4), applied before the E-terms are added.
constexpr matrix3 fk5_to_fk4_matrix = {{
    {0.9999256795, 0.0111814828, 0.0048590039},
    {-0.0111814828, 0.9999374849, -0.0000271771},
    {-0.004859004, -0.0000271557, 0.9999881946},
}};

// The FK5 -> FK4 iteration ends when the length changes by no more than this.
constexpr double fk5_to_fk4_length_tolerance = 0.00001;
// A unit input needs one pass; the bound only guards against a vector that
// cannot be normalised.
constexpr int fk5_to_fk4_max_passes = 8;

vector3 multiply(const matrix3& m, vector3 v) {
    return {
        m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
        m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
        m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z,
    };
}

double length_of(vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

vector3 scaled(vector3 v, double factor) {
    return {v.x * factor, v.y * factor, v.z * factor};
}

vector3 divided(vector3 v, double divisor) {
    return {v.x / divisor, v.y / divisor, v.z / divisor};
}

// Precession angles zeta, z and theta in arcseconds.
struct precession_angles {
    double zeta;
    double z;
    double theta;
};

// Newcomb, for B1950 elements: T0 and t in tropical centuries of
// 36524.2194 days, T0 from B1950.0.
precession_angles newcomb_angles(double jd_from, double jd_to) {
    double t0 = (jd_from - jd_b1950) * tropical_centuries_per_day;
    double t = (jd_to - jd_from) * tropical_centuries_per_day;
    double t2 = t * t;
    double t3 = t2 * t;
    precession_angles a;
    a.zeta = (2304.25 + 1.396 * t0) * t + 0.302 * t2 + 0.018 * t3;
    a.z = a.zeta + 0.791 * t2 + 0.001 * t3;
    a.theta = (2004.682 - 0.853 * t0) * t - 0.426 * t2 - 0.042 * t3;
    return a;
}

// IAU 1976 (Lieske et al. 1977), for J2000 elements: Julian centuries, T0
// from J2000.0.
precession_angles iau1976_angles(double jd_from, double jd_to) {
    double t0 = (jd_from - jd_j2000) * julian_centuries_per_day;
    double t = (jd_to - jd_from) * julian_centuries_per_day;
    double t02 = t0 * t0;
    double t2 = t * t;
    double t3 = t2 * t;
    precession_angles a;
    a.zeta = (2306.2181 + 1.39656 * t0 - 0.000139 * t02) * t + (0.30188 - 0.000344 * t0) * t2 +
             0.017998 * t3;
    a.z = a.zeta + (0.7928 + 0.00041 * t0) * t2 + 0.000205 * t3;
    a.theta = (2004.3109 - 0.8533 * t0 - 0.000217 * t02) * t - (0.42665 + 0.000217 * t0) * t2 -
              0.041833 * t3;
    return a;
}

}  // namespace

bool elements_are_j2000() { return switch_on(switch_block.element_equinox); }

// Mean obliquity of the ecliptic of jd (TT), radians. B1950 elements:
// Newcomb's expression, T in Julian centuries from 1900 January 0.5;
// J2000 elements: the IAU 1976 expression, T from J2000.0.
double compute_mean_obliquity(double jd) {
    double degrees = 0.0;
    if (elements_are_j2000()) {
        double t = (jd - jd_j2000) * julian_centuries_per_day;
        degrees = 23.439291 - 0.0130042 * t - 0.000000164 * t * t + 0.000000503 * t * t * t;
    } else {
        double t = (jd - jd_1900_jan_0_5) * julian_centuries_per_day;
        degrees = 23.452294 - 0.0130125 * t - 0.00000164 * t * t + 0.000000503 * t * t * t;
    }
    return degrees * radians_per_degree;
}

// Ecliptic of date -> equatorial of date: rotation about x by the mean
// obliquity of jd.
void ecliptic_to_equatorial(double jd, vector3 v, vector3* out) {
    double e = compute_mean_obliquity(jd);
    double c = std::cos(e);
    double s = std::sin(e);
    *out = {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}

// Equatorial of date -> ecliptic of date.
void equatorial_to_ecliptic(double jd, vector3 v, vector3* out) {
    double e = compute_mean_obliquity(jd);
    double c = std::cos(e);
    double s = std::sin(e);
    *out = {v.x, c * v.y + s * v.z, c * v.z - s * v.y};
}

// Precession of v from the mean equinox of jd_from to that of jd_to. The
// element equinox alone chooses the angles (Newcomb or IAU 1976), whatever
// the two dates are.
void precess_vector(double jd_from, double jd_to, vector3 v, vector3* out) {
    precession_angles a =
        elements_are_j2000() ? iau1976_angles(jd_from, jd_to) : newcomb_angles(jd_from, jd_to);
    // Arcseconds to degrees, then degrees to radians: two products, in this
    // order, not one combined factor.
    double zeta = a.zeta * degrees_per_arcsecond * radians_per_degree;
    double z = a.z * degrees_per_arcsecond * radians_per_degree;
    double theta = a.theta * degrees_per_arcsecond * radians_per_degree;
    double cos_zeta = std::cos(zeta);
    double sin_zeta = std::sin(zeta);
    double cos_z = std::cos(z);
    double sin_z = std::sin(z);
    double cos_theta = std::cos(theta);
    double sin_theta = std::sin(theta);

    vector3 r;
    r.x = (cos_zeta * cos_z * cos_theta - sin_zeta * sin_z) * v.x -
          (sin_zeta * cos_z * cos_theta + cos_zeta * sin_z) * v.y - cos_z * sin_theta * v.z;
    r.y = (cos_zeta * sin_z * cos_theta + sin_zeta * cos_z) * v.x +
          (cos_zeta * cos_z - sin_zeta * sin_z * cos_theta) * v.y - sin_z * sin_theta * v.z;
    r.z = cos_zeta * sin_theta * v.x - sin_zeta * sin_theta * v.y + cos_theta * v.z;
    *out = r;
}

// B1950 (FK4) -> J2000 (FK5). The E-terms are a correction of direction, so
// they are removed from the unit vector of v (u - A + (A.u) u) and the
// rotated result is given the length of v: a geocentric vector in AU gets the
// same correction of direction as a unit vector. The zero vector stays zero.
vector3 convert_fk4_to_fk5(vector3 v, vector3* out) {
    double length = length_of(v);
    if (length == 0.0) {
        *out = {0.0, 0.0, 0.0};
        return *out;
    }
    vector3 u = divided(v, length);
    double k = e_term_x * u.x + e_term_y * u.y + e_term_z * u.z;
    vector3 u1;
    u1.x = u.x + (k * u.x - e_term_x) * e_term_unit;
    u1.y = u.y + (k * u.y - e_term_y) * e_term_unit;
    u1.z = u.z + (k * u.z - e_term_z) * e_term_unit;
    *out = scaled(multiply(fk4_to_fk5_matrix, u1), length);
    return *out;
}

// J2000 (FK5) -> B1950 (FK4), a unit vector. The direction of v is taken
// first, rotated, and the E-terms are added (u + A - (A.u) u) in passes
// until the length settles; for the unit vector the first pass ends it, so
// the E-terms enter once whatever the length of v. The zero vector stays
// zero.
vector3 convert_fk5_to_fk4(vector3 v, vector3* out) {
    double input_length = length_of(v);
    if (input_length == 0.0) {
        *out = {0.0, 0.0, 0.0};
        return *out;
    }
    vector3 w = multiply(fk5_to_fk4_matrix, divided(v, input_length));
    double r = length_of(w);
    for (int pass = 0; pass < fk5_to_fk4_max_passes; ++pass) {
        vector3 u = divided(w, r);
        double k = e_term_x * u.x + e_term_y * u.y + e_term_z * u.z;
        w.x = u.x + (e_term_x - k * u.x) * e_term_unit;
        w.y = u.y + (e_term_y - k * u.y) * e_term_unit;
        w.z = u.z + (e_term_z - k * u.z) * e_term_unit;
        double previous = r;
        r = length_of(w);
        if (!(std::fabs(r - previous) > fk5_to_fk4_length_tolerance)) {
            break;
        }
    }
    *out = divided(w, r);
    return *out;
}

}  // namespace zor
