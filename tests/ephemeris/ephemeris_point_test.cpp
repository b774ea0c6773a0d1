// The ephemeris point (light time, Sun, parallax, optimum time, solver
// choice) and the point cache (filling, reuse, capacity, allocation).
#include "ephemeris/ephemeris_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "astro/constants.h"
#include "astro/observer.h"
#include "astro/optimum_time.h"
#include "astro/orbit.h"
#include "astro/sun.h"
#include "elements/orbit_element.h"
#include "shell/settings.h"
#include "astro/astro_test_support.h"

namespace zor {
namespace {

using test::gauss_of;

class EphemerisPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_element_ = element_buffer;
        switch_block.element_equinox = 1;
        switch_block.optimum_time_auto = 0;
        switch_block.simple_calculation = 0;
        switch_block.correct_parallax = 0;
        environment_block.longitude = 139.7 * radians_per_degree;
        environment_block.latitude = 35.7 * radians_per_degree;
        environment_block.height = 40.0;
    }
    void TearDown() override { element_buffer = saved_element_; }

private:
    test::saved_settings settings_{test::saved_settings::from_defaults};
    orbit_element saved_element_{};
};

// A comet of perihelion distance q and eccentricity e, perihelion at T.
orbit_element comet(double q, double e, double perihelion_time) {
    orbit_element c = make_empty_element();
    c.perihelion_time = perihelion_time;
    c.perihelion_distance = q;
    c.eccentricity = e;
    c.arg_perihelion = 111.0 * radians_per_degree;
    c.node = 222.0 * radians_per_degree;
    c.inclination = 33.0 * radians_per_degree;
    derive_comet_elements(c);
    return c;
}

double length(vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void expect_close(const char* what, double want, double got, double tolerance) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: want %.17g got %.17g (tolerance %.3g)", what, want, got,
                  tolerance);
    EXPECT_LE(std::fabs(want - got), tolerance) << text;
}

void expect_vector(const char* what, vector3 want, vector3 got, double tolerance) {
    expect_close((std::string(what) + " x").c_str(), want.x, got.x, tolerance);
    expect_close((std::string(what) + " y").c_str(), want.y, got.y, tolerance);
    expect_close((std::string(what) + " z").c_str(), want.z, got.z, tolerance);
}

constexpr double test_jd = 2461376.0;  // 2026 Dec 1, 12 h TT

// The point is the light-time corrected position that the identification's
// routine finds with the same Sun, for ellipses, the parabola and hyperbolas
// near and far from perihelion (the hyperbolic solver takes over there):
// finite, delta the length of geo, r the distance from the Sun.
TEST_F(EphemerisPointTest, PointIsTheLightTimeCorrectedPosition) {
    struct orbit_case {
        double q, e, days_from_perihelion;
    };
    const orbit_case cases[] = {
        {1.2, 0.3, 100.0},   {0.5, 0.99, 100.0},  {1.0, 1.0, -30.0},
        {1.0, 1.01, 1000.0}, {2.0, 3.36, 1000.0}, {0.05, 5.0, -3000.0},
    };
    for (const orbit_case& c : cases) {
        SCOPED_TRACE("q " + std::to_string(c.q) + ", e " + std::to_string(c.e) + ", dt " +
                     std::to_string(c.days_from_perihelion));
        element_buffer = comet(c.q, c.e, test_jd - c.days_from_perihelion);
        const gauss_vectors g = gauss_of(element_buffer);
        const computed_point p = compute_ephemeris_point(test_jd, g);
        EXPECT_EQ(test_jd, p.jd);
        for (double v : {p.geo.x, p.geo.y, p.geo.z, p.sun.x, p.sun.y, p.sun.z, p.sun_distance,
                         p.delta, p.r}) {
            EXPECT_TRUE(std::isfinite(v));
        }
        vector3 want{};
        double ra, dec, delta, r;
        compute_geocentric_position(test_jd, element_buffer, g, p.sun, &want, &ra, &dec, &delta,
                                    &r);
        // The two loops end at 1e-8 and 1e-9 AU of delta; the object moves
        // by far less than that in the light time that makes up.
        expect_vector("geo", want, p.geo, 1e-9 * std::fmax(1.0, delta));
        expect_close("delta", delta, p.delta, 1e-8);
        expect_close("r", r, p.r, 1e-9 * r);
        expect_close("|geo|", length(p.geo), p.delta, 1e-15 * p.delta);
        const vector3 heliocentric{p.geo.x - p.sun.x, p.geo.y - p.sun.y, p.geo.z - p.sun.z};
        // P and Q are orthonormal to the eight digits of the fixed obliquity.
        expect_close("|geo - sun|", length(heliocentric), p.r, 1e-8 * p.r);
    }
}

