// The line editor's editing state, key by key, without a screen: what the
// buffer holds, where the cursor stands and what each key did.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/control_bytes.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"

namespace {

using namespace zor;

// Ctrl-R arrives as control code 18, because R is the 18th letter.
constexpr int ctrl_r = 18;
// A double-byte key travels as one int with the lead byte in the high half: 0x82A0 goes into the
// buffer as 82H and then A0H, and moves the cursor by two. A single-byte key such as katakana_a
// stays below 100H.
constexpr int hiragana_a = 0x82A0;   // あ
constexpr int hiragana_i = 0x82A2;   // い
constexpr int katakana_a = 0xB1;     // ｱ, half width
constexpr int kanji_nichi = 0x93FA;  // 日

// One scripted edit: the field is started from mask, text and width, the keys are applied in
// order, and the want_ members describe the state left at the end.
struct edit_case {
    const char* name;
    const char* mask;  // null: free text
    std::string text;
    // Counted in bytes, not characters, so a Shift-JIS pair takes two. want_buffer has to be
    // exactly this long, trailing blanks included.
    int width;
    std::vector<int> keys;
    std::string want_buffer;
    // A byte offset: after "a" and one pair it is 3.
    int want_cursor;
    // The default lets rows that end in an accepted key, or that have no keys, leave it out.
    int want_last = EDIT_CONTINUE;  // result of the last key
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// edit_case. Without it a failing row would be printed as a dump of its raw bytes.
void PrintTo(const edit_case& c, std::ostream* os) { *os << c.name; }


// Makes buffers readable in failure messages: bytes outside 20H-7EH become a hex escape of four
// characters, so half a pair left behind shows up as such and does not garble the output.
std::string shown(const std::string& s) {
    std::string out;
    // Unsigned matters: where char is signed, 82H would be negative, fail the range test for the
    // wrong reason and print as ffffff82.
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        }
    }
    return out;
}

// The parentheses choose the constructor taking a count and a value; braces would ask for a list
// of two elements.
std::vector<int> repeat(int key, int n) { return std::vector<int>(static_cast<std::size_t>(n), key); }

// The first vector is taken by value, so appending changes a private copy. It serves to put a
// final key after a run of moves, as in nine KEY_RIGHT and then 'y'.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LineEditCases : public ::testing::TestWithParam<edit_case> {};

TEST_P(LineEditCases, BufferCursorAndResult) {
    const edit_case& c = GetParam();
    line_edit_state s;
    start_line_edit(s, c.mask, c.text.c_str(), c.width);
    int last = EDIT_CONTINUE;
    // Each result overwrites the one before, so a row judges only its last key. A refusal earlier
    // in the row, like the 'c' in FullMaskedFieldStopsAtItsWidth, has to be seen from the buffer
    // and the cursor.
    for (int key : c.keys) last = apply_edit_key(s, key);
    // Read as a C string, so a zero byte written too early makes the text short and a lost
    // terminator makes it long; the size check below catches both.
    const std::string got(s.buffer.data());
    EXPECT_EQ(shown(got), shown(c.want_buffer));
    EXPECT_EQ(got.size(), static_cast<std::size_t>(c.width)) << "the buffer must stay exactly width bytes";
    EXPECT_EQ(s.cursor, c.want_cursor);
    EXPECT_EQ(last, c.want_last);
    EXPECT_LE(s.cursor, c.width);
}

// Sixteen positions: six blanks, the sign at 6, a digit at 7, the point at 8 and seven decimals.
// The cursor is expected to start at 7, past the blanks and the sign, so a minus already in the
// text is kept.
const char* const numeric_mask = "      +#.#######";

