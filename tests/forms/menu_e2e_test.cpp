// The menu engine on a real terminal: drawing of command and field items,
// cursor movement and wrapping, hot keys, the result codes of leaving,
// quitting and of actions, nested menus and the '!' key.
#include <string>
#include <vector>

#include "forms/forms_e2e.h"

namespace {

using namespace zor::test;

constexpr int menu_column = 2;
// Rows of the command menu's items.
constexpr int alpha_row = 3;
constexpr int bravo_row = 4;
constexpr int charlie_row = 5;
constexpr int not_supported_row = 6;
constexpr int quit_row = 9;
// Rows of the probe field list.
constexpr int upper_menu_row = 8;

const std::string key_up = "\x05";
const std::string key_down = "\x18";
const std::string ctrl_c = "\x03";
const std::string escape = "\x1b";

class MenuScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuScreen, CommandItemsAsReverseBarsTheCursorItemUnderlined) {
    pty_session s(driver_options(GetParam()));
    ASSERT_TRUE(start_forms_driver(s, {"commands-once"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    // Under the cursor: a reverse '*', the text underlined, a reverse blank.
    EXPECT_EQ(s.text_at(alpha_row, menu_column, 11), "* A/Alpha  ");
    EXPECT_TRUE(s.attributes_at(alpha_row, menu_column).reverse);
    for (int c = menu_column + 1; c < menu_column + 10; ++c) {
        EXPECT_TRUE(s.attributes_at(alpha_row, c).underline) << c;
        EXPECT_FALSE(s.attributes_at(alpha_row, c).reverse) << c;
    }
    EXPECT_TRUE(s.attributes_at(alpha_row, menu_column + 10).reverse);
    EXPECT_EQ(s.text_at(alpha_row, menu_column + 11, 1), " ");
    EXPECT_FALSE(s.attributes_at(alpha_row, menu_column + 11).reverse);
    // Other items: label length + 6 cells of reverse bar.
    EXPECT_EQ(s.text_at(charlie_row, menu_column, 13), "  C/Charlie  ");
    for (int c = menu_column; c < menu_column + 13; ++c)
        EXPECT_TRUE(s.attributes_at(charlie_row, c).reverse) << c;
    EXPECT_FALSE(s.attributes_at(charlie_row, menu_column + 13).reverse);
    EXPECT_EQ(s.text_at(bravo_row, menu_column, 11), "- B/Bravo  ");
    s.type(escape);
    ASSERT_TRUE(wait_log(s, first_log_row, "menu 0x6000"));
    // Leaving erases the items.
    EXPECT_EQ(s.text_at(alpha_row, 0, 20), std::string(20, ' '));
    finish_driver(s, first_log_row + 1);
}

INSTANTIATE_TEST_SUITE_P(Terminals, MenuScreen, ::testing::Values("", "xterm"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "builtin"); });

TEST(Menu, CursorKeysSkipDisabledItemsAndWrapAtBothEnds) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"commands-once"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    const std::vector<std::pair<std::string, int>> moves = {
        {key_down, charlie_row},  // Bravo is disabled
        {"\b", alpha_row},
        {key_up, quit_row},  // wraps to the last item
        {" ", alpha_row},    // and back to the first
        {"\x1bOC", charlie_row},  // the right key moves on
        {"\x1bOD", alpha_row},    // the left key back
    };
    for (const auto& [key, row] : moves) {
        s.type(key);
        ASSERT_TRUE(wait_cursor_on(s, menu_column, row));
    }
    s.type("7");  // no item has this hot key: ignored
    s.wait_quiet(200);
    s.type(escape);
    // The last move was back: MENU_PREV, which needs the 16th bit.
    ASSERT_TRUE(wait_log(s, first_log_row, "menu 0xa000"));
    finish_driver(s, first_log_row + 1);
}

TEST(Menu, ALowerCaseHotKeyRunsItsItemAndTheCursorStaysThere) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"commands-once"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    s.type("c");
    ASSERT_TRUE(wait_log(s, first_log_row, "action charlie"));
    // Charlie answered MENU_NEXT | MENU_NO_REDRAW: the cursor moved on.
    ASSERT_TRUE(wait_cursor_on(s, menu_column, not_supported_row));
    s.type(escape);
    // ESC adds MENU_LEAVE to the flags of the last action.
    ASSERT_TRUE(wait_log(s, first_log_row + 1, "menu 0x6860"));
    finish_driver(s, first_log_row + 2);
}

TEST(Menu, AnActionAnsweringZeroKeepsTheCursorAndLeaveGivesItsIndex) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"commands-once"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    s.type("\r");
    ASSERT_TRUE(wait_log(s, first_log_row, "action alpha"));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    s.type("L");
    ASSERT_TRUE(wait_log(s, first_log_row + 1, "menu 0x28a0"));
    finish_driver(s, first_log_row + 2);
}

TEST(Menu, CtrlCLeavesACommandMenu) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"commands-once", "start:2"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, charlie_row));
    s.type(ctrl_c);
    ASSERT_TRUE(wait_log(s, first_log_row, "menu 0x6040"));
    finish_driver(s, first_log_row + 1);
}

