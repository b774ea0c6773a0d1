/*
 * Turns a position or a date into text cells and writes them through report_printf. A position is
 * split into sexagesimal fields, which one of two printers carries and writes; uses_precise_form
 * picks the printer, and also decides whether a time in Normal mode shows seconds. Carries are
 * made on the numbers beforehand, because printf rounds each field alone and cannot pass a 60 on.
 * Both cell functions set the shared report_stream first, so it stays changed even when they
 * return 0.
 */
#include "ephemeris/position_cells.h"

#include <cmath>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/time_scales.h"
#include "shell/settings.h"

namespace zor {

namespace {

constexpr double minutes_per_second = 0.016666666666666666;
constexpr double mjd_offset = 2400000.5;

// Half a unit of the last printed decimal: a field within this of 60 would
// print as 60 and is carried instead.
constexpr double two_decimal_carry = 0.005;
constexpr double one_decimal_carry = 0.05;

// A sexagesimal pair that is printed as whole, then value with `decimals`:
// carries value into whole when it would print as 60.
void carry_last_field(int& whole, double& value, int decimals) {
    // Any count other than 2 takes the one-decimal margin. With 2, 59.996 is carried, while 59.994
    // stays and prints as 59.99.
    const double margin = decimals == 2 ? two_decimal_carry : one_decimal_carry;
    if (value >= 60.0 - margin) {
        value = 0.0;
        ++whole;
    }
}

// Precise form: a minutes field grown past 59 goes into the field before.
void carry_minutes(int& major, int& minutes) {
    if (minutes > 59) {
        minutes = 0;
        ++major;
    }
}

int16_t print_precise_cell(int hours, int minutes, double seconds, bool high, char sign,
                           int degrees, int arcminutes, double arcseconds) {
    // Seconds go first, since their carry can raise minutes to 60 for carry_minutes to pass on: 5
    // 59 59.97 at one decimal becomes 6 00 00.0. Hours are not wrapped at 24.
    carry_last_field(minutes, seconds, high ? 1 : 2);
    carry_minutes(hours, minutes);
    carry_last_field(arcminutes, arcseconds, 1);
    carry_minutes(degrees, arcminutes);
    // The trailing blank replaces the dropped decimal, so both formats write 12 characters and the
    // declination stays aligned.
    int count = high ? report_printf(" %02d %02d %04.1lf ", hours, minutes, seconds)
                     : report_printf(" %02d %02d %05.2lf", hours, minutes, seconds);
    count += report_printf(" %c", sign);
    count += report_printf("%02d %02d %04.1lf ", degrees, arcminutes, arcseconds);
    return static_cast<int16_t>(count);
}

int16_t print_coarse_cell(int hours, int minutes, double seconds, bool high, char sign,
                          int degrees, int arcminutes, double arcseconds) {
    // Seconds are folded in before the carry, so it tests the printed value: 59 minutes 59.8
    // seconds give 59.9967, which becomes 00.00 of the next hour.
    double ra_minutes = minutes + seconds * minutes_per_second;
    double dec_minutes = arcminutes + arcseconds * minutes_per_second;
    carry_last_field(hours, ra_minutes, high ? 1 : 2);
    carry_last_field(degrees, dec_minutes, 1);
    int count = high ? report_printf(" %02d %04.1lf ", hours, ra_minutes)
                     : report_printf(" %02d %05.2lf", hours, ra_minutes);
    count += report_printf(" %c", sign);
    count += report_printf("%02d %04.1lf ", degrees, dec_minutes);
    return static_cast<int16_t>(count);
}

bool is_on(int16_t value) { return value != 0; }

}  // namespace

bool uses_precise_form() {
    if (switch_block.ephemeris_output_mode == EPHEMERIS_MODE_QIB) return true;
    return is_on(switch_block.output_accuracy) && !is_on(switch_block.simple_calculation);
}

int16_t print_ra_dec_cell(double ra, double dec, report_output* stream) {
    report_stream = stream;
    const int16_t mode = switch_block.ephemeris_output_mode;
    if (mode != EPHEMERIS_MODE_NORMAL && mode != EPHEMERIS_MODE_QIB) return 0;
    const bool precise = uses_precise_form();
    // A finite declination beyond the pole is blanked too; the blanks keep later columns in place.
    if (!std::isfinite(ra) || !std::isfinite(dec) || std::fabs(dec) > half_pi) {
        const int width = precise ? precise_position_width : coarse_position_width;
        return report_printf("%*s", width, "");
    }
    int16_t h = 0, m = 0, d = 0, am = 0;
    double s = 0.0, as = 0.0;
    radians_to_hms(wrap_two_pi(ra), &h, &m, &s);
    radians_to_dms(std::fabs(dec) + 0.0, &d, &am, &as);
    // Taken from dec itself, because the fields hold its absolute value: -0.5 degrees has 00
    // degrees and would otherwise lose its minus.
    const char sign = dec >= 0.0 ? '+' : '-';
    const bool high = std::fabs(dec) >= high_declination;
    return precise ? print_precise_cell(h, m, s, high, sign, d, am, as)
                   : print_coarse_cell(h, m, s, high, sign, d, am, as);
}

int16_t print_date_cell(computed_point point, report_output* stream) {
    report_stream = stream;
    const int16_t mode = switch_block.ephemeris_output_mode;
    if (mode != EPHEMERIS_MODE_NORMAL && mode != EPHEMERIS_MODE_QIB) return 0;
    if (!std::isfinite(point.jd)) return 0;
    double t = tt_to_shown_time(point.jd);
    const int16_t system = switch_block.time_system;
    // The correction is zero where delta T equals that of range_start; ET and TT rows get none.
    if (system == TIME_SYSTEM_JST || system == TIME_SYSTEM_UT)
        t += lookup_delta_t(t) - lookup_delta_t(environment_block.range_start);
    calendar_date date{};
    jd_to_date(t, &date);
    const double seconds = date.centisecond * 0.01;
    if (mode == EPHEMERIS_MODE_QIB)
        return report_printf("%4d %2d/%2d %02d %02d %02.0lf ", date.year, date.month, date.day,
                             date.hour, date.minute, seconds);
    int count = 0;
    // JD and MJD use point.jd, so they stay in TT whatever the time system, while the calendar
    // fields and weekday follow the shifted t.
    if (is_on(switch_block.date_jd)) count += report_printf("%12.5lf ", point.jd);
    if (is_on(switch_block.date_mjd)) count += report_printf("%10.5lf ", point.jd - mjd_offset);
    if (is_on(switch_block.date_year_in_line)) count += report_printf("%4d ", date.year);
    if (is_on(switch_block.date_day)) {
        if (is_on(switch_block.date_month_as_text)) {
            const char* name = get_month_name(date.month);
            count += report_printf("%s%2d ", name != nullptr ? name : "     ", date.day);
        } else {
            count += report_printf("%2d/%2d ", date.month, date.day);
        }
    }
    if (is_on(switch_block.date_weekday)) count += report_printf("%3s ", get_weekday_name(t));
    if (is_on(switch_block.date_time_in_line)) {
        count += uses_precise_form()
                     ? report_printf("%02d %02d %02.0lf ", date.hour, date.minute, seconds)
                     : report_printf("%02d %02d ", date.hour, date.minute);
    }
    return static_cast<int16_t>(count);
}

}  // namespace zor
