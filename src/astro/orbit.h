// Orbit position: the orbit's orientation vectors P and Q, Kepler's equation
// for elliptic, near-parabolic and hyperbolic motion, and the light-time
// corrected geocentric position. Distances in AU, times in days (JD on TT),
// angles in radians; every vector is in the equatorial frame of the element
// equinox (switch element_equinox). Two-body motion only: no planetary
// perturbation, nutation or aberration.
#pragma once

#include "astro/angles.h"
#include "astro/constants.h"
#include "elements/orbit_element.h"

namespace zor {

// P, the unit vector from the Sun toward perihelion, and Q, the unit vector
// 90 degrees ahead of it in the direction of motion; equatorial frame of the
// element equinox.
struct gauss_vectors {
    double px;
    double py;
    double pz;
    double qx;
    double qy;
    double qz;
};

// First guess of the geocentric distance in the light-time loop, AU.
inline constexpr double first_delta_guess_au = 1.5;
// Above this eccentricity the near-parabolic method is used.
inline constexpr double near_parabolic_eccentricity = 0.95;
// Solver tolerances: standard, and with the simple calculation switched on.
inline constexpr double kepler_tolerance = 1e-9;
inline constexpr double kepler_tolerance_simple = 1e-6;
// The light-time loop always ends at this tolerance, in AU of delta.
inline constexpr double light_time_tolerance = 1e-9;

// Upper bounds on the passes of each loop. Valid orbits end long before them;
// a bound reached gives the values of the last pass (see each routine).
inline constexpr int light_time_pass_limit = 100;
inline constexpr int kepler_newton_pass_limit = 100;  // then fixed-point passes
inline constexpr int kepler_pass_limit = 1000;        // Newton and fixed-point together
inline constexpr int barker_pass_limit = 100;
inline constexpr int near_parabolic_pass_limit = 200;
inline constexpr int hyperbolic_pass_limit = 100;

// The tolerance the three solvers use now: kepler_tolerance_simple when the
// switch simple_calculation is on, else kepler_tolerance.
double solver_tolerance();

// P and Q of an orbit, from arg_perihelion, node and inclination (ecliptic of
// the element equinox), turned to the equator with the fixed obliquity of the
// element equinox: sin/cos 0.39788118/0.91743695 for B1950 elements,
// 0.39777715/0.91748206 for J2000.
void compute_gauss_vectors(const orbit_element& element, gauss_vectors* out);

// out = P xi + Q eta + sun, component by component; xi and eta in AU in the
// orbital plane (xi toward perihelion). With the geocentric Sun vector this is
// the geocentric vector of the object.
void orbit_plane_to_geocentric(gauss_vectors pq, double xi, double eta, vector3 sun, vector3* out);

// The light-time loop behind compute_geocentric_position, with the caller's
// tolerance: repeats while delta changes by more than tolerance (AU), at most
// light_time_pass_limit passes. The ephemeris point uses it with 1e-8 AU.
void solve_light_time(double jd, const orbit_element& element, gauss_vectors pq, vector3 sun,
                      double tolerance, vector3* object, double* ra, double* dec, double* delta,
                      double* r);

// Light-time corrected position of the object at jd (TT).
//   element, pq: the orbit and its compute_gauss_vectors result;
//   sun: geocentric vector of the Sun at jd (or seen from the observer), AU.
// Out: object, the vector from the Earth (or observer) to the object at the
// time the light left it; ra in (-pi, pi], not wrapped; dec; delta, the length
// of object; r, the heliocentric distance, AU. The loop starts from delta =
// 1.5 AU and repeats while delta changes by more than 1e-9 AU, at most
// light_time_pass_limit passes; e above 0.95 goes to solve_near_parabolic,
// else (0.95 included) to solve_kepler_elliptic. With sun = (0, 0, 0) the
// result is heliocentric and delta equals r.
void compute_geocentric_position(double jd, const orbit_element& element, gauss_vectors pq,
                                 vector3 sun, vector3* object, double* ra, double* dec,
                                 double* delta, double* r);

// Kepler's equation E - e sin E = M for an ellipse, M = n dt (not reduced).
//   dt: days from perihelion. Reads mean_motion, eccentricity, semi_major_axis.
// Out: xi, eta (orbital plane, AU) and r (AU). Returns E, radians.
// Starts from E = M + sin(atan(e sin M / (1 - e cos M))), takes Newton steps
// (at most kepler_newton_pass_limit), then fixed-point steps E = e sin E + M,
// until E changes by no more than solver_tolerance(); at most
// kepler_pass_limit passes in all, after which the last E stands.
double solve_kepler_elliptic(const orbit_element& element, double dt, double* xi, double* eta,
                             double* r);

// Barker's equation: the root s of s + s^3 / 3 = w by Newton steps from s = w
// (from the cube root of 3 w when |w| > sqrt(3), so that any w converges in
// a few steps), until s changes by no more than solver_tolerance() (at most
// barker_pass_limit steps). |w| within the tolerance returns w unchanged.
double solve_barker(double w);

// Near-parabolic method of Gauss, for e above 0.95 including parabolas and
// hyperbolas. dt: days from perihelion; reads eccentricity and
// perihelion_distance (and, when it hands over, the elliptic fields).
// Out: xi, eta, r (AU). Returns tau, the tangent of half the true anomaly.
// For e below 1, where A rises above 0.2233 the series stops being accurate
// and the case goes to solve_kepler_elliptic: the return is then 0.0. For e
// above 1, where A falls below -0.1 the series loses accuracy (off by tens of
// percent from A = -1.5, NaN below -3), and the hyperbolic Kepler equation
// e sinh H - H = M is solved by Newton instead (solve_kepler_hyperbolic);
// tau is then tanh(H/2) sqrt((e + 1) / (e - 1)).
double solve_near_parabolic(const orbit_element& element, double dt, double* xi, double* eta,
                            double* r);

// Hyperbolic Kepler equation e sinh H - H = M, M = k dt / (-a)^1.5 with
// a = q / (1 - e) (the stored semi_major_axis is not read). Newton on |M|
// from H = asinh(|M| / (e - 1)), which lies at or above the root, so the steps
// fall to it without overshooting; the sign of M is given back at the end.
// Ends when H changes by no more than solver_tolerance() or
// relatively by 1e-15, at most hyperbolic_pass_limit steps.
// Out: xi = q (e - cosh H) / (e - 1), eta = q sqrt(e^2 - 1) sinh H / (e - 1),
// r = q (e cosh H - 1) / (e - 1), AU. Returns H. e must be above 1.
double solve_kepler_hyperbolic(const orbit_element& element, double dt, double* xi, double* eta,
                               double* r);

}  // namespace zor
