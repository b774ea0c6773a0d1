/*
 * Checks how a typed search condition is turned into bounds or a text pattern, and which values
 * then pass it. Most tests build a condition_under_test, which points a search_condition at
 * storage of its own and compiles the typed text at once; passes() then writes a value into that
 * storage and runs test_condition on it. The later tests call the pattern and comparison functions
 * directly and check which candidate member each row of the global condition table reads. A
 * condition holds a pointer to its value, not the value, so the storage has to outlive it and be
 * filled before each test.
 */
#include "forms/search_condition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "astro/constants.h"
#include "forms/value_types.h"
#include "shell/settings.h"
#include "support/saved_settings.h"

namespace zor {
namespace {

// A condition on a member of its own, compiled from text.
struct condition_under_test {
    double number = 0;
    char text[128] = {};
    search_condition condition{};

    // The type decides which storage the condition reads: text for VT_STRING, number for the rest.
    // Value, type and text are set before compile_condition runs, since the same text gives
    // different results by type: "350:10" wraps through 0 as VT_DEGREES but not as VT_REAL.
    condition_under_test(int16_t type, const char* typed, int16_t enabled = 1) {
        condition.value = type == VT_STRING ? static_cast<void*>(text) : &number;
        condition.type = type;
        std::strncpy(condition.text.data(), typed, condition.text.size() - 1);
        reset_condition(&condition);
        compile_condition(&condition, enabled);
    }
    // Releases the pattern of a compiled text condition. A test may already have called
    // reset_condition itself, as a repeated reset is allowed.
    ~condition_under_test() { reset_condition(&condition); }
    // A copy would keep condition.value pointing into the source object, and both destructors
    // would reset the same pattern.
    condition_under_test(const condition_under_test&) = delete;
    condition_under_test& operator=(const condition_under_test&) = delete;

