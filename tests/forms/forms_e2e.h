// Helpers of the end-to-end tests of menus and forms: the forms driver in a
// pseudo-terminal and waits on its log rows and on the menu cursor.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen_e2e.h"

namespace zor::test {

inline constexpr int first_log_row = 14;

// Starts the forms driver with args on a terminal of type term.
inline bool start_forms_driver(pty_session& s, const std::vector<std::string>& args) {
    return s.start(driver_path("forms_driver"), args);
}

// Waits until log row `row` reads want (followed by a blank).
inline ::testing::AssertionResult wait_log(pty_session& s, int row, const std::string& want) {
    if (s.wait_for_text_at(row, 0, want + " ")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want \"" << want << "\" on row " << row << ", got \""
                                         << s.row_text(row) << "\"\n"
                                         << s.dump();
}

// Waits until the menu cursor '*' stands at (column, row).
inline ::testing::AssertionResult wait_cursor_on(pty_session& s, int column, int row) {
    if (s.wait_for_text_at(row, column, "*")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "menu cursor not on row " << row << "\n" << s.dump();
}

// Ends the driver: it waits for one key after "done".
inline void finish_driver(pty_session& s, int done_row) {
    ASSERT_TRUE(wait_log(s, done_row, "done"));
    s.type(" ");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
}

}  // namespace zor::test
