#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "regex/regex.h"
#include "regex_test_support.h"

namespace zor {
namespace {

using namespace std::string_view_literals;

struct code_case {
    std::string_view pattern;
    const char* code;
};

TEST(CompileRegex, CodeByteForByte) {
    const code_case cases[] = {
        // Repetition: 5 before the item, 7 back to the 5; + adds a leading 8.
        {"ab*", "01 01 61 05 06 00 01 01 62 07 F7 FF"},
        {"a+", "08 03 00 05 06 00 01 01 61 07 F7 FF"},
        {"a?", "05 03 00 01 01 61"},
        {"a*", "05 06 00 01 01 61 07 F7 FF"},
        // A run of operators is one operator.
        {"a*+?", "05 06 00 01 01 61 07 F7 FF"},
        {"a+?", "05 06 00 01 01 61 07 F7 FF"},
        {"a++", "08 03 00 05 06 00 01 01 61 07 F7 FF"},
        {"a??", "05 03 00 01 01 61"},
        // A repeated double-byte character is one item.
        {"x\x82\xA0*", "01 01 78 05 07 00 01 02 82 A0 07 F6 FF"},
        // Alternation and groups.
        {"a\\|b", "05 06 00 01 01 61 04 03 00 01 01 62"},
        {"\\(a\\)\\1", "0F 01 01 01 61 10 01 11 01"},
        {"\\(\\)", "0F 01 10 01"},
        {"\\(a\\|b\\)*", "0F 01 05 11 00 05 06 00 01 01 61 04 03 00 01 01 62 10 01 07 EC FF"},
        // Lists.
        {"[a-c]", "0A 00 06 0C 00 61 00 63 0D"},
        {"[^x\x82\xA0]", "0E 00 06 0B 78 0B 82 A0 0D"},
        {"[]a]", "0A 00 05 0B 5D 0B 61 0D"},
        {"[a-]", "0A 00 05 0B 61 0B 2D 0D"},
        {"[-a]", "0A 00 05 0B 2D 0B 61 0D"},
        {"[\\]", "0A 00 03 0B 5C 0D"},
        {"[\x82\xA0-\x82\xF1]", "0A 00 06 0C 82 A0 82 F1 0D"},
        {"[\xB1-\x82\xA0]", "0A 00 06 0C 00 B1 82 A0 0D"},
        // Operators with nothing before them are literals.
        {"*a", "01 02 2A 61"},
        {"\\(*a\\)", "0F 01 01 02 2A 61 10 01"},
        {"a\\|+", "05 06 00 01 01 61 04 03 00 01 01 2B"},
        // ^ anchors only at the start of the pattern, a group, an
        // alternative, or after a line feed.
        {"a^b", "01 03 61 5E 62"},
        {"^a", "02 01 01 61"},
        {"\\(^a\\)", "0F 01 02 01 01 61 10 01"},
        {"a\\|^b", "05 06 00 01 01 61 04 04 00 02 01 01 62"},
        // (a literal right before ^ starts an OP_EXACT of its own)
        {"a\n^b", "01 01 61 01 01 0A 02 01 01 62"},
        {"^^", "02 01 01 5E"},
        // $ anchors only at the end, before a line feed, \) or \|.
        {"a$b", "01 03 61 24 62"},
        {"a$", "01 01 61 03"},
        {"a$\\|b", "05 07 00 01 01 61 03 04 03 00 01 01 62"},
        {"\\(a$\\)", "0F 01 01 01 61 03 10 01"},
        {"a$\n", "01 01 61 03 01 01 0A"},
        // Back-references need a closed group; else the digit is a literal.
        {"\\1", "01 01 31"},
        {"\\(a\\1\\)", "0F 01 01 02 61 31 10 01"},
        {"\\(a\\)\\2", "0F 01 01 01 61 10 01 01 01 32"},
        // Escapes.
        {"\\`\\'", "15 16"},
        {"\\<\\>\\b\\B", "19 1A 1B 1C"},
        {"\\w\\W.", "17 18 09"},
        {"\\*\\.", "01 02 2A 2E"},
        {"\\\x82\xA0", "01 02 82 A0"},
        // Ordinary characters.
        {"a|(b){}", "01 07 61 7C 28 62 29 7B 7D"},
        {"", ""},
    };
    for (const code_case& c : cases) {
        compiled_pattern p(c.pattern);
        EXPECT_EQ(p.error, nullptr) << c.pattern;
        EXPECT_EQ(p.hex(), c.code) << c.pattern;
        EXPECT_EQ(p.buffer.map_valid, 0) << c.pattern;
    }
}

TEST(CompileRegex, ErrorTexts) {
    struct error_case {
        std::string_view pattern;
        const char* error;
    };
    const std::string eleven_open(22, ' ');
    std::string nested;
    for (int i = 0; i < 11; ++i) nested += "\\(";
    std::string ten_nested;
    for (int i = 0; i < 10; ++i) ten_nested += "\\(";
    for (int i = 0; i < 10; ++i) ten_nested += "\\)";
    const error_case cases[] = {
        {"a\\", REGEX_INVALID},
        {"\\(a", REGEX_UNMATCHED_OPEN},
        {"\\(\\(a\\)", REGEX_UNMATCHED_OPEN},
        {"a\\)", REGEX_UNMATCHED_CLOSE},
        {"[abc", REGEX_PREMATURE_END},
        {"[a-", REGEX_PREMATURE_END},
        {"[a-\x82", REGEX_PREMATURE_END},
        {"[\x82", REGEX_PREMATURE_END},
        {"a\x82", REGEX_PREMATURE_END},
        {"\\\x82", REGEX_PREMATURE_END},
        {"[", REGEX_PREMATURE_END},
        {"[^", REGEX_PREMATURE_END},
        {"[]", REGEX_PREMATURE_END},
        {nested, REGEX_NESTING_TOO_DEEP},
        {ten_nested, nullptr},
    };
    for (const error_case& c : cases) {
        compiled_pattern p(c.pattern);
        EXPECT_EQ(p.error == nullptr ? std::string("(none)") : std::string(p.error),
                  c.error == nullptr ? std::string("(none)") : std::string(c.error))
            << c.pattern;
    }
    EXPECT_STREQ(REGEX_UNMATCHED_OPEN, "Unmatched \\(");
}

TEST(CompileRegex, ExactRunsStartAfter127Bytes) {
    // 200 literal bytes: runs of 127 and 73.
    compiled_pattern p(std::string(200, 'a'));
    ASSERT_EQ(p.error, nullptr);
    ASSERT_EQ(p.buffer.used, 2 + 127 + 2 + 73);
    EXPECT_EQ(p.buffer.code[0], OP_EXACT);
    EXPECT_EQ(p.buffer.code[1], 127);
    EXPECT_EQ(p.buffer.code[129], OP_EXACT);
    EXPECT_EQ(p.buffer.code[130], 73);

    // A double-byte character added at 126 makes 128; the next character
    // starts a new run, and the matcher reads the count unsigned.
    const std::string at_126 = std::string(126, 'a') + "\x82\xA0" "b";
    compiled_pattern q(at_126);
    ASSERT_EQ(q.error, nullptr);
    EXPECT_EQ(q.buffer.code[1], 128);
    EXPECT_EQ(q.buffer.code[130], OP_EXACT);
    EXPECT_EQ(q.buffer.code[131], 1);
    EXPECT_EQ(q.search("x" + at_126), 1);
    EXPECT_EQ(match_regex(q.buffer, at_126, 0, nullptr), 129);
    EXPECT_EQ(q.search(std::string(126, 'a') + "\x82\xA1" "b"), -1);

    // At 127 the double-byte character goes into a new run.
    const std::string at_127 = std::string(127, 'a') + "\x82\xA0";
    compiled_pattern r(at_127);
    EXPECT_EQ(r.buffer.code[1], 127);
    EXPECT_EQ(r.buffer.code[129], OP_EXACT);
    EXPECT_EQ(r.buffer.code[130], 2);
}

TEST(CompileRegex, GrowsTheCodeAreaUpTo8192Bytes) {
    // Without a code area the compiler allocates one and grows it.
    compiled_pattern small("abc\\|d*", true, 0);
    EXPECT_EQ(small.error, nullptr);
    EXPECT_GE(small.buffer.allocated, 28);
    EXPECT_EQ(small.search("xxd"), 0);  // d* matches empty at 0

    compiled_pattern large(std::string(7000, 'q'));
    EXPECT_EQ(large.error, nullptr);
    EXPECT_EQ(large.buffer.allocated, 8192);
    EXPECT_EQ(large.search("x" + std::string(7000, 'q')), 1);

    compiled_pattern too_big(std::string(9000, 'q'));
    EXPECT_STREQ(too_big.error, REGEX_TOO_BIG);
}

TEST(CompileRegex, Jumps) {
    unsigned char code[12] = {1, 1, 'a', 1, 1, 'b', 0, 0, 0, 0, 0, 0};
    store_jump(code, 6, OP_JUMP, 0);  // back to the start: offset -9
    EXPECT_EQ(code[6], OP_JUMP);
    EXPECT_EQ(code[7], 0xF7);
    EXPECT_EQ(code[8], 0xFF);
    insert_jump(code, OP_ON_FAILURE_JUMP, 3, 12, 9);  // before "b", to the new end
    const unsigned char want[12] = {1, 1, 'a', 5, 6, 0, 1, 1, 'b', 4, 0xF7, 0xFF};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(code[i], want[i]) << i;
}

TEST(FirstCharMap, BytesAndCanBeEmpty) {
    struct map_case {
        std::string_view pattern;
        std::string_view marked;  // every byte that must be in the map
        int count;                // how many bytes the map holds
        int can_be_empty;
    };
    const map_case cases[] = {
        {"ab*", "a", 1, 0},
        {"a*b", "ab", 2, 0},
        {"a*", "a", 1, 1},
        {"a$", "a", 1, 0},
        {"$", "\n", 1, 2},
        {"a\\|b", "ab", 2, 0},
        {"^x", "x", 1, 0},
        {"\\bx\\|\\(y\\)", "xy", 2, 0},
        {"[a-c]", "abc", 3, 0},
        {"[^a]", "b", 255, 0},
        {"\x82\xA0", "\x82", 1, 0},
        {"[\x82\xA0x]", "\x82x", 2, 0},
        {"\\w", "azAZ09", 62, 0},
        {".", "a", 255, 0},
        {"", "", 0, 1},
        {"a+", "a", 1, 1},
        {"x\\1", "x", 1, 0},
    };
    for (const map_case& c : cases) {
        compiled_pattern p(c.pattern);
        ASSERT_EQ(p.error, nullptr) << c.pattern;
        compile_first_char_map(p.buffer);
        EXPECT_EQ(p.buffer.map_valid, 1);
        int count = 0;
        for (int b = 0; b < 256; ++b) count += p.buffer.first_char_map[b];
        EXPECT_EQ(count, c.count) << c.pattern;
        for (unsigned char b : c.marked) EXPECT_EQ(p.buffer.first_char_map[b], 1) << c.pattern << " " << int(b);
        EXPECT_EQ(p.buffer.can_be_empty, c.can_be_empty) << c.pattern;
    }
}

TEST(FirstCharMap, RangeIntoDoubleByteMarksKanaAndEveryLead) {
    // 'A' to the double-byte 8340H: the single bytes 41H-FFH that are no
    // lead bytes (half-width kana A1H-DFH among them) and the leads 81H-83H.
    compiled_pattern p("[A-\x83\x40]");
    compile_first_char_map(p.buffer);
    const unsigned char* map = p.buffer.first_char_map;
    for (int b : {0x41, 0x7E, 0x80, 0xA0, 0xA1, 0xB1, 0xDF, 0x81, 0x82, 0x83}) EXPECT_EQ(map[b], 1) << b;
    for (int b : {0x40, 0x0A, 0x84, 0x9F, 0xE0}) EXPECT_EQ(map[b], 0) << b;
    EXPECT_EQ(p.search("\xB1"), 0);               // a kana inside the range
    EXPECT_EQ(p.search("@\x83\x40"), 1);          // the upper end itself
    EXPECT_EQ(p.search("@\x83\x41"), -1);

    // Kana to hiragana: every lead 81H-82H and the kana B1H-DFH.
    compiled_pattern q("[\xB1-\x82\xA0]");
    compile_first_char_map(q.buffer);
    EXPECT_EQ(q.buffer.first_char_map[0xB1], 1);
    EXPECT_EQ(q.buffer.first_char_map[0x81], 1);
    EXPECT_EQ(q.buffer.first_char_map[0x82], 1);
    EXPECT_EQ(q.search("\x82\xA1\x82\x9F"), 2);
    EXPECT_EQ(q.search("a\xDF"), 1);
}

TEST(FirstCharMap, DeepNestingFallsBackToEveryByte) {
    // 81 optional empty groups leave 81 alternatives pending at once.
    std::string pattern;
    for (int i = 0; i < 81; ++i) pattern += "\\(\\)?";
    pattern += "x";
    compiled_pattern p(pattern);
    ASSERT_EQ(p.error, nullptr);
    compile_first_char_map(p.buffer);
    for (int b = 0; b < 256; ++b) ASSERT_EQ(p.buffer.first_char_map[b], 1) << b;
    EXPECT_EQ(p.buffer.can_be_empty, 1);
    EXPECT_EQ(p.search("x"), 0);

    std::string shallow;
    for (int i = 0; i < 10; ++i) shallow += "\\(\\)?";
    shallow += "x";
    compiled_pattern q(shallow);
    compile_first_char_map(q.buffer);
    EXPECT_EQ(q.buffer.first_char_map['x'], 1);
    EXPECT_EQ(q.buffer.first_char_map['a'], 0);
    EXPECT_EQ(q.buffer.can_be_empty, 0);
    EXPECT_EQ(q.search("abx"), 2);
}

TEST(ShiftJisByte, CountsLeadBytesBefore) {
    struct role_case {
        std::string_view text;
        std::size_t position;
        int role;
    };
    const role_case cases[] = {
        {"a\x82\xA0", 0, 0},
        {"a\x82\xA0", 1, 1},
        {"a\x82\xA0", 2, 2},
        {"\x88\x9F" "A", 2, 0},       // 9F is the trail of 889F
        {"\x88\x9F" "A", 1, 2},
        {"\x88\x88\x88" "A", 3, 2},   // 8888, then 88 41
        {"\x88\x88\x88" "A", 2, 1},
        {"\xB1\x82", 1, 1},            // a kana is a single byte
        {"ab", 2, 0},
    };
    for (const role_case& c : cases) {
        EXPECT_EQ(classify_sjis_byte(c.text, c.position), c.role) << c.position;
    }
}

TEST(StaticPattern, KeepsThePreviousCompilation) {
    EXPECT_STREQ(compile_regex_static(nullptr), REGEX_NO_PREVIOUS);
    EXPECT_STREQ(compile_regex_static(""), REGEX_NO_PREVIOUS);
    EXPECT_EQ(execute_regex_static("abc"), 0);
    EXPECT_EQ(compile_regex_static("b\\|q"), nullptr);
    EXPECT_EQ(execute_regex_static("abc"), 1);
    EXPECT_EQ(execute_regex_static("xyz"), 0);
    EXPECT_EQ(compile_regex_static(""), nullptr);
    EXPECT_EQ(execute_regex_static("q"), 1);
    EXPECT_STREQ(compile_regex_static("\\("), REGEX_UNMATCHED_OPEN);
    EXPECT_STREQ(compile_regex_static(nullptr), REGEX_NO_PREVIOUS);
}

TEST(RegexSyntax, WordTableAndSyntaxWord) {
    init_word_syntax();
    EXPECT_EQ(word_syntax_table['a'], 1);
    EXPECT_EQ(word_syntax_table['Z'], 1);
    EXPECT_EQ(word_syntax_table['5'], 1);
    EXPECT_EQ(word_syntax_table['_'], 0);
    EXPECT_EQ(word_syntax_table[0x82], 0);
    EXPECT_EQ(set_regex_syntax(5), 0);
    EXPECT_EQ(set_regex_syntax(0), 5);
}

}  // namespace
}  // namespace zor
