#include "screen/terminal.h"

#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "shell/settings.h"
#include "support/saved_settings.h"
#include "support/terminal_globals.h"
#include "support/vterm_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zor {
namespace {

// Terminal entries of our own, compiled with tic into a private database.
const char* const test_entries =
    "zt-nocmdl|entry without cursor addressing and line deletion,\n"
    "\tcup@, dl1@, use=xterm,\n"
    "zt-noceleft|entry without clear to end of line and the left key,\n"
    "\tel@, kcub1@, use=xterm,\n";

std::unique_ptr<test::temp_dir> terminfo_home;
std::string terminfo_dir;

// The terminal set up on a pseudo-terminal of the given size: the console
// reads and writes its slave side, the test types into and reads the master.
class TerminalSetUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        terminfo_home = std::make_unique<test::temp_dir>();
        terminfo_dir = terminfo_home->path();
        ASSERT_FALSE(terminfo_dir.empty());
        std::string error;
        ASSERT_TRUE(test::compile_terminfo(terminfo_dir, test_entries, &error)) << error;
        setenv("TERMINFO", terminfo_dir.c_str(), 1);
        unsetenv("LINES");
        unsetenv("COLUMNS");
    }
    static void TearDownTestSuite() { terminfo_home.reset(); }
    void SetUp() override {
        // A key read that waits for ever fails the test instead of hanging it.
        alarm(60);
        open_terminal(80, 25);
        test::reset_terminal_globals();
        switch_block.fast_console_output = 1;
    }
    void TearDown() override {
        alarm(0);
        console_use_descriptors(0, 1);
        test::reset_terminal_globals();
        close(master_);
        close(slave_);
    }
    void open_terminal(int columns, int lines) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(lines);
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        fcntl(master_, F_SETFL, O_NONBLOCK);
        console_use_descriptors(slave_, slave_);
        console_select_charset(CONSOLE_CHARSET_ASCII);
    }
    // init_terminal with the pseudo-terminal as standard output too, where
    // the terminal library takes the window size from.
    int16_t set_up(const char* name) {
        std::fflush(stdout);
        const int saved = dup(1);
        dup2(slave_, 1);
        const int16_t result = init_terminal(name);
        dup2(saved, 1);
        close(saved);
        return result;
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // A key typed before the set-up, which waits for it; echo off first, so
    // the line discipline does not show it.
    void type_ahead(const std::string& bytes) {
        termios modes;
        tcgetattr(slave_, &modes);
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(slave_, TCSANOW, &modes);
        type(bytes);
    }
    std::string shown() {
        console_flush();
        std::string got;
        char buf[4096];
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) break;
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    test::saved_settings settings_;
    int master_ = -1;
    int slave_ = -1;
};

TEST_F(TerminalSetUp, NoTermKeepsTheBuiltInTable) {
    EXPECT_EQ(set_up(nullptr), 0);
    EXPECT_EQ(screen_columns, 80);
    EXPECT_EQ(screen_lines, 25);
    EXPECT_EQ(capability_table, builtin_capabilities);
    EXPECT_EQ(shown(), "\x1b[>1h");
    EXPECT_TRUE(console_in_raw_mode());
    end_terminal();
    EXPECT_EQ(shown(), "\x1b[>1l");
    EXPECT_FALSE(console_in_raw_mode());
}

TEST_F(TerminalSetUp, XtermEntryWithKeypadTransmit) {
    ASSERT_EQ(set_up("xterm"), 0);
    EXPECT_EQ(screen_columns, 80);
    EXPECT_EQ(screen_lines, 25);
    EXPECT_STREQ(capability_table[CAP_KL], "\x1bOD");
    const std::string out = shown();
    // ti (the alternate screen) first, then keypad transmit.
    EXPECT_EQ(out.find("\x1b[?1049h"), 0u);
    EXPECT_NE(out.find("\x1b[?1h\x1b="), std::string::npos);
    EXPECT_EQ(out.find("lacking"), std::string::npos);
    type("\x1bOD\x7f");
    EXPECT_EQ(get_key(), KEY_LEFT);
    EXPECT_EQ(get_key(), 8);
    end_terminal();
    const std::string end = shown();
    EXPECT_EQ(end.find("\x1b[?1l\x1b>"), 0u);  // keypad off before te
    EXPECT_NE(end.find("\x1b[?1049l"), std::string::npos);
}