// e up to 0.95 takes the elliptic solver, above it the near-parabolic method.
// 800 days from perihelion with q = 1 AU the two differ by 3e-7 AU, so the
// point shows which one it took.
TEST_F(EphemerisPointTest, SolverFollowsTheEccentricity) {
    struct solver_case {
        double e;
        bool elliptic;
    };
    for (const solver_case& c : {solver_case{0.95, true}, solver_case{0.9500001, false}}) {
        SCOPED_TRACE("e = " + std::to_string(c.e));
        element_buffer = comet(1.0, c.e, test_jd - 800.0);
        const gauss_vectors g = gauss_of(element_buffer);
        const computed_point p = compute_ephemeris_point(test_jd, g);
        const double dt =
            test_jd - light_time_per_au_days * p.delta - element_buffer.perihelion_time;
        double xi_e, eta_e, r_e, xi_p, eta_p, r_p;
        solve_kepler_elliptic(element_buffer, dt, &xi_e, &eta_e, &r_e);
        solve_near_parabolic(element_buffer, dt, &xi_p, &eta_p, &r_p);
        ASSERT_GT(std::fabs(r_e - r_p), 1e-7);
        vector3 elliptic{}, near_parabolic{};
        orbit_plane_to_geocentric(g, xi_e, eta_e, p.sun, &elliptic);
        orbit_plane_to_geocentric(g, xi_p, eta_p, p.sun, &near_parabolic);
        expect_vector("geo", c.elliptic ? elliptic : near_parabolic, p.geo, 1e-10);
        expect_close("r", c.elliptic ? r_e : r_p, p.r, 1e-10);
    }
}

// The point takes the Sun the switches choose (compute_site_sun), its
// distance with it; with the parallax the object is seen from the site too.
TEST_F(EphemerisPointTest, SunAndParallaxFollowTheSwitches) {
    element_buffer = comet(1.1, 0.7, test_jd - 40.0);
    const gauss_vectors g = gauss_of(element_buffer);
    for (int simple = 0; simple <= 1; ++simple) {
        SCOPED_TRACE("simple " + std::to_string(simple));
        computed_point points[2];
        vector3 suns[2];
        for (int parallax = 0; parallax <= 1; ++parallax) {
            switch_block.simple_calculation = static_cast<int16_t>(simple);
            switch_block.correct_parallax = static_cast<int16_t>(parallax);
            points[parallax] = compute_ephemeris_point(test_jd, g);
            double distance = 0.0;
            suns[parallax] = compute_site_sun(test_jd, {simple != 0, parallax != 0},
                                              environment_block.longitude,
                                              environment_block.latitude,
                                              environment_block.height, &distance);
            expect_vector("sun", suns[parallax], points[parallax].sun, 0.0);
            EXPECT_EQ(distance, points[parallax].sun_distance);
        }
        EXPECT_GT(std::fabs(points[1].sun_distance - points[0].sun_distance), 1e-6);
        // The object moves with the Sun: seen from the site by the offset
        // (less the object's motion in the light time changed by up to
        // 4e-5 AU: 2.5e-7 day at some 0.02 AU a day).
        expect_vector("geo shift",
                      vector3{suns[1].x - suns[0].x, suns[1].y - suns[0].y, suns[1].z - suns[0].z},
                      vector3{points[1].geo.x - points[0].geo.x, points[1].geo.y - points[0].geo.y,
                              points[1].geo.z - points[0].geo.z},
                      1e-8);
    }
}

