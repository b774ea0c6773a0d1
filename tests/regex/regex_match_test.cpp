#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "regex/regex.h"
#include "regex_test_support.h"

namespace zor {
namespace {

struct search_case {
    std::string_view pattern;
    std::string_view text;
    int position;  // what the search returns
    int length;    // length of the match there (unused when position < 0)
};

// Every case is searched with the first-character map and without it (the
// map may only skip positions where no match begins), and with the loop
// rewrite and without it (the rewrite may only drop failure points that
// lead nowhere).
void expect_search(const search_case& c) {
    for (bool rewrite : {true, false}) {
        for (bool with_map : {true, false}) {
            compiled_pattern p(c.pattern, with_map);
            ASSERT_EQ(p.error, nullptr) << c.pattern;
            regex_registers registers{};
            regex_rewrite_loop_jumps = rewrite;
            const int got = p.search(c.text, &registers);
            regex_rewrite_loop_jumps = true;
            EXPECT_EQ(got, c.position) << "pattern \"" << c.pattern << "\" text \"" << c.text
                                       << "\" map " << with_map << " rewrite " << rewrite;
            if (got >= 0 && got == c.position) {
                EXPECT_EQ(registers.start[0], got) << c.pattern;
                EXPECT_EQ(registers.end[0] - registers.start[0], c.length)
                    << c.pattern << " in " << c.text << " rewrite " << rewrite;
            }
        }
    }
}

TEST(SearchRegex, Positions) {
    const search_case cases[] = {
        {"b", "abc", 1, 1},
        {"x", "abc", -1, 0},
        {"", "abc", 0, 0},
        {"", "", 0, 0},
        {"a*", "bbb", 0, 0},
        {"ab*c", "xacabbc", 1, 2},
        {"ab+c", "xacabbc", 3, 4},
        {"ab?c", "abbcabc", 4, 3},
        {"a*ab", "aaab", 0, 4},
        {"a\\|b\\|c", "xxc", 2, 1},
        {"\\(ab\\)*c", "ababc", 0, 5},
        {"\\(a\\|b\\)*c", "abbac", 0, 5},
        {"[a-c]+", "xxbcay", 2, 3},
        {"[^a-c]", "abcd", 3, 1},
        {"[]]", "a]", 1, 1},
        {"x.z", "xyz", 0, 3},
        {"x.z", "x\nz", -1, 0},
        // Anchors.
        {"^abc", "abc", 0, 3},
        {"^abc", "xabc", -1, 0},
        {"^abc", "xy\nabc", 3, 3},
        {"a^b", "xa^b", 1, 3},
        {"c$", "abc", 2, 1},
        {"c$", "acb", -1, 0},
        {"a$", "ab\na", 3, 1},
        {"a$", "a\nb", 0, 1},
        {"$", "ab\ncd", 2, 0},
        {"a$b", "a$b", 0, 3},
        {"\\`a", "ba", -1, 0},
        {"\\`b", "ba", 0, 1},
        {"a\\'", "aa", 1, 1},
        {"a\\'", "a\n", -1, 0},
        // Word tests.
        {"\\bfoo\\b", "a foo b", 2, 3},
        {"\\bfoo\\b", "afoo", -1, 0},
        {"\\<foo", "xfoo foo", 5, 3},
        {"foo\\>", "foox foo", 5, 3},
        {"\\Boo", "foo", 1, 2},
        {"\\w+", "  ab1_", 2, 3},
        {"\\W", "ab_", 2, 1},
        // Back-references.
        {"\\(a\\)\\1", "xaa", 1, 2},
        {"\\(a\\)\\1", "ab", -1, 0},
        {"\\(ab*\\)x\\1", "abbxabb", 0, 7},
        {"\\(ab*\\)x\\1", "abbxab", -1, 0},
        {"\\(x\\)*y\\1", "y", -1, 0},        // the group took no part
        {"\\(a\\)\\|b\\1", "b", -1, 0},
    };
    for (const search_case& c : cases) expect_search(c);
}

TEST(SearchRegex, ShiftJisCharacters) {
    const search_case cases[] = {
        // A never matches the trail byte of 8341H; . takes the pair.
        {"A", "\x83\x41", -1, 0},
        {"A", "\x83\x41" "A", 2, 1},
        {".", "\x83\x41", 0, 2},
        {"[^a]", "\x82\xA0", 0, 2},
        {"[\x83\x40-\x83\x96]", "\x83\x50", 0, 2},
        {"[\x83\x40-\x83\x96]", "P", -1, 0},
        {"[\x83\x40-\x83\x96]", "\x82\x50\x83\x97\x83\x96", 4, 2},
        // The loop gives back one double-byte character.
        {"\x82\xA0*\x82\xA0" "b", "\x82\xA0\x82\xA0\x82\xA0" "b", 0, 7},
        // Repetition repeats the whole pair.
        {"x\x82\xA0+", "x\x82\xA0\x82\xA0\x82\xA1", 0, 5},
        // \W takes a lead byte alone; \w never matches one.
        {"\\W", "\x82\xA0", 0, 1},
        {"\\w", "\x82\x41", -1, 0},
        // A trail byte never starts a match, whatever its value.
        {"[@-~]", "\x82\x60", -1, 0},
        {"[@-~]", "\x82\x60" "a", 2, 1},
        {"\x60", "\x82\x60\x60", 2, 1},
        // A lead byte is never a character of its own: as the last byte of
        // the text it forms none.
        {"[^a]", "a\x82", -1, 0},
        {"\\(.\\)\\'", "a\x82", -1, 0},
        {"[\x7F-\xA0]", "\x82\xA0", -1, 0},
        {"[\x7F-\xA0]", "\x82\xA0\xA0", 2, 1},
        // Half-width kana are single bytes, also inside a range with kanji.
        {"[\xA1-\xDF]", "\x82\xB1\xB1", 2, 1},
        {"[\xB1-\x82\xA0]", "\x82\xA1\x82\x9F", 2, 2},
        {"[\xB1-\x82\xA0]", "\x82\xA1\xDF", 2, 1},
        {"[\x88\x9F-\x98\x72]+", "a\x88\x9F\x90\x5C\x98\x73", 1, 4},
        {"\x8A\xBF\x8E\x9A", "\x88\x8A\xBF\x8E\x9A", -1, 0},    // 888A is one character
        {"\x8A\xBF\x8E\x9A", "a\x8A\xBF\x8E\x9A", 1, 4},
        {"[^\x82\xA0]", "\x82\xA0\x82\xA1", 2, 2},
        // A negated range of single bytes that spans the values of lead
        // bytes still lets double-byte characters through.
        {"[^a-\xD9]", "b\x86\x9F", 1, 2},
        {"[^a-\x83\x40]", "b\x83\x41", 1, 2},
        {"[^a-\x83\x40]", "b\x82\x41\xB1!", 4, 1},
        {"\\(\x82\xA0\\)\\1", "\x82\xA0\x82\xA0", 0, 4},
    };
    for (const search_case& c : cases) expect_search(c);
}

TEST(SearchRegex, Registers) {
    compiled_pattern p("\\(a*\\)\\(b\\)");
    regex_registers r{};
    ASSERT_EQ(p.search("xaab", &r), 1);
    EXPECT_EQ(r.start[0], 1);
    EXPECT_EQ(r.end[0], 4);
    EXPECT_EQ(r.start[1], 1);
    EXPECT_EQ(r.end[1], 3);
    EXPECT_EQ(r.start[2], 3);
    EXPECT_EQ(r.end[2], 4);
    for (int n = 3; n < 10; ++n) {
        EXPECT_EQ(r.start[n], -1);
        EXPECT_EQ(r.end[n], -1);
    }
    compiled_pattern q("\\(x\\)\\|y");
    ASSERT_EQ(q.search("y", &r), 0);
    EXPECT_EQ(r.start[1], -1);
}

TEST(SearchRegex, TwoPiecesAndDirections) {
    compiled_pattern p("bc");
    EXPECT_EQ(search_regex_two_strings(p.buffer, "ab", "cd", 0, 4, nullptr, 4), 1);
    EXPECT_EQ(search_regex_two_strings(p.buffer, "ab", "cd", 0, 4, nullptr, 2), -1);  // stop
    compiled_pattern q("\\(b\\)x\\1");
    EXPECT_EQ(search_regex_two_strings(q.buffer, "ab", "xbz", 0, 5, nullptr, 5), 1);
    EXPECT_EQ(match_regex_two_strings(q.buffer, "ab", "xbz", 1, nullptr, 5), 3);

    compiled_pattern a("a");
    EXPECT_EQ(search_regex(a.buffer, "aXa", 2, -2, nullptr), 2);
    EXPECT_EQ(search_regex(a.buffer, "aXa", 1, -1, nullptr), 0);
    EXPECT_EQ(search_regex(a.buffer, "aXa", 1, 0, nullptr), -1);
    EXPECT_EQ(search_regex(a.buffer, "aXa", 1, 1, nullptr), 2);
    EXPECT_EQ(search_regex(a.buffer, "aXa", 4, 1, nullptr), -1);
    // A range that ends on a lead byte does not start a match on its trail.
    compiled_pattern t("\\W");
    EXPECT_EQ(search_regex(t.buffer, "a\x82\xA0", 1, 1, nullptr), 1);
    compiled_pattern u("[\x40-\xFF]");
    EXPECT_EQ(search_regex(u.buffer, "\x82\x60", 0, 1, nullptr), -1);
}

TEST(MatchRegex, AnchoredLengths) {
    compiled_pattern p("a*");
    EXPECT_EQ(match_regex(p.buffer, "aab", 0, nullptr), 2);
    EXPECT_EQ(match_regex(p.buffer, "aab", 2, nullptr), 0);
    compiled_pattern q("b");
    EXPECT_EQ(match_regex(q.buffer, "aab", 0, nullptr), -1);
    EXPECT_EQ(match_regex(q.buffer, "aab", 2, nullptr), 1);
    EXPECT_EQ(match_regex(q.buffer, "aab", 9, nullptr), -1);
}

TEST(MatchRegex, LoopJumpsRewriteThemselves) {
    struct rewrite_case {
        std::string_view pattern;
        std::string_view text;
        int jump_at;     // where the loop's back jump is
        int becomes;
    };
    const rewrite_case cases[] = {
        {"ab*", "ab", 9, OP_FINALIZE_JUMP},           // nothing follows
        {"a*b", "aab", 6, OP_FINALIZE_JUMP},          // b cannot begin an a
        {"a*a", "aa", 6, OP_JUMP},
        {"[^b]*b", "ab", 9, OP_FINALIZE_JUMP},
        {"[ab]*b", "ab", 11, OP_JUMP},
        {"a*\\(b\\)", "ab", 6, OP_FINALIZE_JUMP},     // past the group's start
        {"a*$", "a", 6, OP_FINALIZE_JUMP},
        {"\n*$", "\n", 6, OP_JUMP},
        {".*b", "ab", 4, OP_JUMP},
        {"\\(ab\\)*c", "abc", 11, OP_FINALIZE_JUMP},  // the body leaves no failure point
        {"\\(ba*\\)*c", "bac", 19, OP_JUMP},           // the inner loop leaves some
        {"\\(b\\|d\\)*c", "bc", 19, OP_JUMP},        // so does an alternative
    };
    for (const rewrite_case& c : cases) {
        compiled_pattern p(c.pattern);
        ASSERT_EQ(p.buffer.code[c.jump_at], OP_MAYBE_FINALIZE_JUMP) << c.pattern;
        EXPECT_GE(p.search(c.text), 0) << c.pattern;
        EXPECT_EQ(p.buffer.code[c.jump_at], c.becomes) << c.pattern;
        // The rewritten code matches the same way again.
        EXPECT_GE(p.search(c.text), 0) << c.pattern;
    }
}

TEST(MatchRegex, RepeatedGroupThatMatchesEmptyLeavesTheLoop) {
    const search_case cases[] = {
        {"\\(a*\\)*b", "b", 0, 1},
        {"\\(a*\\)*b", "aab", 0, 3},
        {"\\(a*\\)*b", "xaab", 1, 3},
        {"\\(a*\\)+b", "b", 0, 1},
        {"\\(a*\\|b\\)*c", "bbc", 0, 3},
        {"\\(\\)*x", "ax", 1, 1},
        {"\\(\\b\\)*x", "x", 0, 1},
        {"\\(a?\\)*$", "aa", 0, 2},
    };
    for (const search_case& c : cases) expect_search(c);
    compiled_pattern p("\\(a*\\)*b");
    EXPECT_EQ(p.search("c"), -1);  // no match, not an overflow
}

// A loop whose body leaves failure points of its own (an inner loop, an
// alternative) must keep them when it goes round again: the match may need
// to come back into the body of an earlier iteration.
TEST(MatchRegex, RepeatedGroupWithFailurePointsFindsEveryMatch) {
    const search_case cases[] = {
        {"\\(H[a-z]*\\)+e", "Hale-Bopp", 0, 4},
        {"\\(H[a-z]*\\)*e", "Hale-Bopp", 0, 4},
        {"\\(ba*\\)+a", "ba", 0, 2},
        {"\\(ba*\\)*a", "xbaa", 1, 3},
        {"\\(ba*\\)+a", "babaa", 0, 5},
        {"\\(b\\(a\\|ab\\)\\)*c", "babc", 0, 4},
        {"\\(b[a-z]?\\)+c", "bc", 0, 2},
        {"\\(\x82\xA0[a-z]*\\)+e", "\x82\xA0" "ee", 0, 4},
        {"\\(H[a-z]*\\)+e", "Halley", 0, 5},
        // Still no match where there is none.
        {"\\(H[a-z]*\\)+e", "Hal-Bopp", -1, 0},
    };
    for (const search_case& c : cases) expect_search(c);
}

TEST(MatchRegex, FailureStackOverflowIsMinusTwo) {
    // .* leaves a failure point before each character and at the end: over
    // 2560 characters that is 2561 of them, one more than the stack holds.
    compiled_pattern p(".*x");
    EXPECT_EQ(p.search(std::string(2559, 'a')), -1);
    EXPECT_EQ(p.search(std::string(2560, 'a')), -2);
    EXPECT_EQ(match_regex(p.buffer, std::string(3000, 'a'), 0, nullptr), -2);
    EXPECT_EQ(p.search(std::string(2000, 'a') + "x"), 0);
}

TEST(MatchRegex, StepBudgetEndsPathologicalSearches) {
    const std::string note(73, 'a');
    for (std::string_view pattern : {"\\(aa*\\)*b", ".*.*.*.*.*.*x", "\\(a\\|aa\\)*\\(a\\|aa\\)*c"}) {
        compiled_pattern p(pattern);
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(p.search(note), -1) << pattern;
        const auto took = std::chrono::steady_clock::now() - began;
        // Bounded, not hung: a release build takes milliseconds, a sanitizer
        // build on a busy machine a few seconds.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 20000) << pattern;
    }
    // The same patterns still find what is there.
    compiled_pattern q(".*.*.*.*.*.*x");
    EXPECT_EQ(q.search(note + "x"), 0);
    compiled_pattern r("\\(aa*\\)*b");
    EXPECT_EQ(r.search(note + "b"), 0);
}

}  // namespace
}  // namespace zor
