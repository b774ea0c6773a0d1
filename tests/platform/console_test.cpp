/*
 * Drives the console layer from both ends and compares the exact bytes that cross it. The
 * ConsolePipes tests type input into one pipe and read output from another, covering character
 * conversion, key sequences and output buffering. The ConsolePty tests need a real terminal
 * device, so they use a pseudo-terminal to check raw mode and its restoration on leave, exit and
 * signals. Console settings are state of the whole process, so the fixtures set them up for each
 * test, and cases that end the process or change its signal handling run in a death-test child.
 */
#include "platform/console.h"
#include "platform/syscalls.h"
#include "platform/console_pipes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace zor {
namespace {

TEST_F(ConsolePipes, WaitingTestNeverBlocksAndBytesComeInOrder) {
    // The pipe is empty but its write end is open, so a read that blocked would wait here until
    // the alarm of SetUp ended the run.
    EXPECT_FALSE(console_key_waiting());
    EXPECT_EQ(console_read_byte_if_waiting(), -1);
    type("ab\x1b");
    EXPECT_TRUE(console_key_waiting());
    EXPECT_EQ(console_read_byte(), 'a');
    EXPECT_EQ(console_read_byte_if_waiting(), 'b');
    EXPECT_EQ(console_read_byte(), 0x1b);
    EXPECT_FALSE(console_key_waiting());
}

TEST_F(ConsolePipes, Utf8InputArrivesAsShiftJisPairs) {
    console_select_charset(CONSOLE_CHARSET_UTF8);
    // あ, a backslash, half-width ｱ, then a character without a Shift-JIS form.
    type("\xE3\x81\x82\\\xEF\xBD\xB1\xF0\x9F\x98\x80");
    // The three bytes of あ become the pair 82 A0, the three of ｱ the single byte B1, and the four
    // of the last character one '?', not four.
    const std::vector<int> want = {0x82, 0xA0, '\\', 0xB1, '?'};
    EXPECT_EQ(read_all_waiting(), want);
}

TEST_F(ConsolePipes, HalfTypedUtf8CharacterIsNotWaiting) {
    console_select_charset(CONSOLE_CHARSET_UTF8);
    type("\xE3\x81");
    // E3 81 are two of the three bytes of あ. Reporting them as waiting would make the caller's
    // next read block until the third byte comes.
    EXPECT_FALSE(console_key_waiting());
    type("\x82");
    EXPECT_EQ(read_all_waiting(), (std::vector<int>{0x82, 0xA0}));
    // A character cut short by an ASCII byte shows as '?', the byte survives.
    type("\xE3x");
    EXPECT_EQ(read_all_waiting(), (std::vector<int>{'?', 'x'}));
}

TEST_F(ConsolePipes, OtherLocalesPassInputBytes) {
    console_select_charset(CONSOLE_CHARSET_SHIFT_JIS);
    type("\x82\xA0");
    EXPECT_EQ(read_all_waiting(), (std::vector<int>{0x82, 0xA0}));
}

TEST_F(ConsolePipes, EndOfInputEndsWithStatus9) {
    close(in_[1]);
    // Closing the only write end is what gives the reader end of input. The slot is then filled
    // with another descriptor because TearDown closes all four numbers, and a stale one would be
    // closed twice.
    in_[1] = open("/dev/null", O_RDONLY);
    // Each call runs in its own child process, so the exit with status 9 does not end the test run
    // and the second call meets end of input afresh.
    EXPECT_EXIT(console_read_byte(), ::testing::ExitedWithCode(9), "");
    EXPECT_EXIT(console_key_waiting(), ::testing::ExitedWithCode(9), "");
}

TEST_F(ConsolePipes, PcKeysTurnTerminalSequencesIntoScanCodes) {
    // The table mixes a standard form, a form only this entry has, a single byte that must not be
    // converted, and a key without a sequence. Code 80 is still expected below for ESC [ B, which
    // comes from the standard forms.
    const console_pc_key entry_keys[] = {{"\033[A", 72}, {"\033Ox", 75}, {"\b", 77}, {nullptr, 80}};
    console_set_pc_keys(true, entry_keys, 4);
    struct Case {
        std::string typed;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"\033[A", {0, 72}},    // the entry's own up key
        {"\033Ox", {0, 75}},    // an entry key with no standard form
        {"\033[D", {0, 75}},    {"\033OC", {0, 77}}, {"\033[B", {0, 80}},
        {"\033[2~", {0, 82}},   {"\033[3~", {0, 83}}, {"\033[H", {0, 71}},
        {"\033[15~", {0, 63}},  // F5
        {"\033[1;5A", {0, 1}},  // some other key
        {"\033", {0x1b}},       // ESC alone stays ESC
        {"\b", {8}},            // single bytes are never converted
        {"\033x", {0x1b, 'x'}},
    };
    for (const Case& c : cases) {
        type(c.typed);
        // The message drops the first byte, an ESC in nearly all cases, so that it does not act on
        // the terminal showing the failure. A case must therefore type at least one byte.
        EXPECT_EQ(read_all_waiting(), c.want) << "typed " << c.typed.substr(1);
    }
    console_set_pc_keys(false, nullptr, 0);
    type("\033[A");
    EXPECT_EQ(read_all_waiting(), (std::vector<int>{0x1b, '[', 'A'}));
}

