// The per-record computation of the identification scan: the sky of the
// scan (date, Sun seen from the observer, centre and radius, all fixed for
// the whole scan and so computed once), the light-time position of one
// library object, and a cheap test that rejects objects plainly outside the
// search radius before any spherical angle is taken.
//
// The position is that of compute_geocentric_position (light time to 1e-9 AU
// of delta, Kepler's equation to kepler_tolerance) computed faster: the
// light-time loop takes only the distance on each pass, and from the second
// pass on Kepler's equation starts from the previous pass's root moved by
// the change of the mean anomaly; the sine and cosine of E follow small
// changes by their series, so that a record costs two sine-cosine pairs of
// Kepler's equation in all.
// Converged roots agree with the cold-started ones to rounding (about 1e-15
// relative in the vector).
#pragma once

#include "astro/angles.h"
#include "astro/orbit.h"
#include "elements/orbit_element.h"

namespace zor {

// Everything of one scan that does not depend on the object.
struct identification_sky {
    double jd;             // the identification date, JD on TT
    vector3 sun;           // geocentric Sun at jd (standard series) plus the
                           // observer offset: every object is seen from the site
    double sun_distance;   // |sun|, AU: R of the phase angle
    double centre_ra;      // radians, frame of the element equinox
    double centre_dec;
    double radius;         // search radius, radians
    vector3 centre;        // unit vector of the centre
    double chord_limit;    // chord length of radius + reject_margin
    bool rejects_nothing;  // radius + reject_margin reaches pi: every direction may pass
};

// Angle by which may_lie_within_radius widens the radius: far above the
// rounding of a unit vector (1e-16), so no object that the exact separation
// would keep is ever rejected.
inline constexpr double identification_reject_margin = 1e-7;

// The margin for positions from an estimated orbit (each element within a
// few units in its last place): a million times the error that can give.
inline constexpr double identification_estimate_margin = 1e-5;

// Widens the reject margin of sky to margin (radians).
void widen_reject_margin(identification_sky* sky, double margin);

// The sky of a scan at jd (TT): the standard Sun (whatever simple_calculation
// says) shifted by compute_observer_offset(longitude, latitude, height, jd)
// (whatever correct_parallax says); the centre (radians, element-equinox
// frame) and the search radius (radians).
void prepare_identification_sky(double jd, double longitude, double latitude, double height,
                                double centre_ra, double centre_dec, double radius,
                                identification_sky* out);

// Light-time corrected position of element at sky.jd seen from the
// observer, from its Gauss vectors: object (AU, element-equinox frame),
// delta = |object| and r, the heliocentric distance, as
// compute_geocentric_position gives them with the standard solver tolerance.
// e above near_parabolic_eccentricity goes to solve_near_parabolic as there.
void compute_identification_position(const identification_sky& sky, const orbit_element& element,
                                     gauss_vectors gauss, vector3* object, double* delta,
                                     double* r);

// True when the first light-time pass alone shows that element lies
// farther than radius plus the sky's margin from the centre: the direction
// of that pass, less a bound on how far the converged direction can lie
// from it (the object's vis-viva speed over the light time still to be
// corrected, doubled), is still outside. Only for elliptic orbits up to
// near_parabolic_eccentricity, and not where the bound is no longer small
// against the distance; false otherwise (the full loop must decide).
bool first_pass_rules_out(const identification_sky& sky, const orbit_element& element,
                          gauss_vectors gauss);

// False only when the direction of object (length delta) lies farther than
// radius plus the sky's margin (identification_reject_margin unless
// widened) from the centre, measured by the
// chord between unit vectors (accurate at every angle, small ones included).
// True means the exact separation test must decide.
bool may_lie_within_radius(const identification_sky& sky, vector3 object, double delta);

}  // namespace zor