    int passes(double value) {
        number = value;
        return test_condition(&condition);
    }
    int passes(const char* value) {
        // The copy stops one byte short of the zero-filled array, so the text stays terminated;
        // strncpy pads with zeros, so nothing of a longer earlier value remains.
        std::strncpy(text, value, sizeof text - 1);
        return test_condition(&condition);
    }
};

// The low byte of the flags belongs to the lower bound and the high byte to the upper one. Bit
// 0x02 of a byte is set where the bound itself passes: ">3" gives 0x0004 and ">=3" gives 0x0006,
// "<4" gives 0x0100 and "<=4" gives 0x0300. A lone number sets that bit in both bytes and fills
// both bounds, so "1.5" gives 0x0202 with low and high 1.5.
TEST(SearchCondition, FlagsOfEachForm) {
    struct flag_case {
        const char* typed;
        uint16_t flags;
        double low, high;
    };
    const flag_case cases[] = {
        {"", 0x0000, 0, 0},         {"   ", 0x0000, 0, 0},       {"1:2", 0x0303, 1, 2},
        {">3", 0x0004, 3, 0},       {">=3", 0x0006, 3, 0},       {"<4", 0x0100, 0, 4},
        {"<=4", 0x0300, 0, 4},      {"1.5", 0x0202, 1.5, 1.5},   {"abc>5", 0x0004, 5, 0},
        {" 2.5 ", 0x0202, 2.5, 2.5}, {"x", 0x0202, 0, 0},
    };
    for (const flag_case& c : cases) {
        condition_under_test t(VT_REAL, c.typed);
        EXPECT_EQ(t.condition.flags, c.flags) << c.typed;
        EXPECT_EQ(t.condition.low, c.low) << c.typed;
        EXPECT_EQ(t.condition.high, c.high) << c.typed;
    }
    // Trailing blanks are cut from the stored text before its length is taken: five typed
    // characters become "Hal" with length 3.
    condition_under_test text(VT_STRING, "Hal  ");
    EXPECT_EQ(text.condition.flags, 0x0808);
    EXPECT_STREQ(text.condition.text.data(), "Hal");
    EXPECT_EQ(text.condition.length, 3);
    EXPECT_NE(text.condition.pattern, nullptr);
}

TEST(SearchCondition, NumberTests) {
    struct number_case {
        int16_t type;
        const char* typed;
        double value;  // degrees for VT_DEGREES
        int passes;
    };
    // In "350:10" the low end is above the high end. For an angle that means from 350 up or from
    // 10 down, so 355 and 5 pass while 180 and 349.9 fail. A plain number would have to satisfy
    // both bounds at once, so 355 fails on the upper one and 5 on the lower one.
    const number_case cases[] = {
        // The range through 0 of an angle; both ends inside.
        {VT_DEGREES, "350:10", 355, 1},
        {VT_DEGREES, "350:10", 5, 1},
        {VT_DEGREES, "350:10", 350, 1},
        {VT_DEGREES, "350:10", 10, 1},
        {VT_DEGREES, "350:10", 0, 1},
        {VT_DEGREES, "350:10", 180, 0},
        {VT_DEGREES, "350:10", 349.9, 0},
        {VT_DEGREES, "10:350", 180, 1},
        {VT_DEGREES, "10:350", 5, 0},
        // The same range on a plain number holds nothing.
        {VT_REAL, "350:10", 355, 0},
        {VT_REAL, "350:10", 5, 0},
        {VT_REAL, "350:10", 10, 0},
        {VT_REAL, ">=0.9", 0.9, 1},
        {VT_REAL, ">0.9", 0.9, 0},
        {VT_REAL, ">0.9", 0.95, 1},
        {VT_REAL, "<1", 1, 0},
        {VT_REAL, "<1", 0.99, 1},
        {VT_REAL, "<=1", 1, 1},
        {VT_REAL, "<=1", 1.01, 0},
        {VT_REAL, "1.5", 1.5, 1},
        {VT_REAL, "1.5", 1.5000000001, 0},
        {VT_REAL, "abc>5", 6, 1},
        {VT_REAL, "abc>5", 5, 0},
        {VT_REAL, "", -1e9, 1},
        {VT_REAL, "    ", 7, 1},
        {VT_REAL, "x", 0, 1},  // not a number: 0
        {VT_REAL, "x", 1, 0},
        {VT_DEGREES, ">100", 100.5, 1},
        {VT_DEGREES, ">100", 99.5, 0},
    };
    for (const number_case& c : cases) {
        condition_under_test t(c.type, c.typed);
        // Angles are typed in degrees but the tested member holds radians, so the table's value is
        // converted before it is stored.
        const double value = c.type == VT_DEGREES ? c.value * radians_per_degree : c.value;
        EXPECT_EQ(t.passes(value), c.passes) << c.typed << " on " << c.value;
    }
}

TEST(SearchCondition, DateBoundsAreTypedInTheUsersTimeSystem) {
    // The test changes global settings, so keep is declared ahead of the first write to them.
    test::saved_settings keep;
    switch_block.tt_ut_manual = 1;
    environment_block.tt_ut = 60.0 / 86400.0;
    constexpr double jan_1_1992 = 2448622.5;

    // The time system is applied when the bound is compiled, so it must be set before the
    // condition is constructed. With TT the typed date is used unshifted, which allows the exact
    // comparison.
    switch_block.time_system = 3;  // TT
    condition_under_test tt(VT_DATE, "<=1992/01/01");
    EXPECT_EQ(tt.condition.high, jan_1_1992);
    EXPECT_EQ(tt.passes(jan_1_1992), 1);
    EXPECT_EQ(tt.passes(jan_1_1992 + 1e-6), 0);

    switch_block.time_system = 0;  // JST: 9 hours ahead of UT
    condition_under_test jst(VT_DATE, "<=1992/01/01");
    // Midnight JST is 9 hours earlier in UT, and TT is set 60 seconds ahead of UT: 2448622.5 -
    // 0.375 + 0.000694 = 2448622.125694.
    const double want = jan_1_1992 - 9.0 / 24.0 + 60.0 / 86400.0;
    // Near this size adjacent doubles are about 5e-10 apart, so the sum may differ in its last
    // bits. The check of the included end therefore uses the compiled bound and not want.
    EXPECT_NEAR(jst.condition.high, want, 1e-9);
    EXPECT_EQ(jst.passes(jst.condition.high), 1);
    // 0.3 day is 7.2 hours, less than the 9 hour shift, so this instant is still after the bound.
    EXPECT_EQ(jst.passes(jan_1_1992 - 0.3), 0);
}

TEST(SearchCondition, TextPatterns) {
    struct text_case {
        const char* typed;
        const char* member;
        int passes;
    };
    // A pattern may match anywhere in the member unless anchored, so "Hal" finds "1P/Halley" and
    // "^Hal" does not. In the Shift-JIS case that fails, the bytes 83 8C do occur in 82 83 8C 41,
    // but the characters there are 82 83 and 8C 41, so the hit would straddle two of them.
    const text_case cases[] = {
        {"Hal", "1P/Halley", 1},
        {"Hal", "2P/Encke", 0},
        {"^Hal", "1P/Halley", 0},
        {"ley$", "1P/Halley", 1},
        {"P/[EH]", "2P/Encke", 1},
        {"\\(", "anything", 1},  // does not compile: dropped
        {"", "anything", 1},
        {"   ", "anything", 1},
        // Shift-JIS: a character is found only where it stands as a whole.
        {"\x83\x8C", "\x83\x6E\x83\x8C\x81\x5B", 1},
        {"\x83\x8C", "\x82\x83\x8C\x41", 0},
        {"[\x83\x40-\x83\x96]\x81\x5B", "a\x83\x8C\x81\x5B", 1},
        {"\xBF", "\x8A\xBF", 0},
    };
    for (const text_case& c : cases) {
        condition_under_test t(VT_STRING, c.typed);
        EXPECT_EQ(t.passes(c.member), c.passes) << c.typed << " in " << c.member;
    }
    // A pattern ending in a lone backslash cannot compile. The condition is then cleared as a
    // whole, leaving neither flags nor a pattern, so it does not filter.
    condition_under_test bad(VT_STRING, "a\\");
    EXPECT_STREQ(bad.condition.text.data(), "");
    EXPECT_EQ(bad.condition.flags, 0);
    EXPECT_EQ(bad.condition.pattern, nullptr);
}

// Compiling with enabled 0 sets no flags and builds no pattern: 1.0 passes although ">5" would
// reject it.
TEST(SearchCondition, DisabledConditionsPassEverything) {
    condition_under_test number(VT_REAL, ">5", 0);
    EXPECT_EQ(number.condition.flags, 0);
    EXPECT_EQ(number.passes(1.0), 1);
    condition_under_test text(VT_STRING, "zzz", 0);
    EXPECT_EQ(text.condition.pattern, nullptr);
    EXPECT_EQ(text.passes("abc"), 1);
    EXPECT_STREQ(text.condition.text.data(), "zzz");  // the text stays for the next form
}

TEST(SearchCondition, ResetFreesThePatternOnce) {
    condition_under_test t(VT_STRING, "Hal");
    ASSERT_NE(t.condition.pattern, nullptr);
    // Reset drops the flags and the pattern but keeps the length. The result 1 only means that a
    // condition was given; it is also 1 when there was no pattern to free, and 0 for a null
    // pointer.
    EXPECT_EQ(reset_condition(&t.condition), 1);
    EXPECT_EQ(t.condition.pattern, nullptr);
    EXPECT_EQ(t.condition.flags, 0);
    EXPECT_EQ(t.condition.length, 3);
    EXPECT_EQ(t.passes("Encke"), 1);  // reset, not compiled: passes
    // Emptied, compiled, reset again: nothing is freed twice.
    t.condition.text[0] = '\0';
    compile_condition(&t.condition, 1);
    EXPECT_EQ(reset_condition(&t.condition), 1);
    EXPECT_EQ(reset_condition(&t.condition), 1);
    EXPECT_EQ(reset_condition(nullptr), 0);
    EXPECT_EQ(compile_condition(nullptr, 1), 0);
    // Compiled twice without a reset: the first pattern is not lost.
    std::strcpy(t.condition.text.data(), "En");
    compile_condition(&t.condition, 1);
    compile_condition(&t.condition, 1);
    EXPECT_EQ(t.passes("Encke"), 1);
}

// The caller owns the buffer that compile_pattern returns and hands it to free_pattern.
// Alternation is written with a backslash, so this pattern finds a b or a d: "abc" matches, "ace"
// does not. An unclosed bracket gives a null pointer, which match_pattern and free_pattern both
// answer with 0.
TEST(SearchCondition, Patterns) {
    regex_pattern_buffer* p = compile_pattern("b\\|d");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->allocated, 200);
    EXPECT_NE(p->first_char_map, nullptr);
    EXPECT_EQ(match_pattern(p, "abc"), 1);
    EXPECT_EQ(match_pattern(p, "ace"), 0);
    EXPECT_EQ(match_pattern(p, ""), 0);
    EXPECT_EQ(free_pattern(p), 1);
    EXPECT_EQ(free_pattern(nullptr), 0);
    EXPECT_EQ(compile_pattern("[abc"), nullptr);
    EXPECT_EQ(match_pattern(nullptr, "abc"), 0);
    // A search that overflows its failure stack is no match.
    regex_pattern_buffer* overflow = compile_pattern(".*x");
    // The .* can end after any of the 3000 letters, and the matcher has to remember these ways
    // back while it looks for the x.
    const std::string long_text(3000, 'a');
    EXPECT_EQ(match_pattern(overflow, long_text.c_str()), 0);
    free_pattern(overflow);
}

TEST(SearchCondition, CompareValues) {
    struct string_case {
        const char* a;
        const char* b;
        int want;
    };
    // Strings are compared only over the length of the shorter one, so "ab" and "abc" count as
    // equal.
    const string_case strings[] = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"abc", "abc", 0}, {"ab", "abc", 0}, {"abc", "", 0},
    };
    for (const string_case& c : strings) EXPECT_EQ(compare_values(c.a, c.b, VT_STRING), c.want) << c.a << c.b;
    // The difference of these two is 65535, which does not fit in 16 bits; an order taken from a
    // 16-bit subtraction would come out reversed.
    const int16_t big = 32767;
    const int16_t small = -32768;
    EXPECT_EQ(compare_values(&big, &small, VT_INT), 1);
    EXPECT_EQ(compare_values(&small, &big, VT_INT), -1);
    EXPECT_EQ(compare_values(&big, &big, VT_INT), 0);
    const double x = 1.0;
    // Only a few steps of a double above 1, so a tolerance or a difference cut to an integer would
    // make the two equal.
    const double y = 1.0 + 1e-15;
    for (int16_t type : {VT_REAL, VT_DATE, VT_DATETIME, VT_INTERVAL, VT_DEGREES, VT_HMS, VT_DMS}) {
        EXPECT_EQ(compare_values(&x, &y, type), -1) << type;
        EXPECT_EQ(compare_values(&y, &x, type), 1) << type;
        EXPECT_EQ(compare_values(&x, &x, type), 0) << type;
    }
    EXPECT_EQ(compare_values(&x, &y, 8), 0);
}