// The first member of each row becomes part of the test's name, so it must be unique and made of
// letters and digits. Masks write \? where two question marks stand before ")" or "-", since older
// C++ standards read those as trigraphs. String literals are split after a hex escape when the
// next letter is a hex digit: "\xa0" "b" would otherwise be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Editor, LineEditCases,
    ::testing::Values(
        // Free text.
        edit_case{"PadsTheText", nullptr, "ab", 10, {}, "ab        ", 0},
        edit_case{"CutsTheText", nullptr, "abcdefgh", 5, {}, "abcde", 0},
        edit_case{"InsertsAtTheCursor", nullptr, "ab", 10, {'x'}, "xab       ", 1},
        edit_case{"RightStopsAtTheLastPosition", nullptr, "ab", 10, repeat(KEY_RIGHT, 12), "ab        ", 9},
        edit_case{"LastPositionIsNeverTyped", nullptr, "ab", 10, join(repeat(KEY_RIGHT, 9), {'y'}),
                  "ab        ", 9, EDIT_REFUSED},
        edit_case{"FullLineTakesWidthLessOne", nullptr, "", 4, {'a', 'b', 'c', 'd'}, "abc ", 3, EDIT_REFUSED},
        edit_case{"ControlCharacterRefused", nullptr, "ab", 5, {1}, "ab   ", 0, EDIT_REFUSED},
        edit_case{"TabBlanksFromTheCursor", nullptr, "abcdef", 10, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, TAB},
                  "abc       ", 3, EDIT_ACCEPT},
        edit_case{"EscAccepts", nullptr, "ab", 4, {'z', ESCAPE}, "zab ", 1, EDIT_ACCEPT},
        edit_case{"CrAccepts", nullptr, "ab", 4, {CARRIAGE_RETURN}, "ab  ", 0, EDIT_ACCEPT},
        edit_case{"UpAccepts", nullptr, "ab", 4, {KEY_UP}, "ab  ", 0, EDIT_ACCEPT},
        edit_case{"DownAccepts", nullptr, "ab", 4, {KEY_DOWN}, "ab  ", 0, EDIT_ACCEPT},
        edit_case{"CtrlCCancels", nullptr, "ab", 4, {'z', CTRL_C}, "zab ", 1, EDIT_CANCEL},
        edit_case{"CtrlRRestarts", nullptr, "ab", 4, {'z', ctrl_r}, "zab ", 1, EDIT_RESTART},
        edit_case{"DeleteAtTheCursor", nullptr, "abc", 5, {KEY_RIGHT, KEY_DELETE}, "ac   ", 1},
        edit_case{"BackspaceAtOneRemovesTheFirstByte", nullptr, "ab", 4, {KEY_RIGHT, BACKSPACE}, "b   ", 0},
        edit_case{"BackspaceAtZeroDoesNothing", nullptr, "ab", 4, {BACKSPACE}, "ab  ", 0},
        edit_case{"InsertKeyTogglesToOverwrite", nullptr, "abc", 5, {KEY_INSERT, 'x', 'y'}, "xyc  ", 2},
        edit_case{"LeftAtZeroStays", nullptr, "ab", 4, {KEY_LEFT}, "ab  ", 0},
        // Shift-JIS without a mask.
        edit_case{"DoubleByteInsertPushesRightByTwo", nullptr, "abcd", 8, {KEY_RIGHT, hiragana_a},
                  "a\x82\xa0" "bcd  ", 3},
        edit_case{"BackspaceRemovesBothBytes", nullptr, "abcd", 8, {KEY_RIGHT, hiragana_a, BACKSPACE},
                  "abcd    ", 1},
        edit_case{"RightStepsOverAPair", nullptr, "\x82\xa0" "b", 5, {KEY_RIGHT}, "\x82\xa0" "b  ", 2},
        edit_case{"LeftStepsOverAPair", nullptr, "\x82\xa0" "b", 5, {KEY_RIGHT, KEY_RIGHT, KEY_LEFT, KEY_LEFT},
                  "\x82\xa0" "b  ", 0},
        edit_case{"LeftAfterAPairAndASingle", nullptr, "a\x82\xa0" "b", 5, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT},
                  "a\x82\xa0" "b ", 3},
        edit_case{"DeleteRemovesAPair", nullptr, "\x82\xa0" "b", 5, {KEY_DELETE}, "b    ", 0},
        edit_case{"SingleByteOverAPairReplacesIt", nullptr, "\x82\xa0" "cd", 6, {KEY_INSERT, 'z'}, "zcd   ", 1},
        edit_case{"HalfWidthKatakanaIsOneByte", nullptr, "", 4, {katakana_a}, "\xb1   ", 1},
        edit_case{"PairNeedsTwoFreePositions", nullptr, "", 3, {'a', hiragana_a}, "a  ", 1, EDIT_REFUSED},
        edit_case{"InsertIntoAFullLineBlanksACutPair", nullptr, "abc\x82\xa0 ", 6, {'x', 'y'}, "xyabc ", 2},
        // A lead byte whose second byte never came is no character.
        edit_case{"LoneLeadByteRefused", nullptr, "ab", 5, {0x82}, "ab   ", 0, EDIT_REFUSED},
        edit_case{"PairWithAControlSecondByteRefused", nullptr, "ab", 5, {0x8209}, "ab   ", 0, EDIT_REFUSED},
        // Overwriting a single byte and the first half of a pair blanks
        // the pair's second half instead of leaving it alone.
        edit_case{"PairOverSingleAndPairLeavesNoTrailByte", nullptr, "a\x82\xa0" "c", 6,
                  {KEY_INSERT, hiragana_i}, "\x82\xa2 c  ", 2},
        // Delete on a pair cut at the end of the field removes what is there.
        edit_case{"DeleteOnACutPairAtTheEnd", nullptr, "abc\x82", 4, join(repeat(KEY_RIGHT, 3), {KEY_DELETE}),
                  "abc ", 3},
        // Masks.
        edit_case{"NumericMaskCursorAfterSign", numeric_mask, "       0.1234567", 16, {}, "       0.1234567", 7},
        edit_case{"NumericMaskKeepsMinus", numeric_mask, "      -0.1234567", 16, {}, "      -0.1234567", 7},
        edit_case{"NumericMaskBlankBeforeNumber", "      ##.##", "       1.50", 11, {}, "       1.50", 6},
        // Only the leading literals are filled in at the start.
        edit_case{"MaskLeadingLiteralsReplaceTheText", "(\?\?)", "abcd", 4, {}, "(bcd", 1},
        edit_case{"MaskLiteralFilledInWhenReached", "(\?\?)", "abcd", 4, {'x', 'y'}, "(xy)", 4},
        edit_case{"MaskSkipsLiteralsAfterTyping", "\?\?-\?\?", "", 5, {'a', 'b', 'c'}, "ab-c ", 4},
        edit_case{"MaskOverwrites", "???", "abc", 3, {'x'}, "xbc", 1},
        edit_case{"MaskBackspaceMovesLeft", "???", "abc", 3, {KEY_RIGHT, KEY_RIGHT, BACKSPACE}, "abc", 1},
        edit_case{"MaskDeleteAndInsertDoNothing", "???", "abc", 3, {KEY_DELETE, KEY_INSERT, 'x'}, "xbc", 1},
        edit_case{"FullMaskedFieldStopsAtItsWidth", "??", "", 2, {'a', 'b', 'c', 'd'}, "ab", 2, EDIT_REFUSED},
        edit_case{"FullMaskedFieldWithTrailingLiteral", "\?\?-", "", 3, {'a', 'b', 'c'}, "ab-", 3, EDIT_REFUSED},
        edit_case{"MaskRightStopsBeforeTheEnd", "???", "abc", 3, repeat(KEY_RIGHT, 5), "abc", 2},
        edit_case{"MaskRefusesPairAtTheLastPosition", "??", "", 2, {'a', hiragana_a}, "a ", 1, EDIT_REFUSED},
        edit_case{"MaskTakesAPairUnderAny", "???", "", 3, {hiragana_a}, "\x82\xa0 ", 2},
        // Under a mask a typed character never splits a pair nor moves text
        // off its positions, and a pair never covers a literal.
        edit_case{"MaskSingleOverAPairKeepsPositions", "\?\?-\?\?", "", 5,
                  {hiragana_a, kanji_nichi, KEY_LEFT, KEY_LEFT, KEY_LEFT, 'a', 'b'},
                  "ab-\x93\xfa", 3},
        edit_case{"MaskSingleOverAPairBeforeALiteral", "\?\?-", "\x82\xa0-", 3, {KEY_INSERT, 'a'},
                  "a -", 1},
        edit_case{"MaskPairNeverCoversALiteral", "?-", "", 2, {hiragana_a}, "  ", 0, EDIT_REFUSED},
        edit_case{"MaskPairBeforeALiteral", "\?\?-", "", 3, {hiragana_a}, "\x82\xa0-", 3},
        edit_case{"UpperCaseUnderLowerX", "x?", "", 2, {'A'}, "a ", 1},
        edit_case{"LowerCaseUnderLowerXRefused", "x?", "", 2, {'a'}, "  ", 0, EDIT_REFUSED},
        edit_case{"LowerCaseUnderUpperX", "X?", "", 2, {'b'}, "B ", 1},
        edit_case{"MaskShorterThanTheFieldEndsIt", "?", "", 3, {'a', 'b'}, "a  ", 1, EDIT_REFUSED}),
    [](const auto& info) { return std::string(info.param.name); });

