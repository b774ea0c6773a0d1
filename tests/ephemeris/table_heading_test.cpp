// The title and units lines of the ephemeris table, and the screen-line rule.
#include <string>

#include "astro/calendar.h"
#include "ephemeris/position_cells.h"
#include "ephemeris/table_heading.h"
#include "report_capture.h"

namespace zor {
namespace {

using test::ReportCapture;

// Prints the two heading lines of the ephemeris table and compares them character by character
// with strings built cell by cell. SetUp fills the global blocks that the printers read, a test
// changes a few switches, and title() or units() prints one line to the capture and takes it out.
// The columns must line up between the two lines. Printing the title can also rewrite the date
// range. The last test needs no fixture: it checks how character counts turn into screen lines.
class TableHeading : public ReportCapture {
protected:
    void SetUp() override {
        ReportCapture::SetUp();
        environment_block.range_start = date_to_jd(1992, 1, 1, 19, 0, 0);
        environment_block.range_end = date_to_jd(1992, 3, 1, 19, 0, 0);
        environment_block.range_step = 1.0;
        switch_block.time_system = TIME_SYSTEM_TT;
    }
    std::string title(int16_t* lines = nullptr) {
        const int16_t n = print_table_title_line(console_stream);
        if (lines != nullptr) *lines = n;
        return take();
    }
    std::string units() {
        print_table_units_line(console_stream);
        return take();
    }
};

TEST_F(TableHeading, DefaultColumnsInBothForms) {
    // Defaults: month as text, day, time in line; J2000, Delta, r, m1,
    // elongation, h/A; a comet.
    EXPECT_EQ(title(), std::string("  ") + "1992   " + "(TT)  " + " R.A.(2000) Decl.  " +
                           " Delta " + "   r   " + "  m1  " + " Elong." + "    h/A     " + "\n");
    EXPECT_EQ(units(), std::string("  ") + "       " + " h  m " + "  h  m      o  '   " +
                           "       " + "       " + "      " + "    o  " + "   o     o  " + "\n");
    // The finer form widens date and time from 13 to 16 characters in both lines, but splits them
    // differently: 9 + 7 in the title, 7 + 9 in the units. Each position grows from 19 to 25 to
    // make room for the seconds.
    switch_block.output_accuracy = 1;
    EXPECT_EQ(title(), std::string("  ") + "1992     " + "(TT)   " +
                           " R.A.   (2000)   Decl.   " + " Delta " + "   r   " + "  m1  " +
                           " Elong." + "    h/A     " + "\n");
    EXPECT_EQ(units(), std::string("  ") + "       " + " h  m  s " +
                           "  h  m  s      o  '  \"   " + "       " + "       " + "      " +
                           "    o  " + "   o     o  " + "\n");
    // Simple calculation keeps the coarse form even at 0.1".
    switch_block.simple_calculation = 1;
    EXPECT_EQ(title().substr(0, 15), "  1992   (TT)  ");
}

TEST_F(TableHeading, EveryColumnInRowOrder) {
    switch_block_t& s = switch_block;
    for (int16_t* on : {&s.date_jd, &s.date_mjd, &s.date_year_in_line, &s.date_weekday,
                        &s.out_b1950, &s.out_of_date, &s.out_daily_motion, &s.out_variation,
                        &s.out_m2, &s.out_motion_pa, &s.out_phase, &s.out_tail, &s.out_moon_age,
                        &s.out_moon_light, &s.out_metcalf, &s.out_sun_b_l,
                        &s.out_earth_tail_angle})
        *on = 1;
    int16_t lines = 0;
    EXPECT_EQ(title(&lines),
              std::string("JD            ") + "MJD         " + "     " + "  " + "Date   " +
                  "    " + "(TT)  " + " R.A.(1950) Decl.  " + " R.A.(2000) Decl.  " +
                  " R.A.(date) Decl.  " + " Delta " + "   r   " + " Daily motion " +
                  "  Variation   " + "  m1  " + "  m2  " + " Mot./PA  " + " Elong." + "    P  " +
                  "  PA/Tail " + "    h/A     " + " Moon Age" + "  Moon h/A  " +
                  " Metcalf(M/PA)" + "    Lo/Bo    " + "E-tail" + "\n");
    EXPECT_EQ(lines, 4);  // 289 characters on 80 columns
    // A cell without a unit is still printed as blanks of its full width, such as 14 for JD and 12
    // for MJD, or the units after it would shift left.
    EXPECT_EQ(units(),
              std::string(14, ' ') + std::string(12, ' ') + "     " + "  " + "       " + "    " +
                  " h  m " + "  h  m      o  '   " + "  h  m      o  '   " +
                  "  h  m      o  '   " + "       " + "       " + "   m       '  " +
                  " for T=+1 day " + "      " + "      " + "   '     o" + "    o  " + "    o  " +
                  "    o o   " + "   o     o  " + "    o    " + "   o     o  " +
                  "    s     o   " + "    o     o  " + "   o  " + "\n");
}

TEST_F(TableHeading, YearHeadingOfTheRange) {
    switch_block.output_accuracy = 1;
    switch_block.date_month_as_text = 0;
    switch_block.date_time_in_line = 0;
    struct year_case {
        int start_year, end_year;
        int16_t precise;
        const char* text;
    };
    // The end year is cut to two digits and padded with a blank, so 1999 to 2000 gives 1999/ 0.
    // Equal years leave the second part blank, and the finer form adds two blanks, making 9
    // characters of 7.
    const year_case cases[] = {
        {1992, 1993, 1, "1992/93  "}, {1992, 1992, 1, "1992     "}, {1999, 2000, 1, "1999/ 0  "},
        {1992, 1993, 0, "1992/93"},   {1992, 1992, 0, "1992   "},
    };
    for (const year_case& c : cases) {
        switch_block.output_accuracy = c.precise;
        environment_block.range_start = date_to_jd(static_cast<int16_t>(c.start_year), 6, 1, 0, 0, 0);
        environment_block.range_end = date_to_jd(static_cast<int16_t>(c.end_year), 7, 1, 0, 0, 0);
        // Comparing one character more than the text shows that the field ends there: the extra
        // blank is the first character of the next column.
        EXPECT_EQ(title().substr(0, std::string(c.text).size() + 1), std::string(c.text) + " ")
            << c.text;
    }
    switch_block.date_year_in_line = 1;
    EXPECT_EQ(title().substr(0, 12), "     Date   ");
}

TEST_F(TableHeading, TimeOfDayInTheUnitsLineForWholeDaySteps) {
    switch_block.date_time_in_line = 0;
    switch_block.date_month_as_text = 0;
    // The start time may stand in the heading only if it holds for all rows: a whole-day step, no
    // optimum time and no time column.
    EXPECT_EQ(units().substr(0, 7), "19h00m ");
    environment_block.range_step = 0.5;
    EXPECT_EQ(units().substr(0, 7), "       ");
    environment_block.range_step = 2.0;
    switch_block.optimum_time_auto = 1;
    EXPECT_EQ(units().substr(0, 7), "       ");
    switch_block.optimum_time_auto = 0;
    switch_block.date_time_in_line = 1;
    EXPECT_EQ(units().substr(0, 7), "       ");
    switch_block.date_day = 0;
    switch_block.date_time_in_line = 0;
    EXPECT_EQ(units().substr(0, 4), "   h");  // one blank, then the position units
}

// Values 0 to 3 of time_system pick JST, ET, UT and TT. With day and month text off, one blank
// precedes the label, hence the offset of 1. Labels are padded to 7 or 6 characters so that their
// length does not move later columns.
TEST_F(TableHeading, TimeLabelsBySystem) {
    const char* precise[] = {"(JST)  ", "(ET)   ", "(UT)   ", "(TT)   "};
    const char* coarse[] = {"(JST) ", "(ET)  ", "(UT)  ", "(TT)  "};
    switch_block.date_day = 0;
    switch_block.date_month_as_text = 0;
    for (int16_t k = 0; k < 4; ++k) {
        switch_block.time_system = k;
        switch_block.output_accuracy = 1;
        EXPECT_EQ(title().substr(1, 7), precise[k]);
        switch_block.output_accuracy = 0;
        EXPECT_EQ(title().substr(1, 6), coarse[k]);
    }
}

TEST_F(TableHeading, OptimumDateAutoSetsTheRangeAroundPerihelion) {
    switch_block.optimum_date_auto = 1;
    element_buffer.perihelion_time = 2448700.3;
    // The title is printed here for its side effect on environment_block. Perihelion at 2448700.3
    // gives 182.5 days on either side of 2448700, so both ends fall at 0h and the range spans 365
    // days.
    title();
    EXPECT_EQ(environment_block.range_start, 2448517.5);
    EXPECT_EQ(environment_block.range_end, 2448882.5);
    switch_block.optimum_date_auto = 0;
    environment_block.range_start = 2450000.5;
    title();
    EXPECT_EQ(environment_block.range_start, 2450000.5);
}

TEST_F(TableHeading, MinorPlanetColumns) {
    switch_block.target = 1;
    switch_block.out_v_b = 1;
    switch_block.out_variation = 1;
    switch_block.out_m1 = 1;
    switch_block.out_m2 = 1;
    // Both m1 and m2 are on, yet B directly follows Variation: a minor planet gets one magnitude
    // column. The last of the four blanks belongs to the next column.
    const std::string tail = " Delta    r     Variation     B    ";
    EXPECT_NE(title().find(tail), std::string::npos);
    element_buffer.slope_g = 0.15;
    EXPECT_NE(title().find("  Variation     V    "), std::string::npos);
    EXPECT_NE(units().find(" for M=+1 deg " + std::string(6, ' ') + "    o  "),
              std::string::npos);
}

TEST_F(TableHeading, QibFormCarriesOnePositionAndOneMagnitude) {
    switch_block.ephemeris_output_mode = EPHEMERIS_MODE_QIB;
    switch_block.out_b1950 = 1;
    switch_block.out_j2000 = 1;
    switch_block.out_m2 = 1;
    switch_block.out_tail = 1;
    // With both positions on, the B1950 one wins, and m1 wins over m2. Default columns such as
    // Delta and r are left out, and the finer widths appear although output_accuracy is not set
    // here.
    EXPECT_EQ(title(), std::string("Date          ") + "(TT)   " + " R.A.   (1950)   Decl.   " +
                           "  m1  " + "  PA/Tail " + "\n");
    EXPECT_EQ(units(), std::string(12, ' ') + " h  m  s " + "  h  m  s      o  '  \"   " +
                           "      " + "    o o   " + "\n");
    switch_block.out_m1 = 0;
    switch_block.out_b1950 = 0;
    switch_block.out_j2000 = 0;
    switch_block.out_tail = 0;
    EXPECT_EQ(title(), std::string("Date          ") + "(TT)   " + "  m2  " + "\n");
    EXPECT_EQ(units(), std::string(12, ' ') + " h  m  s " + "      " + "\n");
    switch_block.target = 1;
    switch_block.out_v_b = 1;
    EXPECT_EQ(title(), std::string("Date          ") + "(TT)   " + "  B   " + "\n");
}

TEST(ScreenLines, LineRule) {
    // The rule reads this global width, so it is set first and put back to 80 after the 40-column
    // case.
    screen_columns = 80;
    struct lines_case {
        int characters;
        int16_t lines;
    };
    for (const lines_case c : {lines_case{0, 1}, {1, 1}, {80, 1}, {81, 2}, {160, 2}, {161, 3}})
        EXPECT_EQ(screen_lines_of_line(c.characters), c.lines) << c.characters;
    // A newline ends a line and opens none, so the last one adds nothing. 81 characters take two
    // lines and the unfinished ab a third. Empty text has 0 lines, though an empty line counts as
    // 1.
    EXPECT_EQ(screen_lines_of_text("abc\n\n"), 2);
    EXPECT_EQ(screen_lines_of_text("abc\n\n\n"), 3);
    EXPECT_EQ(screen_lines_of_text(std::string(81, 'x') + "\nab"), 3);
    EXPECT_EQ(screen_lines_of_text(""), 0);
    screen_columns = 40;
    EXPECT_EQ(screen_lines_of_line(41), 2);
    screen_columns = 80;
}

}  // namespace
}  // namespace zor
