// The ephemeris point of one date and the cache of the run's points.
#include "ephemeris/ephemeris_point.h"

#include <cmath>
#include <cstdlib>

#include "astro/observer.h"
#include "astro/optimum_time.h"
#include "elements/orbit_element.h"
#include "shell/settings.h"

namespace zor {

computed_point* point_cache = nullptr;
int16_t point_cache_capacity = 0;
int16_t point_cache_count = 0;

namespace {

// The point's light-time loop ends at 1e-8 AU of delta (the identification's
// light-time position uses 1e-9).
constexpr double point_light_time_tolerance_au = 1e-8;

// 0 h of the civil date whose noon carries the integer part of jd. The
// integer part is cut toward zero (std::trunc, which for every date the
// program can hold is the same as a cut to a 32-bit integer, and is defined
// for any double).
double start_of_civil_date(double jd) {
    return std::trunc(jd) - 0.5;
}

// The default allocator (a standard function's address is not to be taken).
void* calloc_rows(std::size_t count, std::size_t size) {
    return std::calloc(count, size);
}

}  // namespace

computed_point compute_ephemeris_point(double jd, gauss_vectors gauss) {
    const orbit_element& element = element_buffer;
    const double longitude = environment_block.longitude;
    const double latitude = environment_block.latitude;
    const double height = environment_block.height;

    if (switch_on(switch_block.optimum_time_auto)) {
        jd = compute_optimum_time(start_of_civil_date(jd), element, longitude, latitude);
    }

    computed_point point{};
    point.jd = jd;

    point.sun = compute_site_sun(jd, sun_choice_by_switches(), longitude, latitude, height,
                                 &point.sun_distance);

    // Light time: only the object is moved back; the Sun stays at jd.
    double ra_unused = 0.0;
    double dec_unused = 0.0;
    solve_light_time(jd, element, gauss, point.sun, point_light_time_tolerance_au, &point.geo,
                     &ra_unused, &dec_unused, &point.delta, &point.r);
    return point;
}

int16_t allocate_point_cache(point_cache_allocator allocate) {
    if (allocate == nullptr) allocate = calloc_rows;
    free_point_cache();
    for (int16_t rows = point_cache_full_capacity; rows >= point_cache_least_capacity;
         rows = static_cast<int16_t>(rows - point_cache_capacity_step)) {
        void* memory = allocate(static_cast<std::size_t>(rows), sizeof(computed_point));
        if (memory != nullptr) {
            point_cache = static_cast<computed_point*>(memory);
            point_cache_capacity = rows;
            point_cache_count = 0;
            return POINT_CACHE_OK;
        }
    }
    return POINT_CACHE_NO_MEMORY;
}

void free_point_cache() {
    std::free(point_cache);
    point_cache = nullptr;
    point_cache_capacity = 0;
    point_cache_count = 0;
}

void clear_point_cache() {
    point_cache_count = 0;
}

computed_point fetch_ephemeris_point(int index, double jd, gauss_vectors gauss,
                                     point_function compute) {
    if (index >= 0 && index < point_cache_count) return point_cache[index];
    const computed_point point = compute(jd, gauss);
    // Rows are filled in index order only, so the valid rows stay 0 .. count - 1.
    if (point_cache != nullptr && index == point_cache_count && index < point_cache_capacity) {
        point_cache[index] = point;
        ++point_cache_count;
    }
    return point;
}

}  // namespace zor
