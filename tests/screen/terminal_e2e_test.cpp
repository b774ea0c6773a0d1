// The console layer seen through a real terminal emulator: Shift-JIS text
// on UTF-8 and plain terminals, control bytes from files, keys typed as
// UTF-8, PC key codes with -IBM, clearing without ce on the bottom line, and
// what the terminal is left in after a fatal exit.
#include <signal.h>

#include <string>

#include "screen/screen_e2e.h"

namespace {

using namespace zor::test;

const env_list utf8_locale = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};

// あ (82 A0), α (83 BF, one column on the terminal), an escape sequence and
// a control byte inside the text.
const char* const mixed_text = "put:0,2,A\\x82\\xa0B\\x83\\xbfC\\e[2J\\x01D";

TEST(ConsoleText, ShiftJisOnAUtf8Terminal) {
    pty_session s(driver_options("", 25, 80, utf8_locale));
    ASSERT_TRUE(s.start(screen_driver(), {"put:0,0,top", mixed_text, "put:0,3,\\xb1\\x5c", "ready", "wait"}));
    ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
    // Columns stay where the bytes put them: α is followed by a blank, and the
    // escape byte shows as '?' instead of clearing the screen.
    EXPECT_EQ(s.text_at(2, 0, 13), "A\xE3\x81\x82" "B\xCE\xB1 C?[2J?D") << s.dump();
    EXPECT_EQ(s.cell_width(2, 1), 2);
    EXPECT_EQ(s.text_at(2, 6, 7), "C?[2J?D") << s.dump();
    EXPECT_EQ(s.text_at(0, 0, 3), "top") << s.dump();
    EXPECT_EQ(s.text_at(3, 0, 2), "\xEF\xBD\xB1\\") << s.dump();  // half-width ｱ, backslash
    s.type("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
}

TEST(ConsoleText, NonAsciiShowsAsQuestionMarksInACLocale) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(s.start(screen_driver(), {mixed_text, "ready", "wait"}));
    ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
    EXPECT_EQ(s.text_at(2, 0, 13), "A??B??C?[2J?D") << s.dump();
    s.type("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
}

TEST(ConsoleKeys, Utf8TypedCharactersArriveAsShiftJisPairs) {
    pty_session s(driver_options("xterm", 25, 80, utf8_locale));
    ASSERT_TRUE(s.start(screen_driver(), {"ready", "dbcs", "dbcs", "dbcs", "key", "wait"}));
    ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
    EXPECT_TRUE(type_and_expect(s, "\xE3\x81\x82", 21, "dbcs 33440"));  // 82A0H
    EXPECT_TRUE(type_and_expect(s, "\xEF\xBD\xB1", 22, "dbcs 177"));    // B1H
    EXPECT_TRUE(type_and_expect(s, "\xF0\x9F\x98\x80", 23, "dbcs 63"));  // no such character: '?'
    EXPECT_TRUE(type_and_expect(s, "\x7f", 24, "key 8"));
    s.type("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
}

TEST(ConsoleKeys, IbmOptionTurnsTerminalKeysIntoPcCodes) {
    for (const char* term : {"", "xterm"}) {
        SCOPED_TRACE(*term ? term : "TERM unset");
        pty_session s(driver_options(term));
        ASSERT_TRUE(s.start(screen_driver(), {"-IBM", "log:10", "ready", "keys:6", "wait"}));
        ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
        const std::string up = *term ? "\x1bOA" : "\x1b[A";
        EXPECT_TRUE(type_and_expect(s, up, 11, "key 5"));
        EXPECT_TRUE(type_and_expect(s, "\x1b[3~", 12, "key 7"));
        EXPECT_TRUE(type_and_expect(s, "\x1b[2~", 13, "key 15"));
        EXPECT_TRUE(type_and_expect(s, "\x1b[H", 14, "key 0"));  // Home
        EXPECT_TRUE(type_and_expect(s, "\x1b", 15, "key 27"));
        EXPECT_TRUE(type_and_expect(s, std::string("\0M", 2), 16, "key 4"));  // a PC pair itself
        s.type("q");
        ASSERT_TRUE(s.wait_exit()) << s.dump();
    }
}

TEST(ConsoleScreen, ClearingTheBottomLineWithoutCeNeverScrolls) {
    temp_dir dir;
    // With and without the delayed wrap: the last cell is written only when
    // writing it cannot move the cursor on.
    ASSERT_TRUE(compile_terminfo(dir.path(),
                                 "zt-noel|no clear to end of line,\n\tel@, use=xterm,\n"
                                 "zt-noel-wrap|no clear to end of line and wrapping at once,\n"
                                 "\tel@, xenl@, use=xterm,\n"));
    for (const char* term : {"zt-noel", "zt-noel-wrap"}) {
        SCOPED_TRACE(term);
        pty_session s(driver_options(term, 25, 80, {{"TERMINFO", dir.path()}}));
        // The cursor goes back to where the clear started: the text written
        // after it, without a move, lands there (with the row given by cursor
        // address, without it by cursor-left moves).
        ASSERT_TRUE(s.start(screen_driver(),
                            {"-dumb", "put:0,0,top", "put:0,24,0123456789", "move:3,24", "eol:3,24",
                             "text:A", "put:0,23,<", "move:5,24", "eol:5", "text:B",
                             "put:0,10,0123456789", "move:2,10", "eol:2,10", "text:C", "log:5",
                             "ready", "wait"}));
        ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
        EXPECT_EQ(s.text_at(0, 0, 3), "top") << s.dump();
        EXPECT_EQ(s.row_text(24).substr(0, 7), "012A B ") << s.dump();
        EXPECT_EQ(s.text_at(23, 0, 1), "<") << s.dump();
        EXPECT_EQ(s.row_text(10).substr(0, 4), "01C ") << s.dump();
        s.type("q");
        ASSERT_TRUE(s.wait_exit()) << s.dump();
    }
}

// scroll_up_from through the dl of real entries: the rows from the top row
// down move up, blank rows come in at the bottom, the rows above stay, and
// the cursor is back on the text it stood on.
TEST(ConsoleScreen, ScrollUpFromWithARealEntrysDeleteLine) {
    for (const char* term : {"xterm", "linux", "screen"}) {
        SCOPED_TRACE(term);
        pty_session s(driver_options(term));
        ASSERT_TRUE(s.start(screen_driver(),
                            {"-dumb", "put:0,0,row0", "put:0,1,row1", "put:0,2,row2", "put:0,3,row3",
                             "put:0,4,row4", "put:0,5,row5", "put:0,6,row6", "put:0,24,bottom",
                             "move:2,6", "scroll:3,2", "text:X", "log:12", "ready", "wait"}));
        ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
        const char* const want[] = {"row0", "row1", "row2", "row5", "roX6", "    ", "    "};
        for (int row = 0; row < 7; ++row)
            EXPECT_EQ(s.text_at(row, 0, 4), want[row]) << "row " << row << s.dump();
        EXPECT_EQ(s.text_at(22, 0, 6), "bottom") << s.dump();
        EXPECT_EQ(s.row_text(24).find_first_not_of(' '), std::string::npos) << s.dump();
        s.type("q");
        ASSERT_TRUE(s.wait_exit()) << s.dump();
    }
}

TEST(ConsoleExit, FatalExitLeavesTheTerminalUsable) {
    for (const char* term : {"", "xterm"}) {
        SCOPED_TRACE(*term ? term : "TERM unset");
        pty_session s(driver_options(term));
        ASSERT_TRUE(s.start(screen_driver(), {"hide", "reverse", "put:0,3,raw", "exit:9"}));
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_code(), 9) << s.dump();
        expect_modes_restored(s);
        if (*term) {
            // Cursor shown and the alternate screen left again.
            EXPECT_TRUE(s.cursor_visible()) << s.dump();
            EXPECT_NE(s.output().find("\x1b[?1049l"), std::string::npos) << s.dump();
            EXPECT_NE(s.output().find("\x1b[?1l\x1b>"), std::string::npos) << s.dump();
        }
    }
}

TEST(ConsoleExit, QuitSignalRestoresTheTerminal) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(s.start(screen_driver(), {"hide", "ready", "wait"}));
    ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
    s.send_signal(SIGQUIT);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_signal(), SIGQUIT) << s.dump();
    EXPECT_TRUE(s.cursor_visible()) << s.dump();
    expect_modes_restored(s);
}

TEST(ConsoleExit, BreakKeyDoesNotStopTheProgram) {
    pty_session s(driver_options(""));
    ASSERT_TRUE(s.start(screen_driver(), {"ready", "key"}));
    ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
    s.send_signal(SIGINT);
    EXPECT_TRUE(type_and_expect(s, "\x03", 21, "key 3"));
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
}

}  // namespace
