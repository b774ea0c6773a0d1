// Cost of one library object's light-time position in the identification
// scan: the cold-started loop of compute_geocentric_position (Arg 0) against
// the scan's own (Arg 1), over a spread of main-belt orbits, Gauss vectors
// included as the scan computes them per record.
#include <benchmark/benchmark.h>

#include <vector>

#include "astro/constants.h"
#include "astro/orbit.h"
#include "elements/orbit_element.h"
#include "ephemeris/identification_position.h"
#include "shell/settings.h"

namespace {

using namespace zor;

constexpr double bench_jd = 2461376.0;

std::vector<orbit_element> main_belt(int count) {
    std::vector<orbit_element> orbits;
    orbits.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        orbit_element p = make_empty_element();
        p.epoch = 2461000.5;
        p.semi_major_axis = 2.1 + 1.2 * ((k * 37) % 101) / 100.0;
        p.eccentricity = 0.02 + 0.3 * ((k * 53) % 97) / 96.0;
        p.mean_anomaly = ((k * 7919) % 360) * radians_per_degree;
        p.arg_perihelion = ((k * 131) % 360) * radians_per_degree;
        p.node = ((k * 17) % 360) * radians_per_degree;
        p.inclination = ((k * 29) % 30) * radians_per_degree;
        derive_minor_planet_elements(p);
        orbits.push_back(p);
    }
    return orbits;
}

void BM_identification_position(benchmark::State& state) {
    switch_block = default_switch_block();
    switch_block.element_equinox = 1;
    const bool fast = state.range(0) != 0;
    const std::vector<orbit_element> orbits = main_belt(4096);
    identification_sky sky{};
    prepare_identification_sky(bench_jd, 2.4, 0.6, 40.0, 1.0, 0.2, radians_per_degree, &sky);
    std::size_t k = 0;
    for (auto _ : state) {
        const orbit_element& p = orbits[k];
        k = (k + 1) % orbits.size();
        gauss_vectors gauss{};
        compute_gauss_vectors(p, &gauss);
        vector3 object{};
        double delta = 0.0, r = 0.0;
        if (fast) {
            compute_identification_position(sky, p, gauss, &object, &delta, &r);
            benchmark::DoNotOptimize(may_lie_within_radius(sky, object, delta));
        } else {
            double ra = 0.0, dec = 0.0;
            compute_geocentric_position(bench_jd, p, gauss, sky.sun, &object, &ra, &dec, &delta,
                                        &r);
        }
        benchmark::DoNotOptimize(object);
        benchmark::DoNotOptimize(delta);
    }
}
BENCHMARK(BM_identification_position)->ArgNames({"scan_kernel"})->Arg(0)->Arg(1);

// The Gauss vectors alone, the part of the per-record cost both share.
void BM_gauss_vectors(benchmark::State& state) {
    const std::vector<orbit_element> orbits = main_belt(4096);
    std::size_t k = 0;
    for (auto _ : state) {
        gauss_vectors gauss{};
        compute_gauss_vectors(orbits[k], &gauss);
        k = (k + 1) % orbits.size();
        benchmark::DoNotOptimize(gauss);
    }
}
BENCHMARK(BM_gauss_vectors);

}  // namespace
