// TT-UT table and lookup, TT to the shown time system, sidereal time.
#include "astro/time_scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "astro/calendar.h"
#include "astro/constants.h"
#include "shell/settings.h"
#include "astro/astro_test_support.h"

namespace zor {
namespace {

using namespace zor::test;

// Turns each key back into a calendar date with jd_to_date, so a wrong Julian date shows up as an
// odd day or hour. The two ends are then pinned to exact numbers, which fixes the direction of the
// order and the unit of the values.
TEST(TtUtTable, KeysDescendAndFallOnNewYearOrMidYear) {
    ASSERT_EQ(tt_ut_table.size(), 69u);
    for (std::size_t i = 0; i < tt_ut_table.size(); ++i) {
        const double key = tt_ut_table[i].jd_key;
        if (i > 0) {
            EXPECT_LT(key, tt_ut_table[i - 1].jd_key) << "row " << i + 1;
        }
        calendar_date date{};
        jd_to_date(key, &date);
        // January 2 is accepted in the first three rows alone (1991, 1990 and 1988); from the
        // fourth row on, a new-year key must be January 1.
        bool new_year = date.month == 1 && (date.day == 1 || (date.day == 2 && i < 3));
        bool mid_year = date.month == 7 && date.day == 1;
        EXPECT_TRUE((new_year || mid_year) && date.hour == 0 && date.minute == 0 &&
                    date.centisecond == 0)
            << "row " << i + 1 << " key " << g17(key) << " is " << date.year << "-" << date.month
            << "-" << date.day << " " << date.hour << ":" << date.minute;
    }
    EXPECT_EQ(tt_ut_table.front().jd_key, 2448258.5);
    // Values are whole millionths of a day: 673 stands for 0.000673 day, and 0.000673 * 86400 =
    // 58.15 s, the 1991 figure in the next test.
    EXPECT_EQ(tt_ut_table.front().value, 673);
    EXPECT_EQ(tt_ut_table.back().jd_key, 2415020.5);
    EXPECT_EQ(tt_ut_table.back().value, -50);
}

TEST(TtUtTable, EveryRowGivesThePublishedSecondsFromItsDate) {
    // Each row as the calendar date of its key (0 h) and TT-UT in seconds,
    // newest first. Looked up just after its key and on the key of the row
    // above, the row's value must come out as these seconds to 0.005 s, which
    // tells every value apart from its neighbours (0.0864 s apart).
    struct published_row {
        int16_t year, month, day;
        double seconds;
    };
    const published_row rows[] = {
        {1991, 1, 2, 58.15}, {1990, 1, 2, 57.20}, {1988, 1, 2, 56.16}, {1985, 7, 1, 55.21},
        {1983, 7, 1, 54.17}, {1982, 7, 1, 53.22}, {1981, 7, 1, 52.19}, {1980, 1, 1, 51.15},
        {1979, 1, 1, 50.11}, {1978, 1, 1, 49.16}, {1977, 1, 1, 48.21}, {1976, 1, 1, 47.17},
        {1975, 1, 1, 46.14}, {1974, 1, 1, 45.19}, {1973, 1, 1, 44.15}, {1972, 7, 1, 43.20},
        {1972, 1, 1, 42.16}, {1971, 1, 1, 41.64}, {1970, 1, 1, 40.69}, {1969, 1, 1, 39.66},
        {1968, 1, 1, 38.71}, {1967, 1, 1, 37.84}, {1966, 1, 1, 36.98}, {1965, 1, 1, 36.12},
        {1964, 1, 1, 35.42}, {1963, 1, 1, 34.73}, {1962, 1, 1, 34.21}, {1961, 1, 1, 33.78},
        {1960, 1, 1, 33.44}, {1959, 1, 1, 32.92}, {1958, 1, 1, 32.49}, {1957, 1, 1, 31.88},
        {1956, 1, 1, 31.54}, {1955, 1, 1, 31.62}, {1954, 1, 1, 31.10}, {1953, 1, 1, 30.93},
        {1952, 1, 1, 30.33}, {1951, 1, 1, 29.64}, {1950, 1, 1, 29.46}, {1948, 1, 1, 28.51},
        {1947, 1, 1, 27.65}, {1945, 1, 1, 26.78}, {1943, 1, 1, 25.92}, {1941, 1, 1, 25.06},
        {1938, 1, 1, 24.19}, {1929, 1, 1, 23.33}, {1928, 1, 1, 22.46}, {1926, 1, 1, 23.33},
        {1924, 1, 1, 22.46}, {1922, 1, 1, 21.60}, {1920, 1, 1, 20.74}, {1919, 1, 1, 19.87},
        {1918, 1, 1, 18.14}, {1917, 1, 1, 19.01}, {1916, 1, 1, 17.28}, {1914, 1, 1, 15.55},
        {1913, 1, 1, 14.69}, {1911, 1, 1, 12.10}, {1910, 1, 1, 10.37}, {1909, 1, 1, 8.64},
        {1908, 1, 1, 6.91}, {1907, 1, 1, 6.05}, {1906, 1, 1, 4.32}, {1905, 1, 1, 3.46},
        {1904, 1, 1, 1.73}, {1903, 1, 1, 0.86}, {1902, 1, 1, -0.86}, {1901, 1, 1, -2.59},
        {1900, 1, 1, -4.32}
    };
    static_assert(std::size(rows) == 69);
    ASSERT_EQ(tt_ut_table.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const published_row& r = rows[i];
        const double key = date_to_jd(r.year, r.month, r.day, 0, 0, 0);
        SCOPED_TRACE(testing::Message() << "row " << i + 1 << ", " << r.year << "-" << r.month
                                        << "-" << r.day);
        EXPECT_EQ(tt_ut_table[i].jd_key, key) << "want " << g17(key) << " got "
                                              << g17(tt_ut_table[i].jd_key);
        const double want = r.seconds / 86400.0;
        // Half a day past the key is well inside the row's own span, as neighbouring keys lie
        // months apart.
        const double after_key = lookup_delta_t(key + 0.5);
        EXPECT_NEAR(after_key, want, 0.005 / 86400.0)
            << "want " << g17(want) << " got " << g17(after_key);
        if (i > 0) {
            const double on_newer_key = lookup_delta_t(tt_ut_table[i - 1].jd_key);
            EXPECT_NEAR(on_newer_key, want, 0.005 / 86400.0)
                << "want " << g17(want) << " got " << g17(on_newer_key);
        }
    }
}

// A row serves dates later than its key, up to and including the key of the next newer row. At
// 2435473.5 the answer is still 366 millionths from the 1955 row; 0.1 day later it is 365 from the
// 1956 row. A lookup that compared with >= instead of > would fail each case that sits on a key.
TEST(LookupDeltaT, KeyBelongsToTheOlderRow) {
    struct delta_case {
        double jd;
        double days;
    };
    const delta_case cases[] = {
        {2448258.5, 0.000662},  // on the newest key: the row below
        {2448258.6, 0.000673},
        {2460000.5, 0.000673},  // every later date
        {2415020.5, 0.0},       // on the oldest key: no row
        {2415020.6, -0.000050},
        {2400000.5, 0.0},       // before 1900
        {2435473.5, 0.000366},  // 1956-01-01: the table is not monotonic here
        {2435473.6, 0.000365},
        {2425612.6, 0.000270},  // just after 1929-01-01
        {2425612.4, 0.000260},
        {2441499.5, 0.000488},  // 1972-07-01
        {2441499.50001, 0.000500},
    };
    for (const auto& c : cases) {
        double got = lookup_delta_t(c.jd);
        // Doubles near 0.0006 are about 1e-19 apart, so this allows a few units of rounding and
        // nothing more.
        EXPECT_NEAR(got, c.days, 1e-18) << "jd " << g17(c.jd) << " want " << g17(c.days)
                                        << " got " << g17(got);
    }
}

class ShownTime : public testing::Test {
private:
    // Built before the test body and destroyed after it, so it spans the body's writes to the
    // global switch_block and environment_block.
    test::saved_settings settings_;
};

// System 0 adds 9 h (0.375 day) and then subtracts TT-UT, system 2 only subtracts TT-UT, and the
// other numbers tried (1, 3 and 7) return the date unchanged.
TEST_F(ShownTime, EachTimeSystem) {
    struct shown_case {
        const char* what;
        int16_t time_system;
        int16_t manual;
        // In days, like the table's result: 0.0005 is 43.2 s.
        double manual_tt_ut;
        double jd;
        double want;
    };
    const shown_case cases[] = {
        {"JST, auto", 0, 0, 0.0, 2448622.5, 2448622.875 - 0.000673},
        {"UT, auto", 2, 0, 0.0, 2448622.5, 2448622.5 - 0.000673},
        {"UT, auto, 1950", 2, 0, 0.0, 2433500.5, 2433500.5 - 0.000341},
        {"UT, auto, before 1900", 2, 0, 0.0, 2400000.5, 2400000.5},
        // JST looks TT-UT up at the shifted date: 2448258.2 + 0.375 is past the 1991 key.
        {"JST, auto, across a key", 0, 0, 0.0, 2448258.2, 2448258.575 - 0.000673},
        {"UT, auto, across a key", 2, 0, 0.0, 2448258.2, 2448258.2 - 0.000662},
        {"UT, manual", 2, 1, 0.0005, 2400000.5, 2400000.5 - 0.0005},
        {"JST, manual", 0, 1, -0.0001, 2448622.5, 2448622.875 + 0.0001},
        // Only 1 is Manual: any other stored value takes the table.
        {"UT, switch 2 is not manual", 2, 2, 0.0005, 2448622.5, 2448622.5 - 0.000673},
        {"UT, switch -1 is not manual", 2, -1, 0.0005, 2448622.5, 2448622.5 - 0.000673},
        {"ET", 1, 0, 0.0, 2448622.5, 2448622.5},
        {"TT", 3, 1, 0.0005, 2448622.5, 2448622.5},
        {"unknown system", 7, 0, 0.0, 2448622.5, 2448622.5},
    };
    for (const auto& c : cases) {
        switch_block.time_system = c.time_system;
        switch_block.tt_ut_manual = c.manual;
        environment_block.tt_ut = c.manual_tt_ut;
        double got = tt_to_shown_time(c.jd);
        // Near JD 2.4 million doubles are about 4.7e-10 day apart, so 1e-9 is about two steps, yet
        // far below the 0.000011 day between the 1990 and 1991 rows.
        EXPECT_NEAR(got, c.want, 1e-9) << c.what << ": want " << g17(c.want) << " got " << g17(got);
    }
}

struct sidereal_case {
    const char* what;
    double jd;
    double want;  // radians
    // Set per row because the wanted values differ in precision: 3.2e-8 is just over half a unit
    // in the eighth decimal of a turn (0.5e-8 * 2 pi = 3.14e-8).
    double tolerance;
};

// The angle grows linearly from JD 2415020.0 and is reduced to its fraction of a turn. Half a day
// after that epoch, 0.7769194 + 0.5 * 1.0027379 = 1.2782884, and dropping the whole turn leaves
// the 0.2782884 of the second row.
TEST(GreenwichSiderealTime, EpochValuesAndPublishedValue) {
    const sidereal_case cases[] = {
        {"1900 January 0.5", 2415020.0, 0.7769194 * two_pi, 1e-12},
        {"1900 January 1, 0 h", 2415020.5, 0.27828835 * two_pi, 3.2e-8},
        // 2000 January 1, 12 h: 18 h 41 min 50.548 s (IAU 1982); the linear
        // rate of this expression is within 0.25 s of it.
        {"J2000.0", 2451545.0, (18 + 41 / 60.0 + 50.54841 / 3600) * 15 * radians_per_degree,
         0.25 * two_pi / 86400},
    };
    for (const auto& c : cases) {
        double got = compute_greenwich_sidereal_time(c.jd);
        EXPECT_NEAR(got, c.want, c.tolerance) << c.what << ": want " << g17(c.want) << " got "
                                              << g17(got);
    }
    // The fraction keeps the sign of the day count: negative before JD 2415019.2252.
    EXPECT_LT(compute_greenwich_sidereal_time(2415019.2), 0.0);
    EXPECT_GT(compute_greenwich_sidereal_time(2415019.3), 0.0);
    // The result may lie anywhere between minus one and plus one turn, so code that needs 0 to 2
    // pi has to add a turn to a negative one.
    for (double jd = 2000000.0; jd < 2600000.0; jd += 7777.7) {
        double got = compute_greenwich_sidereal_time(jd);
        EXPECT_TRUE(got > -two_pi && got < two_pi) << g17(jd) << " " << g17(got);
    }
}

// This form expects a date at 0 h. Its angle moves only about 0.0027379 turn a day, so half a day
// before 1900 January 1 it gives 0.2782884 - 0.0013690 = 0.2769194, half a turn away from
// compute_greenwich_sidereal_time at the same instant.
TEST(SiderealTimeAtZeroHours, EpochValuesAndPublishedValue) {
    const sidereal_case cases[] = {
        {"1900 January 1, 0 h", 2415020.5, 0.2782883528 * two_pi, 1e-9},
        {"1900 January 0.5 (no half-day term)", 2415020.0, 0.2769194 * two_pi, 3.2e-7},
        // 2000 January 1, 0 h UT: 6 h 39 min 52.2707 s (IAU 1982).
        {"2000 January 1, 0 h", 2451544.5, (6 + 39 / 60.0 + 52.2707 / 3600) * 15 * radians_per_degree,
         0.15 * two_pi / 86400},
    };
    for (const auto& c : cases) {
        double got = compute_sidereal_time_at_0h(c.jd);
        EXPECT_NEAR(got, c.want, c.tolerance) << c.what << ": want " << g17(c.want) << " got "
                                              << g17(got);
    }
    EXPECT_NEAR(compute_sidereal_time_at_0h(2415020.5), compute_greenwich_sidereal_time(2415020.5),
                1e-7);
    // Long before 1900 the polynomial is negative and so is its fraction.
    double early = compute_sidereal_time_at_0h(2414000.5);
    // 1020 days before 1900 January 1 the sum is about 0.2783 - 1020 * 0.0027379 = -2.514 turns;
    // dropping whole turns towards zero leaves -0.514, not +0.486.
    EXPECT_LT(early, 0.0);
    EXPECT_GT(early, -two_pi);
}

}  // namespace
}  // namespace zor