// With the optimum time on, the date is replaced by the optimum time of the
// civil date whose noon carries the integer part of the requested JD, and
// everything is computed at that time.
TEST_F(EphemerisPointTest, OptimumTimeReplacesTheDate) {
    element_buffer = comet(1.1, 0.7, 2448622.5 - 40.0);
    const gauss_vectors g = gauss_of(element_buffer);
    const double optimum = compute_optimum_time(2448621.5, element_buffer,
                                                environment_block.longitude,
                                                environment_block.latitude);
    switch_block.optimum_time_auto = 1;
    for (double requested : {2448622.9, 2448622.0, 2448622.5, 2448622.999999}) {
        SCOPED_TRACE("requested " + std::to_string(requested));
        const computed_point p = compute_ephemeris_point(requested, g);
        EXPECT_EQ(optimum, p.jd);
        switch_block.optimum_time_auto = 0;
        const computed_point at_optimum = compute_ephemeris_point(optimum, g);
        switch_block.optimum_time_auto = 1;
        EXPECT_EQ(at_optimum.geo.x, p.geo.x);
        EXPECT_EQ(at_optimum.sun.y, p.sun.y);
        EXPECT_EQ(at_optimum.r, p.r);
    }
    // The next whole JD is the next civil date.
    EXPECT_NE(optimum, compute_ephemeris_point(2448623.0, g).jd);
}

// ---------------------------------------------------------------------------
// The point cache.

// Stands in for compute_ephemeris_point and records every date it is asked for.
std::vector<double> computed_dates;

computed_point counting_point(double jd, gauss_vectors) {
    computed_dates.push_back(jd);
    computed_point p{};
    p.jd = jd;
    p.delta = 1.0;
    return p;
}

// Calls calloc only for requests of at most allocation_limit rows.
std::size_t allocation_limit = 0;
std::vector<std::size_t> allocation_requests;

void* limited_calloc(std::size_t count, std::size_t size) {
    allocation_requests.push_back(count);
    return count <= allocation_limit ? std::calloc(count, size) : nullptr;
}

class PointCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        computed_dates.clear();
        allocation_requests.clear();
        allocation_limit = 1000;
        ASSERT_EQ(POINT_CACHE_OK, allocate_point_cache());
    }
    void TearDown() override { free_point_cache(); }

    // Date number k of a run: the step added k times, as the run forms it.
    static double date_of(int k) {
        double jd = start;
        for (int i = 0; i < k; ++i) jd += step;
        return jd;
    }

    // A run of `rows` dates: each row takes its own point and the next
    // step's, from the cache or computed, and checks it got the right date.
    static void run(int rows) {
        double jd = start;
        for (int i = 0; i < rows; ++i) {
            const computed_point row = fetch_ephemeris_point(i, jd, gauss_vectors{}, counting_point);
            const computed_point next =
                fetch_ephemeris_point(i + 1, jd + step, gauss_vectors{}, counting_point);
            EXPECT_EQ(jd, row.jd) << "row " << i;
            EXPECT_EQ(jd + step, next.jd) << "row " << i;
            jd += step;
        }
    }

    static constexpr double start = 2461376.5;
    static constexpr double step = 0.1;
};

TEST_F(PointCacheTest, ARepeatedRunComputesNothing) {
    EXPECT_EQ(100, point_cache_capacity);
    EXPECT_EQ(0, point_cache_count);
    run(10);
    // Each date once: the next-step point of row i serves as row i + 1.
    ASSERT_EQ(11u, computed_dates.size());
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(date_of(k), computed_dates[k]);
    EXPECT_EQ(11, point_cache_count);

    computed_dates.clear();
    run(10);
    EXPECT_TRUE(computed_dates.empty()) << computed_dates.size() << " points computed";

    // A later end date reuses every row and computes only the new dates.
    run(15);
    ASSERT_EQ(5u, computed_dates.size());
    EXPECT_EQ(date_of(11), computed_dates.front());
    EXPECT_EQ(date_of(15), computed_dates.back());
}

TEST_F(PointCacheTest, ClearingDiscardsEveryRow) {
    run(5);
    clear_point_cache();
    EXPECT_EQ(0, point_cache_count);
    computed_dates.clear();
    run(5);
    EXPECT_EQ(6u, computed_dates.size());
}

