// The current element, its state, and the element relations.
#include "elements/orbit_element.h"

#include <cmath>
#include <numbers>

namespace zor {

namespace {

constexpr orbit_element empty_element() {
    orbit_element element{};
    element.epoch = empty_element_jd;
    element.perihelion_time = empty_element_jd;
    return element;
}

}  // namespace

// Constant-initialised, so readers in other static initialisers see the
// empty element already.
constinit orbit_element element_buffer = empty_element();
constinit element_extra element_extra_buffer{};
constinit int16_t element_state = ELEMENT_EMPTY;

orbit_element make_empty_element() { return empty_element(); }

element_extra make_empty_extra() { return element_extra{}; }

double semi_major_axis_from_perihelion(double q, double e) {
    const double divisor = 1.0 - e;
    if (divisor == 0.0) return 0.0;
    return q / divisor;
}

double period_from_semi_major_axis(double a) {
    if (!(a > 0.0)) return 0.0;
    return a * std::sqrt(a);
}

double mean_motion_from_period(double period) {
    if (!(period > 0.0)) return 0.0;
    const double degrees_per_day = k_gauss_degrees_per_day / period;
    return degrees_per_day * (std::numbers::pi / 180.0);
}

double perihelion_distance_from_semi_major_axis(double a, double e) { return (1.0 - e) * a; }

double perihelion_time_from_epoch(double epoch, double mean_anomaly, double mean_motion) {
    if (mean_motion == 0.0) return epoch;
    return epoch - mean_anomaly / mean_motion;
}

void derive_comet_elements(orbit_element& element) {
    const double e = element.eccentricity;
    element.mean_anomaly = 0.0;
    element.semi_major_axis = 0.0;
    element.period = 0.0;
    element.mean_motion = 0.0;
    if (e == 1.0) return;
    element.semi_major_axis = semi_major_axis_from_perihelion(element.perihelion_distance, e);
    if (e > 1.0) return;
    element.period = period_from_semi_major_axis(element.semi_major_axis);
    element.mean_motion = mean_motion_from_period(element.period);
}

void apply_comet_defaults(orbit_element& element) {
    if (element.h1 == 0.0) {
        element.h1 = 10.0;
        element.k1 = 10.0;
        element.h2 = 15.0;
        element.k2 = 5.0;
    }
    element.tail_length = comet_tail_length_au;
}

void derive_minor_planet_elements(orbit_element& element) {
    const double period = period_from_semi_major_axis(element.semi_major_axis);
    if (element.mean_motion == 0.0) element.mean_motion = mean_motion_from_period(period);
    element.period = period;
    element.perihelion_time =
        perihelion_time_from_epoch(element.epoch, element.mean_anomaly, element.mean_motion);
    element.perihelion_distance =
        perihelion_distance_from_semi_major_axis(element.semi_major_axis, element.eccentricity);
}

}  // namespace zor