TEST_F(TerminalSetUp, RealWindowSizeDecidesNarrowness) {
    close(master_);
    close(slave_);
    open_terminal(79, 30);
    EXPECT_EQ(set_up("xterm"), 1);
    EXPECT_EQ(shown(), "Screen is too narrow for me.\r\nSorry...\r\n");
    close(master_);
    close(slave_);
    open_terminal(132, 23);
    EXPECT_EQ(set_up("xterm"), 1);
    EXPECT_EQ(shown(), "Screen is too narrow for me.\r\nSorry...\r\n");
    close(master_);
    close(slave_);
    open_terminal(132, 43);
    EXPECT_EQ(set_up("xterm"), 0);
    EXPECT_EQ(screen_columns, 132);
    EXPECT_EQ(screen_lines, 43);
}

TEST_F(TerminalSetUp, UnknownTerminal) {
    EXPECT_EQ(set_up("zt-no-such-terminal"), 1);
    EXPECT_EQ(shown(), "Please make 'TERMCAP' work.\r\n");
}

TEST_F(TerminalSetUp, MissingRequiredCapabilitiesAreAllReported) {
    for (int16_t dumb : {0, 1}) {
        dumb_terminal = dumb;
        EXPECT_EQ(set_up("zt-nocmdl"), 1);
        EXPECT_EQ(shown(), "FATAL: 'cm' is lacking.\r\nFATAL: 'dl' is lacking.\r\n") << "dumb " << dumb;
        EXPECT_EQ(capability_table[CAP_CM], nullptr);
    }
}

TEST_F(TerminalSetUp, MissingOptionalCapabilitiesWarnAndWaitForAKey) {
    type_ahead("q");
    EXPECT_EQ(set_up("zt-noceleft"), 0);
    const std::string out = shown();
    EXPECT_EQ(out.find("WARNING: 'ce' is lacking.\r\nWARNING: 'kl' is lacking.\r\nHit any key."), 0u);
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);  // ti after the pause
    EXPECT_EQ(is_key_ready(), 0);                           // the key was taken
    EXPECT_EQ(capability_table[CAP_CE], nullptr);
    EXPECT_STREQ(capability_table[CAP_KL], "\b");
    EXPECT_STREQ(capability_table[CAP_KR], "\x1bOC");
}

TEST_F(TerminalSetUp, DumbTerminalSkipsWarningsAndPause) {
    dumb_terminal = 1;
    type_ahead("q");
    EXPECT_EQ(set_up("zt-noceleft"), 0);
    EXPECT_EQ(shown().find("\x1b[?1049h"), 0u);
    EXPECT_EQ(get_key(), 'q');  // still waiting: no pause took it
}

TEST_F(TerminalSetUp, IbmOptionFoldsTerminalKeysIntoPcCodes) {
    ibm_console = 1;
    ASSERT_EQ(set_up("xterm"), 0);
    shown();
    type("\x1bOA");
    EXPECT_EQ(get_key(), KEY_UP);
    type("\x1b[3~");
    EXPECT_EQ(get_key(), KEY_DELETE);
    type("\x1bOH");  // Home
    EXPECT_EQ(get_key(), 0);
    type("\x1b");
    EXPECT_EQ(get_key(), 27);
}

TEST_F(TerminalSetUp, OutputRoutineFollowsTheSwitch) {
    switch_block.fast_console_output = 0;
    ASSERT_EQ(set_up(nullptr), 0);
    EXPECT_EQ(char_output_routine, put_char_dos);
    end_terminal();
    switch_block.fast_console_output = 1;
    ASSERT_EQ(set_up(nullptr), 0);
    EXPECT_EQ(char_output_routine, put_char_fast);
}

TEST_F(TerminalSetUp, NotATerminal) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    console_use_descriptors(p[0], slave_);
    EXPECT_EQ(set_up(nullptr), 1);
    EXPECT_EQ(shown(), "");  // nothing, not even ti, reached the terminal
    console_use_descriptors(slave_, slave_);
    close(p[0]);
    close(p[1]);
}

}  // namespace
}  // namespace zor
