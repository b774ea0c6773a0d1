// The line editor on a real terminal: the field as drawn, the cursor, the
// bell, the text handed back, masks, and Shift-JIS characters typed as
// UTF-8 on a UTF-8 terminal.
#include <ostream>
#include <string>
#include <vector>

#include "screen/screen_e2e.h"

namespace {

using namespace zor::test;

constexpr int field_row = 3;
constexpr int field_column = 5;

// Types bytes and waits for the cursor to reach the column of the field row.
::testing::AssertionResult type_to_column(pty_session& s, const std::string& bytes, int column) {
    s.type(bytes);
    if (s.wait_until([&] { return s.cursor_row() == field_row && s.cursor_column() == column; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cursor want (" << field_row << ", " << column << ") got ("
                                         << s.cursor_row() << ", " << s.cursor_column() << ")\n"
                                         << s.dump();
}

struct terminal_keys {
    const char* term;
    const char* right;
    const char* left;
    const char* insert;
    const char* delete_key;
    const char* backspace;
    bool backspace_deletes;  // false where Backspace arrives as the left key
};

void PrintTo(const terminal_keys& c, std::ostream* os) { *os << (*c.term ? c.term : "TERM unset"); }


class EditorOnTerminal : public ::testing::TestWithParam<terminal_keys>, protected scripted_run {
protected:
    pty_session& start(const std::vector<std::string>& script, bool utf8 = false) {
        env_list env;
        if (utf8) env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
        return start_script(screen_driver(), driver_options(GetParam().term, 25, 80, env), {"clear"},
                            script, {"wait"});
    }
};

TEST_P(EditorOnTerminal, FreeTextTypingMovingAndTheLastPosition) {
    const terminal_keys& k = GetParam();
    pty_session& s = start({"edit:5,3,10,-,ab"});
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ab        ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, "", field_column));
    EXPECT_TRUE(s.cursor_visible()) << "the cursor is shown while a key is awaited";
    ASSERT_TRUE(type_to_column(s, "x", field_column + 1));
    EXPECT_EQ(s.text_at(field_row, field_column, 10), "xab       ");
    for (int i = 2; i <= 9; ++i) ASSERT_TRUE(type_to_column(s, k.right, field_column + i));
    // The last position is never typed into.
    ASSERT_TRUE(type_to_column(s, k.right, field_column + 9));
    const int bells = s.bell_count();
    s.type("y");
    ASSERT_TRUE(s.wait_until([&] { return s.bell_count() > bells; })) << s.dump();
    EXPECT_EQ(s.text_at(field_row, field_column, 10), "xab       ");
    ASSERT_TRUE(type_to_column(s, k.left, field_column + 8));
    s.type("\r");
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "edit 13 [xab       ]")) << s.dump();
    EXPECT_FALSE(s.cursor_visible()) << "the cursor is hidden after the edit";
    finish();
}

TEST_P(EditorOnTerminal, EndingKeysAndWhatTheCallerGetsBack) {
    const terminal_keys& k = GetParam();
    pty_session& s = start({"edit:5,3,10,-,ab", "edit:5,3,10,-,ab", "edit:5,3,10,-,abcdef", "edit:5,3,10,-,ab"});
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ab")) << s.dump();
    // Ctrl-C: the caller's text stays as it was.
    ASSERT_TRUE(type_to_column(s, "z", field_column + 1));
    ASSERT_TRUE(type_and_expect(s, "\x03", 20, "edit 3 [ab]"));
    // ESC ends like CR, with the edited text.
    ASSERT_TRUE(type_to_column(s, "z", field_column + 1));
    ASSERT_TRUE(type_and_expect(s, "\x1b", 21, "edit 27 [zab       ]"));
    // TAB blanks from the cursor on.
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "abcdef    ")) << s.dump();
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(type_to_column(s, k.right, field_column + i));
    ASSERT_TRUE(type_and_expect(s, "\t", 22, "edit 9 [abc       ]"));
    // Ctrl-R shows the caller's text again, the cursor at the start.
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ab        ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, "q", field_column + 1));
    ASSERT_TRUE(type_to_column(s, "r", field_column + 2));
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "qrab      ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, "\x12", field_column));
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ab        ")) << s.dump();
    ASSERT_TRUE(type_and_expect(s, "\r", 23, "edit 13 [ab        ]"));
    finish();
}

TEST_P(EditorOnTerminal, DeleteBackspaceAndInsertWithoutMask) {
    const terminal_keys& k = GetParam();
    pty_session& s = start({"edit:5,3,8,-,abcd"});
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "abcd    ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, k.right, field_column + 1));
    s.type(k.delete_key);
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "acd     ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, k.right, field_column + 2));
    if (k.backspace_deletes) {
        ASSERT_TRUE(type_to_column(s, k.backspace, field_column + 1));
        ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ad      ")) << s.dump();
    } else {
        // The built-in table's Backspace is the left key: nothing deleted.
        ASSERT_TRUE(type_to_column(s, k.backspace, field_column + 1));
        s.type(k.delete_key);
        ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ad      ")) << s.dump();
    }
    ASSERT_TRUE(type_to_column(s, k.insert, field_column + 1));
    ASSERT_TRUE(type_to_column(s, "xy", field_column + 3));
    ASSERT_TRUE(type_and_expect(s, "\r", 20, "edit 13 [axy     ]"));
    finish();
}

