// Cost of an ephemeris of 10,000 rows with every column on, written to a
// file: the whole road (points, rows, file), and its three parts apart:
// computing the points, formatting the rows (screen output to a sink), and
// formatting with the file copy (the writing is the difference).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "astro/constants.h"
#include "bench_orbits.h"
#include "astro/orbit.h"
#include "elements/orbit_element.h"
#include "ephemeris/ephemeris_point.h"
#include "ephemeris/ephemeris_row.h"
#include "ephemeris/report_stream.h"
#include "screen/char_output.h"
#include "shell/settings.h"

namespace {

using namespace zor;

constexpr int row_count = 10000;
constexpr double start_jd = 2461376.5;
constexpr double step_days = 0.1;
constexpr double minutes_per_day = 1440.0;

int discard_char(int c) { return c; }

// A comet seen from Tokyo, J2000 elements; every column on, or the default
// columns only.
gauss_vectors set_up(bool every_column = true, double step = step_days) {
    switch_block = default_switch_block();
    environment_block = default_environment_block();
    switch_block_t& s = switch_block;
    if (every_column)
        for (int16_t* on : {&s.out_b1950, &s.out_j2000, &s.out_of_date, &s.out_delta, &s.out_radius,
                        &s.out_daily_motion, &s.out_variation, &s.out_m1, &s.out_m2,
                        &s.out_motion_pa, &s.out_elongation, &s.out_phase, &s.out_tail,
                        &s.out_alt_az, &s.out_moon_age, &s.out_moon_light, &s.out_metcalf,
                        &s.out_sun_b_l, &s.out_earth_tail_angle, &s.date_jd, &s.date_mjd,
                        &s.date_year_in_line, &s.date_day, &s.date_weekday, &s.date_time_in_line,
                        &s.correct_parallax})
        *on = 1;
    s.element_equinox = 1;
    environment_block.longitude = 139.7 * radians_per_degree;
    environment_block.latitude = 35.7 * radians_per_degree;
    environment_block.height = 40.0;
    environment_block.range_step = step;
    environment_block.metcalf_parameter = 1.0;
    environment_block.metcalf_scale = 1.0;
    orbit_element e = bench::near_parabolic_comet(start_jd + 200.0);
    apply_comet_defaults(e);
    element_buffer = e;
    char_output_routine = discard_char;
    if (point_cache == nullptr) allocate_point_cache();
    clear_point_cache();
    gauss_vectors gauss{};
    compute_gauss_vectors(element_buffer, &gauss);
    return gauss;
}

// The points of the run as the calculation takes them: the row's and the
// next step's, through the point cache; past the cache's rows the row's
// point is the next-step point of the row before.
void fetch_points(int i, double jd, gauss_vectors gauss, computed_point* point,
                  computed_point* next) {
    *point = i > 0 && i >= point_cache_count ? *next : fetch_ephemeris_point(i, jd, gauss);
    *next = fetch_ephemeris_point(i + 1, jd + environment_block.range_step, gauss);
}

// The report file, in the build tree.
std::string bench_file() { return std::string(ZOR_BENCH_BINARY_DIR) + "/report_bench.zor"; }

report_output* open_file() {
    report_output* out = nullptr;
    open_report_output(REPORT_DEVICE_FILE, bench_file(), REPORT_FILE_REPLACE, &out);
    return out;
}

// Arguments: every column (1) or the default columns (0); the step in
// minutes (144: 0.1 day; 60: an hourly ephemeris).
void BM_ephemeris_rows_to_file(benchmark::State& state) {
    const double step = static_cast<double>(state.range(1)) / minutes_per_day;
    const gauss_vectors gauss = set_up(state.range(0) != 0, step);
    for (auto _ : state) {
        clear_point_cache();
        report_output* out = open_file();
        double jd = start_jd;
        // Outside the loop: past the cache's rows a row's point is the
        // previous row's next point.
        computed_point point{}, next{};
        for (int i = 0; i < row_count; ++i, jd += step) {
            fetch_points(i, jd, gauss, &point, &next);
            if (point.jd != jd) {
                state.SkipWithError("a row's point is not of the row's date");
                break;
            }
            print_ephemeris_row(i, point, next, gauss, out);
        }
        close_report_output(out);
    }
    std::remove(bench_file().c_str());
}
BENCHMARK(BM_ephemeris_rows_to_file)
    ->ArgNames({"every_column", "step_minutes"})
    ->Args({1, 144})
    ->Args({0, 144})
    ->Args({1, 60})
    ->Unit(benchmark::kMillisecond);

void BM_ephemeris_points(benchmark::State& state) {
    const gauss_vectors gauss = set_up();
    for (auto _ : state) {
        clear_point_cache();
        double jd = start_jd;
        computed_point point{}, next{};
        for (int i = 0; i < row_count; ++i, jd += step_days) {
            fetch_points(i, jd, gauss, &point, &next);
            benchmark::DoNotOptimize(point);
            benchmark::DoNotOptimize(next);
        }
    }
}
BENCHMARK(BM_ephemeris_points)->Unit(benchmark::kMillisecond);

// Rows from points computed beforehand; with_file adds the file copy.
void BM_ephemeris_row_formatting(benchmark::State& state) {
    const gauss_vectors gauss = set_up();
    const bool with_file = state.range(0) != 0;
    std::vector<computed_point> points(row_count + 1);
    for (int i = 0; i <= row_count; ++i)
        points[static_cast<std::size_t>(i)] = compute_ephemeris_point(start_jd + i * step_days, gauss);
    for (auto _ : state) {
        report_output* out = with_file ? open_file() : console_stream;
        for (int i = 0; i < row_count; ++i)
            print_ephemeris_row(i, points[static_cast<std::size_t>(i)],
                                points[static_cast<std::size_t>(i) + 1], gauss, out);
        close_report_output(out);
    }
    std::remove(bench_file().c_str());
}
BENCHMARK(BM_ephemeris_row_formatting)->ArgName("file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
