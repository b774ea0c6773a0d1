// The columns of the six record layouts: the readers of comet and
// minor-planet records and the writers of the two work forms.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "astro/calendar.h"
#include "astro/constants.h"
#include "elements/element_file.h"

namespace zor {

namespace {

// Copies a field's bytes to out and returns their count. An empty field may
// have no data at all (a record cut short by a NUL): memcpy must not see it.
std::size_t copy_field_bytes(char* out, std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return text.size();
}

// One record being read: its bytes, bounded by its length and by a NUL.
struct record_reader {
    // Borrowed from the caller, so the record must outlive the reader.
    const char* text;
    int length;  // up to the first NUL

    // A negative length is searched as 0 bytes, since the cast to size_t would turn it into a huge
    // count. It then stays in length, and field() finds each column to be past the end.
    record_reader(const char* record, int record_length) : text(record), length(record_length) {
        if (const void* nul = std::memchr(record, '\0', static_cast<std::size_t>(record_length > 0 ? record_length : 0))) {
            length = static_cast<int>(static_cast<const char*>(nul) - record);
        }
        full_length = record_length;
    }
    // The layout is chosen by this value and not by length. A 162-byte record with a NUL at column
    // 50 has length 50 but is still read as the 162-byte form, with its later fields empty.
    int full_length;  // the record's length, whatever it holds