TEST(Menu, AStartOnADisabledItemMovesDownAndAStartOutsideTheTableTakesTheFirst) {
    for (const auto& [start, row] : std::vector<std::pair<std::string, int>>{{"start:1", charlie_row},
                                                                            {"start:31", alpha_row}}) {
        pty_session s(driver_options("xterm"));
        ASSERT_TRUE(start_forms_driver(s, {"commands-once", start}));
        ASSERT_TRUE(wait_cursor_on(s, menu_column, row)) << start;
        s.type(escape);
        finish_driver(s, first_log_row + 1);
    }
}

TEST(Menu, QuitEndsTheMainLoopWithTheUnsignedQuitCode) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"commands"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    s.type("q");
    ASSERT_TRUE(wait_log(s, first_log_row, "menu 0x10c0"));
    finish_driver(s, first_log_row + 1);
}

TEST(Menu, NotSupportedShowsItsMessageAndLeaves) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"commands"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    s.type("N");
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Sorry, Not supported yet.")) << s.dump();
    EXPECT_EQ(s.bell_count(), 1);
    s.type("x");
    ASSERT_TRUE(wait_log(s, first_log_row, "menu 0x2860"));
    finish_driver(s, first_log_row + 1);
}

TEST(Menu, ANestedMenusItemBitsDoNotReachTheCaller) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"commands"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    s.type("s");
    ASSERT_TRUE(wait_cursor_on(s, 30, 3));
    EXPECT_EQ(s.text_at(4, 30, 12), "  Y/Yankee  ");
    s.type("y");
    // The sub-menu quits on its item 1; the caller's item is 4.
    ASSERT_TRUE(wait_log(s, first_log_row, "sub 0x1020"));
    ASSERT_TRUE(wait_log(s, first_log_row + 1, "menu 0x1080"));
    finish_driver(s, first_log_row + 2);
}

TEST(Menu, BangRunsTheCommandInterpreterAndReturnsTheItemWithoutFlags) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"commands"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, alpha_row));
    s.type(key_down);
    ASSERT_TRUE(wait_cursor_on(s, menu_column, charlie_row));
    s.type("!");
    ASSERT_TRUE(wait_log(s, first_log_row, "shell"));
    ASSERT_TRUE(wait_log(s, first_log_row + 1, "menu 0x0040"));
    // The caller runs the menu again on the same item.
    ASSERT_TRUE(wait_cursor_on(s, menu_column, charlie_row));
    s.type("q");
    ASSERT_TRUE(wait_log(s, first_log_row + 2, "menu 0x10c0"));
    finish_driver(s, first_log_row + 3);
}

// Field lists.

TEST(FieldList, FieldsRunAtOnceAndTheirResultsMoveTheCursor) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"probes"}));
    int row = first_log_row;
    ASSERT_TRUE(wait_log(s, row++, "field 0"));
    // A field line: a reverse '*' and the label underlined.
    EXPECT_EQ(s.text_at(5, menu_column, 8), "* First ");
    EXPECT_TRUE(s.attributes_at(5, menu_column).reverse);
    EXPECT_TRUE(s.attributes_at(5, menu_column + 2).underline);
    EXPECT_EQ(s.text_at(6, menu_column, 9), "- Second ");
    EXPECT_FALSE(s.attributes_at(6, menu_column + 2).reverse);
    s.type("n");
    ASSERT_TRUE(wait_log(s, row++, "field 2"));  // the disabled field is passed over
    s.type("n");
    ASSERT_TRUE(wait_cursor_on(s, menu_column, upper_menu_row));
    s.type(key_up);
    ASSERT_TRUE(wait_log(s, row++, "field 2"));
    s.type("p");
    ASSERT_TRUE(wait_log(s, row++, "field 0"));
    s.type("a");  // an answer of 0 runs the field again
    ASSERT_TRUE(wait_log(s, row++, "field 0"));
    s.type("p");  // from the first item back to the last
    ASSERT_TRUE(wait_cursor_on(s, menu_column, upper_menu_row));
    s.type(ctrl_c);  // on a field list Ctrl-C quits
    ASSERT_TRUE(wait_log(s, row++, "menu 0x9860"));
    finish_driver(s, row);
}

TEST(FieldList, AFieldLeftWithEscOrCtrlCEndsTheList) {
    for (const auto& [key, want] : std::vector<std::pair<std::string, std::string>>{{"e", "menu 0x2800"},
                                                                                    {"q", "menu 0x1800"}}) {
        pty_session s(driver_options("xterm"));
        ASSERT_TRUE(start_forms_driver(s, {"probes"}));
        ASSERT_TRUE(wait_log(s, first_log_row, "field 0"));
        s.type(key);
        ASSERT_TRUE(wait_log(s, first_log_row + 1, want));
        finish_driver(s, first_log_row + 2);
    }
}

TEST(FieldList, UpperMenuLeavesAndBangOnItRunsTheInterpreter) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(s, {"probes", "start:3"}));
    ASSERT_TRUE(wait_cursor_on(s, menu_column, upper_menu_row));
    s.type("!");
    ASSERT_TRUE(wait_log(s, first_log_row, "shell"));
    ASSERT_TRUE(wait_log(s, first_log_row + 1, "menu 0x0060"));
    finish_driver(s, first_log_row + 2);

    pty_session t(driver_options("xterm"));
    ASSERT_TRUE(start_forms_driver(t, {"probes", "start:3"}));
    ASSERT_TRUE(wait_cursor_on(t, menu_column, upper_menu_row));
    t.type("\r");
    ASSERT_TRUE(wait_log(t, first_log_row, "menu 0x2860"));
    finish_driver(t, first_log_row + 1);
}

}  // namespace
