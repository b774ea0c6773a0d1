// The report stream: the screen always, a copy in DOS text mode when one is
// open, and a copy that lost text is reported at its close.
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "ephemeris/report_stream.h"
#include "platform/syscalls.h"
#include "report_capture.h"
#include "support/vterm_harness.h"

namespace zor {
namespace {

using test::captured_screen;
using test::ReportCapture;

// Opened in binary so that CR LF arrives unchanged. A file that cannot be opened yields an empty
// string.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ReportStream : public ReportCapture {
protected:
    void TearDown() override {
        // Puts the real system calls back, since a test here replaces write and the table outlives
        // the fixture.
        reset_system_calls();
        ReportCapture::TearDown();
    }
    test::temp_dir dir_;
};

TEST_F(ReportStream, ConsoleGetsTheScreenOnly) {
    report_stream = console_stream;
    // The return value counts the characters passed in: 5 here, although the screen gets 6 with
    // the added CR.
    EXPECT_EQ(report_puts("ab\ncd"), 5);
    EXPECT_EQ(report_printf("%d|%s\n", 42, "x"), 5);
    EXPECT_EQ(report_putc('z'), 'z');
    EXPECT_EQ(captured_screen, "ab\r\ncd42|x\r\nz");
    // A null text prints nothing and counts as 0.
    EXPECT_EQ(report_puts(nullptr), 0);
}

TEST_F(ReportStream, FileCopyIsTheScreenTextInDosTextModeAndAppends) {
    const std::string path = dir_.path() + "/report.txt";
    // The second run opens the same path in append mode, so its text must follow that of the
    // first.
    for (int run = 0; run < 2; ++run) {
        report_output* out = nullptr;
        ASSERT_EQ(open_report_output(REPORT_DEVICE_FILE, path, REPORT_FILE_APPEND, &out), 1);
        ASSERT_NE(out, console_stream);
        // The test routes the output itself by setting report_stream; the print functions take no
        // stream argument.
        report_stream = out;
        report_puts("one\n\ntwo ");
        report_printf("%s\n", "three");
        EXPECT_FALSE(report_output_failed(out));
        EXPECT_EQ(close_report_output(out), 1);
        EXPECT_EQ(report_stream, console_stream);  // a closed copy is not used again
    }
    EXPECT_EQ(file_bytes(path), "one\r\n\r\ntwo three\r\none\r\n\r\ntwo three\r\n");
    EXPECT_EQ(take(), "one\n\ntwo three\none\n\ntwo three\n");
    // Emptied when asked to.
    report_output* out = nullptr;
    ASSERT_EQ(open_report_output(REPORT_DEVICE_FILE, path, REPORT_FILE_REPLACE, &out), 1);
    // Nothing is written between open and close, so the empty file shows that opening in replace
    // mode alone discards the old text.
    EXPECT_EQ(close_report_output(out), 1);
    EXPECT_EQ(file_bytes(path), "");
}

TEST_F(ReportStream, ConsoleDeviceAndUnopenableFiles) {
    // A non-null dummy address, never dereferenced, so that the check below proves the call stored
    // console_stream.
    report_output* out = reinterpret_cast<report_output*>(&out);
    EXPECT_EQ(open_report_output(REPORT_DEVICE_CONSOLE, "ignored", REPORT_FILE_APPEND, &out), 1);
    EXPECT_EQ(out, console_stream);
    EXPECT_EQ(close_report_output(out), 1);
    // A failed open returns 0 but still hands back console_stream, so a caller that prints on
    // reaches the screen.
    EXPECT_EQ(open_report_output(REPORT_DEVICE_FILE, dir_.path() + "/no/such/dir/f",
                                 REPORT_FILE_APPEND, &out),
              0);
    EXPECT_EQ(out, console_stream);
}

// Fails the way the system call does on a full disk: -1 with the reason in errno.
long disk_full_write(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(ReportStream, AFailedWriteMarksTheCopyAndItsClose) {
    const std::string path = dir_.path() + "/full.txt";
    report_output* out = nullptr;
    ASSERT_EQ(open_report_output(REPORT_DEVICE_FILE, path, REPORT_FILE_REPLACE, &out), 1);
    report_stream = out;
    // Replaced only after the open has succeeded, so that the failure falls on the report text.
    system_calls.write = disk_full_write;
    // More than any buffer holds, so that the writes reach the disk.
    for (int i = 0; i < 2000; ++i) report_puts("0123456789012345678901234567890123456789\n");
    // The failure is already visible before the close. The 2000 lines of 41 characters make 82000,
    // and the screen count of 42 a line includes the added CR.
    EXPECT_TRUE(report_output_failed(out));
    // The screen still got everything.
    EXPECT_EQ(captured_screen.size(), 2000u * 42);
    // The close returns 0 because text was lost, which is how a caller learns that the copy is
    // incomplete.
    EXPECT_EQ(close_report_output(out), 0);
}

}  // namespace
}  // namespace zor
