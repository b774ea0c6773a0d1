// The start-up values of the dates and the emptying of the current element.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

#include "astro/time_scales.h"
#include "elements/orbit_element.h"
#include "ephemeris/ephemeris_point.h"
#include "shell/settings.h"
#include "support/saved_settings.h"

namespace zor {
namespace {

// 1992 January 1, 19:00 JST is 10:00 UT: JD 2448622.5 + 10/24.
constexpr double first_date_ut = 2448622.5 + 10.0 / 24.0;

TEST(DefaultDates, JstDatesOnTtWithTheTableTtUt) {
    test::saved_settings keep;
    switch_block = default_switch_block();
    environment_block = default_environment_block();
    switch_block.time_system = 2;  // set to JST whatever it was
    environment_block.range_step = 3.0;
    EXPECT_EQ(set_default_dates(), 1);
    EXPECT_EQ(switch_block.time_system, 0);
    const double tt_ut = lookup_delta_t(environment_block.range_start);
    EXPECT_GT(tt_ut, 50.0 / 86400.0);  // about 58 s in 1992
    EXPECT_LT(tt_ut, 65.0 / 86400.0);
    EXPECT_NEAR(environment_block.range_start, first_date_ut + tt_ut, 1.0 / 86400.0)
        << std::setprecision(17) << environment_block.range_start;
    EXPECT_EQ(environment_block.current_date, environment_block.range_start);
    EXPECT_EQ(environment_block.tt_ut, tt_ut);
    EXPECT_EQ(environment_block.current_date_tt_ut, lookup_delta_t(environment_block.current_date));
    // 1992 is a leap year: December 31 is 365 days after January 1.
    EXPECT_NEAR(environment_block.range_end - environment_block.range_start, 365.0, 1.0 / 86400.0);
    EXPECT_EQ(environment_block.range_step, 10.0);
}

TEST(DefaultDates, ManualTtUtInForceMovesTheDates) {
    test::saved_settings keep;
    switch_block = default_switch_block();
    environment_block = default_environment_block();
    set_default_dates();
    const double table_start = environment_block.range_start;
    const double table_tt_ut = environment_block.tt_ut;

    switch_block.tt_ut_manual = 1;
    environment_block.tt_ut = 0.5;
    set_default_dates();
    EXPECT_NEAR(environment_block.range_start - table_start, 0.5 - table_tt_ut, 1.0 / 86400.0);
    // Afterwards tt_ut holds the table value of the new start.
    EXPECT_EQ(environment_block.tt_ut, lookup_delta_t(environment_block.range_start));
}

TEST(ClearElementBuffer, EmptiesElementCompanionStateAndCache) {
    element_buffer.eccentricity = 0.5;
    element_buffer.epoch = 1.0;
    set_fixed_text(element_buffer.name, "Halley");
    element_extra_buffer.observations = 12;
    element_state = ELEMENT_UNSAVED;
    ASSERT_EQ(allocate_point_cache(), POINT_CACHE_OK);
    point_cache_count = 5;
    clear_element_buffer();
    EXPECT_EQ(element_buffer.eccentricity, 0.0);
    EXPECT_EQ(element_buffer.epoch, 2448622.5);
    EXPECT_EQ(element_buffer.perihelion_time, 2448622.5);
    EXPECT_EQ(fixed_text(element_buffer.name), "");
    EXPECT_EQ(element_extra_buffer.observations, 0);
    EXPECT_EQ(element_state, ELEMENT_EMPTY);
    EXPECT_EQ(point_cache_count, 0);
    free_point_cache();
}

}  // namespace
}  // namespace zor
