// The options that end the program before its screen is set up, on the real
// binary: the usage text byte for byte, the version letter, unknown letters.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/zor_session.h"

namespace zor::test {
namespace {

struct run_result {
    std::string output;  // standard output and the console, in order
    int status;
};

// Runs zor with args, standard output into a pipe, standard input empty.
run_result run_captured(const std::string& args) {
    const std::string command = "LANG=C LC_ALL=C " + zor_binary() + " " + args + " </dev/null";
    FILE* p = popen(command.c_str(), "r");
    run_result r{{}, -1};
    if (p == nullptr) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The usage text as the program prints it: each second text at column 39,
// at 48 on the lines of -Z and -V.
const std::string usage_text =
    "\nUsage:  >zor [-option]\n"
    "option is as follows....\n"
    "\nInput control:\n"
    "-A :  asteroid.                        -C :  comet.(default)\n"
    "-e :  ET  system.                      -j :  JST system.(default)\n"
    "-Z :  Orbital elements (B1950).(default)        -z :  Orbital elements (J2000)."
    "\nOutput item selection:\n"
    "-B :  by B1950.0.(default)             -D :  by date mean.\n"
    "-E :  elongation.                      -H :  height & azimuth.(default)\n"
    "-J :  by J2000.0.                      -M :  moon age.\n"
    "-P :  phase angle.                     -S :  simple method for XYZ.\n"
    "-T :  tail & position angle.           -U :  ET - UT (Manual).\n"
    "-V :  magnitude for minor planet [IAU1985].     -X :  IAUC format for comet.\n"
    "-d :  true distance.(default)          -l :  motion & phase.\n"
    "-m :  precision.                       -o :  orbital elements.(default)\n"
    "-r :  radius vector.(default)          -v :  daily motion.\n"
    "-1 :  total magnitude(default)         -2 :  nuclear magnitude(default)\n"
    "-# :  constants of Metcalf method.     -$ :  longitude & latitude seeing in sun.\n"
    "-% :  angle between Earth and tail.    -+ :  variation for T=+1 day.\n"
    "\nOthers:\n"
    "-p :  correct parallax.                -O :  optimized observation time.\n"
    "-@ :  version and etc.                 -! :  Use INT 29H to output.\n"
    "-? :  Display this message.\n\n"
    "Option overrides the STORED switches in ZOR.SYS file.\n"
    "Environment value ZOR is also available.\n"
    "You can direct the directory where ZOR.SYS file exists.\n";

TEST(OptionsEndToEnd, UsageTextGoesToStandardOutputByteForByte) {
    const run_result r = run_captured("-?");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, usage_text);
    // Letters before '?' are applied; those after it are never read.
    EXPECT_EQ(run_captured("-B?q").output, usage_text);
}

TEST(OptionsEndToEnd, VersionLetterEndsAtOnceWithNothingPrinted) {
    const run_result r = run_captured("-J@q");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
}

TEST(OptionsEndToEnd, UnknownLettersRingTellAndShowTheUsageWithStatus9) {
    struct {
        const char* args;
        char letter;
    } const cases[] = {{"-dumbx", 'u'}, {"-ibm", 'i'}, {"-A -Bq", 'q'}};
    for (const auto& c : cases) {
        const run_result r = run_captured(c.args);
        EXPECT_EQ(r.status, 9) << c.args;
        const std::string told = std::string("\a\r\nUnknown option '") + c.letter + "'\r\n";
        EXPECT_EQ(r.output, told + usage_text) << c.args;
    }
}

TEST(OptionsEndToEnd, ArgumentsAfterAFileNameAreNotOptions) {
    // "file" ends the options, so "-q" is never read and the program starts.
    zor_session s;
    ASSERT_TRUE(s.start({"-B", "file", "-q"})) << s.dump();
    ASSERT_TRUE(s.wait_for_text("Quit")) << s.dump();
    s.send_signal(SIGTERM);
    ASSERT_TRUE(s.wait_exit()) << s.dump();
}

}  // namespace
}  // namespace zor::test
