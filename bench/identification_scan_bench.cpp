// The identification scan over a large minor-planet library (162-byte
// layout A records; tools/build-identification-library.py makes 1.4 million
// of them in the build tree), with the screen output going to /dev/null and
// no key ever waiting. Each benchmark is one whole pass over the file:
//   read:        the records read in order (read_element_record);
//   parse:       read and parsed by the scan's reader;
//   parse_position: read and parsed as far as the scan parses a record far
//                from the centre (the estimate of the orbit);
//   parse_ref:   read and parsed by the element-file reader;
//   scan:        the whole scan as the menu runs it (ESC poll before each
//                record, positions, the three tests, the list), on one
//                core (workers:0) and with worker threads on the others
//                (workers:-1, as the program runs by default);
//   escape:      how soon the scan answers ESC: a key typed at a time into
//                the scan (5 to 40 ms), to the scan's return; the time shown
//                is the mean answer, max_ms the slowest, missed the passes
//                that ended before the key came;
//   reference_positions: the yardstick in the same conditions: the
//                light-time position of every record the usual way
//                (compute_geocentric_position), without reading or parsing;
//   verify:      once: the scan's reader against the element-file reader,
//                bit for bit, the scan's position against
//                compute_geocentric_position, and the position from the
//                estimated orbit against the exact one, over every record.
// The library is ZOR_IDENT_LIBRARY, else identification/library.dat in the
// build tree.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/orbit.h"
#include "elements/element_file.h"
#include "elements/orbit_element.h"
#include "ephemeris/identification_ahead.h"
#include "ephemeris/identification_position.h"
#include "ephemeris/identification_scan.h"
#include "ephemeris/library_record_parser.h"
#include "ephemeris/report_stream.h"
#include "platform/console.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace {

using namespace zor;

std::string library_path() {
    const char* path = std::getenv("ZOR_IDENT_LIBRARY");
    if (path != nullptr && *path != '\0') return path;
    return std::string(ZOR_BENCH_BINARY_DIR) + "/identification/library.dat";
}

// The console's keyboard: a pipe whose write end types keys.
int key_pipe[2] = {-1, -1};

// Settings of the benchmark's search: J2000 minor planets on 2025 Nov 20.0
// TT, seen from Tokyo, a 1-degree field on the ecliptic near opposition.
void set_up_search() {
    static bool console_ready = false;
    if (!console_ready) {
        if (::pipe(key_pipe) != 0) std::abort();
        const int nowhere = ::open("/dev/null", O_WRONLY);
        console_use_descriptors(key_pipe[0], nowhere);
        console_ready = true;
    }
    screen_columns = 80;
    screen_lines = 25;
    switch_block = default_switch_block();
    environment_block = default_environment_block();
    switch_block.target = 1;
    switch_block.element_equinox = 1;
    switch_block.ident_output_device = REPORT_DEVICE_CONSOLE;
    switch_block.ident_stop_scroll = 0;
    current_function = FUNC_IDENTIFICATION;
    set_name_slot_text(environment_block.lib_minor_planet_file, library_path());
    environment_block.current_date = 2461000.5;
    environment_block.longitude = 139.7 * radians_per_degree;
    environment_block.latitude = 35.7 * radians_per_degree;
    environment_block.height = 40.0;
    environment_block.centre_ra = hms_to_radians(3, 50, 0.0);
    environment_block.centre_dec = dms_to_radians(19, 30, 0.0);
    environment_block.search_radius = radians_per_degree;
}

// Opens the library; skips the benchmark when it is missing.
element_stream open_library(benchmark::State& state, int16_t* length) {
    set_up_search();
    element_stream file = open_element_file(length);
    if (!file || *length <= 0) {
        state.SkipWithError(("no library at " + library_path() +
                             "; run tools/build-identification-library.py")
                                .c_str());
    }
    return file;
}

