// Terminal set-up on real terminal types, on entries that lack
// capabilities, on a narrow window, and the terminal's modes after every
// way the program can end.
#include <signal.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "screen/screen_e2e.h"

namespace {

using namespace zor::test;

struct terminal_case {
    const char* term;  // "" for TERM unset
    const char* ti;    // bytes the set-up must send (ti, and ks after it)
    const char* warning;  // first WARNING line the entry brings, "" for none
};

void PrintTo(const terminal_case& c, std::ostream* os) { *os << (*c.term ? c.term : "TERM unset"); }


class TerminalTypes : public ::testing::TestWithParam<terminal_case> {};

TEST_P(TerminalTypes, SetsUpDrawsAndRestoresTheModes) {
    const terminal_case& c = GetParam();
    pty_session s(driver_options(c.term));
    ASSERT_TRUE(s.start(screen_driver(), {"clear", "put:5,3,hello", "reverse", "put:0,24,bottom",
                                          "off", "ready", "wait"}));
    if (*c.warning) {
        ASSERT_TRUE(s.wait_for_text("Hit any key.")) << s.dump();
        EXPECT_EQ(s.row_text(0).substr(0, std::string(c.warning).size()), c.warning) << s.dump();
        s.type(" ");
    }
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "ready")) << s.dump();
    EXPECT_EQ(s.text_at(3, 5, 5), "hello") << s.dump();
    EXPECT_EQ(s.text_at(24, 0, 6), "bottom") << s.dump();
    EXPECT_TRUE(s.attributes_at(24, 0).reverse) << s.dump();
    EXPECT_FALSE(s.attributes_at(3, 5).reverse) << s.dump();
    EXPECT_NE(s.output().find(c.ti), std::string::npos) << s.dump();
    if (!*c.warning) {
        EXPECT_EQ(s.output().find("WARNING"), std::string::npos) << s.dump();
    }
    s.type("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0) << s.dump();
    expect_modes_restored(s);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalTypes,
    ::testing::Values(terminal_case{"", "\x1b[>1h", ""},
                      terminal_case{"xterm", "\x1b[?1049h\x1b[22;0;0t\x1b[?1h\x1b=", ""},
                      terminal_case{"tmux-256color", "\x1b[?1049h\x1b[?1h\x1b=", ""},
                      // The console has no alternate screen: ti and te are
                      // optional, so set-up warns and waits for a key.
                      terminal_case{"linux", "", "WARNING: 'ti' is lacking."}),
    [](const auto& info) {
        std::string n = *info.param.term ? info.param.term : "unset";
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

// Without TERM the built-in sequences and 80 by 25 hold, whatever the window.
TEST(TerminalSetup, BuiltInTableIgnoresTheWindowSize) {
    pty_session s(driver_options("", 30, 100));
    ASSERT_TRUE(s.start(screen_driver(), {"move:0,0", "move:79,24", "put:0,0,x", "eos:0,26", "ready", "wait"}));
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "ready")) << s.dump();
    // Cursor addressing with %i and two digits, line first.
    EXPECT_NE(s.output().find("\x1b[01;01H"), std::string::npos) << s.dump();
    EXPECT_NE(s.output().find("\x1b[25;80H"), std::string::npos) << s.dump();
    s.type("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
}

class TerminfoEntries : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        std::string error;
        ASSERT_TRUE(compile_terminfo(dir_.path(),
                                     "zor-nocm|xterm without cursor addressing and delete line,\n"
                                     "\tcup@, dl1@, use=xterm,\n"
                                     "zor-noce|xterm without clear to end of line and left key,\n"
                                     "\tel@, kcub1@, use=xterm,\n",
                                     &error))
            << error;
    }
    pty_options options(const std::string& term) {
        return driver_options(term, 25, 80, {{"TERMINFO", dir_.path()}});
    }
    temp_dir dir_;
};

TEST_F(TerminfoEntries, MissingRequiredCapabilitiesAreAllReported) {
    pty_session s(options("zor-nocm"));
    ASSERT_TRUE(s.start(screen_driver(), {"ready"}));
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 9) << s.dump();
    EXPECT_EQ(s.row_text(0).substr(0, 24), "FATAL: 'cm' is lacking. ") << s.dump();
    EXPECT_EQ(s.row_text(1).substr(0, 24), "FATAL: 'dl' is lacking. ") << s.dump();
    // The optional capabilities are not even loaded.
    EXPECT_EQ(s.output().find("WARNING"), std::string::npos) << s.dump();
    EXPECT_EQ(s.output().find("ready"), std::string::npos) << s.dump();
    expect_modes_restored(s);
}

TEST(TerminalSetup, Vt100LacksDeleteLine) {
    pty_session s(driver_options("vt100"));
    ASSERT_TRUE(s.start(screen_driver(), {"ready"}));
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 9) << s.dump();
    EXPECT_TRUE(s.wait_for_text("FATAL: 'dl' is lacking.", 0)) << s.dump();
    EXPECT_EQ(s.output().find("FATAL: 'cm'"), std::string::npos) << s.dump();
    expect_modes_restored(s);
}

