#include "forms/value_types.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/time_scales.h"
#include "shell/settings.h"

namespace zor {

namespace {

constexpr double jst_minus_ut_days = 0.375;  // 9 h

enum : int16_t {
    time_system_jst = 0,
    time_system_ut = 2,
};

// The seconds of R.A. at which the shown "%05.2lf" would read 60.00, and
// the arcseconds at which "%04.1lf" would read 60.0: such values are shown
// as the next whole minute.
constexpr double hms_carry_seconds = 0.005;
constexpr double dms_carry_seconds = 0.05;

// A centisecond count as shown whole seconds: cut, never rounded up to 60
// (the split of a day fraction rounds to the nearest centisecond and can
// give 6000). Intervals only: a date carries such a count into its minute.
int whole_seconds(int16_t centisecond) {
    const int cs = centisecond > 5999 ? 5999 : centisecond;
    return cs / 100;
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Decimal digits from *p into a 16-bit value, stopping at the largest.
int16_t read_digits(const char*& p) {
    int n = 0;
    while (is_digit(*p)) {
        n = n * 10 + (*p - '0');
        if (n > std::numeric_limits<int16_t>::max()) n = std::numeric_limits<int16_t>::max();
        ++p;
    }
    return static_cast<int16_t>(n);
}

const char* skip_to_digit(const char* p) {
    while (*p != '\0' && !is_digit(*p)) ++p;
    return p;
}

const char* skip_blanks(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

// A double as a 16-bit value cut toward zero, kept inside the range.
int16_t cut_to_int16(double x) {
    if (!(x == x)) return 0;
    if (x >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (x <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(x);
}

// TT-UT in days at jd: the stored value in Manual mode, else the table.
double tt_minus_ut(double jd) {
    return switch_block.tt_ut_manual != 0 ? environment_block.tt_ut : lookup_delta_t(jd);
}

// A date typed in the user's time system as a JD on TT. ET, TT and any
// value outside the four are taken as TT.
double shown_to_tt(double jd) {
    const int16_t system = switch_block.time_system;
    if (system == time_system_jst) jd -= jst_minus_ut_days;
    if (system == time_system_jst || system == time_system_ut) jd += tt_minus_ut(jd);
    return jd;
}

// TT-UT to take off a JD on TT to give the UT date that shown_to_tt brings
// to it. The table is looked up with the TT date; but a UT date in the last
// minute before a row of the table takes over is stored with the older row
// while its TT date lies past the new row, and then the older row is the one
// that leads back to the UT date.
double tt_minus_ut_at_tt(double jd) {
    const double at_tt = tt_minus_ut(jd);
    const double at_ut = tt_minus_ut(jd - at_tt);
    if (at_ut != at_tt && tt_minus_ut(jd - at_ut) == at_ut) return at_ut;
    return at_tt;
}

// The JD on TT as a JD in the user's time system; the inverse of
// shown_to_tt.
double tt_to_shown(double jd) {
    const int16_t system = switch_block.time_system;
    if (system == time_system_jst || system == time_system_ut) jd -= tt_minus_ut_at_tt(jd);
    if (system == time_system_jst) jd += jst_minus_ut_days;
    return jd;
}

// The date and time of a shown JD to the whole second. The split of the
// day rounds to the nearest centisecond, and a time within 0.005 s of the
// next minute (a typed whole minute often comes back a hair below it) gives
// 6000: that time is the next minute, so the JD is split again a hundredth
// of a second later, which carries the minute into the hour, day, month and
// year.
calendar_date shown_date_time(double jd) {
    constexpr double days_per_centisecond = 1.0 / 8640000.0;
    constexpr int16_t centiseconds_per_minute = 6000;
    calendar_date date{};
    jd_to_date(jd, &date);
    if (date.centisecond >= centiseconds_per_minute) jd_to_date(jd + days_per_centisecond, &date);
    return date;
}

double parse_date(const char* text, int16_t type) {
    int16_t a = 0;
    int16_t b = 0;
    int16_t sign = 1;
    double c = 0.0;
    const char* rest = scan_number_triple(text, &a, &b, &c, &sign);
    const auto year = static_cast<int16_t>(sign * a);
    const int16_t month = b;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t centisecond = 0;
    if (type == VT_DATE) {
        day = split_day_fraction(c, &hour, &minute, &centisecond);
    } else {
        day = cut_to_int16(c);
        int16_t time_sign = 1;  // a sign before the time means nothing
        scan_number_triple(rest, &hour, &minute, &c, &time_sign);
        centisecond = cut_to_int16(c * 100.0 + 0.5);
    }
    return shown_to_tt(date_to_jd(year, month, day, hour, minute, centisecond));
}

// Hours (or degrees), minutes and seconds with the sign of the text.
struct sexagesimal_text {
    int16_t whole;
    int16_t minutes;
    double seconds;
    int16_t sign;
};

sexagesimal_text scan_sexagesimal(const char* text) {
    sexagesimal_text t{};
    scan_number_triple(text, &t.whole, &t.minutes, &t.seconds, &t.sign);
    return t;
}

// The minute carry of a shown sexagesimal value: seconds that would round to
// 60 become 0 of the next minute, 60 minutes 0 of the next unit.
void carry_seconds(int16_t& whole, int16_t& minutes, double& seconds, double limit) {
    if (std::fabs(60.0 - seconds) < limit) {
        seconds = 0.0;
        ++minutes;
        if (minutes > 59) {
            minutes = 0;
            ++whole;
        }
    }
}

// The sign of a negative value whose first part is 0 (which printf cannot
// sign): the blank or '+' just before the first digit becomes '-', unless
// that digit opens the text. "-0d 30'", "-0h 30m", "-00:-5:00" then read
// back as negative values.
void mark_negative_leading_part(char* text) {
    char* digit = text;
    while (*digit != '\0' && !is_digit(*digit)) ++digit;
    if (*digit == '\0' || digit - text < 2) return;
    if (digit[-1] == ' ' || digit[-1] == '+') digit[-1] = '-';
}

using angle_split = int16_t (*)(double angle, int16_t* whole, int16_t* minutes, double* seconds);

// An angle split into hours or degrees, minutes and seconds, carried at
// the minute, through format with (signed whole, minutes, seconds). The
// parts are those of the angle's size and the sign stands in front, also for
// a negative zero, so that the text reads back as the stored angle.
void format_sexagesimal(char* out, std::size_t size, const char* format, double angle, angle_split split,
                        double carry_limit) {
    int16_t whole = 0;
    int16_t minutes = 0;
    double seconds = 0.0;
    split(std::fabs(angle), &whole, &minutes, &seconds);
    carry_seconds(whole, minutes, seconds, carry_limit);
    const bool negative = std::signbit(angle);
    std::snprintf(out, size, format, negative ? -whole : whole, minutes, seconds);
    if (negative) mark_negative_leading_part(out);
}

}  // namespace

const char* scan_number_triple(const char* text, int16_t* a, int16_t* b, double* c, int16_t* sign) {
    *a = 0;
    *b = 0;
    *c = 0.0;
    *sign = 1;
    const char* p = skip_blanks(text);
    // A '+' is a sign too, and blanks may stand between a sign and its
    // digits: the forms show "+45d" and the numeric masks right-align a
    // number behind its sign.
    if (*p == '-' || *p == '+') {
        *sign = *p == '-' ? -1 : 1;
        p = skip_blanks(p + 1);
    }
    *a = read_digits(p);
    p = skip_to_digit(p);
    *b = read_digits(p);
    p = skip_to_digit(p);
    if (*p == '\0') return p;
    *c = std::atof(p);
    while (is_digit(*p) || *p == '.') ++p;
    return p;
}

int16_t parse_value(const char* text, int16_t type, void* value) {
    if (type == VT_STRING) {
        std::memmove(value, text, std::strlen(text) + 1);
        return 1;
    }
    const char* p = skip_blanks(text);
    switch (type) {
        case VT_INT: {
            const long n = std::strtol(p, nullptr, 10);
            const long lo = std::numeric_limits<int16_t>::min();
            const long hi = std::numeric_limits<int16_t>::max();
            *static_cast<int16_t*>(value) = static_cast<int16_t>(n < lo ? lo : n > hi ? hi : n);
            return 1;
        }
        case VT_REAL:
            *static_cast<double*>(value) = std::atof(p);
            return 1;
        case VT_DEGREES:
            *static_cast<double*>(value) = std::atof(p) * radians_per_degree;
            return 1;
        case VT_DATE:
        case VT_DATETIME:
            *static_cast<double*>(value) = parse_date(p, type);
            return 1;
        case VT_INTERVAL: {
            const sexagesimal_text t = scan_sexagesimal(p);
            // Fractions of a second are dropped.
            const auto centiseconds = static_cast<int16_t>(cut_to_int16(t.seconds) * 100);
            *static_cast<double*>(value) = t.sign * time_to_day_fraction(t.whole, t.minutes, centiseconds);
            return 1;
        }
        case VT_HMS: {
            const sexagesimal_text t = scan_sexagesimal(p);
            *static_cast<double*>(value) = t.sign * hms_to_radians(t.whole, t.minutes, t.seconds);
            return 1;
        }
        case VT_DMS: {
            const sexagesimal_text t = scan_sexagesimal(p);
            *static_cast<double*>(value) = t.sign * dms_to_radians(t.whole, t.minutes, t.seconds);
            return 1;
        }
        default:
            return 0;
    }
}

int16_t format_value(char* out, std::size_t size, const char* format, int16_t type, const void* value) {
    if (size == 0) return 0;
    constexpr int16_t double_types = VT_REAL | VT_DATE | VT_DATETIME | VT_INTERVAL | VT_DEGREES | VT_HMS | VT_DMS;
    const double x = (type & double_types) != 0 ? *static_cast<const double*>(value) : 0.0;
    switch (type) {
        case VT_STRING: {
            const char* text = static_cast<const char*>(value);
            if (format != nullptr) {
                std::snprintf(out, size, format, text);
            } else {
                std::snprintf(out, size, "%s", text);
            }
            return 1;
        }
        case VT_REAL:
            std::snprintf(out, size, format, x);
            return 1;
        case VT_DEGREES:
            std::snprintf(out, size, format, x * degrees_per_radian);
            return 1;
        case VT_DATE:
        case VT_DATETIME: {
            if (type == VT_DATE) {
                calendar_date date{};
                const double day = jd_to_date(tt_to_shown(x), &date);
                std::snprintf(out, size, format, date.year, date.month, day);
            } else {
                const calendar_date date = shown_date_time(tt_to_shown(x));
                std::snprintf(out, size, format, date.year, date.month, date.day, date.hour, date.minute,
                              date.centisecond / 100);
            }
            return 1;
        }
        case VT_INTERVAL: {
            int16_t hour = 0;
            int16_t minute = 0;
            int16_t centisecond = 0;
            split_day_fraction(x, &hour, &minute, &centisecond);
            std::snprintf(out, size, format, hour, minute, whole_seconds(centisecond));
            // Under one hour the hours are 0 and do not show the sign.
            if (x < 0.0) mark_negative_leading_part(out);
            return 1;
        }
        case VT_HMS:
            format_sexagesimal(out, size, format, x, radians_to_hms, hms_carry_seconds);
            return 1;
        case VT_DMS:
            format_sexagesimal(out, size, format, x, radians_to_dms, dms_carry_seconds);
            return 1;
        default:
            return 0;
    }
}

}  // namespace zor
