// The record layouts: each of the six read from records built from the
// column tables, the two work forms written and read back, and the text
// routines the records are read and built with.
#include "elements/element_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "astro/calendar.h"
#include "element_test_support.h"

namespace zor {
namespace {

using test::column_text;
using test::deg;
using test::make_record;

// ---------------------------------------------------------------------------
// Numbers and substrings.

TEST(RecordNumbers, RealsReadAsTheOldLibraryDidWhateverTheText) {
    // Each text is paired with the exact double it must give. The rows fix the rule: leading
    // blanks and tabs are skipped, the longest decimal number is taken and the rest is ignored.
    struct row {
        const char* text;
        double want;
    };
    // An exponent without digits is dropped, so "1e+" gives 1. The words inf and nan and hex
    // digits are not numbers here, though strtod takes them: "0x1A" stops after the 0. Overflow
    // gives a signed HUGE_VAL and underflow gives 0.
    const row rows[] = {
        {" 1.5", 1.5},        {"-2.5e3", -2500.0}, {"+.5", 0.5},       {"5.", 5.0},
        {"  12 34", 12.0},    {"1e", 1.0},         {"1e+", 1.0},       {"1.25E-2x", 0.0125},
        {"inf", 0.0},         {"-INF", 0.0},       {"nan", 0.0},       {"Nancy", 0.0},
        {"0x1A", 0.0},        {"1,5", 1.0},        {"", 0.0},          {".", 0.0},
        {"-", 0.0},           {"e5", 0.0},         {"\t7", 7.0},       {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL}, {"1e-400", 0.0},    {"0.1", 0.1},       {"359.99999", 359.99999},
    };
    // EXPECT_EQ and not a tolerance: a result one bit off the compiler's own conversion of the
    // literal counts as wrong.
    for (const row& r : rows) EXPECT_EQ(parse_record_real(r.text), r.want) << '"' << r.text << '"';
}

// Compares the parser with strtod bit for bit on 20000 printed numbers. Only finite decimal text
// is printed, so the cases where the two differ by design (inf, nan, hex) cannot come up.
TEST(RecordNumbers, RealsAgreeWithStrtodOnPrintedNumbersOfEveryPrecision) {
    // snprintf and strtod both follow LC_NUMERIC. A locale with a decimal comma would print "1,5",
    // which the parser reads as 1.
    std::setlocale(LC_NUMERIC, "C");
    // A fixed seed gives the same sequence on each run, so a failing text can be found again.
    std::mt19937_64 random(20260101);
    // The draw is the power of ten, not the value, so sizes from 1e-12 to 1e12 are equally
    // frequent; a uniform draw of the value itself would hardly ever give a small number.
    std::uniform_real_distribution<double> magnitude(-12.0, 12.0);
    int differing = 0;
    for (int i = 0; i < 20000; ++i) {
        const double value = std::pow(10.0, magnitude(random)) * (i % 2 ? -1.0 : 1.0);
        char text[64];
        // Every third number is printed with an exponent. The precision runs from 0 to 19, and as
        // 3 and 20 have no common factor, both formats meet each precision. Past 17 significant
        // digits the text holds more than a double needs, which tests the rounding of long digit
        // strings.
        std::snprintf(text, sizeof text, i % 3 ? "%.*f" : "%.*e", static_cast<int>(i % 20), value);
        if (parse_record_real(text) != std::strtod(text, nullptr)) {
            // Only the first four texts that differ are printed; the rest are just counted, and
            // the check after the loop reports the total.
            if (++differing < 5) ADD_FAILURE() << text;
        }
    }
    EXPECT_EQ(differing, 0);
}

// A value out of range stops at the nearest limit instead of wrapping: 999999 cut to 16 bits would
// be 16959, but the int16 reader must give 32767. Text with no leading number gives 0, so a caller
// cannot tell it from a written 0.
TEST(RecordNumbers, IntegersStopAtTheFirstOtherByteAndHoldTheirLimits) {
    EXPECT_EQ(parse_record_int("  42abc"), 42);
    EXPECT_EQ(parse_record_int("-17"), -17);
    EXPECT_EQ(parse_record_int("+8"), 8);
    EXPECT_EQ(parse_record_int("x1"), 0);
    EXPECT_EQ(parse_record_int("3.9"), 3);
    EXPECT_EQ(parse_record_int("99999999999999999999999"), LONG_MAX);
    EXPECT_EQ(parse_record_int("-99999999999999999999999"), LONG_MIN);
    EXPECT_EQ(parse_record_int16("999999"), INT16_MAX);
    EXPECT_EQ(parse_record_int16("-999999"), INT16_MIN);
}

// The arguments after the record are its length, the first column and the width. A field is cut by
// whichever comes first: its width, the length or a NUL.
TEST(RecordText, FieldsEndAtTheRecordOrAtANul) {
    const char record[] = {'a', 'b', 'c', '\0', 'e', 'f'};
    // The NUL at index 3 ends the record even though the length says 6, so a field from column 1
    // with width 5 stops after "bc".
    EXPECT_EQ(record_field(record, 6, 0, 2), "ab");
    EXPECT_EQ(record_field(record, 6, 1, 5), "bc");
    EXPECT_EQ(record_field(record, 6, 4, 2), "");  // beyond the NUL
    EXPECT_EQ(record_field(record, 2, 1, 5), "b");  // the record's length
    EXPECT_EQ(record_field(record, 6, 9, 1), "");
}

// A start equal to the length gives an empty string, but one column further gives a null pointer,
// so a caller that may start beyond the text has to test for null.
TEST(RecordText, CopySubstring) {
    EXPECT_STREQ(copy_substring("abcdef", 2, 3), "cde");
    EXPECT_STREQ(copy_substring("abcdef", 4, 10), "ef");
    EXPECT_STREQ(copy_substring("abcdef", 6, 2), "");
    EXPECT_EQ(copy_substring("abcdef", 7, 2), nullptr);
    // 400 characters with 1000 asked for: the copy stops at 300, the same limit the record under
    // construction has.
    const std::string long_text(400, 'x');
    EXPECT_EQ(std::strlen(copy_substring(long_text.c_str(), 0, 1000)), 300u);
}

// The C library's own output is the reference, for the text and for the returned count of
// characters.
TEST(RecordText, FormattedFieldsMatchTheCLibraryInTheCLocale) {
    std::setlocale(LC_NUMERIC, "C");
    struct row {
        const char* format;
        double value;
    };
    // Values picked for rounding and width. 19.5 and 20.5 with no decimals both print 20, since a
    // tie goes to the even digit; 0.125 is an exact tie and prints 0.12; -0.00001 keeps its sign
    // as -0.0000; 999.996 rounds up to 1000.00 and 1e20 has 21 digits, so both outgrow their
    // widths, which are minimums and never cut a number.
    const row reals[] = {
        {"%10.5lf", 111.846585},  {"%10.5lf", -5.0},     {"%-10.7lf", 0.5871047}, {"%9.7lf", 0.967276},
        {"%+8.6lf", -0.25},       {"%6.2lf", 75.993},    {"%5.2lf", 10.0},        {"%8.5lf", 9.458905},
        {"%2.0lf", 19.5},         {"%2.0lf", 20.5},      {"%11.8lf", 0.5597667},  {"%7.4lf", -0.00001},
        {"%6.2lf", 999.996},      {"%10.5lf", 1e20},     {"%5.2lf", 0.125},       {"%9.5lf", 0.000005},
    };
    for (const row& r : reals) {
        char want[600];
        std::snprintf(want, sizeof want, r.format, r.value);
        // Appending continues the current record, so each row has to begin a new one or its text
        // would follow that of the row before.
        begin_record_build();
        EXPECT_EQ(append_formatted_field(r.format, r.value), static_cast<int>(std::strlen(want)));
        EXPECT_EQ(built_record(), want) << r.format << " of " << r.value;
    }
    begin_record_build();
    // The first three conversions make a date in the minor-planet style: year 92 in four columns,
    // then month and day with zeros, giving "  920105". %-3.3s both pads and cuts, so "abcdef"
    // becomes "abc".
    append_formatted_field("%4d%02d%02d|%-7s|%-3.3s|%5d|%4d |%%", 92, 1, 5, "abc", "abcdef", 433, 1234);
    EXPECT_EQ(built_record(), "  920105|abc    |abc|  433|1234 |%");
}

// 290 and 20 characters make 310, but only 300 are kept. The second call still returns 20, the
// length of the formatted text and not the 10 characters stored, so the return value does not show
// that the record is full.
TEST(RecordText, TheBuiltRecordNeverPassesTheLongestRecord) {
    begin_record_build();
    const std::string text(290, 'a');
    EXPECT_EQ(append_formatted_field("%s", text.c_str()), 290);
    EXPECT_EQ(append_formatted_field("%-20s", "b"), 20);
    EXPECT_EQ(built_record().size(), 300u);
}

// ---------------------------------------------------------------------------
// Comet records.

constexpr double halley_q = 0.5871047;
// Both q and e have seven decimals, as in the record, so the parsed values can be compared
// exactly. The derived a and P need a tolerance.
constexpr double halley_e = 0.9672760;
constexpr double halley_a = 17.941104388216615;  // q / (1 - e)
// In years: 17.9411 to the power 1.5 is 75.993.
constexpr double halley_p = 75.99302974932941;    // a^1.5

// Pairs of column and text for the 162-byte form. The year of T is split: the century is in
// columns 0-1, inside the designation, and the last two digits are at column 11. The epoch at
// column 84 has two digits only. The provisional designation is also joined, from "198" in columns
// 0-2 and "2i" at column 130.
std::string halley_library_record() {
    return make_record(162, {{0, "1986 III"},    {11, "86"},         {14, "Feb. "},       {19, " 9.45891"},
                             {27, " 0.5871047"}, {38, "0.9672760"},  {54, " 111.84658"},  {64, "  58.14397"},
                             {74, " 162.23932"}, {84, "86"},         {87, "Feb. "},       {92, "19"},
                             {95, "   856"},     {103, "1835-1986"}, {126, " 9"},         {130, "2i"},
                             {132, "P/Halley"}});
}

// Turns the library record into the 257-byte form: the first 160 bytes are kept and 97 blanks
// added. Each replacement is as long as the part it replaces, which keeps the later columns in
// place.
std::string halley_work_record() {
    std::string r = halley_library_record().substr(0, 160) + std::string(97, ' ');
    // The provisional tail begins one column earlier here and is three columns wide, so the "2i"
    // at 130 has to move to 129.
    r.replace(129, 3, "2i ");
    // Four magnitudes of five columns each with nothing between them: 5.50, 8.00, 11.00 and 5.00.
    // They can be told apart by column only.
    r.replace(161, 20, " 5.50 8.0011.00 5.00");
    r.replace(182, 21, "note of the work form");
    r.replace(255, 2, "\r\n");
    return r;
}

// The checks that hold for both comet forms; what differs between them (provisional, magnitudes,
// note) is left to the tests. Text fields are compared with their padding, so the expected widths
// are checked too: 11 for the designation, 28 for the name, 23 for the arc.
void expect_halley_orbit(const orbit_element& e, const element_extra& x) {
    EXPECT_EQ(fixed_text(e.designation), "1986 III   ");
    EXPECT_EQ(fixed_text(e.name), "P/Halley" + std::string(20, ' '));
    EXPECT_CLOSE(e.perihelion_time, 2446470.95891, 2e-6);  // 1986 Feb. 9.45891
    EXPECT_CLOSE(e.epoch, 2446480.5, 2e-6);                // 1986 Feb. 19
    EXPECT_EQ(e.perihelion_distance, halley_q);
    EXPECT_EQ(e.eccentricity, halley_e);
    EXPECT_CLOSE(e.arg_perihelion, 111.84658 * deg, 1e-15);
    EXPECT_CLOSE(e.node, 58.14397 * deg, 1e-15);
    EXPECT_CLOSE(e.inclination, 162.23932 * deg, 1e-15);
    EXPECT_CLOSE(e.semi_major_axis, halley_a, 1e-12);
    EXPECT_CLOSE(e.period, halley_p, 1e-10);
    // The daily motion in degrees for a period of one year, divided by the period in years, then
    // turned into radians, the unit the element keeps its angles in.
    EXPECT_CLOSE(e.mean_motion, 0.985607669 / halley_p * deg, 1e-15);
    EXPECT_EQ(e.mean_anomaly, 0.0);
    EXPECT_EQ(e.slope_g, 0.0);
    // Neither sample record gives a tail length; the parser sets this value itself.
    EXPECT_EQ(e.tail_length, 0.02);
    EXPECT_EQ(x.observations, 856);
    EXPECT_EQ(fixed_text(x.arc), "1835-1986" + std::string(14, ' '));
    EXPECT_EQ(x.planets, 9);
}

// The short form has no magnitude columns, so H1, K1, H2 and K2 must come out as 10, 10, 15 and 5.
// Code that shows these values cannot tell them from measured ones.
TEST(CometRecord, LibraryFormReadsEveryColumnAndTakesTheDefaults) {
    const std::string r = halley_library_record();
    orbit_element e{};
    element_extra x{};
    EXPECT_EQ(parse_comet_record(r.c_str(), 162, &e, &x), 0);
    expect_halley_orbit(e, x);
    EXPECT_EQ(fixed_text(e.provisional), "1982i");
    EXPECT_EQ(e.h1, 10.0);
    EXPECT_EQ(e.k1, 10.0);
    EXPECT_EQ(e.h2, 15.0);
    EXPECT_EQ(e.k2, 5.0);
    EXPECT_EQ(fixed_text(x.note), "");
}

TEST(CometRecord, WorkFormReadsMagnitudesNoteAndTheLongerTail) {
    const std::string r = halley_work_record();
    orbit_element e{};
    element_extra x{};
    parse_comet_record(r.c_str(), 257, &e, &x);
    expect_halley_orbit(e, x);
    // Six characters with a trailing blank, where the library form gives five: the tail has three
    // columns here, and the blank is kept as part of the text.
    EXPECT_EQ(fixed_text(e.provisional), "1982i ");
    EXPECT_EQ(e.h1, 5.5);
    EXPECT_EQ(e.k1, 8.0);
    EXPECT_EQ(e.h2, 11.0);
    EXPECT_EQ(e.k2, 5.0);
    EXPECT_EQ(fixed_text(x.note), "note of the work form" + std::string(52, ' '));
}

// The record stores only the last digit of the provisional year; its decade comes from the year in
// columns 0-3. A 0 beside a year ending in 9 belongs to the next decade (1999 and "0a" give
// 2000a), and a 9 beside a year ending in 0 to the one before (2000 and "9z" give 1999z).
TEST(CometRecord, ProvisionalDesignationRollsTheDecadeOver) {
    struct row {
        const char* year;
        const char* tail;  // columns 130-131 of a library record
        const char* want;
    };
    // A blank in place of the digit means there is no provisional designation, even with a letter
    // after it, and gives six blanks.
    const row rows[] = {
        {"1999", "0a", "2000a"}, {"2000", "9z", "1999z"}, {"1995", "3b", "1993b"},
        {"1999", " a", "      "}, {"1999", "  ", "      "}, {"1999", "9a", "1999a"},
    };
    for (const row& w : rows) {
        // The year is written twice, whole at column 0 and its last two digits at column 11,
        // because the parser joins the date of T from both places.
        const std::string r = make_record(162, {{0, w.year}, {11, std::string(w.year + 2)}, {130, w.tail}});
        orbit_element e{};
        element_extra x{};
        parse_comet_record(r.c_str(), 162, &e, &x);
        EXPECT_EQ(fixed_text(e.provisional), w.want) << w.year << " " << w.tail;
    }
}

// Covers blank epoch columns, where the epoch becomes T, and the orbits without a period: the
// parabola and the hyperbola.
TEST(CometRecord, NoEpochGivesTAndAMinusCenturyGivesANegativeYear) {
    orbit_element e{};
    element_extra x{};
    const std::string r = make_record(162, {{0, "1910"}, {11, "10"}, {14, "Apr. "}, {19, "20.00000"},
                                            {27, " 0.5871000"}, {38, "1.0000000"}});
    parse_comet_record(r.c_str(), 162, &e, &x);
    EXPECT_CLOSE(e.perihelion_time, date_to_jd(1910, 4, 20, 0, 0, 0), 2e-6);
    EXPECT_EQ(e.epoch, e.perihelion_time);
    EXPECT_EQ(e.semi_major_axis, 0.0);  // e = 1
    EXPECT_EQ(e.period, 0.0);
    EXPECT_EQ(e.mean_motion, 0.0);

    // "- " takes the place of the century, so the sign applies to the 43 at column 11 and the year
    // is -43. With q = 1 and e = 1.2, a = 1 / (1 - 1.2) = -5; an open orbit has no period, so P
    // stays 0.
    const std::string minus = make_record(162, {{0, "- 43"}, {11, "43"}, {14, "Jan. "}, {19, " 1.00000"},
                                                {38, "1.2000000"}, {27, " 1.0000000"}});
    parse_comet_record(minus.c_str(), 162, &e, &x);
    EXPECT_CLOSE(e.perihelion_time, date_to_jd(-43, 1, 1, 0, 0, 0), 2e-6);
    EXPECT_CLOSE(e.semi_major_axis, -5.0, 1e-12);
    EXPECT_EQ(e.period, 0.0);
}

// The NUL at column 100 outranks the length of 257. What lies before it, such as q at column 27,
// is still read; the arc, name and magnitudes after it count as missing, not as zero, so H1 takes
// its default.
TEST(CometRecord, ARecordEndingEarlyAtANulReadsTheRestAsEmpty) {
    std::string r = halley_work_record();
    r[100] = '\0';
    orbit_element e{};
    element_extra x{};
    parse_comet_record(r.data(), 257, &e, &x);
    EXPECT_EQ(e.perihelion_distance, halley_q);
    EXPECT_EQ(fixed_text(x.arc), "");
    EXPECT_EQ(fixed_text(e.name), "");
    EXPECT_EQ(e.h1, 10.0);  // none read: the defaults
}

// A NUL in column 5 leaves the month, the year's last digits and the
// provisional tail without a single byte (the sanitizer build stops on a
// copy from no data at all). The year comes from columns 0-1 alone.
TEST(CometRecord, ANulBeforeTheDateReadsAYearAndNothingElse) {
    // Both forms are tried since they read the provisional tail from different columns.
    for (const int16_t length : {int16_t{162}, int16_t{257}}) {
        std::string r = length == 162 ? halley_library_record() : halley_work_record();
        r[5] = '\0';
        orbit_element e{};
        element_extra x{};
        EXPECT_EQ(parse_comet_record(r.data(), length, &e, &x), 0);
        // A field cut by the NUL comes back short and without padding, five characters instead of
        // eleven.
        EXPECT_EQ(fixed_text(e.designation), "1986 ");
        // Century 19 with no last digits reads as the year 19, and the missing month and day as 0.
        // The parser still returns 0, so its result does not tell that the date is incomplete.
        EXPECT_EQ(e.perihelion_time, date_to_jd(19, 0, 0, 0, 0, 0)) << length;
        EXPECT_EQ(e.epoch, e.perihelion_time) << length;
        EXPECT_EQ(e.perihelion_distance, 0.0) << length;
        // Column 3 against no tail at all rolls the decade: 198 + 1.
        EXPECT_EQ(fixed_text(e.provisional), "199") << length;
        EXPECT_EQ(fixed_text(e.name), "") << length;
    }
}

// A comet as the entry form leaves it.
orbit_element comet(double t_jd, double epoch_jd) {
    // Starts from an empty element so that no field is left unset; the tests then change one value
    // at a time in a comet that is known to fit its record.
    orbit_element e = make_empty_element();
    set_fixed_text(e.designation, "2005 XII");
    set_fixed_text(e.provisional, "2005ab");
    set_fixed_text(e.name, "C/2005 Test");
    e.perihelion_time = t_jd;
    e.epoch = epoch_jd;
    e.perihelion_distance = 1.25;
    e.eccentricity = 0.5;
    e.arg_perihelion = 12.5 * deg;
    e.node = 359.99999 * deg;
    e.inclination = 0.5 * deg;
    // Has to follow q and e, from which it derives: a = 1.25 / (1 - 0.5) = 2.5 and P = 2.5 to the
    // power 1.5, about 3.95. A test that changes q or e afterwards keeps these older values.
    derive_comet_elements(e);
    e.h1 = 6.5;
    e.k1 = 10.0;
    e.h2 = 14.25;
    e.k2 = 5.0;
    return e;
}

element_extra comet_extra() {
    element_extra x = make_empty_extra();
    x.observations = 123;
    // 23 characters, exactly the width of the arc, so it reads back without padding while the
    // shorter note comes back with 63 blanks.
    set_fixed_text(x.arc, "2005 Jan. 1-2005 Mar. 3");
    x.planets = 8;
    set_fixed_text(x.note, "comet note");
    return x;
}

// The column checks come first and the reading back second: a writer and a reader wrong by the
// same column would agree with each other, but not with the fixed texts.
TEST(CometWorkRecord, IsWrittenAtItsColumnsAndReadsBack) {
    const double t = date_to_jd(2005, 3, 7, 12, 0, 0);
    const double epoch = date_to_jd(2003, 11, 20, 0, 0, 0);
    const orbit_element e = comet(t, epoch);
    const element_extra x = comet_extra();
    char out[300] = {};
    ASSERT_EQ(format_comet_record(out, &e, &x), 0);
    const std::string r(out);
    ASSERT_EQ(r.size(), 257u);
    EXPECT_EQ(r.substr(0, 11), "2005 XII   ");
    // Noon on 7 March is written as day 7.50000; the time of day exists only as the fraction of
    // the day.
    EXPECT_EQ(r.substr(11, 16), "05 Mar.  7.50000");
    EXPECT_EQ(r.substr(27, 20), " 1.2500000 0.5000000");
    EXPECT_EQ(r.substr(47, 6), "  3.95");  // a = 2.5, P = a^1.5
    EXPECT_EQ(r.substr(53, 30), "  12.50000 359.99999   0.50000");
    EXPECT_EQ(r.substr(83, 11), " 03 Nov. 20");
    EXPECT_EQ(r.substr(94, 9), "   123   ");
    EXPECT_EQ(r.substr(103, 29), "2005 Jan. 1-2005 Mar. 3 8 5ab");
    // The arc fills 103-125, the planets 126-127, a blank follows, and "5ab" is at 129-131. Of
    // "2005ab" only the part after the third digit is written; "200" is found again from the year
    // in the designation.
    EXPECT_EQ(r.substr(132, 28), "C/2005 Test" + std::string(17, ' '));
    EXPECT_EQ(r.substr(160, 22), "  6.5010.0014.25 5.00 ");
    EXPECT_EQ(r.substr(182, 73), "comet note" + std::string(63, ' '));
    EXPECT_EQ(r.substr(255), "\r\n");
    // The finished record is left in record_buffer as well as in the caller's buffer.
    EXPECT_STREQ(record_buffer.data(), out);

    // Zeroed targets, so a field the parser skipped would show up as 0 or empty and not as an old
    // value.
    orbit_element back{};
    element_extra back_extra{};
    parse_comet_record(out, 257, &back, &back_extra);
    EXPECT_EQ(fixed_text(back.designation), "2005 XII   ");
    EXPECT_EQ(fixed_text(back.provisional), "2005ab");
    EXPECT_EQ(fixed_text(back.name), "C/2005 Test" + std::string(17, ' '));
    EXPECT_CLOSE(back.perihelion_time, t, 2e-6);
    EXPECT_CLOSE(back.epoch, epoch, 2e-6);
    EXPECT_EQ(back.perihelion_distance, 1.25);
    EXPECT_EQ(back.eccentricity, 0.5);
    EXPECT_CLOSE(back.arg_perihelion, e.arg_perihelion, 1e-12);
    EXPECT_CLOSE(back.node, e.node, 1e-12);
    EXPECT_CLOSE(back.inclination, e.inclination, 1e-12);
    // The record holds only 3.95, yet the period returns to within 1e-12: the reader derives it
    // again from q and e and does not take it from column 47.
    EXPECT_CLOSE(back.period, e.period, 1e-12);
    EXPECT_EQ(back.h1, 6.5);
    EXPECT_EQ(back.h2, 14.25);
    EXPECT_EQ(back_extra.observations, 123);
    EXPECT_EQ(back_extra.planets, 8);
    EXPECT_EQ(fixed_text(back_extra.arc), "2005 Jan. 1-2005 Mar. 3");
    EXPECT_EQ(fixed_text(back_extra.note), "comet note" + std::string(63, ' '));
}

// Two digits are all the record keeps of the epoch's year, and the century is borrowed from T.
// With T in 2000 an epoch of 1999 is written as 99 and returns as 2099, a hundred years late. The
// writer accepts this case and returns 0.
TEST(CometWorkRecord, AnEpochInAnotherCenturyReadsBackWithTheCenturyOfT) {
    const orbit_element e = comet(date_to_jd(2000, 1, 15, 0, 0, 0), date_to_jd(1999, 12, 20, 0, 0, 0));
    const element_extra x = comet_extra();
    char out[300];
    ASSERT_EQ(format_comet_record(out, &e, &x), 0);
    EXPECT_EQ(std::string(out + 83, 11), " 99 Dec. 20");
    orbit_element back{};
    element_extra back_extra{};
    parse_comet_record(out, 257, &back, &back_extra);
    EXPECT_CLOSE(back.epoch, date_to_jd(2099, 12, 20, 0, 0, 0), 2e-6);
}

// Blanks must be written as blanks and read back as six blanks; a blank digit is what marks the
// designation as absent.
TEST(CometWorkRecord, BlankProvisionalWritesThreeBlanks) {
    orbit_element e = comet(date_to_jd(1999, 5, 1, 0, 0, 0), date_to_jd(1999, 5, 1, 0, 0, 0));
    set_fixed_text(e.provisional, "      ");
    const element_extra x = comet_extra();
    char out[300];
    ASSERT_EQ(format_comet_record(out, &e, &x), 0);
    EXPECT_EQ(std::string(out + 128, 4), "    ");
    orbit_element back{};
    element_extra back_extra{};
    parse_comet_record(out, 257, &back, &back_extra);
    EXPECT_EQ(fixed_text(back.provisional), "      ");
}

// A refused element gives -1 and leaves both the caller's buffer and record_buffer as they were,
// so a caller can keep using the record it had.
TEST(CometWorkRecord, ValuesThatDoNotFitOrWouldNotReadBackAreRefused) {
    const double t = date_to_jd(2005, 3, 7, 0, 0, 0);
    struct row {
        const char* what;
        void (*change)(orbit_element&);
        int16_t want;
    };
    // Limits apply to the printed text. 999.999996 rounds to 1000.00000 at five decimals and is
    // refused like 1000. An angle of -100 needs all ten of its columns and is refused, while -99.5
    // needs nine and passes. H1 of 100 prints as 100.00, six characters for five columns.
    const row rows[] = {
        {"q of 100 AU", [](orbit_element& e) { e.perihelion_distance = 100.0; }, -1},
        {"e of 10", [](orbit_element& e) { e.eccentricity = 10.0; }, -1},
        {"e of -10", [](orbit_element& e) { e.eccentricity = -10.0; }, -1},
        {"e of -0.5", [](orbit_element& e) { e.eccentricity = -0.5; }, 0},
        {"H1 of 100", [](orbit_element& e) { e.h1 = 100.0; }, -1},
        {"K2 of -10", [](orbit_element& e) { e.k2 = -10.0; }, -1},
        {"node of 1000", [](orbit_element& e) { e.node = 1000.0 * deg; }, -1},
        {"node of 999.999996", [](orbit_element& e) { e.node = 999.999996 * deg; }, -1},
        {"perihelion of -100", [](orbit_element& e) { e.arg_perihelion = -100.0 * deg; }, -1},
        {"inclination of -150", [](orbit_element& e) { e.inclination = -150.0 * deg; }, -1},
        {"perihelion of -99.5", [](orbit_element& e) { e.arg_perihelion = -99.5 * deg; }, 0},
        {"year 10000", [](orbit_element& e) { e.perihelion_time = date_to_jd(10000, 1, 1, 0, 0, 0); }, -1},
        // The tail after the year has three columns: a longer one would be
        // cut ("2005abcdef" read back as "2005ab").
        {"provisional of 10", [](orbit_element& e) { set_fixed_text(e.provisional, "2005abcdef"); }, -1},
        {"provisional of 7", [](orbit_element& e) { set_fixed_text(e.provisional, "2005abc"); }, -1},
        {"provisional of 5", [](orbit_element& e) { set_fixed_text(e.provisional, "2005a"); }, 0},
        // Non-finite values print as "inf" or "nan" and read back as 0.
        {"q infinite", [](orbit_element& e) { e.perihelion_distance = HUGE_VAL; }, -1},
        {"node NaN", [](orbit_element& e) { e.node = std::nan(""); }, -1},
        {"inclination infinite", [](orbit_element& e) { e.inclination = -HUGE_VAL; }, -1},
        {"H2 infinite", [](orbit_element& e) { e.h2 = HUGE_VAL; }, -1},
        {"K1 NaN", [](orbit_element& e) { e.k1 = std::nan(""); }, -1},
        {"epoch NaN", [](orbit_element& e) { e.epoch = std::nan(""); }, -1},
        // Years whose two places do not join back into the year written.
        {"T in -105", [](orbit_element& e) { e.perihelion_time = date_to_jd(-105, 3, 7, 0, 0, 0); }, -1},
        {"epoch in -5", [](orbit_element& e) { e.epoch = date_to_jd(-5, 3, 7, 0, 0, 0); }, -1},
        {"T in -5", [](orbit_element& e) { e.perihelion_time = e.epoch = date_to_jd(-5, 3, 7, 0, 0, 0); }, 0},
    };
    const element_extra x = comet_extra();
    for (const row& w : rows) {
        // Each row starts again from a comet that fits, so a refusal can only come from the one
        // change made to it.
        orbit_element e = comet(t, t);
        w.change(e);
        char out[300];
        // Both buffers get a known content before the call, which shows a writer that fills a part
        // before it finds the bad value.
        std::memset(out, 'z', sizeof out);
        std::memcpy(record_buffer.data(), "untouched", 10);
        EXPECT_EQ(format_comet_record(out, &e, &x), w.want) << w.what;
        if (w.want != 0) {
            EXPECT_EQ(out[0], 'z') << w.what;
            EXPECT_STREQ(record_buffer.data(), "untouched") << w.what;
        }
    }
}

// Follows up the -99.5 accepted above: fitting the columns is not enough, the minus sign must also
// lie inside the columns that are read.
TEST(CometWorkRecord, AnAcceptedNegativeAngleReadsBackWithItsSign) {
    orbit_element e = comet(date_to_jd(2005, 3, 7, 0, 0, 0), date_to_jd(2005, 3, 7, 0, 0, 0));
    e.arg_perihelion = -99.5 * deg;
    const element_extra x = comet_extra();
    char out[300];
    ASSERT_EQ(format_comet_record(out, &e, &x), 0);
    orbit_element back{};
    element_extra back_extra{};
    parse_comet_record(out, 257, &back, &back_extra);
    EXPECT_CLOSE(back.arg_perihelion, -99.5 * deg, 1e-12);
}

// The observations are printed from column 94 and read from column 95: a
// count that fills all six columns would lose its first character.
TEST(CometWorkRecord, ObservationsReadBackOrAreRefused) {
    const orbit_element e = comet(date_to_jd(2005, 3, 7, 0, 0, 0), date_to_jd(2005, 3, 7, 0, 0, 0));
    // The values stand on both sides of the limit: 32767 and -9999 take five characters, -10000
    // and -32768 take six.
    for (const int16_t observations : {int16_t{32767}, int16_t{-9999}, int16_t{-10000}, int16_t{-32768}}) {
        element_extra x = comet_extra();
        x.observations = observations;
        char out[300];
        const int16_t result = format_comet_record(out, &e, &x);
        if (observations <= -10000) {
            EXPECT_EQ(result, -1) << observations;
            // Nothing was written for a refused count, so there is no record to read back.
            continue;
        }
        ASSERT_EQ(result, 0) << observations;
        orbit_element back{};
        element_extra back_extra{};
        parse_comet_record(out, 257, &back, &back_extra);
        EXPECT_EQ(back_extra.observations, observations);
    }
}

// 999.994 prints as 999.99 and fits, but 999.996 rounds to 1000.00, seven characters for six
// columns. Unlike the other values a period too wide is left blank and the record is still
// accepted, as the reader derives the period itself.
TEST(CometWorkRecord, PeriodIsTestedAsPrinted) {
    const element_extra x = comet_extra();
    for (const double period : {999.994, 999.996}) {
        orbit_element e = comet(date_to_jd(2005, 3, 7, 0, 0, 0), date_to_jd(2005, 3, 7, 0, 0, 0));
        // Set after comet() has derived the period, so it replaces the derived one; q and e stay
        // as they are.
        e.period = period;
        char out[300];
        ASSERT_EQ(format_comet_record(out, &e, &x), 0) << period;
        EXPECT_EQ(std::string(out + 47, 6), period < 999.995 ? "999.99" : "      ") << period;
    }
}

// The caller may pass record_buffer as the output, so source and target of the final copy can be
// the same memory. A refusal must leave the old record there too.
TEST(CometWorkRecord, RecordBufferMayBeItsOwnOutput) {
    const orbit_element e = comet(date_to_jd(2005, 3, 7, 0, 0, 0), date_to_jd(2005, 3, 7, 0, 0, 0));
    const element_extra x = comet_extra();
    ASSERT_EQ(format_comet_record(record_buffer.data(), &e, &x), 0);
    EXPECT_EQ(std::strlen(record_buffer.data()), 257u);
    EXPECT_EQ(std::string(record_buffer.data() + 132, 11), "C/2005 Test");

    orbit_element bad = e;
    bad.perihelion_distance = 1000.0;
    // A copy of the bytes, since a pointer into the buffer would follow any change and the
    // comparison would always hold.
    const std::string before(record_buffer.data(), 257);
    EXPECT_EQ(format_comet_record(record_buffer.data(), &bad, &x), -1);
    EXPECT_EQ(std::string(record_buffer.data(), 257), before);
}

// ---------------------------------------------------------------------------
// Minor-planet records.

constexpr double eros_epoch = 2451000.5;  // 1998 July 6
constexpr double eros_n = 0.5597667;      // degrees a day
constexpr double eros_m = 12.34567;

// The checks shared by layout A and the work form. The mean motion is kept as read, the period
// comes from a (1.458 to the power 1.5), T is the epoch less 12.34567 / 0.5597667 = 22.055 days,
// and q is (1 - e) * a.
void expect_eros_orbit(const orbit_element& e) {
    EXPECT_EQ(e.epoch, eros_epoch);
    EXPECT_EQ(e.h2, 11.16);
    EXPECT_EQ(e.slope_g, 0.46);
    EXPECT_CLOSE(e.mean_anomaly, eros_m * deg, 1e-15);
    EXPECT_CLOSE(e.arg_perihelion, 178.64146 * deg, 1e-15);
    EXPECT_CLOSE(e.node, 304.40070 * deg, 1e-15);
    EXPECT_CLOSE(e.inclination, 10.82830 * deg, 1e-15);
    EXPECT_EQ(e.eccentricity, 0.22283);
    EXPECT_CLOSE(e.mean_motion, eros_n * deg, 1e-16);
    EXPECT_EQ(e.semi_major_axis, 1.458);
    EXPECT_CLOSE(e.period, 1.7605010400451344, 1e-12);
    EXPECT_CLOSE(e.perihelion_time, 2450978.444972432, 1e-7);  // epoch - M / n
    EXPECT_CLOSE(e.perihelion_distance, (1 - 0.22283) * 1.458, 1e-15);
    // A minor planet has one magnitude H, kept in h2, and its G in slope_g; the other comet
    // magnitudes stay 0. Its number goes into the provisional field, so the designation is empty.
    EXPECT_EQ(e.h1, 0.0);
    EXPECT_EQ(e.k1, 0.0);
    EXPECT_EQ(e.k2, 0.0);
    EXPECT_EQ(e.tail_length, 0.0);
    EXPECT_EQ(fixed_text(e.designation), "");
}

// Layout A with 118 or 162 bytes. The orbit columns are the same in both; only the longer one has
// room for a note, from column 117.
std::string eros_layout_a(int length) {
    std::string r = make_record(length, {{0, "   433"},      {6, "Eros"},          {22, " 2451000.5"},
                                         {33, " 11.16"},      {39, " 0.46"},        {44, "  12.34567"},
                                         {54, " 178.64146"},  {64, " 304.40070"},   {74, "  10.82830"},
                                         {84, " 0.2228300"},  {94, " 0.55976670"},  {105, "  1.4580000"}});
    if (length == 162) r.replace(117, 10, "layout A n");
    return r;
}

TEST(MinorPlanetRecord, LayoutAWithAndWithoutNote) {
    for (const int length : {118, 162}) {
        const std::string r = eros_layout_a(length);
        orbit_element e{};
        element_extra x{};
        // The length passed in is what selects the layout, so it must be the true length of the
        // record.
        EXPECT_EQ(parse_minor_planet_record(r.c_str(), static_cast<int16_t>(length), &e, &x), 0);
        expect_eros_orbit(e);
        EXPECT_EQ(fixed_text(e.provisional), "   433") << length;
        EXPECT_EQ(fixed_text(e.name), "Eros" + std::string(12, ' ')) << length;
        EXPECT_EQ(fixed_text(x.note), length == 162 ? "layout A n" + std::string(33, ' ') : "") << length;
    }
}

// M and the argument of perihelion have only four decimals in this layout, so the shared check for
// Eros would fail and the values are compared here one by one. It has no name column, and the name
// comes back empty.
TEST(MinorPlanetRecord, LayoutBReadsItsOverlappingColumns) {
    const std::string r = make_record(106, {{0, "1234"},        {6, "11.16"},        {12, "12.3457"},
                                            {21, "178.6415"},   {29, " 304.40070"},  {39, " 10.82830"},
                                            {48, "0.2228300"},  {58, " 0.55976670"}, {69, "  1.4580000"},
                                            {80, "  0.46"},     {86, "  980706"}});
    orbit_element e{};
    element_extra x{};
    parse_minor_planet_record(r.c_str(), 106, &e, &x);
    EXPECT_EQ(fixed_text(e.provisional), "1234");
    EXPECT_EQ(e.h2, 11.16);
    EXPECT_CLOSE(e.mean_anomaly, 12.3457 * deg, 1e-15);
    EXPECT_CLOSE(e.arg_perihelion, 178.6415 * deg, 1e-15);
    EXPECT_CLOSE(e.node, 304.40070 * deg, 1e-15);
    EXPECT_EQ(e.eccentricity, 0.22283);
    EXPECT_EQ(e.semi_major_axis, 1.458);
    EXPECT_EQ(e.slope_g, 0.46);
    EXPECT_EQ(e.epoch, eros_epoch);
    EXPECT_EQ(fixed_text(e.name), "");
}

// The fifth column of the number is kept only when it is not blank: "12345" and "  433" return
// whole, but "433  " returns as "433 ".
TEST(MinorPlanetRecord, LayoutBEpochCenturiesAndFiveDigitNumbers) {
    struct row {
        const char* number;
        const char* epoch;
        const char* want_number;
        double want_epoch;
    };
    const row rows[] = {
        {"  433", "  920101", "  433", 2448622.5},  // two blanks: 19yy
        {"12345", "20050101", "12345", 2453371.5},
        {"433  ", "19920101", "433 ", 2448622.5},
    };
    for (const row& w : rows) {
        const std::string r = make_record(106, {{0, w.number}, {69, "  2.5000000"}, {86, w.epoch}});
        orbit_element e{};
        element_extra x{};
        parse_minor_planet_record(r.c_str(), 106, &e, &x);
        EXPECT_EQ(fixed_text(e.provisional), w.want_number) << w.epoch;
        EXPECT_EQ(e.epoch, w.want_epoch) << w.epoch;
    }
}

// A blank mean motion is filled in from a: with a = 2.5 the period is 3.9528 years, and
// 0.985607669 / 3.9528 is 0.24934 degrees a day, or 0.0043518 radians. The column of a differs
// between the layouts.
TEST(MinorPlanetRecord, NoMeanMotionIsDerivedFromA) {
    for (const int length : {118, 106}) {
        const int a_column = length == 118 ? 105 : 69;
        const std::string r = make_record(length, {{a_column, "  2.5000000"}});
        orbit_element e{};
        element_extra x{};
        parse_minor_planet_record(r.c_str(), static_cast<int16_t>(length), &e, &x);
        EXPECT_CLOSE(e.period, 3.9528471, 1e-7) << length;
        EXPECT_CLOSE(e.mean_motion, 0.0043518251, 1e-10) << length;
    }
}

// The 192-byte work form. H fills columns 5-11 and M begins right after it at 12, so an H one
// character too long would shift every later field.
std::string eros_work_record() {
    return make_record(192, {{0, "  433"},        {5, "11.1600"},       {12, " 12.34567"},     {21, " 178.64146"},
                             {31, " 304.40070"},  {41, " 10.82830"},    {50, " 0.2228300"},    {60, " 0.55976670"},
                             {71, "  1.4580000"}, {82, "  0.46"},       {88, "  980706"},      {107, "Eros"},
                             {137, "minor planet note"}});
}

// Reading and writing must be exact inverses here: one lost digit or a changed alignment in any
// column would show in the comparison of the whole record.
TEST(MinorPlanetWorkRecord, IsReadAtTheColumnsItIsWrittenAtAndWrittenBackByteForByte) {
    const std::string r = eros_work_record();
    orbit_element e{};
    element_extra x{};
    parse_minor_planet_record(r.c_str(), 192, &e, &x);
    expect_eros_orbit(e);
    EXPECT_EQ(fixed_text(e.provisional), "  433");
    EXPECT_EQ(fixed_text(e.name), "Eros" + std::string(26, ' '));
    EXPECT_EQ(fixed_text(x.note), "minor planet note" + std::string(36, ' '));

    char out[300];
    ASSERT_EQ(format_minor_planet_record(out, &e, &x), 0);
    EXPECT_EQ(std::string(out), r);
}

TEST(MinorPlanetWorkRecord, EpochsOfOtherCenturiesAndNumbers) {
    struct row {
        const char* provisional;
        double epoch;
        int16_t want;
        const char* number_columns;
        const char* epoch_columns;
    };
    // The number is set to the right in its five columns after its brackets are removed, so
    // "(433)" and " 433" are written alike. Six digits, a letter, an open bracket without its
    // partner or no number at all is refused. A year in the 1900s is written with two digits, and
    // 1900 itself becomes a single 0 before "0101", which still reads back as 1900.
    const row rows[] = {
        {"1234 ", 2453371.5, 0, "1234 ", "20050101"},
        {" 433", 2448622.5, 0, "  433", "  920101"},
        {"(433)", 2448622.5, 0, "  433", "  920101"},
        {"12345", 2415020.5, 0, "12345", "   00101"},
        {"123456", 2448622.5, -1, "", ""},
        {"A123", 2448622.5, -1, "", ""},
        {"433a", 2448622.5, -1, "", ""},
        {"(433", 2448622.5, -1, "", ""},
        {"", 2448622.5, -1, "", ""},
    };
    for (const row& w : rows) {
        orbit_element e = make_empty_element();
        set_fixed_text(e.provisional, w.provisional);
        e.semi_major_axis = 2.5;
        e.epoch = w.epoch;
        const element_extra x = make_empty_extra();
        char out[300];
        ASSERT_EQ(format_minor_planet_record(out, &e, &x), w.want) << w.provisional;
        // The buffer was never set for a refused row, so it must not be looked at.
        if (w.want != 0) continue;
        EXPECT_EQ(std::string(out, 5), w.number_columns) << w.provisional;
        EXPECT_EQ(std::string(out + 88, 8), w.epoch_columns) << w.provisional;
        orbit_element back{};
        element_extra back_extra{};
        parse_minor_planet_record(out, 192, &back, &back_extra);
        EXPECT_EQ(back.epoch, w.epoch) << w.provisional;
        EXPECT_EQ(back.semi_major_axis, 2.5);
    }
}

// Here all rows are refused. The text put into the buffer beforehand must survive, as the caller
// may still hold its earlier record there.
TEST(MinorPlanetWorkRecord, TooWideValuesAreRefused) {
    struct row {
        const char* what;
        void (*change)(orbit_element&);
    };
    const row rows[] = {
        {"H of 100", [](orbit_element& e) { e.h2 = 100.0; }},
        {"M of 1000", [](orbit_element& e) { e.mean_anomaly = 1000.0 * deg; }},
        {"a of 10000", [](orbit_element& e) { e.semi_major_axis = 10000.0; }},
        {"e of 100", [](orbit_element& e) { e.eccentricity = 100.0; }},
        {"G of 1000", [](orbit_element& e) { e.slope_g = 1000.0; }},
        // The signed e is a column short; an H a column too wide would
        // make up the length with every field between them shifted.
        {"e of -0.5 with H of 100", [](orbit_element& e) { e.eccentricity = -0.5; e.h2 = 100.0; }},
        {"e of -0.5", [](orbit_element& e) { e.eccentricity = -0.5; }},
        {"a infinite", [](orbit_element& e) { e.semi_major_axis = HUGE_VAL; }},
        {"node NaN", [](orbit_element& e) { e.node = std::nan(""); }},
        {"G infinite", [](orbit_element& e) { e.slope_g = -HUGE_VAL; }},
        {"n infinite", [](orbit_element& e) { e.mean_motion = HUGE_VAL; }},
        // Epochs far beyond the calendar: no day of them fits an int.
        {"epoch of 1e10", [](orbit_element& e) { e.epoch = 1e10; }},
        {"epoch of -1e300", [](orbit_element& e) { e.epoch = -1e300; }},
        {"epoch infinite", [](orbit_element& e) { e.epoch = HUGE_VAL; }},
        // Two blanks and two digits read as 19yy.
        {"epoch in 50", [](orbit_element& e) { e.epoch = date_to_jd(50, 1, 1, 0, 0, 0); }},
        {"epoch in -5", [](orbit_element& e) { e.epoch = date_to_jd(-5, 1, 1, 0, 0, 0); }},
    };
    for (const row& w : rows) {
        orbit_element e = make_empty_element();
        set_fixed_text(e.provisional, "433");
        // With the number 433 and a = 2.5 the element can be written, as the test before this one
        // shows, so the change in each row is what causes the refusal.
        e.semi_major_axis = 2.5;
        w.change(e);
        const element_extra x = make_empty_extra();
        char out[300] = "untouched";
        EXPECT_EQ(format_minor_planet_record(out, &e, &x), -1) << w.what;
        EXPECT_STREQ(out, "untouched") << w.what;
    }
}

// A number beyond the double range in a record reads as an infinity; the
// record is not written back, where "inf" would read back as 0.
TEST(WorkRecords, ANumberBeyondTheDoubleRangeIsNotWrittenBack) {
    {
        std::string r = halley_library_record();
        // Eleven characters for eleven, so e and the columns after it stay where they were.
        r.replace(27, 11, "      1e999");
        orbit_element e{};
        element_extra x{};
        parse_comet_record(r.c_str(), 162, &e, &x);
        // Makes sure that the value really was read as an infinity; otherwise the refusal below
        // could have another cause.
        ASSERT_EQ(e.perihelion_distance, HUGE_VAL);
        char out[300] = "untouched";
        EXPECT_EQ(format_comet_record(out, &e, &x), -1);
        EXPECT_STREQ(out, "untouched");
    }
    for (const int column : {54, 64, 105}) {  // the argument of perihelion, the node, a
        std::string r = eros_layout_a(118);
        // Ten characters fill an angle exactly. The field of a has eleven, so its last 0 remains
        // and the text becomes -1e9990, which overflows just the same.
        r.replace(static_cast<std::size_t>(column), 10, "    -1e999");
        orbit_element e{};
        element_extra x{};
        parse_minor_planet_record(r.c_str(), 118, &e, &x);
        char out[300] = "untouched";
        EXPECT_EQ(format_minor_planet_record(out, &e, &x), -1) << column;
        EXPECT_STREQ(out, "untouched") << column;
    }
}

}  // namespace
}  // namespace zor