void count_records(benchmark::State& state, int64_t records) {
    state.counters["records"] = static_cast<double>(records);
    // Every iteration is a whole pass: the rate is over all of them.
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(records) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

// Reads (and with parse, parses) every record; returns how many.
template <typename Parse>
int64_t pass_over(element_file& file, int16_t length, Parse parse) {
    orbit_element element{};
    element_extra extra{};
    int32_t n = 0;
    while (read_element_record(file, n, length, record_buffer.data()) == RECORD_OK) {
        parse(record_buffer, length, &element, &extra);
        benchmark::DoNotOptimize(element);
        ++n;
    }
    return n;
}

// One whole pass per iteration with parse applied to every record.
template <typename Parse>
void benchmark_pass(benchmark::State& state, Parse parse) {
    int64_t records = 0;
    for (auto _ : state) {
        int16_t length = -1;
        element_stream file = open_library(state, &length);
        if (!file) return;
        records = pass_over(*file, length, parse);
    }
    count_records(state, records);
}

void BM_read(benchmark::State& state) {
    benchmark_pass(state, [](const library_record&, int16_t, orbit_element*, element_extra*) {});
}

void BM_parse(benchmark::State& state) {
    benchmark_pass(state, parse_library_orbit);
}

// The part of the parse a record far from the centre costs in the scan.
void BM_parse_position(benchmark::State& state) {
    benchmark_pass(state, estimate_library_orbit);
}

void BM_parse_ref(benchmark::State& state) {
    benchmark_pass(state, [](const library_record& record, int16_t n, orbit_element* element,
                             element_extra* extra) {
        parse_minor_planet_record(record.data(), n, element, extra);
    });
}

// Arg: worker threads beside the scan's own (0: one core).
void BM_scan(benchmark::State& state) {
    identification_outcome outcome{};
    const int workers = state.range(0) < 0 ? identification_ahead::available_threads()
                                           : static_cast<int>(state.range(0));
    for (auto _ : state) {
        set_up_search();
        identification_worker_count = workers;
        outcome = list_identified_objects(console_stream);
        if (!outcome.library_opened) {
            state.SkipWithError("no library");
            return;
        }
    }
    count_records(state, outcome.stopped_at);
    state.counters["listed"] = outcome.listed;
    state.counters["workers"] = workers;
}

// Arg: worker threads as for BM_scan. Each pass: ESC typed from another
// thread some milliseconds into the scan; the answer is the time from the
// write to the scan's return.
void BM_escape(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    const int workers = state.range(0) < 0 ? identification_ahead::available_threads()
                                           : static_cast<int>(state.range(0));
    double slowest = 0.0;
    int64_t missed = 0;
    int64_t pass = 0;
    for (auto _ : state) {
        set_up_search();
        identification_worker_count = workers;
        const auto delay = std::chrono::milliseconds(5 + 5 * (pass++ % 8));
        clock::time_point typed{};
        std::thread typist([&] {
            std::this_thread::sleep_for(delay);
            typed = clock::now();
            const char escape = 0x1b;
            if (::write(key_pipe[1], &escape, 1) != 1) std::abort();
        });
        const identification_outcome outcome = list_identified_objects(console_stream);
        const clock::time_point answered = clock::now();
        typist.join();
        if (!outcome.library_opened) {
            state.SkipWithError("no library");
            return;
        }
        if (console_key_waiting()) {
            // The scan ended before the key came: the pass says nothing.
            console_discard_input();
            ++missed;
            state.SetIterationTime(0.0);
            continue;
        }
        const double seconds = std::chrono::duration<double>(answered - typed).count();
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["max_ms"] = slowest * 1e3;
    state.counters["missed"] = static_cast<double>(missed);
    state.counters["workers"] = workers;
}

// The yardstick, in the same conditions: the light-time position of every
// record by compute_geocentric_position (Gauss vectors included), from
// orbits parsed beforehand, with no reading and no parsing timed.
void BM_reference_positions(benchmark::State& state) {
    int16_t length = -1;
    element_stream file = open_library(state, &length);
    if (!file) return;
    std::vector<orbit_element> orbits;
    orbit_element element{};
    element_extra extra{};
    for (int32_t n = 0; read_element_record(*file, n, length, record_buffer.data()) == RECORD_OK; ++n) {
        parse_library_orbit(record_buffer, length, &element, &extra);
        orbits.push_back(element);
    }
    identification_sky sky{};
    const environment_block_t& env = environment_block;
    prepare_identification_sky(env.current_date, env.longitude, env.latitude, env.height,
                               env.centre_ra, env.centre_dec, env.search_radius, &sky);
    for (auto _ : state) {
        for (const orbit_element& o : orbits) {
            gauss_vectors gauss{};
            compute_gauss_vectors(o, &gauss);
            vector3 object{};
            double ra = 0.0, dec = 0.0, delta = 0.0, r = 0.0;
            compute_geocentric_position(sky.jd, o, gauss, sky.sun, &object, &ra, &dec, &delta, &r);
            benchmark::DoNotOptimize(object);
        }
    }
    count_records(state, static_cast<int64_t>(orbits.size()));
}

bool same_bits(const void* a, const void* b, std::size_t size) {
    return std::memcmp(a, b, size) == 0;
}

void BM_verify(benchmark::State& state) {
    int64_t records = 0;
    int64_t parse_mismatches = 0;
    int64_t decision_mismatches = 0;
    int64_t estimate_misses = 0;
    int64_t first_pass_kept = 0;
    double worst = 0.0;
    double worst_estimate = 0.0;
    for (auto _ : state) {
        int16_t length = -1;
        element_stream file = open_library(state, &length);
        if (!file) return;
        identification_sky sky{};
        const environment_block_t& env = environment_block;
        prepare_identification_sky(env.current_date, env.longitude, env.latitude, env.height,
                                   env.centre_ra, env.centre_dec, env.search_radius, &sky);
        identification_sky estimate_sky = sky;
        widen_reject_margin(&estimate_sky, identification_estimate_margin);
        orbit_element fast{};
        orbit_element estimate{};
        orbit_element reference{};
        element_extra extra{};
        for (int32_t n = 0;
             read_element_record(*file, n, length, record_buffer.data()) == RECORD_OK; ++n) {
            parse_library_orbit(record_buffer, length, &fast, &extra);
            parse_minor_planet_record(record_buffer.data(), length, &reference, &extra);
            if (!same_bits(&fast, &reference, sizeof fast)) ++parse_mismatches;
            gauss_vectors gauss{};
            compute_gauss_vectors(reference, &gauss);
            vector3 a{};
            vector3 b{};
            double ra = 0.0, dec = 0.0, delta_a = 0.0, delta_b = 0.0, r_a = 0.0, r_b = 0.0;
            compute_geocentric_position(sky.jd, reference, gauss, sky.sun, &a, &ra, &dec,
                                        &delta_a, &r_a);
            compute_identification_position(sky, reference, gauss, &b, &delta_b, &r_b);
            worst = std::fmax(worst, std::fabs(delta_a - delta_b) / delta_a);
            double sep_a = 0.0, sep_b = 0.0, pa = 0.0, ra_b = 0.0, dec_b = 0.0;
            compute_separation_and_pa(env.centre_ra, env.centre_dec, ra, dec, &sep_a, &pa);
            rectangular_to_radec(b, &ra_b, &dec_b);
            compute_separation_and_pa(env.centre_ra, env.centre_dec, ra_b, dec_b, &sep_b, &pa);
            const bool in_a = sep_a <= env.search_radius;
            const bool in_b = may_lie_within_radius(sky, b, delta_b) && sep_b <= env.search_radius;
            if (in_a != in_b) ++decision_mismatches;
            // The estimate: never rejects what the exact position keeps.
            estimate_library_orbit(record_buffer, length, &estimate, &extra);
            gauss_vectors estimate_gauss{};
            compute_gauss_vectors(estimate, &estimate_gauss);
            vector3 c{};
            double delta_c = 0.0, r_c = 0.0;
            compute_identification_position(sky, estimate, estimate_gauss, &c, &delta_c, &r_c);
            if (in_a && (!may_lie_within_radius(estimate_sky, c, delta_c) ||
                         first_pass_rules_out(estimate_sky, estimate, estimate_gauss)))
                ++estimate_misses;
            if (!first_pass_rules_out(estimate_sky, estimate, estimate_gauss)) ++first_pass_kept;
            const double dx = c.x / delta_c - b.x / delta_b;
            const double dy = c.y / delta_c - b.y / delta_b;
            const double dz = c.z / delta_c - b.z / delta_b;
            worst_estimate = std::fmax(worst_estimate, std::sqrt(dx * dx + dy * dy + dz * dz));
            ++records;
        }
    }
    count_records(state, records);
    state.counters["parse_mismatches"] = static_cast<double>(parse_mismatches);
    state.counters["radius_mismatches"] = static_cast<double>(decision_mismatches);
    state.counters["worst_delta_rel"] = worst;
    state.counters["estimate_misses"] = static_cast<double>(estimate_misses);
    state.counters["first_pass_kept"] = static_cast<double>(first_pass_kept);
    state.counters["worst_estimate_rad"] = worst_estimate;
}

BENCHMARK(BM_read)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_parse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_parse_position)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_parse_ref)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_scan)->ArgName("workers")->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_escape)->ArgName("workers")->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();
BENCHMARK(BM_reference_positions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_verify)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