TEST_P(EditorOnTerminal, NumericMasksPlaceTheCursor) {
    pty_session& s = start({"edit:5,3,16,      +#.#######,       0.1234567", "edit:5,3,11,      ##.##,       1.50",
                            "edit:5,3,3,##.,  .", "edit:5,3,4,\\?\\?\\?\\?,abcd"});
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "       0.1234567")) << s.dump();
    ASSERT_TRUE(type_to_column(s, "", field_column + 7));
    ASSERT_TRUE(type_to_column(s, "5", field_column + 9)) << "the literal point is stepped over";
    ASSERT_TRUE(type_and_expect(s, "\r", 20, "edit 13 [       5.1234567]"));
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "       1.50")) << s.dump();
    ASSERT_TRUE(type_to_column(s, "", field_column + 6));
    // A digit position refuses a letter, with the bell.
    const int bells = s.bell_count();
    s.type("a");
    ASSERT_TRUE(s.wait_until([&] { return s.bell_count() > bells; })) << s.dump();
    ASSERT_TRUE(type_to_column(s, "1", field_column + 7));
    ASSERT_TRUE(type_and_expect(s, "\r", 21, "edit 13 [      11.50]"));
    // A full masked field stops at its width: more keys only ring the bell.
    ASSERT_TRUE(type_to_column(s, "", field_column + 1));
    ASSERT_TRUE(type_to_column(s, "4", field_column + 3));
    const int bells2 = s.bell_count();
    s.type("7");
    ASSERT_TRUE(s.wait_until([&] { return s.bell_count() > bells2; })) << s.dump();
    EXPECT_EQ(s.text_at(field_row, field_column, 4), " 4. ") << s.dump();
    EXPECT_EQ(s.cursor_column(), field_column + 3);
    ASSERT_TRUE(type_and_expect(s, "\r", 22, "edit 13 [ 4.]"));
    // With a mask, Backspace moves left without deleting.
    ASSERT_TRUE(type_to_column(s, GetParam().right, field_column + 1));
    ASSERT_TRUE(type_to_column(s, GetParam().backspace, field_column));
    ASSERT_TRUE(type_and_expect(s, "\r", 23, "edit 13 [abcd]"));
    finish();
}

TEST_P(EditorOnTerminal, ShiftJisTypedAsUtf8) {
    const terminal_keys& k = GetParam();
    pty_session& s = start({"edit:5,3,10,-,ab", "edit:5,3,6,-,\\x82\\xa0cd", "edit:5,3,6,-,a\\x82\\xa0c"}, true);
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ab        ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, k.right, field_column + 1));
    // あ arrives as 82H A0H, takes two positions and shows as one wide cell.
    ASSERT_TRUE(type_to_column(s, "\xe3\x81\x82", field_column + 3));
    EXPECT_EQ(s.text_at(field_row, field_column, 10), "aあb      ") << s.dump();
    EXPECT_EQ(s.cell_width(field_row, field_column + 1), 2);
    // Backspace (or, where it is the left key, left and Delete) removes
    // both bytes.
    ASSERT_TRUE(type_to_column(s, k.backspace, field_column + 1));
    if (!k.backspace_deletes) s.type(k.delete_key);
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ab        ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, "\xe3\x81\x82", field_column + 3));
    // Half-width katakana is one byte and one column.
    ASSERT_TRUE(type_to_column(s, "\xef\xbd\xb1", field_column + 4));
    ASSERT_TRUE(type_and_expect(s, "\r", 20, "edit 13 [aあｱb     ]"));
    // A single byte typed in overwrite mode over あ replaces the pair.
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "あcd  ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, k.insert, field_column));
    ASSERT_TRUE(type_to_column(s, "z", field_column + 1));
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "zcd   ")) << s.dump();
    ASSERT_TRUE(type_and_expect(s, "\r", 21, "edit 13 [zcd   ]"));
    // い typed over "a" and the first half of あ leaves no half character.
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "aあc  ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, k.insert, field_column));
    ASSERT_TRUE(type_to_column(s, "\xe3\x81\x84", field_column + 2));
    ASSERT_TRUE(type_and_expect(s, "\r", 22, "edit 13 [い c  ]"));
    finish();
}

// Keys the terminal sends but the editor does not know (Home, F1, Page Up;
// Left of xterm with TERM unset) ring the bell and leave the field and the
// edit as they were: never an ESC that ends the edit, nor letters typed in.
TEST_P(EditorOnTerminal, UnknownKeySequencesAreRefusedWhole) {
    pty_session& s = start({"edit:5,3,10,-,ab"});
    ASSERT_TRUE(s.wait_for_text_at(field_row, field_column, "ab        ")) << s.dump();
    ASSERT_TRUE(type_to_column(s, "x", field_column + 1));
    // Home, F1, Page Up, Ctrl-Left; and on xterm, whose left key sends
    // ESC O D, the other form of it (with TERM unset it is the left key).
    std::vector<const char*> unknown = {"\x1b[H", "\x1bOP", "\x1b[5~", "\x1b[1;5D"};
    if (*GetParam().term) unknown.push_back("\x1b[D");
    for (const char* key : unknown) {
        const int bells = s.bell_count();
        s.type(key);
        ASSERT_TRUE(s.wait_until([&] { return s.bell_count() > bells; })) << s.dump();
    }
    ASSERT_TRUE(type_to_column(s, "y", field_column + 2));
    EXPECT_EQ(s.text_at(field_row, field_column, 10), "xyab      ");
    s.type("\r");
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "edit 13 [xyab      ]")) << s.dump();
    finish();
}

INSTANTIATE_TEST_SUITE_P(Terminals, EditorOnTerminal,
                         ::testing::Values(terminal_keys{"xterm", "\x1bOC", "\x1bOD", "\x1b[2~", "\x1b[3~", "\x7f", true},
                                           terminal_keys{"", "\x0c", "\x13", "\x1bP", "\x1b" "D", "\x08", false}),
                         [](const auto& info) { return std::string(*info.param.term ? "xterm" : "unset"); });

}  // namespace
