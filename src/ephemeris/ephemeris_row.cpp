#include "ephemeris/ephemeris_row.h"

#include <cmath>
#include <cstdio>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/frames.h"
#include "astro/moon.h"
#include "astro/motions.h"
#include "astro/observer.h"
#include "astro/quantities.h"
#include "elements/orbit_element.h"
#include "ephemeris/position_cells.h"
#include "ephemeris/report_format.h"
#include "shell/settings.h"

namespace zor {

namespace {

// Degrees to minutes of time and to arcminutes.
constexpr double minutes_of_time_per_degree = 4.0;
constexpr double arcminutes_per_degree = 60.0;

// Thresholds of the tail-length and Metcalf-rate formats.
constexpr double two_decimals_below = 10.0;
constexpr double one_decimal_below = 100.0;

// Cell widths (the widths of the headings over them).
constexpr int distance_width = 7;
constexpr int motion_pair_width = 13;  // after the blank that opens the cell
constexpr int magnitude_width = 6;
constexpr int motion_pa_width = 10;
constexpr int angle_width = 7;
constexpr int tail_width = 10;
constexpr int alt_az_width = 12;
constexpr int moon_age_width = 9;
constexpr int metcalf_width = 14;
constexpr int sun_b_l_width = 13;
constexpr int earth_tail_width = 6;

bool is_on(int16_t value) { return value != 0; }
bool comet_target() { return switch_index(switch_block.target, 2) == 0; }

bool finite_value(double v) { return std::isfinite(v); }
bool finite_value(char) { return true; }

// Prints one cell: the formatted values when all are finite and the text
// takes at most twice width characters (a value somewhat too large for its
// format widens its cell), else width blanks, so that an absurd value never
// overruns a buffer or scatters a row. Returns the characters printed.
template <typename... Values>
int print_cell(int width, const char* format, Values... values) {
    char text[64];
    int length = -1;
    if ((finite_value(values) && ...))
        length = report_snprintf(text, sizeof text, format, values...);
    if (length < 0 || length > 2 * width) return report_printf("%*s", width, "");
    return report_puts(text);
}

int print_blank_cell(int width) { return report_printf("%*s", width, ""); }

// The positions one row works with, radians.
struct row_positions {
    double ref_ra, ref_dec;    // the reference: date, else J2000, else B1950
    double date_ra, date_dec;  // mean equinox of the row's date
};

double element_epoch() { return elements_are_j2000() ? jd_j2000 : jd_b1950; }

// The position cells (B1950, J2000, date when switched on) and the row's
// reference and date positions. Returns the characters printed.
int print_position_cells(const computed_point& point, report_output* stream,
                         row_positions* out) {
    int chars = 0;
    const bool j2000_elements = elements_are_j2000();
    vector3 v = point.geo;
    if (j2000_elements) convert_fk5_to_fk4(point.geo, &v);
    rectangular_to_radec(v, &out->ref_ra, &out->ref_dec);
    if (is_on(switch_block.out_b1950)) chars += print_ra_dec_cell(out->ref_ra, out->ref_dec, stream);
    if (is_on(switch_block.out_j2000)) {
        v = point.geo;
        if (!j2000_elements) convert_fk4_to_fk5(point.geo, &v);
        rectangular_to_radec(v, &out->ref_ra, &out->ref_dec);
        chars += print_ra_dec_cell(out->ref_ra, out->ref_dec, stream);
    }
    out->date_ra = out->ref_ra;
    out->date_dec = out->ref_dec;
    const bool date_needed = is_on(switch_block.out_of_date) || is_on(switch_block.out_metcalf) ||
                             is_on(switch_block.out_alt_az);
    if (date_needed)
        radec_in_frame(point.geo, MOTION_FRAME_OF_DATE, point.jd, &out->date_ra, &out->date_dec);
    if (is_on(switch_block.out_of_date)) {
        out->ref_ra = out->date_ra;
        out->ref_dec = out->date_dec;
        chars += print_ra_dec_cell(out->ref_ra, out->ref_dec, stream);
    }
    return chars;
}

// The minor-planet magnitude: B when the slope G is 0, else V.
double minor_planet_magnitude(const computed_point& p, double phase) {
    const orbit_element& e = element_buffer;
    return e.slope_g == 0.0 ? compute_b_magnitude(e.h2, p.delta, p.r, phase)
                            : compute_hg_magnitude(e.h2, e.slope_g, p.delta, p.r, phase);
}

// The format of a tail length (degrees) by its size; separator '/' in the
// normal row, ' ' in the QIB row.
const char* tail_length_format(double length, bool qib) {
    if (length < two_decimals_below) return qib ? " %4.2lf" : "/%4.2lf";
    if (length < one_decimal_below) return qib ? " %4.1lf" : "/%4.1lf";
    return qib ? " %4.0lf" : "/%4.0lf";
}

// The tail cell: position angle of the anti-solar direction and apparent
// length, degrees.
int print_tail_cell(const computed_point& p, double ref_dec, double phase, bool qib) {
    double pa = 0.0, length = 0.0;
    compute_tail_pa_length(p.geo, p.sun, ref_dec, p.delta, element_buffer.tail_length, phase, &pa,
                           &length);
    const double pa_degrees = wrap_two_pi(pa) * degrees_per_radian;
    const double length_degrees = length * degrees_per_radian;
    if (!std::isfinite(pa_degrees) || !std::isfinite(length_degrees)) return print_blank_cell(tail_width);
    char text[64];
    int n = report_snprintf(text, sizeof text, "%5.0lf", pa_degrees);
    n += report_snprintf(text + n, sizeof text - static_cast<std::size_t>(n),
                         tail_length_format(length_degrees, qib), length_degrees);
    if (n > 2 * tail_width) return print_blank_cell(tail_width);
    return report_puts(text);
}

// The two-value motion cells (daily motion, variation) after their blank.
int print_motion_pair(double dra, double ddec) {
    int chars = report_puts(" ");
    chars += print_cell(motion_pair_width, "%+6.2lf %+6.1lf",
                        dra * degrees_per_radian * minutes_of_time_per_degree,
                        ddec * degrees_per_radian * arcminutes_per_degree);
    return chars;
}

// The variation for T + 1 day (comet) or M + 1 degree (minor planet),
// measured from the row's position in the frame the changed position is
// brought into, so that both sides of the difference are converted alike.
// The changed position is taken at the point's own date, so the point's Sun
// (computed for that date by the same routine and switches) serves it.
int print_variation_cell(const computed_point& p, gauss_vectors gauss, double ra, double dec) {
    const environment_block_t& env = environment_block;
    double dra = 0.0, ddec = 0.0;
    const int16_t result =
        comet_target()
            ? compute_variation_t_plus_one_day(p.jd, element_buffer, gauss, ra, dec, env.longitude,
                                               env.latitude, env.height, &dra, &ddec, &p.sun)
            : compute_variation_m_plus_one_degree(p.jd, element_buffer, gauss, ra, dec,
                                                  env.longitude, env.latitude, env.height, &dra,
                                                  &ddec, &p.sun);
    if (result == MOTION_NOT_APPLICABLE) return report_puts(" ") + print_blank_cell(motion_pair_width);
    return print_motion_pair(dra, ddec);
}

// Metcalf's rate and angle from the motion over one hour. When the next
// point's date is exactly one hour on (an hourly ephemeris), its Sun is the
// Sun of the hour's position and serves it.
int print_metcalf_cell(const computed_point& p, const computed_point& next, gauss_vectors gauss,
                       const row_positions& pos) {
    const environment_block_t& env = environment_block;
    const vector3* sun_in_an_hour = next.jd == p.jd + days_per_hour ? &next.sun : nullptr;
    double k = 0.0, pa = 0.0;
    compute_hourly_motion(p.jd, element_buffer, gauss, pos.date_ra, pos.date_dec, env.longitude,
                          env.latitude, env.height, &k, &pa, sun_in_an_hour);
    const double angle = pa > 0.0 ? half_pi - pa : half_pi + pa;
    const char side = pa > 0.0 ? 'E' : 'W';
    const double rate = 60.0 / (k * degrees_per_radian) * env.metcalf_scale * env.metcalf_parameter;
    const char* format = rate < two_decimals_below  ? "%7.3lf/%+5.1lf%c"
                         : rate < one_decimal_below ? "%7.2lf/%+5.1lf%c"
                                                    : "%7.1lf/%+5.1lf%c";
    return print_cell(metcalf_width, format, rate, angle * degrees_per_radian, side);
}

// The columns of a full normal row after the position cells.
int print_normal_columns(const computed_point& p, const computed_point& next, gauss_vectors gauss,
                         const row_positions& pos) {
    const switch_block_t& s = switch_block;
    const environment_block_t& env = environment_block;
    const orbit_element& e = element_buffer;
    const double phase = compute_phase_angle(p.sun_distance, p.r, p.delta);
    int chars = 0;
    if (is_on(s.out_delta)) chars += print_cell(distance_width, "%7.3lf", p.delta);
    if (is_on(s.out_radius)) chars += print_cell(distance_width, "%7.3lf", p.r);

    // The motions compare the row's position with the next step's, both
    // referred to the reference frame by one conversion.
    double row_ra = 0.0, row_dec = 0.0;
    const bool motions = is_on(s.out_daily_motion) || is_on(s.out_motion_pa) ||
                         is_on(s.out_variation);
    if (motions) radec_in_row_frame(p.geo, p.jd, &row_ra, &row_dec);
    double next_ra = 0.0, next_dec = 0.0;
    if (is_on(s.out_daily_motion) || is_on(s.out_motion_pa))
        radec_in_row_frame(next.geo, p.jd, &next_ra, &next_dec);
    if (is_on(s.out_daily_motion))
        chars += print_motion_pair(wrap_plus_minus_pi(next_ra - row_ra) / env.range_step,
                                   (next_dec - row_dec) / env.range_step);
    if (is_on(s.out_variation)) chars += print_variation_cell(p, gauss, row_ra, row_dec);

    if (comet_target()) {
        if (is_on(s.out_m1))
            chars += print_cell(magnitude_width, "%6.1lf",
                                compute_total_magnitude(e.h1, e.k1, p.delta, p.r));
        if (is_on(s.out_m2))
            chars += print_cell(magnitude_width, "%6.1lf",
                                compute_nuclear_magnitude(e.h2, e.k2, p.delta, p.r, phase));
    } else if (is_on(s.out_v_b)) {
        chars += print_cell(magnitude_width, "%6.1lf", minor_planet_magnitude(p, phase));
    }
    if (is_on(s.out_motion_pa)) {
        double separation = 0.0, pa = 0.0;
        compute_separation_and_pa(row_ra, row_dec, next_ra, next_dec, &separation, &pa);
        chars += print_cell(motion_pa_width, "%6.1lf/%3.0lf",
                            separation * degrees_per_radian / env.range_step * arcminutes_per_degree,
                            wrap_two_pi(pa) * degrees_per_radian);
    }
    if (is_on(s.out_elongation))
        chars += print_cell(angle_width, "%7.1lf",
                            compute_elongation(p.sun_distance, p.r, p.delta) * degrees_per_radian);
    if (is_on(s.out_phase)) chars += print_cell(angle_width, "%7.1lf", phase * degrees_per_radian);
    if (is_on(s.out_tail)) chars += print_tail_cell(p, pos.ref_dec, phase, false);
    if (is_on(s.out_alt_az)) {
        double az = 0.0, alt = 0.0;
        compute_altitude_azimuth(p.jd, env.longitude, env.latitude, pos.date_ra, pos.date_dec, &az,
                                 &alt);
        chars += print_cell(alt_az_width, "%6.1lf/%5.1lf", alt * degrees_per_radian,
                            az * degrees_per_radian);
    }
    if (is_on(s.out_moon_age) || is_on(s.out_moon_light)) {
        // The Moon referred to B1950.0 for either element equinox.
        double moon_ra = 0.0, moon_dec = 0.0, parallax = 0.0;
        compute_moon_radec(p.jd, jd_b1950, &moon_ra, &moon_dec, &parallax);
        if (is_on(s.out_moon_age)) {
            double separation = 0.0, pa = 0.0;
            compute_separation_and_pa(pos.ref_ra, pos.ref_dec, moon_ra, moon_dec, &separation, &pa);
            chars += print_cell(moon_age_width, "  %3.0lf%4.0lf", separation * degrees_per_radian,
                                compute_moon_age(p.jd));
        }
        if (is_on(s.out_moon_light)) {
            double az = 0.0, alt = 0.0;
            compute_altitude_azimuth(p.jd, env.longitude, env.latitude, moon_ra, moon_dec, &az, &alt);
            chars += print_cell(alt_az_width, "%6.1lf/%5.1lf", alt * degrees_per_radian,
                                az * degrees_per_radian);
        }
    }
    if (is_on(s.out_metcalf)) chars += print_metcalf_cell(p, next, gauss, pos);
    if (is_on(s.out_sun_b_l)) {
        const vector3 w{p.geo.x - p.sun.x, p.geo.y - p.sun.y, p.geo.z - p.sun.z};
        vector3 of_date{};
        precess_vector(element_epoch(), p.jd, w, &of_date);
        double b = 0.0, l = 0.0;
        compute_sun_heliographic(of_date, p.jd, &b, &l);
        chars += print_cell(sun_b_l_width, "%7.1lf/%+5.1lf", l, b);
    }
    if (is_on(s.out_earth_tail_angle))
        chars += print_cell(earth_tail_width, "%+6.1lf",
                            compute_earth_tail_angle(gauss.px, gauss.py, gauss.pz, gauss.qx,
                                                     gauss.qy, gauss.qz, p.geo.x, p.geo.y, p.geo.z,
                                                     p.delta) *
                                degrees_per_radian);
    return chars;
}

// The columns of a QIB row after the position cells: one magnitude and the
// tail.
int print_qib_columns(const computed_point& p, const row_positions& pos) {
    const switch_block_t& s = switch_block;
    const orbit_element& e = element_buffer;
    const double phase = compute_phase_angle(p.sun_distance, p.r, p.delta);
    int chars = 0;
    if (comet_target()) {
        if (is_on(s.out_m1))
            chars += print_cell(magnitude_width, "%6.1lf",
                                compute_total_magnitude(e.h1, e.k1, p.delta, p.r));
        else if (is_on(s.out_m2))
            chars += print_cell(magnitude_width, "%6.1lf",
                                compute_nuclear_magnitude(e.h2, e.k2, p.delta, p.r, phase));
    } else if (is_on(s.out_v_b)) {
        chars += print_cell(magnitude_width, "%6.1lf", minor_planet_magnitude(p, phase));
    }
    if (is_on(s.out_tail)) chars += print_tail_cell(p, pos.ref_dec, phase, true);
    return chars;
}

}  // namespace

int16_t print_ephemeris_row(int index, computed_point point, computed_point next_point,
                            gauss_vectors gauss, report_output* stream) {
    report_stream = stream;
    int chars = print_date_cell(point, stream);
    row_positions pos{};
    chars += print_position_cells(point, stream, &pos);
    report_stream = stream;
    const bool short_row = is_on(switch_block.iauc_style) && index % 2 != 0;
    if (!short_row) {
        if (switch_block.ephemeris_output_mode == EPHEMERIS_MODE_QIB)
            chars += print_qib_columns(point, pos);
        else if (switch_block.ephemeris_output_mode == EPHEMERIS_MODE_NORMAL)
            chars += print_normal_columns(point, next_point, gauss, pos);
    }
    report_printf("\n");
    return screen_lines_of_line(chars);
}

}  // namespace zor