TEST_F(ConsolePipes, StandardKeysReadTheUsualFormsAsTheirBytes) {
    // The codes are the scan codes of the PC key test, but here a recognised key yields its one
    // given byte instead of 0 and the code.
    const console_standard_key keys[] = {{72, 'u'}, {75, 'l'}, {83, 'd'}};
    console_set_standard_keys(keys, 3);
    struct Case {
        std::string typed;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"\033[A", {'u'}},     {"\033OA", {'u'}},  {"\033[D", {'l'}},
        {"\033[3~", {'d'}},    {"\033[Ax", {'u', 'x'}},
        {"\033[A\033OD", {'u', 'l'}},
        // Keys not given, and the rest, pass unchanged.
        {"\033[B", {0x1b, '[', 'B'}},   {"\033[H", {0x1b, '[', 'H'}},
        {"\033[1;5A", {0x1b, '[', '1', ';', '5', 'A'}},
        {"\033", {0x1b}},      {"\033x", {0x1b, 'x'}},
    };
    for (const Case& c : cases) {
        type(c.typed);
        EXPECT_EQ(read_all_waiting(), c.want) << "typed " << c.typed.substr(1);
    }
    // The PC key codes come first.
    console_set_pc_keys(true, nullptr, 0);
    type("\033[A");
    EXPECT_EQ(read_all_waiting(), (std::vector<int>{0, 72}));
    console_set_pc_keys(false, nullptr, 0);
    console_set_standard_keys(nullptr, 0);
    type("\033[A");
    EXPECT_EQ(read_all_waiting(), (std::vector<int>{0x1b, '[', 'A'}));
}

TEST_F(ConsolePipes, TextPathShowsControlBytesAsQuestionMarks) {
    // CR and LF are the control bytes that pass on the text path. ESC becomes '?', so the "[2J"
    // after it is shown as plain text instead of clearing the screen.
    put_text(std::string("a\r\nb\x01\x1b[2J\x7f\t\x07z", 13));
    for (unsigned char c : std::string("\x1b[H")) console_put_sequence(c);
    EXPECT_EQ(sent(), std::string("a\r\nb??[2J???z\x1b[H"));
}

TEST_F(ConsolePipes, Utf8OutputConvertsShiftJis) {
    console_select_charset(CONSOLE_CHARSET_UTF8);
    struct Case {
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"\x82\xA0", "\xE3\x81\x82"},                 // あ, two columns
        {"\\", "\\"},                                 // 5CH stays a backslash
        {"\x83\xBF", "\xCE\xB1 "},                    // α shows one column wide: a blank follows
        {"\xB1", "\xEF\xBD\xB1"},                     // half-width ｱ
        {"\xFD\x80\xA0", "???"},                      // bytes with no character
        {"\x82\n", "?\n"},                            // a lead byte without its trail
        {"\x85\x40", "??"},                           // a pair with no character
    };
    for (const Case& c : cases) {
        put_text(c.text);
        EXPECT_EQ(sent(), c.want);
    }
    // A lead byte is held until its trail comes, also across a flush.
    console_put_text(0x82);
    EXPECT_EQ(sent(), "");
    console_put_text(0xA0);
    EXPECT_EQ(sent(), "\xE3\x81\x82");
    // A sequence that interrupts a pair shows the orphan lead first.
    console_put_text(0x82);
    console_put_sequence(0x1b);
    EXPECT_EQ(sent(), "?\x1b");
}

