// Value texts: every value type parsed and formatted, in each time system
// with automatic and manual TT-UT, with the carries and signs that the
// forms show.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/value_types.h"
#include "shell/settings.h"
#include "support/saved_settings.h"

namespace {

using namespace zor;

constexpr double degree = 0.017453292519943295;
// TT-UT of the table for every date from 1991 on, days.
constexpr double table_tt_ut_1992 = 0.000673;
// 1992 January 1, 0 h.
constexpr double jd_1992_jan_1 = 2448622.5;

constexpr const char* datetime_format = "% 05d/%02d/%02d %02d:%02d:%02d";
constexpr const char* ra_format = "%3dh %02dm %05.2lfs";
constexpr const char* decl_format = "%+3dd %02d' %04.1lf\"";
constexpr const char* range_format = "%3dd %02d' %04.1lf\"";
constexpr const char* step_format = "           % 03d:%02d:%02d";

enum time_system : int16_t { JST = 0, ET = 1, UT = 2, TT = 3 };

// Sets the time system and TT-UT mode for one case.
void use_time_system(int16_t system, bool manual = false, double tt_ut = 0.0) {
    switch_block.time_system = system;
    switch_block.tt_ut_manual = manual ? 1 : 0;
    environment_block.tt_ut = tt_ut;
}

double parse_double(const std::string& text, int16_t type) {
    double value = -12345.0;
    EXPECT_EQ(parse_value(text.c_str(), type, &value), 1) << text;
    return value;
}

std::string format_double(const char* format, int16_t type, double value) {
    std::array<char, value_text_size> text{};
    EXPECT_EQ(format_value(text.data(), text.size(), format, type, &value), 1);
    return text.data();
}

class ValueTypes : public ::testing::Test {
    zor::test::saved_settings saved_;
};

TEST(ScanNumberTriple, DatesTimesSignsAndMissingNumbers) {
    struct scan_case {
        const char* text;
        int a, b;
        double c;
        int sign;
        const char* rest;
    };
    const std::vector<scan_case> cases = {
        {"1992/01/01 19:00:00", 1992, 1, 1.0, 1, " 19:00:00"},
        {" 19:00:00", 19, 0, 0.0, 1, ""},
        {"  -10d 20' 30.5\"", 10, 20, 30.5, -1, "\""},
        {"+5 6 7", 5, 6, 7.0, 1, ""},         // '+' is a sign: "+45d" reads as 45
        {"+45d 00' 00.0\"", 45, 0, 0.0, 1, "\""},
        {"12:34", 12, 34, 0.0, 1, ""},        // no third number
        {"7", 7, 0, 0.0, 1, ""},
        {"", 0, 0, 0.0, 1, ""},
        {"- 3 4 5", 3, 4, 5.0, -1, ""},      // a number right-aligned behind its sign
        {"-  100/03/01", 100, 3, 1.0, -1, ""},
        {"1992/01/15.25xyz", 1992, 1, 15.25, 1, "xyz"},
        {"99999/1/1", 32767, 1, 1.0, 1, ""},  // a number past 16 bits stops at the largest
    };
    for (const scan_case& k : cases) {
        int16_t a = -1;
        int16_t b = -1;
        int16_t sign = 0;
        double c = -1.0;
        const char* rest = scan_number_triple(k.text, &a, &b, &c, &sign);
        EXPECT_EQ(a, k.a) << k.text;
        EXPECT_EQ(b, k.b) << k.text;
        EXPECT_DOUBLE_EQ(c, k.c) << k.text;
        EXPECT_EQ(sign, k.sign) << k.text;
        EXPECT_STREQ(rest, k.rest) << k.text;
    }
}

TEST_F(ValueTypes, DateTimesInEveryTimeSystem) {
    struct date_case {
        const char* name;
        int16_t system;
        bool manual;
        double tt_ut;
        const char* text;
        double jd;  // TT
    };
    const double evening = jd_1992_jan_1 + 19.0 / 24.0;
    const std::vector<date_case> cases = {
        {"JST, auto: 19 h JST is 10 h UT", JST, false, 0.0, "1992/01/01 19:00:00",
         jd_1992_jan_1 + 10.0 / 24.0 + table_tt_ut_1992},
        {"JST, manual", JST, true, 0.0008, "1992/01/01 19:00:00", jd_1992_jan_1 + 10.0 / 24.0 + 0.0008},
        {"UT, auto", UT, false, 0.0, "1992/01/01 19:00:00", evening + table_tt_ut_1992},
        {"UT, manual", UT, true, -0.0002, "1992/01/01 19:00:00", evening - 0.0002},
        {"ET: no shift", ET, true, 0.5, "1992/01/01 19:00:00", evening},
        {"TT: no shift", TT, false, 0.0, "1992/01/01 19:00:00", evening},
        {"a system outside the four: no shift", 7, false, 0.0, "1992/01/01 19:00:00", evening},
        {"JST into the day before in UT", JST, false, 0.0, "1992/01/02 03:30:00",
         jd_1992_jan_1 + 18.5 / 24.0 + table_tt_ut_1992},
        {"59.995 s carries into the next minute", TT, false, 0.0, "1992/01/01 18:59:59.995", evening},
        {"leading blanks", TT, false, 0.0, "   1992/01/01 19:00:00", evening},
    };
    for (const date_case& k : cases) {
        use_time_system(k.system, k.manual, k.tt_ut);
        const double jd = parse_double(k.text, VT_DATETIME);
        EXPECT_NEAR(jd, k.jd, 1e-9) << k.name;
        // Shown again in the same system, the date reads as typed (whole
        // seconds; the carried case reads as the next minute).
        const std::string shown = format_double(datetime_format, VT_DATETIME, jd);
        const std::string typed = std::string(k.text).substr(std::string(k.text).find_first_not_of(' '));
        if (std::string(k.name).find("carries") != std::string::npos) {
            EXPECT_EQ(shown, " 1992/01/01 19:00:00") << k.name;
        } else {
            EXPECT_EQ(shown, " " + typed) << k.name;
        }
    }
}

TEST_F(ValueTypes, DatesWithADayFractionAndNegativeYears) {
    use_time_system(TT);
    // Noon of 15 January 1992.
    EXPECT_NEAR(parse_double("1992/01/15.5", VT_DATE), 2448637.0, 1e-9);
    EXPECT_EQ(format_double("% 05d/%02d/%08.5lf", VT_DATE, 2448637.0), " 1992/01/15.50000");
    use_time_system(UT);
    EXPECT_NEAR(parse_double("1992/01/15.5", VT_DATE), 2448637.0 + table_tt_ut_1992, 1e-9);
    EXPECT_EQ(format_double("% 05d/%02d/%04.1lf", VT_DATE, 2448637.0 + table_tt_ut_1992), " 1992/01/15.5");
    use_time_system(JST);
    EXPECT_EQ(format_double("% 05d/%02d/%04.1lf", VT_DATE, 2448637.0 + table_tt_ut_1992), " 1992/01/15.9");

    // A year typed with a minus sign is the astronomical year.
    use_time_system(TT);
    const double jd = parse_double("-100/03/01 06:00:00", VT_DATETIME);
    EXPECT_EQ(format_double(datetime_format, VT_DATETIME, jd), "-0100/03/01 06:00:00");
    EXPECT_LT(jd, parse_double("0/03/01 06:00:00", VT_DATETIME) - 100 * 365.0);
    // Seconds are cut when shown, never shown as 60: a time within a hair
    // of the next minute (its centiseconds round to 6000) shows as that
    // minute, carried into the hour, the day, the month and the year.
    struct carry_case {
        double jd;
        const char* shown;
    };
    const std::vector<carry_case> carries = {
        {jd_1992_jan_1 + 59.4 / 86400.0, " 1992/01/01 00:00:59"},
        {jd_1992_jan_1 + 59.994 / 86400.0, " 1992/01/01 00:00:59"},
        {jd_1992_jan_1 + 59.996 / 86400.0, " 1992/01/01 00:01:00"},
        {jd_1992_jan_1 + 59.999 / 86400.0, " 1992/01/01 00:01:00"},
        {jd_1992_jan_1 - 0.001 / 86400.0, " 1992/01/01 00:00:00"},
        {jd_1992_jan_1 + 59.0 - 0.002 / 86400.0, " 1992/02/29 00:00:00"},
        {jd_1992_jan_1 + 60.0 - 0.002 / 86400.0, " 1992/03/01 00:00:00"},
    };
    for (const carry_case& k : carries)
        EXPECT_EQ(format_double(datetime_format, VT_DATETIME, k.jd), k.shown) << std::to_string(k.jd);
}

// A date typed in any time system, century and time of day is shown again
// exactly as typed, so that passing over a date field never moves it.
TEST_F(ValueTypes, TypedDatesReadBackAsTyped) {
    struct band {
        int first_year;
        bool manual;
        double tt_ut;
    };
    // The TT-UT table gives 0 before 1900, its rows in 1900-1991 (a new row
    // about every year) and 0.000673 day after 1991.
    const std::vector<band> bands = {
        {0, false, 0.0},    {1000, false, 0.0}, {1900, false, 0.0},
        {1950, false, 0.0}, {2000, false, 0.0}, {9900, false, 0.0},
        {0, true, 0.1234567}, {9900, true, -0.25},
    };
    std::vector<std::string> texts;
    // The dates the fault was found with, and times just before a row of
    // the TT-UT table takes over (1991-01-02 0h UT; 1980-01-01 0h UT).
    const std::vector<std::pair<int16_t, std::string>> named = {
        {ET, " 1000/03/09 00:58:00"}, {JST, " 0000/12/22 18:07:00"},
        {UT, " 1991/01/01 23:59:30"}, {JST, " 1991/01/02 08:59:59"},
        {UT, " 1979/12/31 23:59:10"}, {TT, " 9999/12/31 23:59:59"},
        {UT, "-0003/02/29 12:00:00"},
    };
    for (const auto& [system, text] : named) {
        use_time_system(system);
        const double jd = parse_double(text, VT_DATETIME);
        EXPECT_EQ(format_double(datetime_format, VT_DATETIME, jd), text) << "system " << system;
    }
    for (const band& b : bands) {
        for (int16_t system : {JST, ET, UT, TT}) {
            use_time_system(system, b.manual, b.tt_ut);
            int wrong = 0;
            for (int k = 0; k < 600; ++k) {
                std::array<char, 32> text{};
                std::snprintf(text.data(), text.size(), "% 05d/%02d/%02d %02d:%02d:%02d",
                              b.first_year + (k * 37) % 100, 1 + k % 12, 1 + (k * 11) % 28, (k * 7) % 24,
                              (k * 13) % 60, k % 3 == 0 ? 0 : (k * 29) % 60);
                const double jd = parse_double(text.data(), VT_DATETIME);
                const std::string shown = format_double(datetime_format, VT_DATETIME, jd);
                if (shown != text.data()) {
                    if (++wrong <= 3)
                        ADD_FAILURE() << "system " << system << ": typed \"" << text.data() << "\" shows \""
                                      << shown << "\"";
                    continue;
                }
                // Shown again, it is stored again as the same date.
                EXPECT_EQ(parse_double(shown, VT_DATETIME), jd) << shown;
            }
            EXPECT_EQ(wrong, 0) << "band " << b.first_year << (b.manual ? " manual" : "") << ", system "
                                << system;
        }
    }
}

TEST_F(ValueTypes, IntervalsAsHoursMinutesSeconds) {
    // Fractions of a second are dropped; the microday of the day fraction stays.
    EXPECT_NEAR(parse_double("-01:30:00", VT_INTERVAL), -0.062501, 1e-12);
    EXPECT_NEAR(parse_double(" 02:00:30.9", VT_INTERVAL), 2.0 / 24.0 + 30.0 / 86400.0 + 0.000001, 1e-12);
    struct shown_case {
        double days;
        const char* text;
    };
    const std::vector<shown_case> cases = {
        {25.0 / 24.0, "            01:00:00"},   // whole days are not shown
        {-0.062501, "           -01:-30:00"},  // a minus sign on each part
        {1.0 / 24.0 + 0.000001, "            01:00:00"},
        {(59.0 * 60.0 + 59.996) / 86400.0, "            00:59:59"},
    };
    for (const shown_case& k : cases) EXPECT_EQ(format_double(step_format, VT_INTERVAL, k.days), k.text) << k.days;

    // A negative interval under one hour keeps its sign in front of the
    // hours (which are 0 and cannot carry it), so that the text reads back
    // as the stored value, pass after pass.
    const std::vector<shown_case> negative = {
        {parse_double("-00:05:00", VT_INTERVAL), "           -00:-5:00"},
        {parse_double("-00:09:59", VT_INTERVAL), "           -00:-9:-59"},
        {parse_double("-00:00:05", VT_INTERVAL), "           -00:00:-5"},
        {parse_double("-00:45:00", VT_INTERVAL), "           -00:-45:00"},
        {parse_double("-01:30:00", VT_INTERVAL), "           -01:-30:00"},
        {parse_double("-12:00:07", VT_INTERVAL), "           -12:00:-7"},
    };
    for (const shown_case& k : negative) {
        std::string shown = format_double(step_format, VT_INTERVAL, k.days);
        EXPECT_EQ(shown, k.text) << k.days;
        for (int pass = 0; pass < 3; ++pass) {
            const double again = parse_double(shown, VT_INTERVAL);
            EXPECT_EQ(again, k.days) << "pass " << pass << " over \"" << shown << "\"";
            shown = format_double(step_format, VT_INTERVAL, again);
        }
    }
}

TEST_F(ValueTypes, RightAscensionWithTheMinuteCarry) {
    const double ra = parse_double(" 12h 30m 15.50s", VT_HMS);
    EXPECT_NEAR(ra, (12.0 + 30.0 / 60.0 + 15.5 / 3600.0) * 15.0 * degree, 1e-15);
    EXPECT_EQ(format_double(ra_format, VT_HMS, ra), " 12h 30m 15.50s");
    struct shown_case {
        double hours;
        const char* text;
    };
    const std::vector<shown_case> cases = {
        {23.0 + 59.0 / 60.0 + 59.996 / 3600.0, " 24h 00m 00.00s"},
        {5.0 + 59.997 / 3600.0, "  5h 01m 00.00s"},
        {5.0 + 59.994 / 3600.0, "  5h 00m 59.99s"},
        {0.0, "  0h 00m 00.00s"},
    };
    for (const shown_case& k : cases)
        EXPECT_EQ(format_double(ra_format, VT_HMS, k.hours * 15.0 * degree), k.text) << k.hours;

    // A negative R.A. shows its sign, also when its hours are 0, and reads
    // back as the stored value.
    struct negative_case {
        const char* typed;
        const char* shown;
    };
    const std::vector<negative_case> negative = {
        {"-0 30 0", " -0h 30m 00.00s"},
        {"-0 0 59.999", " -0h 01m 00.00s"},
        {"-0", " -0h 00m 00.00s"},
        {"-1 30 0", " -1h 30m 00.00s"},
    };
    for (const negative_case& k : negative) {
        const double value = parse_double(k.typed, VT_HMS);
        const std::string shown = format_double(ra_format, VT_HMS, value);
        EXPECT_EQ(shown, k.shown) << k.typed;
        const double again = parse_double(shown, VT_HMS);
        EXPECT_TRUE(std::signbit(again)) << k.typed;
        EXPECT_EQ(format_double(ra_format, VT_HMS, again), shown) << k.typed;
        if (std::string(k.typed).find("59.9") == std::string::npos) {
            EXPECT_NEAR(again, value, 1e-15) << k.typed;
        }
    }
}

TEST_F(ValueTypes, DeclinationsKeepTheirSignBelowOneDegree) {
    struct dms_case {
        const char* text;
        double degrees;
        const char* format;
        const char* shown;
    };
    const std::vector<dms_case> cases = {
        {"-10d 20' 30.0\"", -(10.0 + 20.0 / 60.0 + 30.0 / 3600.0), decl_format, "-10d 20' 30.0\""},
        {"-00d 30' 00.0\"", -0.5, decl_format, " -0d 30' 00.0\""},
        {"+45d 00' 00.0\"", 45.0, decl_format, "+45d 00' 00.0\""},
        {" 10d 20' 59.96\"", 10.0 + 21.0 / 60.0 - 0.04 / 3600.0, decl_format, "+10d 21' 00.0\""},
        {"  0d 30' 00.0\"", 0.5, range_format, "  0d 30' 00.0\""},
        {" -0d 30' 00.0\"", -0.5, range_format, " -0d 30' 00.0\""},
        {"-89d 59' 59.99\"", -(89.0 + 59.0 / 60.0 + 59.99 / 3600.0), decl_format, "-90d 00' 00.0\""},
        {"-0", -0.0, decl_format, " -0d 00' 00.0\""},  // a negative zero shows its sign, nowhere else
        {"-0", -0.0, range_format, " -0d 00' 00.0\""},
        {"0", 0.0, decl_format, " +0d 00' 00.0\""},
    };
    for (const dms_case& k : cases) {
        const double value = parse_double(k.text, VT_DMS);
        EXPECT_NEAR(value, k.degrees * degree, 1e-14) << k.text;
        EXPECT_EQ(std::signbit(value), std::signbit(k.degrees)) << k.text;
        const std::string shown = format_double(k.format, VT_DMS, value);
        EXPECT_EQ(shown, k.shown) << k.text;
        if (std::string(k.text).find("59.9") == std::string::npos) {
            const double again = parse_double(shown, VT_DMS);
            EXPECT_NEAR(again, value, 1e-14) << "round trip of " << k.text;
            EXPECT_EQ(std::signbit(again), std::signbit(value)) << "round trip of " << k.text;
        }
    }
}

TEST_F(ValueTypes, NumbersDegreesAndIntegers) {
    EXPECT_DOUBLE_EQ(parse_double("  -1.25e2", VT_REAL), -125.0);
    EXPECT_DOUBLE_EQ(parse_double(" 123.5", VT_DEGREES), 123.5 * degree);
    EXPECT_EQ(format_double("%14.5lf", VT_DEGREES, 123.5 * degree), "     123.50000");
    EXPECT_EQ(format_double("     %09.5lf", VT_DEGREES, 7.25 * degree), "     007.25000");
    EXPECT_EQ(format_double("%18.6lf", VT_REAL, 0.000673), "          0.000673");

    int16_t n = 0;
    EXPECT_EQ(parse_value("  -42", VT_INT, &n), 1);
    EXPECT_EQ(n, -42);
    EXPECT_EQ(parse_value("99999", VT_INT, &n), 1);
    EXPECT_EQ(n, 32767);
    // Integers have no display form: the buffer is left alone.
    std::array<char, 8> text = {'k', 'e', 'e', 'p', '\0'};
    EXPECT_EQ(format_value(text.data(), text.size(), "%d", VT_INT, &n), 0);
    EXPECT_STREQ(text.data(), "keep");
}

TEST_F(ValueTypes, UnknownTypesTouchNothing) {
    double value = 3.5;
    EXPECT_EQ(parse_value("7", 8, &value), 0);
    EXPECT_EQ(value, 3.5);
    std::array<char, 8> text = {'k', 'e', 'e', 'p', '\0'};
    EXPECT_EQ(format_value(text.data(), text.size(), "%lf", 128, &value), 0);
    EXPECT_STREQ(text.data(), "keep");
}

TEST_F(ValueTypes, StringsAreCopiedAsTheyAre) {
    std::array<char, 16> name{};
    EXPECT_EQ(parse_value("  Halley   ", VT_STRING, name.data()), 1);
    EXPECT_STREQ(name.data(), "  Halley   ");
    std::array<char, value_text_size> text{};
    EXPECT_EQ(format_value(text.data(), text.size(), nullptr, VT_STRING, name.data()), 1);
    EXPECT_STREQ(text.data(), "  Halley   ");
    EXPECT_EQ(format_value(text.data(), text.size(), "[%s]", VT_STRING, name.data()), 1);
    EXPECT_STREQ(text.data(), "[  Halley   ]");
}

TEST_F(ValueTypes, AHugeNumberOverrunsNothing) {
    // 1e300 in "%16.7lf" is 309 characters: cut to the buffer, NUL inside it.
    constexpr std::size_t guard = 32;
    std::vector<char> buffer(value_text_size + guard, 'Z');
    const double huge = 1e300;
    EXPECT_EQ(format_value(buffer.data(), value_text_size, "%16.7lf", VT_REAL, &huge), 1);
    EXPECT_EQ(std::strlen(buffer.data()), value_text_size - 1);
    for (std::size_t i = value_text_size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 'Z') << i;
    // The same for a small buffer and a long date.
    std::array<char, 6> small{};
    EXPECT_EQ(format_value(small.data(), small.size(), datetime_format, VT_DATETIME, &jd_1992_jan_1), 1);
    EXPECT_STREQ(small.data(), " 1992");
}

}  // namespace
