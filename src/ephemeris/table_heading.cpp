/*
 * Builds the title line and the units line of an ephemeris table from the switch block and prints
 * them through the report stream. For each output mode a title builder and a units builder test
 * matching switches in the same order, appending pieces whose widths pair up; a change to one
 * builder or table needs its counterpart in the other. Normal mode takes all the selected columns,
 * while QIB mode has a fixed date and time and at most one position, one magnitude and the tail.
 * The title line has to be printed first, because it may move the date range that the units line
 * then reads.
 */
#include "ephemeris/table_heading.h"

#include <array>
#include <cmath>
#include <string>

#include "astro/calendar.h"
#include "astro/time_scales.h"
#include "elements/orbit_element.h"
#include "ephemeris/position_cells.h"
#include "shell/settings.h"

namespace zor {

namespace {

// Non-zero counts as on, so a switch holding 2 or -1 selects its column just as 1 does.
bool is_on(int16_t value) { return value != 0; }
bool comet_target() { return switch_index(switch_block.target, 2) == 0; }
bool year_in_line() { return is_on(switch_block.date_year_in_line); }
bool time_in_line() { return is_on(switch_block.date_time_in_line); }

// Time-system labels by time_system: the 7-character form of the precise and
// QIB headings and the 6-character form of the coarse heading.
constexpr std::array<const char*, 4> time_labels_precise = {"(JST)  ", "(ET)   ", "(UT)   ",
                                                            "(TT)   "};
constexpr std::array<const char*, 4> time_labels_coarse = {"(JST) ", "(ET)  ", "(UT)  ",
                                                           "(TT)  "};

const char* time_label(bool precise) {
    // The index is bounded by the size of the precise table and used for both, so the two tables
    // must stay equally long.
    const std::size_t k = switch_index(switch_block.time_system, time_labels_precise.size());
    return precise ? time_labels_precise[k] : time_labels_coarse[k];
}

// The position columns in row order, with their headings.
struct position_heading {
    // The switch that selects the column, held as a pointer to member so that one loop can test
    // all the entries against the switch block.
    int16_t switch_block_t::*column;
    const char* precise;
    const char* coarse;
};
// A precise piece is 25 characters wide and a coarse one 19, the same as the two position unit
// texts below; a reworded heading must keep that width. The order matters twice: it is the order
// of the columns in the line, and the QIB title takes the first selected entry.
constexpr std::array<position_heading, 3> position_headings = {{
    {&switch_block_t::out_b1950, " R.A.   (1950)   Decl.   ", " R.A.(1950) Decl.  "},
    {&switch_block_t::out_j2000, " R.A.   (2000)   Decl.   ", " R.A.(2000) Decl.  "},
    {&switch_block_t::out_of_date, " R.A.   (date)   Decl.   ", " R.A.(date) Decl.  "},
}};
constexpr const char* position_units_precise = "  h  m  s      o  '  \"   ";
constexpr const char* position_units_coarse = "  h  m      o  '   ";

// The columns after the magnitudes, in row order: title and units.
struct column_heading {
    int16_t switch_block_t::*column;
    const char* title;
    const char* units;
};
// Title and units of an entry have the same width, for example 10 characters for the motion and 14
// for Metcalf, so the columns behind them stay in line.
constexpr std::array<column_heading, 9> late_columns = {{
    {&switch_block_t::out_motion_pa, " Mot./PA  ", "   '     o"},
    {&switch_block_t::out_elongation, " Elong.", "    o  "},
    {&switch_block_t::out_phase, "    P  ", "    o  "},
    {&switch_block_t::out_tail, "  PA/Tail ", "    o o   "},
    {&switch_block_t::out_alt_az, "    h/A     ", "   o     o  "},
    {&switch_block_t::out_moon_age, " Moon Age", "    o    "},
    {&switch_block_t::out_moon_light, "  Moon h/A  ", "   o     o  "},
    {&switch_block_t::out_metcalf, " Metcalf(M/PA)", "    s     o   "},
    {&switch_block_t::out_sun_b_l, "    Lo/Bo    ", "    o     o  "},
}};
constexpr const char* earth_tail_title = "E-tail";
constexpr const char* earth_tail_units = "   o  ";

// The minor-planet magnitude heading: B when the element's slope G is 0.
const char* minor_planet_magnitude_title() {
    // The comparison is exact: a slope of 0.01 already gives V. Both texts are six characters
    // wide, like the blanks that stand under them in the units line.
    return element_buffer.slope_g == 0.0 ? "  B   " : "  V   ";
}

// The QIB lines reach the tail entry by its position, index 3; inserting an entry before it in
// late_columns requires changing the index here and in tail_units.
const char* tail_title() { return late_columns[3].title; }
const char* tail_units() { return late_columns[3].units; }

// The calendar date of a JD on TT in the shown time system.
calendar_date shown_date(double jd) {
    calendar_date date{};
    // The time system is applied before the split into a date, because the shift can change the
    // day and even the year: 20h UT on 31 December is 5h JST on 1 January.
    jd_to_date(tt_to_shown_time(jd), &date);
    return date;
}

// With a format that has one conversion, b is passed all the same and printf ignores it.
std::string formatted(const char* format, int a, int b = 0) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// The day heading: "Date" with the year in the line, else the year (or the
// start and end years) of the range.
std::string day_title(bool precise) {
    if (year_in_line()) return precise ? "Date     " : "Date   ";
    const int start_year = shown_date(environment_block.range_start).year;
    const int end_year = shown_date(environment_block.range_end).year;
    if (start_year == end_year) return formatted(precise ? "%4d     " : "%4d   ", start_year);
    // The end year is cut to two digits and padded with a blank, not a zero: 1999 to 2003 gives
    // "1999/ 3". The precise form adds two blanks, so each form keeps one width, 9 or 7, whichever
    // title is chosen.
    return formatted(precise ? "%4d/%2d  " : "%4d/%2d", start_year, end_year % 100);
}

// The day units: the time of day of every row when the step is whole days,
// the time is in the header and the optimum time is manual; else blanks.
std::string day_units() {
    double whole = 0.0;
    // With a step of 1 or 10 days all rows fall at the same time of day, so the heading can state
    // it once; a step of 0.5 leaves a fraction and gives blanks.
    const bool whole_days = std::modf(environment_block.range_step, &whole) == 0.0;
    if (whole_days && !time_in_line() && !is_on(switch_block.optimum_time_auto)) {
        const calendar_date start = shown_date(environment_block.range_start);
        // Seven characters, such as "12h00m ", the same width as the blanks returned otherwise.
        return formatted("%02dh%02dm ", start.hour, start.minute);
    }
    return std::string(7, ' ');
}

std::string normal_title() {
    const bool precise = uses_precise_form();
    const switch_block_t& s = switch_block;
    std::string line;
    if (is_on(s.date_jd)) line += "JD            ";
    if (is_on(s.date_mjd)) line += "MJD         ";
    if (year_in_line()) line += "     ";
    if (is_on(s.date_month_as_text)) line += "  ";
    // With the day switched off a single blank takes its place, here and in normal_units.
    line += is_on(s.date_day) ? day_title(precise) : std::string(" ");
    if (is_on(s.date_weekday)) line += "    ";
    if (time_in_line()) line += time_label(precise);
    for (const position_heading& p : position_headings)
        if (is_on(s.*p.column)) line += precise ? p.precise : p.coarse;
    if (is_on(s.out_delta)) line += " Delta ";
    if (is_on(s.out_radius)) line += "   r   ";
    if (is_on(s.out_daily_motion)) line += " Daily motion ";
    if (is_on(s.out_variation)) line += "  Variation   ";
    // The comet magnitudes and the minor-planet magnitude exclude each other: out_v_b has no
    // effect for a comet, nor out_m1 and out_m2 for a minor planet.
    if (comet_target()) {
        if (is_on(s.out_m1)) line += "  m1  ";
        if (is_on(s.out_m2)) line += "  m2  ";
    } else if (is_on(s.out_v_b)) {
        line += minor_planet_magnitude_title();
    }
    for (const column_heading& c : late_columns)
        if (is_on(s.*c.column)) line += c.title;
    if (is_on(s.out_earth_tail_angle)) line += earth_tail_title;
    return line;
}

std::string normal_units() {
    const bool precise = uses_precise_form();
    const switch_block_t& s = switch_block;
    std::string line;
    if (is_on(s.date_jd)) line += std::string(14, ' ');
    if (is_on(s.date_mjd)) line += std::string(12, ' ');
    if (year_in_line()) line += "     ";
    if (is_on(s.date_month_as_text)) line += "  ";
    line += is_on(s.date_day) ? day_units() : std::string(" ");
    if (is_on(s.date_weekday)) line += "    ";
    // The day and time pieces match as a pair, not singly. In the precise form the title has 9
    // characters for the day and 7 for the time label, the units 7 and 9, so both lines stand at
    // 16 after them; in the coarse form it is 7 and 6 in both.
    if (time_in_line()) line += precise ? " h  m  s " : " h  m ";
    for (const position_heading& p : position_headings)
        if (is_on(s.*p.column)) line += precise ? position_units_precise : position_units_coarse;
    if (is_on(s.out_delta)) line += std::string(7, ' ');
    if (is_on(s.out_radius)) line += std::string(7, ' ');
    if (is_on(s.out_daily_motion)) line += "   m       '  ";
    if (is_on(s.out_variation)) line += comet_target() ? " for T=+1 day " : " for M=+1 deg ";
    if (comet_target()) {
        if (is_on(s.out_m1)) line += std::string(6, ' ');
        if (is_on(s.out_m2)) line += std::string(6, ' ');
    } else if (is_on(s.out_v_b)) {
        line += std::string(6, ' ');
    }
    for (const column_heading& c : late_columns)
        if (is_on(s.*c.column)) line += c.units;
    if (is_on(s.out_earth_tail_angle)) line += earth_tail_units;
    return line;
}

bool any_position_column() {
    for (const position_heading& p : position_headings)
        if (is_on(switch_block.*p.column)) return true;
    return false;
}

// The QIB file carries one magnitude: m1 before m2 for a comet.
bool qib_magnitude_column() {
    const switch_block_t& s = switch_block;
    return comet_target() ? is_on(s.out_m1) || is_on(s.out_m2) : is_on(s.out_v_b);
}

std::string qib_title() {
    const switch_block_t& s = switch_block;
    // The date and time pieces do not depend on the date switches. Title and units divide them
    // differently but reach the same column: 14 + 7 here and 12 + 9 in qib_units, both 21.
    std::string line = "Date          ";
    line += time_label(true);
    for (const position_heading& p : position_headings) {
        if (is_on(s.*p.column)) {
            line += p.precise;
            // Stops at the first selected position: with B1950 and J2000 both on, the 1950 heading
            // alone appears.
            break;
        }
    }
    if (comet_target()) {
        if (is_on(s.out_m1)) line += "  m1  ";
        else if (is_on(s.out_m2)) line += "  m2  ";
    } else if (is_on(s.out_v_b)) {
        line += minor_planet_magnitude_title();
    }
    if (is_on(s.out_tail)) line += tail_title();
    return line;
}

std::string qib_units() {
    std::string line(12, ' ');
    line += " h  m  s ";
    // The units are the same for the three positions, so it is enough to know that one is
    // selected.
    if (any_position_column()) line += position_units_precise;
    if (qib_magnitude_column()) line += std::string(6, ' ');
    if (is_on(switch_block.out_tail)) line += tail_units();
    return line;
}

// Prints one heading line and its line feed; returns its screen lines.
int16_t print_heading(const std::string& line) {
    report_puts(line.c_str());
    report_puts("\n");
    // The size leaves out the line feed, as screen_lines_of_line expects. On an 80-column screen a
    // heading of 81 characters takes (81 - 1) / 80 + 1 = 2 lines.
    return screen_lines_of_line(static_cast<int>(line.size()));
}

}  // namespace

void apply_optimum_date() {
    // While the switch is on Auto, a range entered by hand is overwritten here. The result depends
    // on T alone, so calling this again for the same element changes nothing.
    if (!is_on(switch_block.optimum_date_auto)) return;
    const double t = element_buffer.perihelion_time;
    // A Julian date ending in .5 is midnight, so both ends fall on 0h. For T = 2450000.3 the start
    // is trunc(2449817.67875) + 0.5 = 2449817.5 and the end 2450182.5, a range of 365 days; other
    // fractions of T can give 366.
    environment_block.range_start = std::trunc(t - optimum_date_half_range_days) + 0.5;
    environment_block.range_end = std::trunc(t + optimum_date_half_range_days) + 0.5;
}

int16_t print_table_title_line(report_output* stream) {
    report_stream = stream;
    // Must come before the line is built, because day_title takes its years from the range.
    apply_optimum_date();
    const int16_t mode = switch_block.ephemeris_output_mode;
    // In a mode other than the two below the line stays empty, but its line feed is still printed
    // and counted as one screen line.
    std::string line;
    if (mode == EPHEMERIS_MODE_NORMAL) line = normal_title();
    else if (mode == EPHEMERIS_MODE_QIB) line = qib_title();
    return print_heading(line);
}

// Does not apply the optimum date itself: day_units reads the range start as the title line left
// it.
int16_t print_table_units_line(report_output* stream) {
    report_stream = stream;
    const int16_t mode = switch_block.ephemeris_output_mode;
    std::string line;
    if (mode == EPHEMERIS_MODE_NORMAL) line = normal_units();
    else if (mode == EPHEMERIS_MODE_QIB) line = qib_units();
    return print_heading(line);
}

}  // namespace zor
