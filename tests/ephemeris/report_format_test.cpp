// The report formatter against the C library's snprintf: every format the
// reports use, with values around their rounding ties and carries, signed
// zeros, absurd sizes, and texts cut by a short buffer; and formats it leaves
// to the library.
#include "ephemeris/report_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zor {
namespace {

// The text and the length of both formatters for one double (or int), in a
// buffer of `size`.
template <typename T>
void expect_same(const char* format, T value, std::size_t size = 400) {
    // size must not exceed these 400 bytes. The longest text of the double tests, the largest
    // double under "%.40f", takes 309 + 1 + 40 = 350 characters, so nothing is cut at the default
    // size.
    char want[400];
    char got[400];
    // Both buffers get the same filler and are compared over their full length, so a byte written
    // beyond size or after the terminator shows up as a difference.
    std::memset(want, 'x', sizeof want);
    std::memset(got, 'x', sizeof got);
    const int n_want = std::snprintf(want, size, format, value);
    const int n_got = report_snprintf(got, size, format, value);
    // The length is that of the uncut text, as with snprintf, even when size is smaller.
    ASSERT_EQ(n_got, n_want) << format << " of " << value << " in " << size;
    ASSERT_EQ(std::memcmp(got, want, sizeof want), 0)
        << format << " of " << value << " in " << size << ": want \"" << want << "\" got \""
        << got << "\"";
}

constexpr const char* double_formats[] = {
    "%7.3lf", "%+6.2lf", "%+6.1lf", "%6.1lf", "%3.0lf", "%7.1lf", "%5.0lf", "/%4.2lf",
    "/%4.1lf", "/%4.0lf", " %4.2lf", "%5.1lf", "  %3.0lf", "%4.0lf", "%12.5lf ", "%10.5lf ",
    "%04.1lf ", "%05.2lf", "%02.0lf ", "%f", "%.3f", "%-8.2f|", "% .2f", "%+08.3f", "%-+9.1f|",
    "%.0f", "%1.0f", "%.9f", "%.10f", "%.17f", "%40.12f", "%.40f",
};

TEST(ReportFormat, DoublesAsTheLibraryPrintsThem) {
    // 0.125 and 0.375 are exact in binary and so true ties at two decimals, whereas 2.675 is
    // stored slightly low and is no tie. 59.995 and 999.9995 sit next to a carry.
    // 4503599627370495.5 lies just under 2^52, from where doubles have no fraction, and
    // 9223372036.854775807 times 10^9 reaches the limit of a signed 64-bit integer.
    const double values[] = {
        0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.125, 0.05, 0.15, 0.25, 2.675,
        59.95, 59.995, 59.9949999, 9.995, 99.95, 999.9995, 1e-300, -1e-300, 5e-324, 1e22,
        1e300, -1e300, std::numeric_limits<double>::max(), 123456789.125, -0.04, 0.0049,
        2461376.5, 2461376.123456789, 61376.000005, 1234.5, 0.000005, 0.0000050000000001,
        9999999999.5, 1e10, 9223372036.854775807, 4503599627370495.5, 4503599627370496.0,
        9007199254740993.0, 1e19, 0.9999999995, 0.99999999949999,
    };
    for (const char* format : double_formats)
        for (double v : values) expect_same(format, v);
}

TEST(ReportFormat, RandomDoublesAndExactTies) {
    // The fixed seed repeats the same values on a further run, so a failure can be reproduced.
    std::mt19937_64 random(20261202);
    std::uniform_real_distribution<double> near(-1000.0, 1000.0);
    for (int k = 0; k < 200000; ++k) {
        const char* format = double_formats[k % std::size(double_formats)];
        expect_same(format, near(random));
        // Any bit pattern that is a number.
        double any = 0.0;
        // Random bits cover the whole exponent range, which the uniform values do not. Infinities
        // and NaNs are skipped here and have their own test below.
        const std::uint64_t bits = random();
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) expect_same(format, any);
        // Multiples of a power of two, which fall on the ties of a decimal.
        const int multiple = static_cast<int>(random() % 200001) - 100000;
        // ldexp divides by a power of two without rounding. A multiple of 1 with a shift of 3
        // gives exactly 0.125, a tie at two decimals.
        const double tie = std::ldexp(static_cast<double>(multiple), -static_cast<int>(random() % 12));
        expect_same(format, tie);
    }
}