// Each row sends one key to an empty field two bytes wide. The lone 0xE9 is refused because it is
// a Shift-JIS lead byte, while 0xFD lies above the lead range and is taken as a single byte.
TEST(LineEditor, MaskClassesAcceptAndRefuse) {
    struct class_case {
        const char* mask;
        int key;
        bool accepted;
    };
    // A "?" after the tested position keeps the masks from counting as
    // numeric, so the cursor starts at 0.
    const class_case cases[] = {
        {"#?", '5', true}, {"#?", '+', true}, {"#?", '-', true}, {"#?", ' ', true}, {"#?", 'a', false},
        {"+?", '5', false}, {"+?", '+', true}, {"+?", '-', true}, {"+?", ' ', true}, {"+?", 'a', false},
        {"??", 'a', true}, {"??", 0x7F, false}, {"??", 0xFD, true}, {"??", 0xE9, false}, {"#?", hiragana_a, false},
    };
    for (const class_case& c : cases) {
        line_edit_state s;
        start_line_edit(s, c.mask, "", 2);
        // If the cursor started further on, the key would be judged by the "?" and not by the
        // class under test, so the test stops here.
        ASSERT_EQ(s.cursor, 0);
        const int r = apply_edit_key(s, c.key);
        // The key is printed in decimal: hiragana_a appears as 33440.
        EXPECT_EQ(r == EDIT_CONTINUE, c.accepted) << "mask " << c.mask << " key " << c.key;
    }
}