    // The NUL is found once above, so a field is a plain cut.
    std::string_view field(int start, int width) const {
        if (start >= length || width <= 0) return {};
        const int end = start + width < length ? start + width : length;
        return std::string_view(text + start, static_cast<std::size_t>(end - start));
    }
    double real(int start, int width) const { return parse_record_real(field(start, width)); }
    double angle(int start, int width) const { return real(start, width) * radians_per_degree; }
    int16_t integer(int start, int width) const { return parse_record_int16(field(start, width)); }
    char at(int column) const {
        const std::string_view c = field(column, 1);
        return c.empty() ? '\0' : c[0];
    }
    bool blank_at(int column) const { return at(column) == ' '; }
    // The month of a five-character month name, 0 when none matches.
    int16_t month(int start) const {
        char name[6] = {};
        copy_field_bytes(name, field(start, 5));
        return static_cast<int16_t>(get_month_number(name));
    }
    template <std::size_t N>
    void copy(std::array<char, N>& out, int start, int width) const {
        set_fixed_text(out, field(start, width));
    }
};

// A year held to the int16 range of calendar dates.
int16_t to_int16(long value) {
    // Out-of-range values stop at the limit and do not wrap: 40000 becomes 32767.
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

// A year written as the two texts joined, read as one integer.
int16_t joined_year(std::string_view century, std::string_view rest) {
    char text[8] = {};
    const std::size_t first = copy_field_bytes(text, century.substr(0, 4));
    const std::size_t second = copy_field_bytes(text + first, rest.substr(0, 4));
    return to_int16(parse_record_int(std::string_view(text, first + second)));
}

// The comet's provisional designation: the first three columns (or their
// number moved by one decade) and the tail from column tail_start.
void read_comet_provisional(const record_reader& r, int tail_start, orbit_element& element) {
    if (r.blank_at(130)) {
        set_fixed_text(element.provisional, "      ");
        return;
    }
    const int tail_width = 132 - tail_start;
    const int difference = static_cast<signed char>(r.at(3)) - static_cast<signed char>(r.at(tail_start));
    char text[16] = {};
    std::size_t length = 0;
    if (difference > 5 || difference < -5) {
        // The tail's decade is not the year's: a 9 against a 0 means the
        // decade has rolled over. The number is a whole number, printed as one.
        const long number = parse_record_int(r.field(0, 3)) + (difference > 5 ? 1 : -1);
        length = static_cast<std::size_t>(std::snprintf(text, sizeof text, "%ld", number));
    } else {
        length = copy_field_bytes(text, r.field(0, 3));
    }
    length += copy_field_bytes(text + length, r.field(tail_start, tail_width));
    set_fixed_text(element.provisional, std::string_view(text, length));
}

// The year of T: columns 0-1 (or "-" alone before a blank) joined with
// columns 11-12.
int16_t read_comet_t_year(const record_reader& r) {
    const std::string_view century = r.at(0) == '-' && r.at(1) == ' ' ? std::string_view("-") : r.field(0, 2);
    return joined_year(century, r.field(11, 2));
}

// The year of the epoch: always the century of columns 0-1, joined with
// columns 84-85.
int16_t read_comet_epoch_year(const record_reader& r) { return joined_year(r.field(0, 2), r.field(84, 2)); }

// Each layout fills only some of the members, so the rest must start as zero and as empty texts.
// Without this, values from the element read before would remain. Plain memset needs both types to
// stay free of members with constructors, such as std::string.
void clear_records(orbit_element* element, element_extra* extra) {
    std::memset(static_cast<void*>(element), 0, sizeof *element);
    std::memset(static_cast<void*>(extra), 0, sizeof *extra);
}

// Layout A (118 and 162 bytes).
void read_layout_a(const record_reader& r, orbit_element& e, element_extra& x) {
    r.copy(e.provisional, 0, 6);
    r.copy(e.name, 6, 16);
    // Layout A gives the epoch as a day number, stored as it stands, where layout B needs a
    // calendar conversion.
    e.epoch = r.real(22, 10);
    e.h2 = r.real(33, 6);
    e.slope_g = r.real(39, 5);
    e.mean_anomaly = r.angle(44, 10);
    e.arg_perihelion = r.angle(54, 10);
    e.node = r.angle(64, 10);
    e.inclination = r.angle(74, 10);
    e.eccentricity = r.real(84, 10);
    e.mean_motion = r.angle(94, 11);
    e.semi_major_axis = r.real(105, 11);
    // The 118-byte form ends too early to hold a note, so only the longer form is asked for one.
    if (r.full_length == 162) r.copy(x.note, 117, 43);
}

// Where the fields of a layout B record lie: the 106-byte files and the
// 192-byte work form differ from H to the epoch.
struct layout_b_columns {
    // The two tables below are filled by position, so a member moved or inserted here shifts each
    // value after it.
    int h2, h2_width;
    int mean_anomaly, mean_anomaly_width;
    int arg_perihelion, node, inclination, inclination_width;
    int eccentricity, mean_motion, semi_major_axis, slope_g, epoch;
};
constexpr layout_b_columns layout_b_106 = {6, 7, 12, 9, 19, 29, 39, 9, 48, 58, 69, 80, 86};
// These columns must agree with the widths in format_minor_planet_record: 5 for the number, 7 for
// H and 9 for M put the next angle at column 21.
constexpr layout_b_columns layout_b_192 = {5, 7, 12, 9, 21, 31, 41, 9, 50, 60, 71, 82, 88};

// Epoch of layout B: yyyymmdd, or two blanks and yymmdd for 19yy.
double read_layout_b_epoch(const record_reader& r, int start) {
    // "  970601" is read as 1997 June 1, and "20010515" as 2001 May 15. The time of day is 0h.
    int16_t year = 0;
    if (r.blank_at(start) && r.blank_at(start + 1)) {
        year = to_int16(1900 + parse_record_int(r.field(start + 2, 2)));
    } else {
        year = r.integer(start, 4);
    }
    const int16_t month = r.integer(start + 4, 2);
    const int16_t day = r.integer(start + 6, 2);
    return date_to_jd(year, month, day, 0, 0, 0);
}

void read_layout_b(const record_reader& r, const layout_b_columns& c, orbit_element& e,
                   element_extra& x) {
    // A blank column 4 means the number takes four columns, and the blank is left out of the
    // stored text.
    r.copy(e.provisional, 0, r.blank_at(4) ? 4 : 5);
    e.h2 = r.real(c.h2, c.h2_width);
    e.mean_anomaly = r.angle(c.mean_anomaly, c.mean_anomaly_width);
    e.arg_perihelion = r.angle(c.arg_perihelion, 10);
    e.node = r.angle(c.node, 10);
    e.inclination = r.angle(c.inclination, c.inclination_width);
    e.eccentricity = r.real(c.eccentricity, 10);
    e.mean_motion = r.angle(c.mean_motion, 11);
    e.semi_major_axis = r.real(c.semi_major_axis, 11);
    e.slope_g = r.real(c.slope_g, 6);
    e.epoch = read_layout_b_epoch(r, c.epoch);
    // The 106-byte form ends after the epoch, so the name and note come only from the work form.
    if (r.full_length == MINOR_PLANET_WORK_LENGTH) {
        r.copy(e.name, 107, 30);
        r.copy(x.note, 137, 53);
    }
}

// ---------------------------------------------------------------------------
// Writing.

// The year's last two digits as the writers give them.
int two_digit_year(int year) { return year % 100; }

// The text of a real printed with precision decimals ("%.*f", C locale).
std::string fixed_point_text(double value, int precision) {
    // The largest double has 309 digits before the point, so 400 bytes hold it with sign and
    // decimals, and the result's error code needs no check. to_chars writes no NUL, so the string
    // is cut at result.ptr.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    return std::string(text, result.ptr);
}

// True when an angle in degrees, printed "%10.5lf", leaves its first column
// blank: the comet reader takes these fields one column to the right, so a
// text of ten characters would lose its sign or first digit.
bool fits_shifted_angle(double degrees) { return fixed_point_text(degrees, 5).size() < 10; }

// The same for the observations, printed "%6d" from column 94 and read from
// column 95: a count of six characters (-10000 or less) would lose its sign.
bool fits_shifted_observations(int16_t observations) { return observations > -10000; }

// The fields of a record being built, counted one by one: each must fill
// exactly the columns the reader takes it from. Checking only the sum would
// let a field one column short (a negative e of a minor planet) and another
// one column too wide pass with every column between them shifted.
struct field_tally {
    int total = 0;
    bool in_columns = true;
    void add(int width, int count) {
        total += count;
        if (count != width) in_columns = false;
    }
};

// True when every value is a finite number. An infinity or a NaN would be
// written as text that the readers take as 0, so a record holding one is
// refused rather than saved as something else.
bool all_finite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Copies the record just built to output and record_buffer when every field
// filled its columns; output may be record_buffer itself.
int16_t finish_record(char* output, const field_tally& fields, int16_t length) {
    const std::string_view built = built_record();
    if (!fields.in_columns || fields.total != length || built.size() != static_cast<std::size_t>(length)) {
        return -1;
    }
    std::memmove(record_buffer.data(), built.data(), built.size());
    if (built.size() < record_buffer.size()) record_buffer[built.size()] = '\0';
    if (output != record_buffer.data()) {
        std::memmove(output, built.data(), built.size());
        output[built.size()] = '\0';
    }
    return 0;
}

// The number in a minor planet's provisional field: blanks, digits and
// blanks, the digits optionally in parentheses. False for anything else.
bool minor_planet_number(std::string_view text, long& number) {
    // Reads from left to right and must use up the whole text. " 1234 " and "(1234)" both give
    // 1234; "1997 XF11" fails at the X, and "(12" fails for want of the closing parenthesis.
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skip_blanks();
    const bool open = i < text.size() && text[i] == '(';
    if (open) ++i;
    skip_blanks();
    const std::size_t first_digit = i;
    number = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (number < 1000000000L) number = number * 10 + (text[i] - '0');
        ++i;
    }
    // Blanks alone or empty parentheses hold no number and are refused.
    if (i == first_digit) return false;
    skip_blanks();
    if (open) {
        if (i >= text.size() || text[i] != ')') return false;
        ++i;
        skip_blanks();
    }
    // Text left over after the number makes the field something else, such as a designation.
    return i == text.size();
}

}  // namespace

// Splits a day with a fraction into the whole units date_to_jd takes. Day 12.51234 becomes day 12,
// 12 h, 17 min and 4617 hundredths of a second.
double fractional_date_to_jd(int16_t year, int16_t month, double day) {
    double whole = 0.0;
    double fraction = std::modf(day, &whole);
    // Converting a double outside the int16_t range is undefined, so the day is held to the limits
    // first. NaN fails both comparisons and ends at INT16_MIN.
    if (!(whole >= INT16_MIN && whole <= INT16_MAX)) {  // also NaN
        whole = whole > 0 ? INT16_MAX : INT16_MIN;
        fraction = 0.0;
    }
    const double hours = fraction * 24.0;
    const double hour = std::trunc(hours);
    const double minutes = (hours - hour) * 60.0;
    const double minute = std::trunc(minutes);
    // A minute has 6000 hundredths of a second; anything finer is dropped.
    const double centiseconds = std::trunc((minutes - minute) * 6000.0);
    return date_to_jd(year, month, static_cast<int16_t>(whole), static_cast<int16_t>(hour),
                      static_cast<int16_t>(minute), static_cast<int16_t>(centiseconds));
}

int16_t parse_comet_record(const char* record, int16_t record_length, orbit_element* element,
                           element_extra* extra) {
    clear_records(element, extra);
    const record_reader r{record, record_length};
    orbit_element& e = *element;
    element_extra& x = *extra;
    const bool work = record_length == COMET_WORK_LENGTH;

    r.copy(e.designation, 0, 11);
    e.perihelion_time = fractional_date_to_jd(read_comet_t_year(r), r.month(14), r.real(19, 8));
    e.epoch = e.perihelion_time;
    e.perihelion_distance = r.real(27, 11);
    e.eccentricity = r.real(38, 9);
    e.arg_perihelion = r.angle(54, 10);
    e.node = r.angle(64, 10);
    e.inclination = r.angle(74, 10);
    if (!r.blank_at(84) && r.at(84) != '\0') {
        e.epoch = fractional_date_to_jd(read_comet_epoch_year(r), r.month(87), r.real(92, 2));
    }
    x.observations = r.integer(95, 6);
    r.copy(x.arc, 103, 23);
    x.planets = r.integer(126, 2);
    read_comet_provisional(r, work ? 129 : 130, e);
    r.copy(e.name, 132, 28);
    if (work) {
        e.h1 = r.real(161, 5);
        e.k1 = r.real(166, 5);
        e.h2 = r.real(171, 5);
        e.k2 = r.real(176, 5);
        r.copy(x.note, 182, 73);
    }
    derive_comet_elements(e);
    apply_comet_defaults(e);
    return 0;
}

int16_t parse_minor_planet_record(const char* record, int16_t record_length,
                                  orbit_element* element, element_extra* extra) {
    clear_records(element, extra);
    const record_reader r{record, record_length};
    // The length alone selects the layout; the content is not examined.
    switch (record_length) {
    case 118:
    case 162:
        read_layout_a(r, *element, *extra);
        break;
    case 106:
        read_layout_b(r, layout_b_106, *element, *extra);
        break;
    case MINOR_PLANET_WORK_LENGTH:
        read_layout_b(r, layout_b_192, *element, *extra);
        break;
    default:
        // An unlisted length leaves both records zeroed, skips the derivation and also returns 0.
        return 0;
    }
    derive_minor_planet_elements(*element);
    return 0;
}

int16_t format_comet_record(char* output, const orbit_element* element, const element_extra* extra) {
    const orbit_element& e = *element;
    const element_extra& x = *extra;
    if (!all_finite({e.perihelion_time, e.epoch, e.perihelion_distance, e.eccentricity, e.arg_perihelion,
                     e.node, e.inclination, e.h1, e.k1, e.h2, e.k2})) {
        return -1;
    }
    const double peri = e.arg_perihelion * degrees_per_radian;
    const double node = e.node * degrees_per_radian;
    const double incl = e.inclination * degrees_per_radian;
    if (!fits_shifted_angle(peri) || !fits_shifted_angle(node) || !fits_shifted_angle(incl)) return -1;
    if (!fits_shifted_observations(x.observations)) return -1;

    calendar_date t{};
    const double t_day = jd_to_date(e.perihelion_time, &t);
    calendar_date epoch{};
    const double epoch_day = jd_to_date(e.epoch, &epoch);
    const std::string designation(fixed_text(e.designation));
    const std::string provisional(fixed_text(e.provisional));
    const std::string arc(fixed_text(x.arc));
    const std::string name(fixed_text(e.name));
    const std::string note(fixed_text(x.note));
    // P is left out from 1000 years on, tested as it would be printed.
    const double period = parse_record_real(fixed_point_text(e.period, 2));

    begin_record_build();
    field_tally f;
    f.add(4, append_formatted_field("%4d", t.year));
    f.add(7, append_formatted_field("%-7s", designation.size() < 4 ? "" : designation.c_str() + 4));
    f.add(2, append_formatted_field("%02d", two_digit_year(t.year)));
    f.add(6, append_formatted_field(" %s", get_month_name(t.month)));
    f.add(8, append_formatted_field("%8.5lf", t_day));
    f.add(1, append_formatted_field(" "));
    f.add(10, append_formatted_field("%-10.7lf", e.perihelion_distance));
    if (e.eccentricity < 0) {
        f.add(9, append_formatted_field("%+8.6lf", e.eccentricity));
    } else {
        f.add(9, append_formatted_field("%9.7lf", e.eccentricity));
    }
    if (e.eccentricity < 1 && period < 1000) {
        f.add(6, append_formatted_field("%6.2lf", e.period));
    } else {
        f.add(6, append_formatted_field("      "));
    }
    f.add(10, append_formatted_field("%10.5lf", peri));
    f.add(10, append_formatted_field("%10.5lf", node));
    f.add(10, append_formatted_field("%10.5lf", incl));
    f.add(3, append_formatted_field(" %02d", two_digit_year(epoch.year)));
    f.add(6, append_formatted_field(" %s", get_month_name(epoch.month)));
    f.add(2, append_formatted_field("%2.0lf", epoch_day));
    f.add(6, append_formatted_field("%6d", x.observations));
    f.add(3, append_formatted_field("   "));
    f.add(23, append_formatted_field("%-23.23s", arc.c_str()));
    f.add(2, append_formatted_field("%2d", x.planets));
    f.add(1, append_formatted_field(" "));
    // The whole tail after the year: a designation longer than the three
    // columns does not fit the record and is refused, not cut.
    f.add(3, append_formatted_field("%-3s", provisional.size() > 3 ? provisional.c_str() + 3 : ""));
    f.add(28, append_formatted_field("%-28.28s", name.c_str()));
    f.add(1, append_formatted_field(" "));
    f.add(5, append_formatted_field("%5.2lf", e.h1));
    f.add(5, append_formatted_field("%5.2lf", e.k1));
    f.add(5, append_formatted_field("%5.2lf", e.h2));
    f.add(5, append_formatted_field("%5.2lf", e.k2));
    f.add(74, append_formatted_field(" %-73.73s", note.c_str()));
    f.add(2, append_formatted_field("\r\n"));
    // The years are split over two places; some do not join back: T in
    // -101 to -109 reads "-1" and "-5" as -1, an epoch in -5 two digits
    // "-5" after "19". Such a record would read back another date.
    const record_reader built{built_record().data(), static_cast<int>(built_record().size())};
    if (read_comet_t_year(built) != t.year ||
        read_comet_epoch_year(built) % 100 != two_digit_year(epoch.year)) {
        return -1;
    }
    return finish_record(output, f, COMET_WORK_LENGTH);
}

int16_t format_minor_planet_record(char* output, const orbit_element* element,
                                   const element_extra* extra) {
    const orbit_element& e = *element;
    const element_extra& x = *extra;
    const std::string provisional(fixed_text(e.provisional));
    long number = 0;
    if (!minor_planet_number(provisional, number)) return -1;
    if (!all_finite({e.epoch, e.h2, e.mean_anomaly, e.arg_perihelion, e.node, e.inclination, e.eccentricity,
                     e.mean_motion, e.semi_major_axis, e.slope_g})) {
        return -1;
    }

    calendar_date epoch{};
    jd_to_date(e.epoch, &epoch);
    int year = epoch.year;
    if (year >= 1900 && year <= 1999) year -= 1900;
    const std::string name(fixed_text(e.name));
    const std::string note(fixed_text(x.note));

    begin_record_build();
    field_tally f;
    const bool fifth_blank = provisional.size() > 4 && provisional[4] == ' ';
    f.add(5, append_formatted_field(fifth_blank ? "%4d " : "%5d", static_cast<int>(number)));
    f.add(7, append_formatted_field("%7.4lf", e.h2));
    f.add(9, append_formatted_field("%9.5lf", e.mean_anomaly * degrees_per_radian));
    f.add(10, append_formatted_field("%10.5lf", e.arg_perihelion * degrees_per_radian));
    f.add(10, append_formatted_field("%10.5lf", e.node * degrees_per_radian));
    f.add(9, append_formatted_field("%9.5lf", e.inclination * degrees_per_radian));
    if (e.eccentricity < 0) {
        f.add(10, append_formatted_field("%+9.6lf", e.eccentricity));
    } else {
        f.add(10, append_formatted_field("%10.7lf", e.eccentricity));
    }
    f.add(11, append_formatted_field("%11.8lf", e.mean_motion * degrees_per_radian));
    f.add(11, append_formatted_field("%11.7lf", e.semi_major_axis));
    f.add(6, append_formatted_field("%6.2lf", e.slope_g));
    // The whole day as the calendar date holds it (an int16, held to its
    // range): the day part of a JD far beyond the calendar may not fit an int.
    f.add(8, append_formatted_field("%4d%02d%02d", year, epoch.month, static_cast<int>(epoch.day)));
    f.add(10, append_formatted_field("          "));
    f.add(1, append_formatted_field(" "));
    f.add(30, append_formatted_field("%-30.30s", name.c_str()));
    f.add(53, append_formatted_field("%-53.53s", note.c_str()));
    f.add(2, append_formatted_field("\r\n"));
    // A year written as two blanks and two digits reads as 19yy: an epoch
    // in the years -99 to 99 would come back in the 1900s.
    const record_reader built{built_record().data(), static_cast<int>(built_record().size())};
    if (read_layout_b_epoch(built, layout_b_192.epoch) !=
        date_to_jd(epoch.year, epoch.month, epoch.day, 0, 0, 0)) {
        return -1;
    }
    return finish_record(output, f, MINOR_PLANET_WORK_LENGTH);
}

}  // namespace zor
