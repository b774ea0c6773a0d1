// Reference frames: mean obliquity, ecliptic <-> equatorial of date, precession
// between mean equinoxes, FK4 <-> FK5. The element equinox (switch
// element_equinox) chooses Newcomb's or the IAU 1976 expressions. No nutation,
// no aberration beyond the E-terms of the FK4/FK5 conversions.
#pragma once

#include "astro/angles.h"

namespace zor {

// True when the switch element_equinox selects J2000 (FK5) elements, false for
// B1950 (FK4): the one test of the element equinox for every module. Read as
// a truth value (switch_on): any stored value but 0 counts as J2000.
bool elements_are_j2000();

// Mean obliquity of the ecliptic of jd (TT), radians. Reads the switch
// element_equinox (elements_are_j2000) behind the caller's back: Newcomb's
// expression for B1950 elements, the IAU 1976 one for J2000 elements.
double compute_mean_obliquity(double jd);

// Ecliptic of date -> equatorial of date, with compute_mean_obliquity (so
// the switch element_equinox chooses the expression).
void ecliptic_to_equatorial(double jd, vector3 v, vector3* out);

// Equatorial of date -> ecliptic of date, likewise.
void equatorial_to_ecliptic(double jd, vector3 v, vector3* out);

// Precession of v from the mean equinox of jd_from to that of jd_to. Reads
// the switch element_equinox: Newcomb's angles for B1950 elements, the IAU
// 1976 ones for J2000 elements.
void precess_vector(double jd_from, double jd_to, vector3 v, vector3* out);

// B1950 (FK4) -> J2000 (FK5): E-terms removed from the direction, then rotated;
// the result keeps the input's length. Written to out and returned.
vector3 convert_fk4_to_fk5(vector3 v, vector3* out);

// J2000 (FK5) -> B1950 (FK4): rotated, E-terms added; always a unit vector.
// Written to out and returned.
vector3 convert_fk5_to_fk4(vector3 v, vector3* out);

}  // namespace zor
