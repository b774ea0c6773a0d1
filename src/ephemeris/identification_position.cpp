// Light-time positions of library objects for the identification scan.
#include "ephemeris/identification_position.h"

#include <cmath>

#include "astro/constants.h"
#include "astro/observer.h"
#include "astro/sun.h"

namespace zor {

namespace {

// Below this angle a change of E moves its sine and cosine by the series of
// rotate_by (to h^7), whose first dropped terms, h^8 / 8! and h^9 / 9!, stay
// under 1e-18: far below the rounding of the sine and cosine themselves.
constexpr double rotation_series_limit = 2e-2;

// Error of a root, in radians of E, small enough to take the root as
// settled without the Newton step that would show it (E itself is held to
// about 1e-16 times its size).
constexpr double settled_step_error = 6e-19;

// The sine s and cosine c of an angle turned into those of the angle + h,
// |h| <= rotation_series_limit, by the series of sin h and cos h.
void rotate_by(double h, double* s, double* c) {
    const double h2 = h * h;
    const double cos_h = 1.0 - h2 * (0.5 - h2 * (1.0 / 24.0 - h2 * (1.0 / 720.0)));
    const double sin_h =
        h * (1.0 - h2 * (1.0 / 6.0 - h2 * (1.0 / 120.0 - h2 * (1.0 / 5040.0))));
    const double sine = *s * cos_h + *c * sin_h;
    const double cosine = *c * cos_h - *s * sin_h;
    *s = sine;
    *c = cosine;
}

// The sine and cosine of big_e, turned from those of the angle big_e - h.
void follow_angle(double big_e, double h, double* s, double* c) {
    if (std::fabs(h) <= rotation_series_limit) {
        rotate_by(h, s, c);
    } else {
        *s = std::sin(big_e);
        *c = std::cos(big_e);
    }
}

// The root of E - e sin E = m by Newton steps from big_e, whose sine and
// cosine are s and c, until a step is no larger than kepler_tolerance (the
// test of solve_kepler_elliptic). The sine and cosine follow each step, by
// the series for the small steps near the root. Returns false when the steps
// do not settle within kepler_newton_pass_limit; the caller then falls back
// to solve_kepler_elliptic.
bool settle_kepler(double e, double m, double* big_e, double* s, double* c) {
    for (int passes = 0; passes < kepler_newton_pass_limit; ++passes) {
        const double step = (*big_e - e * *s - m) / (1.0 - e * *c);
        *big_e -= step;
        follow_angle(*big_e, -step, s, c);
        if (!(std::fabs(step) > kepler_tolerance)) return true;
    }
    return false;
}

// The elliptic orbit's state carried from one light-time pass to the next:
// the last root of Kepler's equation with its sine and cosine.
struct kepler_memory {
    bool valid;
    double m;
    double big_e;
    double sin_e;
    double cos_e;
};

// Keeps the root for the next pass and gives the orbital-plane position.
void finish_elliptic_pass(const orbit_element& element, double m, double big_e, double s,
                          double c, kepler_memory* memory, double* xi, double* eta, double* r) {
    const double e = element.eccentricity;
    const double a = element.semi_major_axis;
    *memory = {true, m, big_e, s, c};
    *xi = (c - e) * a;
    *eta = std::sqrt(1.0 - e * e) * s * a;
    *r = (1.0 - e * c) * a;
}

// One elliptic pass: xi, eta, r at dt days from perihelion. The first pass
// starts from E = M + atan(x), x = e sin M / (1 - e cos M), whose sine and
// cosine follow from those of M without another call; later passes start
// from the last root moved by dM / (1 - e cos E).
void elliptic_pass(const orbit_element& element, double dt, kepler_memory* memory, double* xi,
                   double* eta, double* r) {
    const double e = element.eccentricity;
    const double m = element.mean_motion * dt;
    double big_e = 0.0;
    double s = 0.0;
    double c = 0.0;
    if (memory->valid) {
        s = memory->sin_e;
        c = memory->cos_e;
        const double slope = 1.0 - e * c;
        const double residual = memory->big_e - e * s - m;
        double h = -residual / slope;
        if (std::fabs(h) <= rotation_series_limit &&
            e * std::fabs(h * h * h) <= settled_step_error * slope) {
            // One Halley step lands on the root: its error, e h^3 / (6 (1 - e
            // cos E)), is below a unit in the last place of E.
            h = -residual / (slope + 0.5 * e * s * h);
            big_e = memory->big_e + h;
            rotate_by(h, &s, &c);
            finish_elliptic_pass(element, m, big_e, s, c, memory, xi, eta, r);
            return;
        }
        big_e = memory->big_e + h;
        follow_angle(big_e, h, &s, &c);
    } else {
        const double sin_m = std::sin(m);
        const double cos_m = std::cos(m);
        const double x = e * sin_m / (1.0 - e * cos_m);
        const double secant = std::sqrt(1.0 + x * x);
        big_e = m + std::atan(x);
        s = (sin_m + x * cos_m) / secant;
        c = (cos_m - x * sin_m) / secant;
    }
    if (!settle_kepler(e, m, &big_e, &s, &c)) {
        solve_kepler_elliptic(element, dt, xi, eta, r);
        memory->valid = false;
        return;
    }
    finish_elliptic_pass(element, m, big_e, s, c, memory, xi, eta, r);
}

}  // namespace

void prepare_identification_sky(double jd, double longitude, double latitude, double height,
                                double centre_ra, double centre_dec, double radius,
                                identification_sky* out) {
    out->jd = jd;
    sun_ecliptic ecliptic{};
    compute_sun_position(jd, &out->sun, &ecliptic);
    vector3 offset{};
    compute_observer_offset(longitude, latitude, height, jd, &offset);
    out->sun.x += offset.x;
    out->sun.y += offset.y;
    out->sun.z += offset.z;
    out->sun_distance =
        std::sqrt(out->sun.x * out->sun.x + out->sun.y * out->sun.y + out->sun.z * out->sun.z);
    out->centre_ra = centre_ra;
    out->centre_dec = centre_dec;
    out->radius = radius;
    out->centre = {std::cos(centre_dec) * std::cos(centre_ra),
                   std::cos(centre_dec) * std::sin(centre_ra), std::sin(centre_dec)};
    widen_reject_margin(out, identification_reject_margin);
}

void widen_reject_margin(identification_sky* sky, double margin) {
    const double widened = sky->radius + margin;
    // A NaN radius also rejects nothing: the exact test then decides.
    sky->rejects_nothing = !(widened < pi);
    sky->chord_limit = sky->rejects_nothing ? 2.0 : 2.0 * std::sin(0.5 * widened);
}

void compute_identification_position(const identification_sky& sky, const orbit_element& element,
                                     gauss_vectors gauss, vector3* object, double* delta,
                                     double* r) {
    const bool near_parabolic = element.eccentricity > near_parabolic_eccentricity;
    kepler_memory memory{};
    double distance = first_delta_guess_au;
    double previous = 0.0;
    double xi = 0.0;
    double eta = 0.0;
    double radius = 0.0;
    vector3 position{};
    int passes = 0;
    // The loop of solve_light_time: the same test, bound and first guess.
    do {
        previous = distance;
        const double dt = sky.jd - light_time_per_au_days * distance - element.perihelion_time;
        if (near_parabolic) {
            solve_near_parabolic(element, dt, &xi, &eta, &radius);
        } else {
            elliptic_pass(element, dt, &memory, &xi, &eta, &radius);
        }
        orbit_plane_to_geocentric(gauss, xi, eta, sky.sun, &position);
        distance = std::sqrt(position.x * position.x + position.y * position.y +
                             position.z * position.z);
        ++passes;
    } while (std::fabs(distance - previous) > light_time_tolerance &&
             passes < light_time_pass_limit);
    *object = position;
    *delta = distance;
    *r = radius;
}

bool first_pass_rules_out(const identification_sky& sky, const orbit_element& element,
                          gauss_vectors gauss) {
    const double e = element.eccentricity;
    const double a = element.semi_major_axis;
    if (sky.rejects_nothing || e > near_parabolic_eccentricity || !(a > 0.0)) return false;
    // The first pass of the loop: the light time of the first guess.
    kepler_memory memory{};
    double xi = 0.0;
    double eta = 0.0;
    double r = 0.0;
    const double dt = sky.jd - light_time_per_au_days * first_delta_guess_au - element.perihelion_time;
    elliptic_pass(element, dt, &memory, &xi, &eta, &r);
    vector3 position{};
    orbit_plane_to_geocentric(gauss, xi, eta, sky.sun, &position);
    const double delta =
        std::sqrt(position.x * position.x + position.y * position.y + position.z * position.z);
    // The converged light time differs from the guessed one by about
    // |delta - 1.5| light days per AU; in that time the object moves at its
    // speed (vis-viva) while the Sun vector stays. Twice that bounds the
    // displacement, and the displacement over the distance bounds the
    // angle (which in turn bounds the chord between the two directions).
    const double speed = k_gauss * std::sqrt(std::fmax(2.0 / r - 1.0 / a, 0.0));
    const double shift =
        2.0 * speed * light_time_per_au_days * (std::fabs(delta - first_delta_guess_au) + 1.0);
    if (!(delta > 4.0 * shift) || !(shift < 0.1)) return false;
    const double angle_bound = shift / (delta - shift);
    const double dx = position.x / delta - sky.centre.x;
    const double dy = position.y / delta - sky.centre.y;
    const double dz = position.z / delta - sky.centre.z;
    const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A chord shortens by at most the chord between the two directions.
    return chord - angle_bound > sky.chord_limit;
}

bool may_lie_within_radius(const identification_sky& sky, vector3 object, double delta) {
    if (sky.rejects_nothing || !(delta > 0.0)) return true;
    const double dx = object.x / delta - sky.centre.x;
    const double dy = object.y / delta - sky.centre.y;
    const double dz = object.z / delta - sky.centre.z;
    // A NaN chord compares false and so is kept for the exact test.
    return !(dx * dx + dy * dy + dz * dz > sky.chord_limit * sky.chord_limit);
}

}  // namespace zor