TEST_F(TerminfoEntries, MissingOptionalCapabilitiesWarnAndWait) {
    pty_session s(options("zor-noce"));
    ASSERT_TRUE(s.start(screen_driver(), {"ready", "key", "put:0,5,0123456789", "move:3,5", "eol:3",
                                          "text:X", "put:0,6,after", "ready", "wait"}));
    ASSERT_TRUE(s.wait_for_text("Hit any key.")) << s.dump();
    EXPECT_EQ(s.row_text(0).substr(0, 26), "WARNING: 'ce' is lacking. ") << s.dump();
    EXPECT_EQ(s.row_text(1).substr(0, 26), "WARNING: 'kl' is lacking. ") << s.dump();
    EXPECT_EQ(s.text_at(2, 0, 12), "Hit any key.") << s.dump();
    EXPECT_EQ(s.output().find("ready"), std::string::npos) << "set-up went on without a key";
    s.type(" ");
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "ready")) << s.dump();
    // The kl slot took the built-in backspace.
    ASSERT_TRUE(type_and_expect(s, "\b", 21, "key 19"));
    ASSERT_TRUE(s.wait_for_text_at(22, 0, "ready")) << s.dump();
    // Without ce the line is cleared with blanks and the cursor goes back to
    // where the clear started: the X written next, without a move, lands there.
    EXPECT_EQ(s.text_at(5, 0, 12), "012X        ") << s.dump();
    EXPECT_EQ(s.text_at(6, 0, 5), "after") << s.dump();
    s.type("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    expect_modes_restored(s);
}

// A second set-up after the first was ended, as after the shell or the
// outside program returns: raw mode, the entry's ti and keypad mode come
// back, and the keys still translate.
TEST(TerminalSetup, SecondSetUpAfterEndingTheFirst) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(s.start(screen_driver(), {"put:0,0,first", "reinit", "clear", "put:0,0,again", "log:2",
                                          "ready", "key", "wait"}));
    ASSERT_TRUE(s.wait_for_text_at(2, 0, "ready")) << s.dump();
    EXPECT_EQ(s.text_at(0, 0, 5), "again") << s.dump();
    termios raw{};
    ASSERT_TRUE(s.terminal_modes(raw));
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u) << "raw mode is not on again";
    const auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = s.output().find(what); at != std::string::npos;
             at = s.output().find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\x1b[?1049h"), 2u) << "ti";
    EXPECT_EQ(count("\x1b[?1h\x1b="), 2u) << "keypad transmit";
    EXPECT_TRUE(type_and_expect(s, "\x1bOA", 3, "key 5"));
    s.type("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    expect_modes_restored(s);
}

TEST_F(TerminfoEntries, DumbOptionSkipsWarningsButNotFatalErrors) {
    {
        pty_session s(options("zor-noce"));
        ASSERT_TRUE(s.start(screen_driver(), {"-dumb", "ready", "wait"}));
        ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
        EXPECT_EQ(s.output().find("WARNING"), std::string::npos) << s.dump();
        EXPECT_EQ(s.output().find("Hit any key."), std::string::npos) << s.dump();
        s.type("q");
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_code(), 0);
    }
    {
        pty_session s(options("zor-nocm"));
        ASSERT_TRUE(s.start(screen_driver(), {"-dumb", "ready"}));
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_code(), 9);
        EXPECT_NE(s.output().find("FATAL: 'cm' is lacking."), std::string::npos) << s.dump();
    }
}

// The library reports the window's real size, so the check applies to it.
TEST(TerminalSetup, NarrowScreens) {
    struct narrow_case {
        int rows;
        int columns;
    };
    for (const narrow_case& c : {narrow_case{25, 79}, narrow_case{23, 80}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " by " + std::to_string(c.columns));
        pty_session s(driver_options("xterm", c.rows, c.columns));
        ASSERT_TRUE(s.start(screen_driver(), {"ready"}));
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_code(), 9) << s.dump();
        EXPECT_EQ(s.row_text(0).substr(0, 29), "Screen is too narrow for me. ") << s.dump();
        EXPECT_EQ(s.row_text(1).substr(0, 9), "Sorry... ") << s.dump();
        expect_modes_restored(s);
    }
}

// Standard input or output that is not a terminal: the reason on standard
// error, status 9, and nothing sent to the output.
TEST(TerminalSetup, StandardStreamsMustBeTerminals) {
    temp_dir dir;
    const std::string out_file = dir.path() + "/out";
    const char* const redirections[] = {"</dev/null", ">" /* output to the file */};
    for (const char* redirect : redirections) {
        SCOPED_TRACE(redirect);
        const std::string target = std::string(redirect) == ">" ? ">'" + out_file + "'" : redirect;
        pty_session s(driver_options("xterm"));
        ASSERT_TRUE(s.start("/bin/sh", {"-c", "'" + screen_driver() + "' ready " + target + "; echo \"status $?\""}));
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.row_text(0).substr(0, 46), "Standard input and output must be a terminal. ") << s.dump();
        EXPECT_EQ(s.row_text(1).substr(0, 9), "status 9 ") << s.dump();
        EXPECT_EQ(s.output().find("\x1b"), std::string::npos) << s.dump();
        expect_modes_restored(s);
    }
    std::ifstream out(out_file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "");
}

TEST(TerminalSetup, TerminateSignalRestoresTheTerminal) {
    for (const char* term : {"", "xterm"}) {
        SCOPED_TRACE(*term ? term : "TERM unset");
        pty_session s(driver_options(term));
        ASSERT_TRUE(s.start(screen_driver(), {"hide", "reverse", "put:0,3,raw", "ready", "wait"}));
        ASSERT_TRUE(s.wait_for_text("ready")) << s.dump();
        termios raw{};
        ASSERT_TRUE(s.terminal_modes(raw));
        EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u) << "raw mode is not on";
        s.send_signal(SIGTERM);
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_TRUE(s.exit_signal() == SIGTERM || s.exit_code() != 0) << s.dump();
        expect_modes_restored(s);
    }
}

}  // namespace
