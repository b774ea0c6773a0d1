// Identification lists and the TuLO script.
#include "ephemeris/identification_list.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/frames.h"
#include "astro/time_scales.h"
#include "forms/frame.h"
#include "platform/file_service.h"
#include "shell/settings.h"

namespace zor {

namespace {

// The rule above and below the lists: 79 hyphens.
constexpr std::string_view rule_line =
    "-------------------------------------------------------------------------------\n";
static_assert(rule_line.size() == 80, "79 hyphens and the line feed");

// Half a unit of the last printed decimal: seconds within this of 60 would
// print as 60 and are carried into the minute instead.
constexpr double two_decimal_carry = 0.005;
constexpr double one_decimal_carry = 0.05;

// The zoom of the TuLO chart per degree of search radius, and the equinox
// the script always names.
constexpr double tulo_zoom_per_degree = 1.875;
constexpr int tulo_equinox = 1950;

// An angle split for printing: sign character, two whole fields and the
// seconds with their fraction.
struct sexagesimal {
    char sign;
    int major;  // hours or degrees
    int minutes;
    double seconds;
};

// Seconds that would print as 60 at the printed precision become 0 and the
// minutes grow by one; minutes that reach 60 become 0 and the major field
// grows by one.
void carry_seconds(sexagesimal& value, double carry_margin) {
    if (value.seconds >= 60.0 - carry_margin) {
        value.seconds = 0.0;
        ++value.minutes;
        if (value.minutes >= 60) {
            value.minutes = 0;
            ++value.major;
        }
    }
}

// The splitters of angles.h: radians_to_hms or radians_to_dms.
using angle_splitter = int16_t (*)(double angle, int16_t* major, int16_t* minutes, double* seconds);

// angle split by split (absolute value and sign), carried at carry_margin
// (0: seconds cut, never carried).
sexagesimal split_angle(double angle, angle_splitter split, double carry_margin) {
    int16_t major = 0;
    int16_t minutes = 0;
    double seconds = 0.0;
    const int16_t sign = split(angle, &major, &minutes, &seconds);
    sexagesimal out{sign < 0 ? '-' : '+', major, minutes, seconds};
    if (carry_margin > 0.0) carry_seconds(out, carry_margin);
    return out;
}

sexagesimal split_hours(double angle, double carry_margin) {
    return split_angle(angle, radians_to_hms, carry_margin);
}

sexagesimal split_degrees(double angle, double carry_margin) {
    return split_angle(angle, radians_to_dms, carry_margin);
}

// printf into a string (every piece of a list line is short).
void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append_format(std::string& out, const char* format, ...) {
    char piece[report_buffer_size];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(piece, sizeof piece, format, arguments);
    va_end(arguments);
    if (length > 0) out.append(piece, static_cast<std::size_t>(std::min<int>(length, sizeof piece - 1)));
}

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Character k of a NUL-terminated field, NUL past its end.
char character_at(const char* text, std::size_t k) {
    for (std::size_t i = 0; i < k; ++i) {
        if (text[i] == '\0') return '\0';
    }
    return text[k];
}

bool target_is_comet() {
    return switch_block.target == TARGET_COMET;
}

int16_t current_mode() {
    return switch_block.ident_output_mode;
}

const char* equinox_year_text() {
    return elements_are_j2000() ? "2000" : "1950";
}

// "HH MM SS.ss " of a right ascension, wrapped into [0, 2 pi].
void append_ra(std::string& out, double ra) {
    const sexagesimal h = split_hours(wrap_two_pi(ra), two_decimal_carry);
    append_format(out, "%02d %02d %05.2lf ", h.major, h.minutes, h.seconds);
}

// "+DD MM SS.s" of a declination (the caller adds what follows).
void append_dec(std::string& out, double dec) {
    const sexagesimal d = split_degrees(dec, one_decimal_carry);
    append_format(out, "%c", d.sign);
    append_format(out, "%02d %02d %04.1lf", d.major, d.minutes, d.seconds);
}

int16_t print_text(report_output* stream, const std::string& text) {
    report_stream = stream;
    if (!text.empty()) report_puts(text.c_str());
    return screen_lines_of_text(text);
}

}  // namespace

std::string format_identification_header(double jd) {
    std::string out;
    const char* equinox = equinox_year_text();
    const char* magnitude = target_is_comet() ? "m1\n" : "V\n";
    switch (current_mode()) {
    case IDENT_MODE_H_A:
        out += rule_line;
        out += "Identified Object Name                  ";
        append_format(out, "R.A.  (%s)  Decl.        h/A      ", equinox);
        out += magnitude;
        out += rule_line;
        out += "                                       h  m  s      o  '  \"      o     o\n";
        break;
    case IDENT_MODE_O_C:
        out += rule_line;
        out += "                                               O - C\n";
        out += "Identified Object Name                ------------------------\n";
        append_format(out, "                                        R.A.  (%s)   Decl.    Distance    ",
                      equinox);
        out += magnitude;
        out += rule_line;
        out += "                                        h  m  s      o  '  \"     o  '  \"\n";
        break;
    case IDENT_MODE_QIB: {
        calendar_date date{};
        const double day = jd_to_date(jd, &date);
        append_format(out, target_is_comet() ? "Comets Data for QIB ver%s\n"
                                             : "Minor Planets Data for QIB ver%s\n",
                      qib_format_version_text);
        append_format(out, "Calculated by ZOR ver%s\n", zor_version_text);
        append_format(out, "Date:%4d/%2d/%8.5lf ET\n\n", date.year, date.month, day);
        if (target_is_comet()) {
            append_format(out, "Number       R.A.  (%s)   Decl.    ", equinox);
            out += "m1     d_ra   d_decl\n";
        } else {
            append_format(out, "Number  R.A.  (%s)   Decl.    V      ", equinox);
            out += "d_ra   d_decl\n";
        }
        out += "             h  m  s      o  '  \" \n";
        break;
    }
    case IDENT_MODE_TULO:
        out += "%ZOR(Identification)->TuLO\n";
        append_format(out, "%%ZOR ver%s\n", zor_version_text);
        break;
    default:
        break;
    }
    return out;
}

std::string format_identifier_column(const char* designation, const char* provisional,
                                     const char* name, bool qib) {
    std::string out;
    if (target_is_comet()) {
        if (is_white_space(character_at(provisional, 4))) {
            append_format(out, "%-11.11s", designation);
        } else {
            append_format(out, "%-6.6s     ", provisional);
        }
        return out;
    }
    const bool numbered_name = is_digit(character_at(name, 0)) &&
                               is_white_space(character_at(name, 6));
    append_format(out, qib ? "%-6.6s" : "%-6.6s     ", numbered_name ? name : provisional);
    return out;
}

std::string format_identified_h_a(const char* designation, const char* provisional,
                                  const char* name, double ra, double dec, double azimuth,
                                  double altitude, double magnitude) {
    std::string out = format_identifier_column(designation, provisional, name, false);
    append_format(out, "%-26.26s", name);
    append_ra(out, ra);
    append_dec(out, dec);
    append_format(out, "  %5.1lf/%5.1lf  ", altitude * degrees_per_radian,
                  azimuth * degrees_per_radian);
    append_format(out, "%4.1lf\n", magnitude);
    return out;
}

std::string format_identified_o_c(const char* designation, const char* provisional,
                                  const char* name, double dra, double ddec, double separation,
                                  double magnitude) {
    std::string out = format_identifier_column(designation, provisional, name, false);
    append_format(out, "%-26.26s", name);
    const sexagesimal h = split_hours(dra, two_decimal_carry);
    append_format(out, "%c", h.sign);
    append_format(out, "%02d %02d %05.2lf ", h.major, h.minutes, h.seconds);
    append_dec(out, ddec);
    out += ' ';
    const sexagesimal s = split_degrees(separation, one_decimal_carry);
    append_format(out, "%3d %02d %04.1lf  ", s.major, s.minutes, s.seconds);
    append_format(out, "%4.1lf\n", magnitude);
    return out;
}

std::string format_identified_qib(const char* designation, const char* provisional,
                                  const char* name, double ra, double dec, double ra_rate,
                                  double dec_rate, double magnitude) {
    std::string out = format_identifier_column(designation, provisional, name, true);
    append_ra(out, ra);
    append_dec(out, dec);
    out += "  ";
    append_format(out, "%4.1lf", magnitude);
    append_format(out, "%+9.4lf%+8.3lf\n", ra_rate * degrees_per_radian * 4.0,
                  dec_rate * degrees_per_radian * 60.0);
    return out;
}

std::string format_identified_marker(const char* provisional, const char* name, double ra,
                                     double dec, double magnitude) {
    std::string out;
    const sexagesimal h = split_hours(wrap_two_pi(ra), 0.0);
    const sexagesimal d = split_degrees(dec, 0.0);
    append_format(out, "%02d.%02d ", h.major, h.minutes);
    append_format(out, "%c", d.sign);
    append_format(out, "%02d.%02d ", d.major, d.minutes);
    append_format(out, "\"%4.1lf,", magnitude);
    append_format(out, "%s", provisional);
    append_format(out, "%s\"\n", name);
    return out;
}

std::string format_identification_trailer() {
    const int16_t mode = current_mode();
    if (mode == IDENT_MODE_H_A || mode == IDENT_MODE_O_C) return std::string(rule_line);
    return {};
}

std::string format_tulo_script() {
    calendar_date date{};
    jd_to_date(tt_to_shown_time(environment_block.current_date), &date);
    const sexagesimal centre_ra = split_hours(environment_block.centre_ra, 0.0);
    const sexagesimal centre_dec = split_degrees(environment_block.centre_dec, 0.0);
    const int zoom =
        2 * static_cast<int>(environment_block.search_radius * degrees_per_radian *
                             tulo_zoom_per_degree);
    std::string out;
    out += "%  ZOR -> TuLO\n%\n";
    append_format(out, "%%  from ZOR version %s\n%%\n", zor_version_text);
    out += "init\nset mode 1,1,0\n";
    append_format(out, "set locate %6.1lf", environment_block.longitude * degrees_per_radian);
    append_format(out, ", %5.1lf\n", environment_block.latitude * degrees_per_radian);
    append_format(out, "set date %d,%d,%d\n", date.year, date.month, date.day);
    append_format(out, "set time %d,%d\n", date.hour, date.minute);
    out += "set magnitude 6.5\nset status 1\n";
    append_format(out, "zoom flame %d, ", zoom);
    append_format(out, "equ %d.%d, ", centre_ra.major, centre_ra.minutes);
    append_format(out, "%c", centre_dec.sign);
    append_format(out, "%d.%d, %d\n", centre_dec.major, centre_dec.minutes, tulo_equinox);
    append_format(out, "set marker 1, %.*s\n",
                  static_cast<int>(name_slot_text(environment_block.tulo_marker_file).size()),
                  name_slot_text(environment_block.tulo_marker_file).data());
    out += "drive\nend\n";
    return out;
}

int16_t print_identification_header(double jd, report_output* stream) {
    if (current_mode() == IDENT_MODE_TULO) write_tulo_script();
    return print_text(stream, format_identification_header(jd));
}

int16_t print_identified_h_a(report_output* stream, const char* designation,
                             const char* provisional, const char* name, double ra, double dec,
                             double azimuth, double altitude, double magnitude) {
    return print_text(stream, format_identified_h_a(designation, provisional, name, ra, dec,
                                                    azimuth, altitude, magnitude));
}

int16_t print_identified_o_c(report_output* stream, const char* designation,
                             const char* provisional, const char* name, double dra, double ddec,
                             double separation, double magnitude) {
    return print_text(stream, format_identified_o_c(designation, provisional, name, dra, ddec,
                                                    separation, magnitude));
}

int16_t print_identified_qib(report_output* stream, const char* designation,
                             const char* provisional, const char* name, double ra, double dec,
                             double ra_rate, double dec_rate, double magnitude) {
    return print_text(stream, format_identified_qib(designation, provisional, name, ra, dec,
                                                    ra_rate, dec_rate, magnitude));
}

int16_t print_identified_marker(report_output* stream, const char* provisional, const char* name,
                                double ra, double dec, double magnitude) {
    return print_text(stream, format_identified_marker(provisional, name, ra, dec, magnitude));
}

int16_t print_identification_trailer(report_output* stream) {
    print_text(stream, format_identification_trailer());
    return 1;
}

int16_t write_tulo_script() {
    dos_text_writer script;
    const std::string path(name_slot_text(environment_block.tulo_script_file));
    if (!script.open(path, false).ok()) {
        show_message(tulo_script_open_error_text);
        return -1;
    }
    script.put(format_tulo_script());
    script.close();
    return 0;
}

}  // namespace zor
