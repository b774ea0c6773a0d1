// The orbits that the astronomy and ephemeris tests and the benchmarks run
// on, defined once.
#pragma once

#include "astro/constants.h"
#include "elements/orbit_element.h"

namespace zor::test {

// A main-belt minor planet (a Ceres-like orbit), epoch 2026 Nov 21.0 TT.
inline orbit_element ceres_like_orbit() {
    orbit_element e = make_empty_element();
    e.epoch = 2461365.5;
    e.mean_anomaly = 231.5 * radians_per_degree;
    e.arg_perihelion = 73.3 * radians_per_degree;
    e.node = 80.2 * radians_per_degree;
    e.inclination = 10.6 * radians_per_degree;
    e.semi_major_axis = 2.766;
    e.eccentricity = 0.0797;
    derive_minor_planet_elements(e);
    return e;
}

// A near-parabolic comet (q = 0.9 AU, e = 0.995) with its perihelion at
// perihelion_time (JD, TT).
inline orbit_element near_parabolic_comet(double perihelion_time) {
    orbit_element e = make_empty_element();
    e.perihelion_time = perihelion_time;
    e.perihelion_distance = 0.9;
    e.eccentricity = 0.995;
    e.arg_perihelion = 150.0 * radians_per_degree;
    e.node = 40.0 * radians_per_degree;
    e.inclination = 70.0 * radians_per_degree;
    derive_comet_elements(e);
    return e;
}

}  // namespace zor::test
