// Value fields on a real terminal: typing under a mask, the value stored
// and redrawn, the hook after every pass, re-parsing that rounds, values
// that the shown text cannot hold, the result of each ending key, and dates
// typed in JST and in UT.
#include <cmath>
#include <iomanip>
#include <string>
#include <vector>

#include "forms/forms_e2e.h"

namespace {

using namespace zor::test;

constexpr int value_column = 20;
constexpr int hook_row = 14;
constexpr int result_row = 22;

// Row of item i of the form.
constexpr int item_row(int i) { return 3 + i; }

// Starts the value form and waits until the editor of item `first` holds
// the cursor at column `cursor_column`.
::testing::AssertionResult start_values(pty_session& s, const std::vector<std::string>& words, int first,
                                        int cursor_column) {
    std::vector<std::string> args = {"values", "start:" + std::to_string(first)};
    args.insert(args.end(), words.begin(), words.end());
    if (!start_forms_driver(s, args)) return ::testing::AssertionFailure() << "driver did not start";
    if (s.wait_until([&] { return s.cursor_row() == item_row(first) && s.cursor_column() == cursor_column; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no editor on item " << first << "\n" << s.dump();
}

::testing::AssertionResult wait_hook(pty_session& s, int item, const std::string& want) {
    return wait_log(s, hook_row + item, want);
}

// Waits for the hook line of item that starts with prefix and reads the
// value behind it.
::testing::AssertionResult wait_hook_value(pty_session& s, int item, const std::string& prefix, double want,
                                           double tolerance) {
    if (!s.wait_for_text_at(hook_row + item, 0, prefix))
        return ::testing::AssertionFailure() << "no \"" << prefix << "\"\n" << s.dump();
    const double got = std::stod(s.text_at(hook_row + item, static_cast<int>(prefix.size())));
    if (std::fabs(got - want) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want " << std::setprecision(17) << want << " got " << got;
}

TEST(ValueField, TypedValueIsStoredRedrawnAndHooked) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_values(s, {"timesys:3"}, 0, value_column + 1));
    EXPECT_EQ(s.text_at(item_row(0), value_column, 8), "  12.500");
    s.type("042125\r");
    ASSERT_TRUE(wait_hook(s, 0, "hook 0 #1 changed=1 42.125000000"));
    EXPECT_EQ(s.text_at(item_row(0), value_column, 8), "  42.125");
    // The cursor went on to the date field, which edits at once; ESC ends
    // the form with MENU_LEAVE | MENU_NO_REDRAW and the item.
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(1); })) << s.dump();
    s.type("\x1b");
    ASSERT_TRUE(wait_hook(s, 1, "hook 1 #1 changed=0 2448622.500000000"));
    ASSERT_TRUE(wait_log(s, result_row, "menu 0x2820"));
    finish_driver(s, result_row + 1);
}

TEST(ValueField, EscKeepsWhatWasTypedAndCtrlCTheOldText) {
    {
        pty_session s(driver_options("xterm"));
        ASSERT_TRUE(start_values(s, {}, 0, value_column + 1));
        s.type("099\x1b");
        ASSERT_TRUE(wait_hook(s, 0, "hook 0 #1 changed=1 99.500000000"));
        ASSERT_TRUE(wait_log(s, result_row, "menu 0x2800"));
        finish_driver(s, result_row + 1);
    }
    {
        pty_session s(driver_options("xterm"));
        ASSERT_TRUE(start_values(s, {}, 0, value_column + 1));
        s.type("099\x03");
        ASSERT_TRUE(wait_hook(s, 0, "hook 0 #1 changed=0 12.500000000"));
        ASSERT_TRUE(wait_log(s, result_row, "menu 0x1800"));
        EXPECT_EQ(s.text_at(item_row(0), value_column, 8), "  12.500");
        finish_driver(s, result_row + 1);
    }
}

TEST(ValueField, KeyUpGoesBackAndEveryPassRunsTheHookAgain) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_values(s, {}, 0, value_column + 1));
    s.type("\r");
    ASSERT_TRUE(wait_hook(s, 0, "hook 0 #1 changed=0 12.500000000"));
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(1); })) << s.dump();
    s.type("\x05");  // KEY_UP
    ASSERT_TRUE(wait_hook(s, 1, "hook 1 #1 changed=0"));
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(0); })) << s.dump();
    s.type("\x1b");
    ASSERT_TRUE(wait_hook(s, 0, "hook 0 #2 changed=0 12.500000000"));
    ASSERT_TRUE(wait_log(s, result_row, "menu 0x2800"));
    finish_driver(s, result_row + 1);
}