TEST_F(ConsolePipes, NonUnicodeLocalesShowOrPassBytes) {
    console_select_charset(CONSOLE_CHARSET_ASCII);
    // The literal is split because "\x5Ca" would be read as one hex escape. 5C is here the trail
    // byte of a pair, so it must show as '?' and not as a backslash.
    put_text("\x82\x5C" "a\xB1");
    EXPECT_EQ(sent(), "??a?");
    console_select_charset(CONSOLE_CHARSET_SHIFT_JIS);
    put_text("\x82\x5C" "a\xB1");
    EXPECT_EQ(sent(), "\x82\x5C" "a\xB1");
}

// Write calls counted through the system call table.
int write_calls = 0;
// The most bytes one call may take; 0 sets no limit. It keeps its value between tests, so each
// user sets it first.
long max_chunk = 0;
// Stands in for write in the system call table. With a limit set it passes on only the first part
// and returns that shorter count, as a real partial write does, so the caller has to send the
// rest.
long counting_write(int fd, const void* data, std::size_t size) {
    ++write_calls;
    if (max_chunk > 0 && static_cast<long>(size) > max_chunk) size = static_cast<std::size_t>(max_chunk);
    return ::write(fd, data, size);
}

TEST_F(ConsolePipes, OutputIsBufferedUntilAKeyIsAwaited) {
    write_calls = 0;
    max_chunk = 0;
    system_calls.write = counting_write;
    for (int i = 0; i < 2000; ++i) console_put_text('x');
    EXPECT_EQ(write_calls, 0);
    EXPECT_FALSE(console_key_waiting());  // flushes first
    EXPECT_EQ(write_calls, 1);
    EXPECT_EQ(sent(), std::string(2000, 'x'));
    // A full buffer goes out by itself.
    write_calls = 0;
    for (std::size_t i = 0; i < console_output_buffer_size + 10; ++i) console_put_text('y');
    // The single write is the full buffer. The ten bytes beyond it stay behind until sent()
    // flushes them.
    EXPECT_EQ(write_calls, 1);
    EXPECT_EQ(sent().size(), console_output_buffer_size + 10);
}

TEST_F(ConsolePipes, PartialWritesLoseNothing) {
    write_calls = 0;
    max_chunk = 7;
    system_calls.write = counting_write;
    std::string text;
    for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
    put_text(text);
    EXPECT_EQ(sent(), text);
    // The count holds only after sent(), whose flush does the writing: fourteen writes carry 98
    // bytes and the fifteenth the last 2.
    EXPECT_EQ(write_calls, 15);  // 100 bytes in pieces of 7
}

// ---------------------------------------------------------------------------
// Raw mode and its restoration, on a pseudo-terminal.

class ConsolePty : public ::testing::Test {
protected:
    void SetUp() override {
        alarm(60);
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        fcntl(master_, F_SETFL, O_NONBLOCK);
        console_use_descriptors(slave_, slave_);
        // Must be taken before a test enters raw mode, as modes_are_original() compares against
        // it.
        tcgetattr(slave_, &original_);
    }
    void TearDown() override {
        alarm(0);
        // The console lets go of the slave before its descriptor is closed, since the number may
        // be reused by the next test.
        console_use_descriptors(0, 1);
        close(master_);
        close(slave_);
    }
    // Collects what reached the master side until 20 ms pass without output, in at most 50 rounds.
    // Unlike sent() it does not flush the console, so it shows only what the console wrote by
    // itself.
    std::string terminal_output() {
        std::string got;
        char buf[1024];
        for (int tries = 0; tries < 50; ++tries) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) break;
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    // The modes belong to the terminal, not to a process, so this also sees what a forked child
    // left behind when it ended.
    bool modes_are_original() {
        termios now;
        tcgetattr(slave_, &now);
        return now.c_lflag == original_.c_lflag && now.c_iflag == original_.c_iflag &&
               now.c_oflag == original_.c_oflag;
    }
    // The user's side: tests write keys to the master and read the screen output from it, while
    // the console has the slave as both input and output.
    int master_ = -1;
    int slave_ = -1;
    termios original_;
};