TEST(SearchCondition, TableBindsTheCandidateMembers) {
    struct binding {
        const void* member;
        int16_t type;
    };
    // The rows stand in table order, because they are matched by index. If search_condition_count
    // grows without a new row here, the last entry is zero-filled and its null member fails the
    // comparison.
    const binding want[search_condition_count] = {
        {candidate_element.designation.data(), VT_STRING},
        {candidate_element.provisional.data(), VT_STRING},
        {candidate_element.name.data(), VT_STRING},
        {&candidate_element.epoch, VT_DATE},
        {&candidate_element.mean_anomaly, VT_DEGREES},
        {&candidate_element.perihelion_time, VT_DATE},
        {&candidate_element.arg_perihelion, VT_DEGREES},
        {&candidate_element.node, VT_DEGREES},
        {&candidate_element.inclination, VT_DEGREES},
        {&candidate_element.perihelion_distance, VT_REAL},
        {&candidate_element.eccentricity, VT_REAL},
        {&candidate_element.semi_major_axis, VT_REAL},
        {&candidate_element.mean_motion, VT_DEGREES},
        {&candidate_element.period, VT_REAL},
        {candidate_extra.note.data(), VT_STRING},
    };
    for (int i = 0; i < search_condition_count; ++i) {
        // Both sides are untyped pointers, so this compares addresses and never the text or number
        // stored there.
        EXPECT_EQ(search_condition_table[i].value, want[i].member) << i;
        EXPECT_EQ(search_condition_table[i].type, want[i].type) << i;
    }
}

}  // namespace
}  // namespace zor