// Only the next row to fill is stored: a date asked for out of order, before
// the first or past the 16-bit row count, is computed and leaves the cache
// as it was, so no unfilled row ever counts as valid.
TEST_F(PointCacheTest, OnlyTheNextRowIsStored) {
    for (int index : {5, -1, 32767, 32768}) {
        SCOPED_TRACE("index " + std::to_string(index));
        computed_dates.clear();
        fetch_ephemeris_point(index, 2461000.5, gauss_vectors{}, counting_point);
        EXPECT_EQ(1u, computed_dates.size());
        EXPECT_EQ(0, point_cache_count);
    }
    run(2);
    EXPECT_EQ(3, point_cache_count);
}

// Capacity 20 and 30 dates: rows 0 to 19 are kept; dates 20 to 29 are
// computed twice in every run (as next-step point and as row point), date 30
// once, and the count never passes the capacity.
TEST_F(PointCacheTest, DatesBeyondTheCapacityAreComputedEveryTime) {
    allocation_limit = 20;
    ASSERT_EQ(POINT_CACHE_OK, allocate_point_cache(limited_calloc));
    ASSERT_EQ(20, point_cache_capacity);

    std::vector<double> want_again;
    want_again.push_back(date_of(20));  // the next-step point of row 19
    for (int k = 20; k < 30; ++k) {
        want_again.push_back(date_of(k));      // row k
        want_again.push_back(date_of(k + 1));  // its next-step point
    }

    run(30);
    EXPECT_EQ(20, point_cache_count);
    ASSERT_EQ(20u + want_again.size(), computed_dates.size());
    for (int k = 0; k < 20; ++k) EXPECT_EQ(date_of(k), computed_dates[k]);
    EXPECT_EQ(want_again, std::vector<double>(computed_dates.begin() + 20, computed_dates.end()));

    computed_dates.clear();
    run(30);
    EXPECT_EQ(20, point_cache_count);
    EXPECT_EQ(want_again, computed_dates);
}

// 100 rows, then 20 fewer on each failure down to 20; below that no cache,
// and the run still works, computing every point.
TEST_F(PointCacheTest, AllocationRetriesWithFewerRows) {
    struct allocation_case {
        std::size_t limit;
        int16_t result;
        int16_t capacity;
        std::vector<std::size_t> requests;
    };
    const allocation_case cases[] = {
        {100, POINT_CACHE_OK, 100, {100}},
        {99, POINT_CACHE_OK, 80, {100, 80}},
        {50, POINT_CACHE_OK, 40, {100, 80, 60, 40}},
        {20, POINT_CACHE_OK, 20, {100, 80, 60, 40, 20}},
        {19, POINT_CACHE_NO_MEMORY, 0, {100, 80, 60, 40, 20}},
    };
    for (const allocation_case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        allocation_limit = c.limit;
        allocation_requests.clear();
        EXPECT_EQ(c.result, allocate_point_cache(limited_calloc));
        EXPECT_EQ(c.capacity, point_cache_capacity);
        EXPECT_EQ(0, point_cache_count);
        EXPECT_EQ(c.requests, allocation_requests);
        EXPECT_EQ(c.result != POINT_CACHE_OK, point_cache == nullptr);
    }

    computed_dates.clear();
    run(3);
    EXPECT_EQ(6u, computed_dates.size());
    EXPECT_EQ(0, point_cache_count);
}

// The real point goes through the cache unchanged.
TEST_F(PointCacheTest, CachedPointIsTheComputedPoint) {
    const orbit_element saved = element_buffer;
    element_buffer = comet(1.1, 0.7, 2461376.5 - 40.0);
    const gauss_vectors g = gauss_of(element_buffer);
    const computed_point first = fetch_ephemeris_point(0, 2461376.5, g);
    element_buffer.perihelion_time += 10.0;  // the cache is not asked to notice
    const computed_point again = fetch_ephemeris_point(0, 2461376.5, g);
    element_buffer = saved;
    EXPECT_EQ(1, point_cache_count);
    EXPECT_EQ(0, std::memcmp(&first, &again, sizeof first));
}

}  // namespace
}  // namespace zor
