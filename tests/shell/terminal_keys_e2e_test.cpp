// With TERM unset (the built-in key table of control keys), the terminal's
// own cursor, Insert and Delete keys, as a modern terminal sends them in
// either cursor mode, work in the real program's menus and line editor.
#include <gtest/gtest.h>

#include <string_view>

#include "support/zor_session.h"

namespace zor::test {
namespace {

constexpr const char* up = "\x1b[A";
constexpr const char* down = "\x1b[B";
constexpr const char* right = "\x1b[C";
constexpr const char* left = "\x1b[D";
constexpr const char* application_up = "\x1bOA";
constexpr const char* application_left = "\x1bOD";
constexpr const char* insert = "\x1b[2~";
constexpr const char* del = "\x1b[3~";

constexpr int marker_row = 20;
constexpr int field_column = 34;

bool key_then_text_at(zor_session& s, std::string_view key, int row, int column, std::string_view text) {
    s.press(key);
    return s.wait_for_text_at(row, column, text);
}

TEST(TerminalKeysEndToEnd, AnsiCursorInsertAndDeleteKeysWithoutATerminalDescription) {
    zor_session s;  // TERM unset
    ASSERT_TRUE(s.start()) << s.dump();
    // No settings file: the main menu opens on System control (row 5).
    ASSERT_TRUE(s.wait_for_text_at(5, 1, "* S/System control")) << s.dump();
    ASSERT_TRUE(key_then_text_at(s, down, 6, 1, "* F/Filer")) << s.dump();
    ASSERT_TRUE(key_then_text_at(s, application_up, 5, 1, "* S/System control")) << s.dump();
    ASSERT_TRUE(key_then_text_at(s, "\r", 0, 0, "ZOR : System control")) << s.dump();

    // Up from the first field wraps to the last item, up again edits the
    // marker file name.
    ASSERT_TRUE(s.wait_for_text_at(5, 5, "* Target")) << s.dump();
    ASSERT_TRUE(key_then_text_at(s, up, 21, 5, "* Back to Main Menu")) << s.dump();
    ASSERT_TRUE(key_then_text_at(s, application_up, marker_row, 5, "* TuLO MaRKer   File")) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(marker_row, field_column, "ZOR2TuLO.mrk")) << s.dump();

    // In the name: right twice, Delete takes the R, Insert turns to
    // overwrite (x over the 2), left twice, Insert back to inserting (y).
    s.press(right);
    s.press(right);
    ASSERT_TRUE(key_then_text_at(s, del, marker_row, field_column, "ZO2TuLO.mrk ")) << s.dump();
    s.press(insert);
    ASSERT_TRUE(key_then_text_at(s, "x", marker_row, field_column, "ZOxTuLO.mrk ")) << s.dump();
    s.press(left);
    s.press(application_left);
    s.press(insert);
    ASSERT_TRUE(key_then_text_at(s, "y", marker_row, field_column, "ZyOxTuLO.mrk")) << s.dump();
    ASSERT_TRUE(key_then_text_at(s, "\r", 21, 5, "* Back to Main Menu")) << s.dump();
    EXPECT_TRUE(s.wait_for_text_at(marker_row, field_column, "ZyOxTuLO.mrk ")) << s.dump();
    // None of these keys was refused.
    EXPECT_EQ(s.bell_count(), 0) << s.dump();
}

}  // namespace
}  // namespace zor::test
