// Small spherical geometry: the rectangular vector, spherical angles, separation
// and position angle, sexagesimal splitting and joining, and angle wrapping.
// All angles are radians; no routine wraps its result unless it says so.
#pragma once

#include <cstdint>

namespace zor {

// Rectangular coordinates in AU (or a unit vector), in the caller's frame: as a
// rule the equatorial frame of the element equinox, x toward the equinox.
struct vector3 {
    double x;
    double y;
    double z;
};

// v -> longitude atan2(y, x) in (-pi, pi], latitude in [-pi/2, pi/2], length.
// The angles are those of rectangular_to_radec and the length that of
// vector_length, to the last bit.
void rectangular_to_spherical(vector3 v, double* longitude, double* latitude, double* distance);

// v -> right ascension atan2(y, x) in (-pi, pi] and declination.
void rectangular_to_radec(vector3 v, double* ra, double* dec);

// The length of v, sqrt(x^2 + y^2 + z^2).
double vector_length(vector3 v);

// Separation (in [0, pi]) and position angle (north through east, in (-pi, pi],
// not wrapped) of point 2 seen from point 1; all radians.
void compute_separation_and_pa(double ra1, double dec1, double ra2, double dec2,
                               double* separation, double* position_angle);

// |angle| in hours, minutes and seconds (seconds unrounded); returns the sign, +1 or -1.
int16_t radians_to_hms(double angle, int16_t* hours, int16_t* minutes, double* seconds);

// Hours, minutes and seconds simply added, times 15 degrees; no sign handling.
double hms_to_radians(int16_t hours, int16_t minutes, double seconds);

// |angle| in degrees, arcminutes and arcseconds (never carried); returns the sign.
int16_t radians_to_dms(double angle, int16_t* degrees, int16_t* arcminutes, double* arcseconds);

// The sign comes from the degrees alone; minutes and seconds add with their own signs.
double dms_to_radians(int16_t degrees, int16_t arcminutes, double arcseconds);

// Into [-pi, pi]; pi and -pi come back unchanged. A non-finite angle is returned as it is.
double wrap_plus_minus_pi(double angle);

// Into [0, 2 pi]; 0 and 2 pi come back unchanged. A non-finite angle is returned as it is.
double wrap_two_pi(double angle);

}  // namespace zor
