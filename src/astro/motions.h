// Motions and variations: the object's geocentric position recomputed with
// one thing changed (T one day later, M one degree larger, the date one hour
// or one day later), and how its place in the sky moves in consequence.
//
// Every routine takes a private copy of the element and the orbit's Gauss
// vectors (which depend on neither T nor M), the reference R.A. and Decl. of
// the caller's row, and the observer's place (radians east positive, radians,
// metres). The new position is computed with compute_geocentric_position and
// brought into the frame of the reference position before the two are
// subtracted, so the result never mixes two equinoxes.
#pragma once

#include <cstdint>

#include "astro/angles.h"
#include "astro/orbit.h"
#include "elements/orbit_element.h"

namespace zor {

// Result codes of the four motion routines.
enum : int16_t {
    MOTION_OK = 0,
    // The change has no meaning for this orbit (the M variation of an orbit
    // with n = 0: e of 1 or more). out1 and out2 are set to 0.0; the caller
    // shows the cell blank.
    MOTION_NOT_APPLICABLE = 1,
};

// The frames a reference position can be referred to. All are mean equator
// and equinox; a change between them is a precession only, with no FK4/FK5
// conversion. The row takes its B1950 or J2000 reference through that
// conversion, so the difference of the two forms (up to about 2 arcseconds
// on the sky for B1950 elements, 1 for J2000) stays in a variation, below or
// at the last digit it is printed to (0.01 minute of time, 0.1 arcminute).
enum : int16_t {
    MOTION_FRAME_B1950 = 0,    // mean equinox of B1950.0 (JD 2433282.423)
    MOTION_FRAME_J2000 = 1,    // mean equinox of J2000.0 (JD 2451545.0)
    MOTION_FRAME_OF_DATE = 2,  // mean equinox of the row's date
};

// The frame of the ephemeris row's reference position, from the position
// columns: the date column when out_of_date is on, else J2000 when out_j2000
// is on, else B1950 (the row computes its B1950 position even with the
// column off).
int16_t select_row_frame();

// The frame of the element equinox (switch element_equinox): MOTION_FRAME_B1950
// or MOTION_FRAME_J2000.
int16_t element_frame();

// R.A. and Decl. of v, a vector in the frame of the element equinox, referred
// to `frame`; jd (TT) is the date of MOTION_FRAME_OF_DATE and is not read for
// the other two. Where the frame is the element frame, the angles are those of
// rectangular_to_radec(v) exactly. ra in (-pi, pi], not wrapped.
void radec_in_frame(vector3 v, int16_t frame, double jd, double* ra, double* dec);

// The same in the row's frame (select_row_frame): the conversion the row
// applies to its next-step position before measuring the daily motion and
// the motion and position angle columns from the reference position. jd is
// the row's own date (the point's jd), for the next-step position too, so
// that in the date frame both are referred to the same equinox.
void radec_in_row_frame(vector3 v, double jd, double* ra, double* dec);

// Variation of the position for the perihelion time T one day later, at the
// same date.
//   jd: date of the row, JD on TT; element: copy whose T is moved; gauss: the
//   orbit's P and Q; ra, dec: the row's reference position (radians, in the
//   frame select_row_frame names; for the date frame referred to the mean
//   equinox of jd); longitude, latitude, height: the observer.
//   Sun: simple when simple_calculation is on, else standard; the observer's
//   parallax when correct_parallax is on.
//   out1: R.A. change, radians, wrapped into [-pi, pi]; out2: Decl. change.
//   site_sun: null, or the Sun at jd as compute_site_sun gives it for
//   sun_choice_by_switches() at this site (the ephemeris point holds it for
//   its own date): it then stands for the routine's own Sun, the same vector,
//   which saves a second computation of it.
// Returns MOTION_OK.
int16_t compute_variation_t_plus_one_day(double jd, orbit_element element, gauss_vectors gauss,
                                         double ra, double dec, double longitude,
                                         double latitude, double height, double* out1,
                                         double* out2, const vector3* site_sun = nullptr);

// Variation of the position for the mean anomaly M one degree larger, T
// recomputed as epoch - M / n, at the same date. Arguments, Sun, parallax,
// outputs and site_sun as for compute_variation_t_plus_one_day.
// Returns MOTION_NOT_APPLICABLE, with out1 = out2 = 0.0, when the element's
// mean motion n is not positive (e of 1 or more: no mean anomaly), else
// MOTION_OK.
int16_t compute_variation_m_plus_one_degree(double jd, orbit_element element,
                                            gauss_vectors gauss, double ra, double dec,
                                            double longitude, double latitude, double height,
                                            double* out1, double* out2,
                                            const vector3* site_sun = nullptr);

// Motion over one hour, for the motion and Metcalf columns.
//   ra, dec: the row's position referred to the mean equinox of jd; the
//   position at jd + 1/24 day is referred to that same equinox.
//   Sun and parallax as for the variations.
//   out1: the separation of the two positions / 60, radians per minute of
//   time; out2: position angle of the motion, north through east, in
//   (-pi, pi], not wrapped.
//   site_sun: null, or the Sun at jd + days_per_hour as compute_site_sun
//   gives it for sun_choice_by_switches() at this site (an ephemeris point
//   of exactly that date holds it), standing for the routine's own Sun.
// Returns MOTION_OK.
int16_t compute_hourly_motion(double jd, orbit_element element, gauss_vectors gauss, double ra,
                              double dec, double longitude, double latitude, double height,
                              double* out1, double* out2, const vector3* site_sun = nullptr);

// Motion over one day, for the rates of the identification scan: always the
// standard Sun and always the observer's parallax, whatever the switches.
//   ra, dec: the object's position at jd in the frame of the element equinox,
//   as the scan takes it; the position at jd + 1 day is taken in that frame.
//   out1: R.A. change over the day, radians, wrapped into [-pi, pi];
//   out2: Decl. change.
// Returns MOTION_OK.
int16_t compute_daily_motion(double jd, orbit_element element, gauss_vectors gauss, double ra,
                             double dec, double longitude, double latitude, double height,
                             double* out1, double* out2);

}  // namespace zor