TEST_F(ConsolePty, RawModeTakesEveryKeyAsItsByte) {
    ASSERT_EQ(console_enter_raw_mode(), 0);
    termios now;
    tcgetattr(slave_, &now);
    // With ICANON off a byte arrives without waiting for a line end, with ISIG off Ctrl-C is no
    // signal, and with IEXTEN off Ctrl-V and Ctrl-O are not taken by the driver.
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    // ICRNL would turn CR into LF, IXON would swallow Ctrl-S and Ctrl-Q, and ISTRIP would cut the
    // high bit that Shift-JIS and UTF-8 bytes need.
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
    // CR, Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-V, Ctrl-O arrive as themselves.
    const std::string typed("\r\x03\x13\x11\x16\x0f", 6);
    ASSERT_EQ(write(master_, typed.data(), typed.size()), 6);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(console_read_byte());
    EXPECT_EQ(got, (std::vector<int>{13, 3, 19, 17, 22, 15}));
    console_leave_raw_mode();
    EXPECT_TRUE(modes_are_original());
    EXPECT_FALSE(console_in_raw_mode());
}

TEST_F(ConsolePty, NotATerminalFailsWithAReason) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    // Input and output are replaced by a pipe end in turn, so each must be found not to be a
    // terminal on its own.
    console_use_descriptors(p[0], slave_);
    EXPECT_EQ(console_enter_raw_mode(), 1);
    EXPECT_STRNE(console_failure_text(), "");
    console_use_descriptors(slave_, p[1]);
    EXPECT_EQ(console_enter_raw_mode(), 1);
    console_use_descriptors(slave_, slave_);
    close(p[0]);
    close(p[1]);
}

TEST_F(ConsolePty, ExitRestoresModesAndSendsTheRestoreSequence) {
    EXPECT_EXIT(
        {
            console_enter_raw_mode();
            console_set_restore_sequence("\033[m<restored>");
            console_put_text('z');
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(modes_are_original());
    // The child never flushes 'z', so exit has to send the pending text, and send it before the
    // restore sequence.
    EXPECT_EQ(terminal_output(), "z\033[m<restored>");
}

TEST_F(ConsolePty, TerminatingSignalRestoresModes) {
    for (int sig : {SIGTERM, SIGHUP}) {
        // The child must die of the signal itself: restoring the modes and then exiting normally
        // would fail here, as would surviving to the exit(0).
        EXPECT_EXIT(
            {
                console_enter_raw_mode();
                console_set_restore_sequence("<restored>");
                raise(sig);
                std::exit(0);
            },
            ::testing::KilledBySignal(sig), "");
        EXPECT_TRUE(modes_are_original()) << "signal " << sig;
        EXPECT_EQ(terminal_output(), "<restored>") << "signal " << sig;
    }
}

// A process started with a signal ignored (in the background, under
// nohup) is not ended by it, so raw mode must stay on when it comes.
TEST_F(ConsolePty, SignalIgnoredFromTheStartLeavesRawModeOn) {
    // A fresh process, so that the console installs its handlers anew.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // This style runs the test program again instead of only forking, so the child does not
    // inherit handlers that earlier tests installed in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Status 7 means raw mode outlived the signal, 2 that the signal ended it, and 1 that it could
    // not be entered. The signal must be ignored before raw mode is entered, to look like a
    // process started that way.
    EXPECT_EXIT(
        {
            signal(SIGQUIT, SIG_IGN);
            if (console_enter_raw_mode() != 0) std::exit(1);
            raise(SIGQUIT);
            std::exit(console_in_raw_mode() ? 7 : 2);
        },
        ::testing::ExitedWithCode(7), "");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_TRUE(modes_are_original());
}

TEST_F(ConsolePty, BreakKeyIsIgnoredButNotByChildren) {
    // An ignored signal stays ignored across exec, so without the reset a program started from
    // here would not react to the break key. Status 1 means SIGINT was not ignored, 2 that the
    // reset did not restore the default.
    EXPECT_EXIT(
        {
            console_enter_raw_mode();
            raise(SIGINT);  // ignored: the process goes on
            struct sigaction now;
            sigaction(SIGINT, nullptr, &now);
            if (now.sa_handler != SIG_IGN) std::exit(1);
            console_reset_signals_in_child();
            sigaction(SIGINT, nullptr, &now);
            std::exit(now.sa_handler == SIG_DFL ? 7 : 2);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(ConsolePty, LeavingRawModeClearsNothingTwice) {
    ASSERT_EQ(console_enter_raw_mode(), 0);
    ASSERT_EQ(console_enter_raw_mode(), 0);  // already on: the saved modes stay the first ones
    // Had the second entry saved the modes again, it would have saved the raw ones, and leaving
    // would put those back. The second leave must change nothing.
    console_leave_raw_mode();
    console_leave_raw_mode();
    EXPECT_TRUE(modes_are_original());
}

}  // namespace
}  // namespace zor