TEST(ReportFormat, IntegersCharactersAndStrings) {
    // INT_MIN is in the list because its magnitude does not fit an int, so plain negation would
    // overflow. In "%-05d|" the minus overrides the zero flag.
    for (const char* format : {"%d", "%02d", "%4d", "%2d", "%-5d|", "%+d", "% d", "%05d", "%-05d|",
                               "%i", "%+04i"})
        for (int v : {0, 1, -1, 7, 42, -42, 99, 100, 2026, -2026, 123456, INT_MAX, INT_MIN})
            expect_same(format, v);
    for (const char* format : {"%ld", "%08ld", "%-12ld|"})
        for (long v : {0L, -5L, 1234567890123L, LONG_MAX, LONG_MIN}) expect_same(format, v);
    for (const char* format : {"%c", "%3c", "%-3c|", " %c"})
        for (int c : {'E', 'W', '+', ' '}) expect_same(format, c);
    // A precision cuts the string before the width pads it: "Dec." under "%8.3s" is five blanks
    // and "Dec".
    for (const char* format : {"%s", "%3s ", "%-6s|", "%.2s", "%8.3s", "%-8.3s|"})
        for (const char* s : {"", "Mon", "Dec.", "a longer text"}) expect_same(format, s);
}

TEST(ReportFormat, StarWidthsPercentsAndSeveralValues) {
    char want[200];
    char got[200];
    // A negative star width means left-justified, so -6 pads to six on the right. At 150 the
    // second format comes to 150 + 1 + 150 = 301 characters and is also cut by the 200-byte
    // buffer.
    for (int width : {0, 1, 7, 14, -6, 150}) {
        const int n_want = std::snprintf(want, sizeof want, "[%*s]", width, "");
        ASSERT_EQ(report_snprintf(got, sizeof got, "[%*s]", width, ""), n_want);
        EXPECT_STREQ(got, want) << width;
        std::snprintf(want, sizeof want, "%*.2f|%-*d", width, 3.14159, width, 12);
        report_snprintf(got, sizeof got, "%*.2f|%-*d", width, 3.14159, width, 12);
        EXPECT_STREQ(got, want) << width;
    }
    // Doubles and ints alternate, and "%%" takes no argument. One value read with the wrong type
    // or skipped would spoil the directives after it.
    std::snprintf(want, sizeof want, "%7.3lf/%+5.1lf%c 100%% %02d %02d %04.1lf ", 9.9995, -0.05,
                  'W', 3, 7, 59.94);
    report_snprintf(got, sizeof got, "%7.3lf/%+5.1lf%c 100%% %02d %02d %04.1lf ", 9.9995, -0.05,
                    'W', 3, 7, 59.94);
    EXPECT_STREQ(got, want);
    std::snprintf(want, sizeof want, "%s%2d %3s ", "Dec.", 2, "Wed");
    report_snprintf(got, sizeof got, "%s%2d %3s ", "Dec.", 2, "Wed");
    EXPECT_STREQ(got, want);
}

TEST(ReportFormat, ShortBuffersCutTheTextAndCountItAll) {
    // "%7.3lf" of 2.374 has seven characters, so size 7 loses the last digit to the terminator and
    // 8 is the first that holds it all. Size 1 leaves only the terminator, and size 0 must leave
    // the buffer untouched.
    for (std::size_t size : {0, 1, 2, 5, 7, 8, 30}) {
        expect_same("%7.3lf", 2.374, size);
        expect_same("%7.3lf", 1e300, size);
        expect_same("%-9d|", -42, size);
        expect_same("%3s and more text", "Mon", size);
    }
}

TEST(ReportFormat, OtherDirectivesAndNonNumbersGoToTheLibrary) {
    for (const char* format : {"%e", "%g", "%10.3e", "%a", "%#.0f"}) expect_same(format, 2.5);
    for (const char* format : {"%x", "%5u", "%.3d", "%hd", "%#o"}) expect_same(format, 255);
    // The zero flag of "%05.2lf" does not put zeros before an infinity or a NaN, so these cannot
    // share the padding of ordinary numbers.
    for (double v : {std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL})
        for (const char* format : {"%7.3lf", "%+6.1lf", "%05.2lf"}) expect_same(format, v);
    char want[64];
    char got[64];
    // The star precision takes an int ahead of its double: 3, 1.23456 and 2.5 are used in that
    // order and give "1.235| 2.50".
    std::snprintf(want, sizeof want, "%.*f|%5.2f", 3, 1.23456, 2.5);
    report_snprintf(got, sizeof got, "%.*f|%5.2f", 3, 1.23456, 2.5);
    EXPECT_STREQ(got, want);
}

}  // namespace
}  // namespace zor
