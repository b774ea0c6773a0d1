// Cost of one ephemeris point and of one light-time position with the
// standard Sun, for an elliptic minor planet and a near-parabolic comet.
#include <benchmark/benchmark.h>

#include "astro/constants.h"
#include "bench_orbits.h"
#include "astro/orbit.h"
#include "astro/sun.h"
#include "elements/orbit_element.h"
#include "ephemeris/ephemeris_point.h"
#include "shell/settings.h"

namespace {

using namespace zor;

constexpr double bench_jd = 2461376.0;  // 2026 Dec 1, 12 h TT

orbit_element minor_planet() { return bench::ceres_like_orbit(); }
orbit_element comet() { return bench::near_parabolic_comet(bench_jd - 60.0); }

orbit_element element_of(int which) {
    return which == 0 ? minor_planet() : comet();
}

void set_up_switches(bool optimum_time, bool parallax) {
    switch_block = default_switch_block();
    environment_block = default_environment_block();
    switch_block.element_equinox = 1;
    switch_block.simple_calculation = 0;
    switch_block.optimum_time_auto = optimum_time ? 1 : 0;
    switch_block.correct_parallax = parallax ? 1 : 0;
    environment_block.longitude = 139.7 * radians_per_degree;
    environment_block.latitude = 35.7 * radians_per_degree;
    environment_block.height = 40.0;
}

// Arguments: object (0 minor planet, 1 comet), optimum time, parallax.
void BM_compute_ephemeris_point(benchmark::State& state) {
    set_up_switches(state.range(1) != 0, state.range(2) != 0);
    element_buffer = element_of(static_cast<int>(state.range(0)));
    gauss_vectors gauss{};
    compute_gauss_vectors(element_buffer, &gauss);
    double jd = bench_jd;
    for (auto _ : state) {
        benchmark::DoNotOptimize(compute_ephemeris_point(jd, gauss));
        jd += 0.1;  // a new date each time, as a run takes them
    }
}
BENCHMARK(BM_compute_ephemeris_point)
    ->ArgNames({"comet", "optimum", "parallax"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1});

// The standard Sun and one light-time position from it (Arg 1), or the
// position alone from a Sun taken once (Arg 0), as the identification scan
// does per record.
void BM_light_time_position_standard_sun(benchmark::State& state) {
    set_up_switches(false, false);
    const orbit_element element = element_of(static_cast<int>(state.range(0)));
    const bool with_sun = state.range(1) != 0;
    gauss_vectors gauss{};
    compute_gauss_vectors(element, &gauss);
    vector3 sun{};
    sun_ecliptic ecliptic{};
    compute_sun_position(bench_jd, &sun, &ecliptic);
    double jd = bench_jd;
    for (auto _ : state) {
        if (with_sun) compute_sun_position(jd, &sun, &ecliptic);
        vector3 object{};
        double ra, dec, delta, r;
        compute_geocentric_position(jd, element, gauss, sun, &object, &ra, &dec, &delta, &r);
        benchmark::DoNotOptimize(object);
        benchmark::DoNotOptimize(delta);
        jd += 0.1;
    }
}
BENCHMARK(BM_light_time_position_standard_sun)
    ->ArgNames({"comet", "with_sun"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0});

}  // namespace
