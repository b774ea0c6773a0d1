// The R.A./Decl. cell and the date part of an ephemeris row.
#include <cmath>
#include <limits>
#include <string>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/time_scales.h"
#include "ephemeris/position_cells.h"
#include "report_capture.h"

namespace zor {
namespace {

using test::ReportCapture;

double ra_of(int h, int m, double s) { return hms_to_radians(h, m, s); }
// The sign is passed on its own because zero degrees cannot carry it: dec_of(-1, 0, 0, 0.5) is
// half an arcsecond south, which a degree argument of -0 would lose.
double dec_of(int sign, int d, int m, double s) { return sign * dms_to_radians(d, m, s); }

// One position with both expected texts. The precise text is 25 characters and the coarse one 19,
// blanks included, so a row keeps its columns whatever the value.
struct cell_case {
    const char* name;
    double ra;
    double dec;
    const char* precise;
    const char* coarse;
};

class RaDecCell : public ReportCapture {
protected:
    // Fixes the mode and the calculation switch so that precise alone picks the form. take()
    // empties the capture, so the returned text holds this cell and nothing from an earlier call.
    std::string cell(double ra, double dec, bool precise, int16_t* count) {
        switch_block.ephemeris_output_mode = EPHEMERIS_MODE_NORMAL;
        switch_block.output_accuracy = precise ? 1 : 0;
        switch_block.simple_calculation = 0;
        *count = print_ra_dec_cell(ra, dec, console_stream);
        return take();
    }
};

TEST_F(RaDecCell, PrintsBothFormsWithCarriesAtThePrintedPrecision) {
    // Rounding has to happen before the split into fields, or a 60 would show. 23 59 59.996 rounds
    // to 60.00 s and carries up to 24 00 00.00, which is not wrapped to 00. In coarse form 5 59
    // 59.8 is 59.997 minutes and becomes 06 00.00, while the precise form keeps 59.80. From 70
    // degrees of declination on, either sign, R.A. loses one decimal and a blank takes its place;
    // 59.96 s then carries to 05 00.0. A declination of -0.5 arcsec keeps its minus even where the
    // coarse digits are all zero, but -0.0 prints as plus.
    const cell_case cases[] = {
        {"plain", ra_of(12, 34, 56.789), dec_of(1, 12, 34, 56.78), " 12 34 56.79 +12 34 56.8 ",
         " 12 34.95 +12 34.9 "},
        {"seconds carry into 24 h", ra_of(23, 59, 59.996), dec_of(1, 10, 0, 0.0),
         " 24 00 00.00 +10 00 00.0 ", " 24 00.00 +10 00.0 "},
        {"coarse minutes carry", ra_of(5, 59, 59.8), dec_of(1, 1, 2, 3.0),
         " 05 59 59.80 +01 02 03.0 ", " 06 00.00 +01 02.1 "},
        {"arcseconds carry", ra_of(1, 0, 0.0), dec_of(1, 12, 59, 59.97),
         " 01 00 00.00 +13 00 00.0 ", " 01 00.00 +13 00.0 "},
        {"arcminutes carry (coarse)", ra_of(1, 0, 0.0), dec_of(-1, 30, 59, 57.5),
         " 01 00 00.00 -30 59 57.5 ", " 01 00.00 -31 00.0 "},
        {"Decl. 0 is +", ra_of(0, 0, 0.0), 0.0, " 00 00 00.00 +00 00 00.0 ",
         " 00 00.00 +00 00.0 "},
        {"Decl. -0 is +", ra_of(0, 0, 0.0), -0.0, " 00 00 00.00 +00 00 00.0 ",
         " 00 00.00 +00 00.0 "},
        {"Decl. -0.5 arcsec", ra_of(6, 0, 0.0), dec_of(-1, 0, 0, 0.5),
         " 06 00 00.00 -00 00 00.5 ", " 06 00.00 -00 00.0 "},
        {"negative R.A.", -ra_of(0, 30, 0.0), dec_of(1, 5, 0, 0.0), " 23 30 00.00 +05 00 00.0 ",
         " 23 30.00 +05 00.0 "},
        {"R.A. of 2 pi", two_pi, dec_of(1, 5, 0, 0.0), " 24 00 00.00 +05 00 00.0 ",
         " 24 00.00 +05 00.0 "},
        {"70 degrees: one R.A. decimal fewer", ra_of(3, 4, 5.67), high_declination,
         " 03 04 05.7  +70 00 00.0 ", " 03 04.1  +70 00.0 "},
        {"-70 degrees", ra_of(3, 4, 5.67), -high_declination, " 03 04 05.7  -70 00 00.0 ",
         " 03 04.1  -70 00.0 "},
        {"high R.A. carries at one decimal", ra_of(3, 4, 59.96), dec_of(1, 80, 0, 0.0),
         " 03 05 00.0  +80 00 00.0 ", " 03 05.0  +80 00.0 "},
        {"pole", 1.0, half_pi, " 03 49 11.0  +90 00 00.0 ", " 03 49.2  +90 00.0 "},
        {"not finite", std::numeric_limits<double>::quiet_NaN(), 0.1,
         "                         ", "                   "},
    };
    // The returned count is compared for the blank cell of a non-finite R.A. too, since the
    // columns after it depend on the full width.
    for (const cell_case& c : cases) {
        int16_t count = 0;
        EXPECT_EQ(cell(c.ra, c.dec, true, &count), c.precise) << c.name;
        EXPECT_EQ(count, precise_position_width) << c.name;
        EXPECT_EQ(cell(c.ra, c.dec, false, &count), c.coarse) << c.name;
        EXPECT_EQ(count, coarse_position_width) << c.name;
    }
}

// Sets the three switches directly, because cell() would overwrite the mode and the calculation
// switch.
TEST_F(RaDecCell, FormFollowsModeAccuracyAndCalculation) {
    struct form_case {
        int16_t mode, accuracy, simple;
        int16_t width;
    };
    // QIB mode gives the 25-character form even with accuracy 0 and simple calculation on. Normal
    // mode gives it only with accuracy 1 and simple calculation off, otherwise 19 characters. Mode
    // 2 prints no cell and returns 0.
    const form_case cases[] = {
        {EPHEMERIS_MODE_QIB, 0, 1, 25}, {EPHEMERIS_MODE_NORMAL, 1, 0, 25},
        {EPHEMERIS_MODE_NORMAL, 1, 1, 19}, {EPHEMERIS_MODE_NORMAL, 0, 0, 19},
        {2, 1, 0, 0},
    };
    for (const form_case& c : cases) {
        switch_block.ephemeris_output_mode = c.mode;
        switch_block.output_accuracy = c.accuracy;
        switch_block.simple_calculation = c.simple;
        EXPECT_EQ(print_ra_dec_cell(1.0, 0.2, console_stream), c.width) << c.mode << c.accuracy;
        // The count returned must agree with what reached the screen, and take() also clears the
        // text before the next case.
        EXPECT_EQ(take().size(), static_cast<std::size_t>(c.width));
    }
}

class DateCell : public ReportCapture {
protected:
    void SetUp() override {
        // The base set-up comes first because it replaces the whole switch block with its
        // defaults; switches cleared before it would be overwritten.
        ReportCapture::SetUp();
        // With the date switches all off, a test sees only the pieces it turns on itself.
        for (int16_t* s : {&switch_block.date_jd, &switch_block.date_mjd,
                           &switch_block.date_year_in_line, &switch_block.date_month_as_text,
                           &switch_block.date_day, &switch_block.date_weekday,
                           &switch_block.date_time_in_line})
            *s = 0;
        // TT is the scale of the Julian dates passed in, so times print unshifted unless a test
        // picks another system.
        switch_block.time_system = TIME_SYSTEM_TT;
    }
    // Only the date of the point is filled in; the rest stays zero. count may be left out when a
    // test needs just the text.
    std::string date_text(double jd, int16_t* count = nullptr) {
        computed_point p{};
        p.jd = jd;
        const int16_t n = print_date_cell(p, console_stream);
        if (count != nullptr) *count = n;
        return take();
    }
};

// 2026 December 21 (a Monday), 19 h TT.
const double monday_19h = date_to_jd(2026, 12, 21, 19, 0, 0);

TEST_F(DateCell, EachSwitchAddsItsPieceInOrder) {
    struct date_case {
        const char* name;
        // A pointer to member lets the table name the switch, and the loop set and clear it
        // without a branch for each.
        int16_t switch_block_t::*column;
        int16_t accuracy;
        const char* text;
    };
    // A Julian day starts at noon, so midnight of December 21 is 2461395.5, and 19 h adds 19/24 =
    // 0.79167 to give 2461396.29167. The MJD is that less 2400000.5, or 61395.79167. The expected
    // texts end in a blank, which separates a piece from the next one.
    const date_case cases[] = {
        {"JD", &switch_block_t::date_jd, 0, "2461396.29167 "},
        {"MJD", &switch_block_t::date_mjd, 0, "61395.79167 "},
        {"year", &switch_block_t::date_year_in_line, 0, "2026 "},
        {"day, month as number", &switch_block_t::date_day, 0, "12/21 "},
        {"weekday", &switch_block_t::date_weekday, 0, "Mon "},
        {"time, coarse", &switch_block_t::date_time_in_line, 0, "19 00 "},
        {"time, precise", &switch_block_t::date_time_in_line, 1, "19 00 00 "},
        {"month as text alone prints nothing", &switch_block_t::date_month_as_text, 0, ""},
    };
    for (const date_case& c : cases) {
        switch_block.*c.column = 1;
        switch_block.output_accuracy = c.accuracy;
        int16_t count = -1;
        EXPECT_EQ(date_text(monday_19h, &count), c.text) << c.name;
        EXPECT_EQ(count, static_cast<int16_t>(std::string(c.text).size())) << c.name;
        // Cleared again so that the next case prints its own piece alone.
        switch_block.*c.column = 0;
    }
    // The text month changes the form of the day piece and needs date_day on as well. The name is
    // padded to five columns and the day to two: "Dec. 21", "Sept. 5" and "May   5" come out
    // equally long.
    switch_block.date_day = 1;
    switch_block.date_month_as_text = 1;
    EXPECT_EQ(date_text(monday_19h), "Dec. 21 ");
    EXPECT_EQ(date_text(date_to_jd(2026, 9, 5, 0, 0, 0)), "Sept. 5 ");
    EXPECT_EQ(date_text(date_to_jd(2026, 5, 5, 0, 0, 0)), "May   5 ");
    for (int16_t* s : {&switch_block.date_jd, &switch_block.date_mjd,
                       &switch_block.date_year_in_line, &switch_block.date_weekday,
                       &switch_block.date_time_in_line})
        *s = 1;
    // All seven switches are on now, the day and text month from above. The pieces come in the
    // fixed order JD, MJD, year, day, weekday, time; the time is coarse because the last table
    // case left the accuracy at 0.
    EXPECT_EQ(date_text(monday_19h), "2461396.29167 61395.79167 2026 Dec. 21 Mon 19 00 ");
}

TEST_F(DateCell, QibFormIgnoresTheDateSwitches) {
    switch_block.ephemeris_output_mode = EPHEMERIS_MODE_QIB;
    switch_block.date_jd = 1;
    int16_t count = 0;
    // Only date_jd is on, yet no JD appears and the full date and time do: this form has a fixed
    // layout of 20 characters.
    EXPECT_EQ(date_text(monday_19h, &count), "2026 12/21 19 00 00 ");
    EXPECT_EQ(count, 20);
    // Month and day are padded with a blank, the time fields with a zero.
    EXPECT_EQ(date_text(date_to_jd(2026, 3, 4, 5, 6, 750)), "2026  3/ 4 05 06 08 ");
}

TEST_F(DateCell, ShownTimeSystems) {
    switch_block.date_time_in_line = 1;
    switch_block.output_accuracy = 1;
    // Start and row are the same instant, so TT-UT does not change between them and the grid
    // correction tested below has nothing to add.
    environment_block.range_start = monday_19h;
    switch_block.time_system = TIME_SYSTEM_ET;
    EXPECT_EQ(date_text(monday_19h), "19 00 00 ");  // ET is TT itself
    switch_block.time_system = TIME_SYSTEM_UT;
    const std::string ut = date_text(monday_19h);
    switch_block.time_system = TIME_SYSTEM_JST;
    const std::string jst = date_text(monday_19h);
    // The lengths are asserted first because the substr and stoi calls below throw on a text that
    // is too short.
    ASSERT_EQ(ut.size(), 9u);
    ASSERT_EQ(jst.size(), 9u);
    // JST is nine hours ahead and may fall on the next day, hence the modulo: an hour of 18 in UT
    // must read (18 + 9) % 24 = 3.
    EXPECT_EQ(std::stoi(jst.substr(0, 2)), (std::stoi(ut.substr(0, 2)) + 9) % 24);
    EXPECT_EQ(jst.substr(2), ut.substr(2));
    EXPECT_NE(ut, "19 00 00 ");  // UT lies TT-UT behind
    // The JD piece shows TT whatever the time system.
    switch_block.date_jd = 1;
    // The time system is still JST here. A JD taken from the shown time would come out near
    // 2461396.67, so .29167 proves that TT is used.
    switch_block.date_time_in_line = 0;
    EXPECT_EQ(date_text(monday_19h), "2461396.29167 ");
}

TEST_F(DateCell, ShownTimesKeepTheGridOfTheStartDate) {
    // A start in 1950 and a row in 2020: without the correction the row's UT
    // would move by the change of TT-UT between them (about 40 s).
    switch_block.time_system = TIME_SYSTEM_UT;
    switch_block.date_time_in_line = 1;
    switch_block.output_accuracy = 1;
    const double start_ut = date_to_jd(1950, 1, 1, 12, 0, 0);
    // The range start is kept in TT, so TT-UT in days is added to the noon UT wanted on the
    // screen.
    environment_block.range_start = start_ut + lookup_delta_t(start_ut);
    // 70 years of 365 days plus 17 leap days make 25567, which lands on 2020 January 1 at the same
    // TT time of day.
    const double row = environment_block.range_start + 25567.0;  // whole days later
    EXPECT_EQ(date_text(row), "12 00 00 ");
}

TEST_F(DateCell, NothingSelectedPrintsNothing) {
    // Starts at -1 so that a count of 0 must have been written by the call.
    int16_t count = -1;
    EXPECT_EQ(date_text(monday_19h, &count), "");
    EXPECT_EQ(count, 0);
    // Mode 2 suppresses the date part even with a switch on.
    switch_block.ephemeris_output_mode = 2;
    switch_block.date_day = 1;
    EXPECT_EQ(date_text(monday_19h, &count), "");
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace zor