// Passing a field without typing: the value is rounded to what is shown,
// except where the shown text cannot hold it.
TEST(ValueField, PassingWithoutTypingRoundsOnlyWhatTheTextCanHold) {
    struct pass_case {
        std::vector<std::string> words;
        int item;
        int cursor_column;
        std::string hook;
    };
    const std::vector<pass_case> cases = {
        {{"real:12.3456"}, 0, value_column + 1, "hook 0 #1 changed=0 12.346000000"},
        // 10 characters in a field of 8: the value stays.
        {{"real:123456.789"}, 0, value_column + 1, "hook 0 #1 changed=0 123456.789000000"},
        // An interval of 10 days shows as 00:00:00: it stays.
        {{"step:10"}, 2, value_column + 12, "hook 2 #1 changed=0 10.000000000"},
        // 01:30:30.7 is shown as 01:30:30 and stored so, with the microday.
        {{"step:0.0628553240740741"}, 2, value_column + 12, "hook 2 #1 changed=0 0.062848222"},
        // "+45d": the sign the format shows reads back as a sign.
        {{"decl:45"}, 4, value_column + 1, "hook 4 #1 changed=0 0.785398163"},
        {{"decl:-0.5"}, 4, value_column + 1, "hook 4 #1 changed=0 -0.008726646"},
    };
    for (const pass_case& k : cases) {
        pty_session s(driver_options("xterm"));
        ASSERT_TRUE(start_values(s, k.words, k.item, k.cursor_column)) << k.hook;
        s.type("\r");
        ASSERT_TRUE(wait_hook(s, k.item, k.hook));
        ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(k.item + 1); })) << s.dump();
        s.type("\x1b");
        ASSERT_TRUE(wait_log(s, result_row, "menu"));
        finish_driver(s, result_row + 1);
    }
}

TEST(ValueField, ANotApplicablePatternIsShownAndKeepsTheValue) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_values(s, {}, 5, value_column));
    EXPECT_EQ(s.text_at(item_row(5), value_column, 18), "     ------       ");
    s.type("\r");
    ASSERT_TRUE(wait_hook(s, 5, "hook 5 #1 changed=0 7.500000000"));
    ASSERT_TRUE(wait_cursor_on(s, 2, item_row(6)));
    s.type("\r");  // Upper-Menu
    ASSERT_TRUE(wait_log(s, result_row, "menu 0x28c0"));
    finish_driver(s, result_row + 1);
}

TEST(ValueField, TextIsStoredWithTheBlanksThatPadItToTheWidth) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_values(s, {}, 3, value_column));
    s.type("Halley\r");
    ASSERT_TRUE(wait_hook(s, 3, "hook 3 #1 changed=1 [Halley    ]"));
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(4); })) << s.dump();
    s.type("\x1b");
    ASSERT_TRUE(wait_log(s, result_row, "menu"));
    finish_driver(s, result_row + 1);
}

TEST(ValueField, ADateTypedInJstAndInUt) {
    struct date_case {
        std::string system;
        double jd;  // TT
    };
    // 1992 January 1, 19 h in the time system, TT-UT 0.000673 day.
    const double evening = 2448622.5 + 19.0 / 24.0;
    const std::vector<date_case> cases = {
        {"timesys:0", evening - 9.0 / 24.0 + 0.000673},  // JST: 10 h UT
        {"timesys:2", evening + 0.000673},               // UT
        {"timesys:3", evening},                          // TT
    };
    for (const date_case& k : cases) {
        pty_session s(driver_options("xterm"));
        ASSERT_TRUE(start_values(s, {k.system}, 1, value_column + 1));
        s.type("19920101190000\r");
        ASSERT_TRUE(wait_hook_value(s, 1, "hook 1 #1 changed=1 ", k.jd, 1e-8)) << k.system;
        // Shown again in the same system.
        EXPECT_EQ(s.text_at(item_row(1), value_column, 20), " 1992/01/01 19:00:00") << k.system;
        ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(2); })) << s.dump();
        s.type("\x1b");
        ASSERT_TRUE(wait_log(s, result_row, "menu"));
        finish_driver(s, result_row + 1);
    }
}

TEST(ValueField, ManualTtMinusUt) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_values(s, {"timesys:2", "manual:1", "ttut:0.001"}, 1, value_column + 1));
    s.type("19920101190000\r");
    ASSERT_TRUE(wait_hook_value(s, 1, "hook 1 #1 changed=1 ", 2448622.5 + 19.0 / 24.0 + 0.001, 1e-8));
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(2); })) << s.dump();
    s.type("\x1b");
    ASSERT_TRUE(wait_log(s, result_row, "menu"));
    finish_driver(s, result_row + 1);
}

}  // namespace
