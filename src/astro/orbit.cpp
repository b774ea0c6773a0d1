// Orbit position: Gauss vectors, the light-time loop, and the three Kepler
// solvers (elliptic, near-parabolic after Gauss, hyperbolic).
#include "astro/orbit.h"

#include <cmath>

#include "astro/frames.h"
#include "shell/settings.h"

namespace zor {

namespace {

// Below this A the near-parabolic series of a hyperbola lose accuracy (relative
// error of r about 1e-10 at A = -0.1, growing fast beyond).
constexpr double hyperbolic_series_limit = -0.1;

constexpr double sqrt_three = 1.7320508075688772;

}  // namespace

double solver_tolerance() {
    return switch_on(switch_block.simple_calculation) ? kepler_tolerance_simple : kepler_tolerance;
}

void compute_gauss_vectors(const orbit_element& element, gauss_vectors* out) {
    const double sw = std::sin(element.arg_perihelion);
    const double cw = std::cos(element.arg_perihelion);
    const double sn = std::sin(element.node);
    const double cn = std::cos(element.node);
    const double si = std::sin(element.inclination);
    const double ci = std::cos(element.inclination);

    const double px = cw * cn - sw * sn * ci;
    const double qx = -(sw * cn + cw * sn * ci);
    const double py0 = sw * cn * ci + cw * sn;
    const double qy0 = cw * cn * ci - sw * sn;
    const double pz0 = sw * si;
    const double qz0 = cw * si;

    const bool j2000 = elements_are_j2000();
    const double se = j2000 ? sin_obliquity_j2000 : sin_obliquity_b1950;
    const double ce = j2000 ? cos_obliquity_j2000 : cos_obliquity_b1950;

    out->px = px;
    out->py = ce * py0 - se * pz0;
    out->pz = se * py0 + ce * pz0;
    out->qx = qx;
    out->qy = ce * qy0 - se * qz0;
    out->qz = se * qy0 + ce * qz0;
}

void orbit_plane_to_geocentric(gauss_vectors pq, double xi, double eta, vector3 sun, vector3* out) {
    out->x = pq.px * xi + pq.qx * eta + sun.x;
    out->y = pq.py * xi + pq.qy * eta + sun.y;
    out->z = pq.pz * xi + pq.qz * eta + sun.z;
}

void solve_light_time(double jd, const orbit_element& element, gauss_vectors pq, vector3 sun,
                      double tolerance, vector3* object, double* ra, double* dec, double* delta,
                      double* r) {
    double distance = first_delta_guess_au;
    double previous = 0.0;
    double xi = 0.0;
    double eta = 0.0;
    double radius = 0.0;
    vector3 position{};
    int passes = 0;
    // Each pass shrinks the error by the radial speed over the speed of light;
    // the pass limit only matters for input no valid orbit gives. A NaN ends
    // the loop at once, as its comparison fails. A pass needs only the
    // distance; the angles are those of the last position.
    do {
        previous = distance;
        const double dt = jd - light_time_per_au_days * distance - element.perihelion_time;
        if (element.eccentricity > near_parabolic_eccentricity) {
            solve_near_parabolic(element, dt, &xi, &eta, &radius);
        } else {
            solve_kepler_elliptic(element, dt, &xi, &eta, &radius);
        }
        orbit_plane_to_geocentric(pq, xi, eta, sun, &position);
        distance = vector_length(position);
        ++passes;
    } while (std::fabs(distance - previous) > tolerance && passes < light_time_pass_limit);

    *object = position;
    rectangular_to_radec(position, ra, dec);
    *delta = distance;
    *r = radius;
}

void compute_geocentric_position(double jd, const orbit_element& element, gauss_vectors pq,
                                 vector3 sun, vector3* object, double* ra, double* dec,
                                 double* delta, double* r) {
    solve_light_time(jd, element, pq, sun, light_time_tolerance, object, ra, dec, delta, r);
}

double solve_kepler_elliptic(const orbit_element& element, double dt, double* xi, double* eta,
                             double* r) {
    const double e = element.eccentricity;
    const double a = element.semi_major_axis;
    const double m = element.mean_motion * dt;
    const double tolerance = solver_tolerance();

    double big_e = m + std::sin(std::atan(e * std::sin(m) / (1.0 - e * std::cos(m))));
    double previous = 0.0;
    int passes = 0;
    // Newton first; should it not settle in kepler_newton_pass_limit steps, the
    // fixed-point form, which converges for every e below 1.
    do {
        previous = big_e;
        if (passes < kepler_newton_pass_limit) {
            big_e =
                previous - (previous - e * std::sin(previous) - m) / (1.0 - e * std::cos(previous));
        } else {
            big_e = e * std::sin(previous) + m;
        }
        ++passes;
    } while (std::fabs(big_e - previous) > tolerance && passes < kepler_pass_limit);

    *xi = (std::cos(big_e) - e) * a;
    *eta = std::sqrt(1.0 - e * e) * std::sin(big_e) * a;
    *r = (1.0 - e * std::cos(big_e)) * a;
    return big_e;
}

double solve_barker(double w) {
    const double tolerance = solver_tolerance();
    // Both starts lie beyond the root, away from 0, where Newton on the
    // convex cubic falls to the root without overshooting: w itself while
    // |w| <= sqrt(3), the cube root of 3 w above (from w a large |w|, as a
    // perihelion distance near 1e-15 AU gives, shrinks by only a third a pass
    // and reached the pass bound far from the root).
    double s = std::fabs(w) <= sqrt_three ? w : std::cbrt(3.0 * w);
    double previous = 0.0;
    int passes = 0;
    while (std::fabs(previous - s) > tolerance && passes < barker_pass_limit) {
        previous = s;
        s = (0.6666666666666666 * s * s * s + w) / (s * s + 1.0);
        ++passes;
    }
    return s;
}

double solve_kepler_hyperbolic(const orbit_element& element, double dt, double* xi, double* eta,
                               double* r) {
    const double e = element.eccentricity;
    const double q = element.perihelion_distance;
    const double minus_a = q / (e - 1.0);
    const double m = k_gauss * dt / (std::sqrt(minus_a) * minus_a);
    const double tolerance = solver_tolerance();

    // Solved for |M|, then given the sign back. asinh(|M| / (e - 1)) lies at
    // or above the root, and Newton on this increasing convex function then
    // falls to the root without overshooting it.
    const double abs_m = std::fabs(m);
    double h = std::asinh(abs_m / (e - 1.0));
    for (int passes = 0; passes < hyperbolic_pass_limit; ++passes) {
        const double step = (e * std::sinh(h) - h - abs_m) / (e * std::cosh(h) - 1.0);
        h -= step;
        if (!(std::fabs(step) > tolerance) || std::fabs(step) <= 1e-15 * std::fabs(h)) break;
    }
    if (m < 0.0) h = -h;

    const double ch = std::cosh(h);
    *xi = minus_a * (e - ch);
    *eta = minus_a * std::sqrt(e * e - 1.0) * std::sinh(h);
    *r = minus_a * (e * ch - 1.0);
    return h;
}

double solve_near_parabolic(const orbit_element& element, double dt, double* xi, double* eta,
                            double* r) {
    const double e = element.eccentricity;
    const double q = element.perihelion_distance;
    const double tolerance = solver_tolerance();

    const double w =
        std::sqrt(0.1 * (1.0 + 9.0 * e)) / (std::sqrt(2.0) * (std::sqrt(q) * q)) * dt * k_gauss;
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
    double a4 = 0.0;
    double a5 = 0.0;
    double a6 = 0.0;
    double a7 = 0.0;
    double s = 0.0;
    double previous = 0.0;
    int passes = 0;
    do {
        previous = a1;
        const double b = 1.0 - 0.017142857 * a2 - 0.003809524 * a3 - 0.001104267 * a4 -
                         0.000367358 * a5 - 0.000131675 * a6 - 0.000049577 * a7;
        s = solve_barker(b * w);
        a1 = 5.0 * (1.0 - e) / (1.0 + 9.0 * e) * s * s;
        a2 = a1 * a1;
        a3 = a2 * a1;
        a4 = a3 * a1;
        a5 = a4 * a1;
        a6 = a5 * a1;
        a7 = a6 * a1;
        if (0.00036155 * a7 > 0.00000001) {
            solve_kepler_elliptic(element, dt, xi, eta, r);
            return 0.0;
        }
        // Far from perihelion on a hyperbola the series no longer hold (and
        // the passes diverge); the hyperbolic equation holds everywhere.
        if (e > 1.0 && !(a1 >= hyperbolic_series_limit)) {
            const double h = solve_kepler_hyperbolic(element, dt, xi, eta, r);
            return std::tanh(0.5 * h) * std::sqrt((e + 1.0) / (e - 1.0));
        }
        ++passes;
    } while (std::fabs(a1 - previous) > tolerance && passes < near_parabolic_pass_limit);

    const double d = 1.0 - a1 + 0.2 * a2 + 0.00571429 * a3 + 0.00495238 * a4 + 0.00132888 * a5 +
                     0.00048295 * a6 + 0.00017652 * a7;
    const double c = 1.0 + 0.4 * a1 + 0.21714286 * a2 + 0.12495238 * a3 + 0.07339814 * a4 +
                     0.0435161 * a5 + 0.02592289 * a6 + 0.01548368 * a7;
    const double tau = std::sqrt(5.0 * (1.0 + e) / (1.0 + 9.0 * e)) * c * s;
    *xi = q * d * (1.0 - tau * tau);
    *eta = 2.0 * q * d * tau;
    *r = q * d * (1.0 + tau * tau);
    return tau;
}

}  // namespace zor
