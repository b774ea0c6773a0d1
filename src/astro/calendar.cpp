// Calendar dates and Julian dates, day fractions, month and weekday names.
#include "astro/calendar.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "astro/constants.h"

namespace zor {

// date_to_jd forms its sums with a 64-bit mantissa, as the x87 does: with
// plain doubles the sum of step 4 is rounded several times and J2000.0 comes
// out as 2451545.0000000005 instead of the exact 2451545.0.
static_assert(LDBL_MANT_DIG == 64, "date_to_jd needs x87 extended precision long double");

const std::array<const char*, 13> month_names = {
    nullptr, "Jan. ", "Feb. ", "Mar. ", "Apr. ", "May  ", "June ",
    "July ", "Aug. ", "Sept.", "Oct. ", "Nov. ", "Dec. ",
};

const std::array<const char*, 7> weekday_names = {
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
};

std::array<int16_t, 13> month_lengths = {-1, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

constexpr double days_per_centisecond = 1.1574074074074074e-07;  // 1/8640000
constexpr double days_per_minute = 0.0006944444444444445;       // 1/1440
// Added by time_to_day_fraction and taken off again by date_to_jd, so that a
// time entered to the centisecond never rounds down into the previous one.
constexpr double day_fraction_offset = 0.000001;
constexpr double jd_of_march_0_year_0 = 1721086.5;
constexpr double years_per_day = 0.002737909255830788;  // 1/365.2422

// Truncation toward zero into a 16-bit integer; a value outside the 16-bit
// range (or NaN) gives -32768, the integer-indefinite value of the x87,
// instead of an undefined conversion.
int16_t truncate_to_int16(double value) {
    if (!(value > -32769.0 && value < 32768.0)) {
        return INT16_MIN;
    }
    return static_cast<int16_t>(value);
}

bool is_leap_year(int year, double jd) {
    if (jd < jd_gregorian_reform) {
        int y = year < 0 ? year - 1 : year;
        return y % 4 == 0;
    }
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

}  // namespace

// hour/24 + centisecond/8640000 + minute/1440 + 0.000001 day. The extra
// microday is always added: date_to_jd takes it off again, the parser of time
// intervals keeps it.
double time_to_day_fraction(int16_t hour, int16_t minute, int16_t centisecond) {
    return hour * days_per_hour + centisecond * days_per_centisecond + minute * days_per_minute +
           day_fraction_offset;
}

// Splits x (days) into its whole days, returned truncated toward zero, and
// the hour, minute and nearest centisecond of its fraction; all parts take
// the sign of x. There is no carry: seconds of 59.995 or more give 6000.
int16_t split_day_fraction(double x, int16_t* hour, int16_t* minute, int16_t* centisecond) {
    double whole = 0.0;
    double fraction = std::modf(x, &whole);
    double part = 0.0;
    fraction = std::modf(fraction * 24.0, &part);
    *hour = truncate_to_int16(part);
    fraction = std::modf(fraction * 60.0, &part);
    *minute = truncate_to_int16(part);
    double seconds = fraction * 60.0;
    *centisecond = truncate_to_int16(seconds * 100.0 + 0.5);
    return truncate_to_int16(whole);
}

// Calendar date and time to JD: Julian calendar before 1582 October 15 (JD
// 2299160.5), Gregorian from then on; year 0 is 1 BC. The Gregorian test is
// made on the Julian-calendar value, so the dates October 5 to 14 of 1582,
// which neither calendar has, are read as Gregorian dates. For years before
// 0 the count makes -3, -7, -11 ... leap years (jd_to_date uses the same
// rule). The sums are formed in extended precision (64-bit mantissa), as the
// x87 forms them: the sum of the parts is stored once as a double, the
// calendar correction is applied to it in extended precision again, so every
// date at 0 h or 12 h gives the exact half-integer or whole JD.
double date_to_jd(int16_t year, int16_t month, int16_t day,
                  int16_t hour, int16_t minute, int16_t centisecond) {
    int y = year;
    int m = month;
    if (m <= 2) {
        m += 12;
        y -= 1;
    }
    auto a = static_cast<int32_t>(y * 365.25);
    double b = std::floor((m - 2) * 30.59);
    long double jd = static_cast<long double>(a) + b;
    jd += time_to_day_fraction(hour, minute, centisecond);
    jd += day;
    jd += jd_of_march_0_year_0;

    // The sum is stored once as a double; the calendar correction and the
    // removal of the extra microday work in extended precision on that double.
    double julian_value = static_cast<double>(jd);
    long double correction = 0.0L;
    if (julian_value >= jd_gregorian_reform) {
        correction = y / 400 - y / 100 + 2;
    } else if (y < 0) {
        correction = -1.0L;
    }
    long double stored = julian_value;
    double result = static_cast<double>(stored + correction - day_fraction_offset);

    // Where the stored sum lies in a higher binade than the result (a JD
    // just below a power of two), the rounding of the sum to a double is
    // coarser than the result's last bit and would show in it: 1029
    // September 9, 12 h, is JD 2^21 and would come out 2.3e-10 day short.
    // There the sum is taken unrounded, so such a date stays exact too.
    if (std::ilogb(julian_value) > std::ilogb(result)) {
        result = static_cast<double>(jd + correction - day_fraction_offset);
    }
    return result;
}

// JD to calendar date (same calendars as date_to_jd). Fills out and returns
// the day of the month with its fraction (15.75 is the 15th at 18 h).
// month_lengths holds February at 29 only while a leap year is walked.
double jd_to_date(double jd, calendar_date* out) {
    // The estimate can be one year too high in the last weeks of a year and
    // one too low in the first days of years before about -4631; the walk
    // below corrects both. A JD beyond the 16-bit years (or NaN) gives
    // meaningless fields but no undefined conversion.
    int year = truncate_to_int16(std::floor(jd * years_per_day - 4712.0));
    double d = jd - date_to_jd(static_cast<int16_t>(year), 1, 0, 0, 0, 0);
    if (year == 1582 && jd >= jd_gregorian_reform) {
        d += 10.0;  // the ten days dropped at the reform
    }
    month_lengths[2] = is_leap_year(year, jd) ? 29 : 28;

    int month = 0;
    for (int i = 1; i <= 12; ++i) {
        if (std::trunc(d) - month_lengths[i] <= 0) {  // whole days, as an integer would hold them
            month = i;
            break;
        }
        d -= month_lengths[i];
    }
    if (month == 0) {  // past December: January of the next year
        year += 1;
        month = 1;
    }
    if (d < 1.0) {  // the estimate was a year too high
        year -= 1;
        month = 12;
        d += 31.0;
        if (d < 1.0) {
            month = 11;
            d += 30.0;
        }
    }

    out->year = static_cast<int16_t>(year);
    out->month = static_cast<int16_t>(month);
    out->day = split_day_fraction(d, &out->hour, &out->minute, &out->centisecond);
    month_lengths[2] = 28;
    return d;
}

// 1-12 for a text equal byte for byte to one of the five-character month
// names ("Sept." but not "Sept", "May  " but not "May"), else 0.
int get_month_number(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    for (int i = 1; i <= 12; ++i) {
        if (std::strcmp(text, month_names[i]) == 0) {
            return i;
        }
    }
    return 0;
}

// Entry n of month_names: null for 0 and for a number outside 0-12.
const char* get_month_name(int n) {
    if (n < 0 || n > 12) {
        return nullptr;
    }
    return month_names[n];
}

// Weekday of the date; it changes at the JD's half-integer, that is at 0 h of
// whatever time scale the JD is on. A negative remainder (JD below -1.5) is
// brought into the week by adding 7, so every date gets its weekday.
const char* get_weekday_name(double jd) {
    double r = std::fmod(jd + 1.5, 7.0);
    if (r < 0.0) {
        r += 7.0;
    }
    int index = 0;
    if (r >= 7.0) {
        index = 6;  // a remainder a hair below 0 rounded up to 7 by the addition
    } else if (r >= 0.0) {
        index = static_cast<int>(r);
    }
    return weekday_names[index];
}

}  // namespace zor