// MASK_LOWER and MASK_UPPER are named for the mask letter, not for the keys they take: under "x"
// an 'A' is accepted and an 'a' refused, while under "X" a 'b' is stored as 'B'.
TEST(LineEditor, MaskCharacterClasses) {
    EXPECT_EQ(classify_mask_char('?'), MASK_ANY);
    EXPECT_EQ(classify_mask_char('+'), MASK_SIGN);
    EXPECT_EQ(classify_mask_char('#'), MASK_DIGIT);
    EXPECT_EQ(classify_mask_char('x'), MASK_LOWER);
    EXPECT_EQ(classify_mask_char('X'), MASK_UPPER);
    // The minus is a literal here although a "+" position accepts it as a key. The terminator is
    // classed as a literal too, so the class alone cannot tell the end of a mask.
    for (char c : {' ', '.', ':', '-', '0', 'a', '\0'}) EXPECT_EQ(classify_mask_char(c), MASK_LITERAL) << c;
}

TEST(LineEditor, InsertModeStartsOnOnlyWithoutMask) {
    line_edit_state s;
    start_line_edit(s, nullptr, "ab", 4);
    EXPECT_TRUE(s.insert_mode);
    // The same state is started again on purpose: insert_mode is still true from the first start,
    // so the second has to clear it.
    start_line_edit(s, "????", "ab", 4);
    EXPECT_FALSE(s.insert_mode);
}

// Both functions work in place and keep the length of the text. open_gap moves the bytes from
// position on to the right by n and drops what passes the end; delete_bytes moves the rest left
// and fills the end with blanks.
TEST(LineEditor, GapAndDeleteStayInsideTheText) {
    struct gap_case {
        const char* text;
        // A byte offset from the start of the text. The rows also try the offset just past the
        // last byte and a negative one, which must leave the text alone.
        int position;
        int n;
        bool open;  // open_gap, else delete_bytes
        const char* want;
    };
    const gap_case cases[] = {
        {"abcdef", 1, 2, true, "abcbcd"},       // bytes 1-2 left for the caller
        {"abc\x82\xa0" "f", 0, 1, false, "bc\x82\xa0" "f "},
        {"a\x82\xa0" "bc", 0, 1, true, "aa\x82\xa0" "b"},  // no pair is cut
        {"abc\x82\xa0", 0, 1, true, "aabc "},   // the pair's second byte dropped off
        {"abcd", 2, 9, false, "ab  "},          // n cut to what is there
        {"abcd", 4, 1, false, "abcd"},          // at the end: nothing
        {"abcd", -1, 1, false, "abcd"},
        {"abcd", 3, 2, true, "abcd"},           // does not fit: nothing
        {"abcd", 1, 0, true, "abcd"},
    };
    for (const gap_case& c : cases) {
        // A writable copy made anew for each row, since the functions change their argument. The
        // longest row has six bytes, so it fits with its terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%s", c.text);
        if (c.open)
            open_gap(text, c.position, c.n);
        else
            delete_bytes(text, c.position, c.n);
        EXPECT_EQ(shown(text), shown(c.want)) << shown(c.text) << (c.open ? " open_gap " : " delete_bytes ")
                                              << c.position << "," << c.n;
    }
}

TEST(LineEditor, WidthAboveTheBufferIsRefused) {
    // The array is larger than the 256 asked for below, so it is the width itself that is refused
    // and not a lack of room in the caller's text. No console is prepared in this test: the call
    // has to return before it draws or waits for a key.
    char text[300] = "unchanged";
    EXPECT_EQ(edit_text_line(0, 0, nullptr, text, 256), -1);
    EXPECT_EQ(edit_text_line(0, 0, nullptr, text, -1), -1);
    EXPECT_STREQ(text, "unchanged");
}

}  // namespace
