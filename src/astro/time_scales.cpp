// TT-UT, TT to the shown time system, and Greenwich mean sidereal time.
#include "astro/time_scales.h"

#include <cmath>

#include "astro/constants.h"
#include "shell/settings.h"

namespace zor {

namespace {

// TT-UT in units of 0.000001 day (the seconds in the comments are the value
// times 0.0864). Rows newest first; a row's value holds after its key up to
// and including the key of the row above. The values are used as listed:
// they are not monotonic (1955/1956, 1926-1929, 1917/1918) and the keys of
// 1988-1991 fall on January 2.

constexpr std::array<tt_ut_row, 69> tt_ut_rows = {{
    // 1991-1981, rows 1-7
    {2448258.5, 673},  // 1991-01-02  58.15 s
    {2447893.5, 662},  // 1990-01-02  57.20 s
    {2447162.5, 650},  // 1988-01-02  56.16 s
    {2446247.5, 639},  // 1985-07-01  55.21 s
    {2445516.5, 627},  // 1983-07-01  54.17 s
    {2445151.5, 616},  // 1982-07-01  53.22 s
    {2444786.5, 604},  // 1981-07-01  52.19 s
    // 1980-1961, rows 8-28
    {2444239.5, 592},  // 1980-01-01  51.15 s
    {2443874.5, 580},  // 1979-01-01  50.11 s
    {2443509.5, 569},  // 1978-01-01  49.16 s
    {2443144.5, 558},  // 1977-01-01  48.21 s
    {2442778.5, 546},  // 1976-01-01  47.17 s
    {2442413.5, 534},  // 1975-01-01  46.14 s
    {2442048.5, 523},  // 1974-01-01  45.19 s
    {2441683.5, 511},  // 1973-01-01  44.15 s
    {2441499.5, 500},  // 1972-07-01  43.20 s
    {2441317.5, 488},  // 1972-01-01  42.16 s
    {2440952.5, 482},  // 1971-01-01  41.64 s
    {2440587.5, 471},  // 1970-01-01  40.69 s
    {2440222.5, 459},  // 1969-01-01  39.66 s
    {2439856.5, 448},  // 1968-01-01  38.71 s
    {2439491.5, 438},  // 1967-01-01  37.84 s
    {2439126.5, 428},  // 1966-01-01  36.98 s
    {2438761.5, 418},  // 1965-01-01  36.12 s
    {2438395.5, 410},  // 1964-01-01  35.42 s
    {2438030.5, 402},  // 1963-01-01  34.73 s
    {2437665.5, 396},  // 1962-01-01  34.21 s
    {2437300.5, 391},  // 1961-01-01  33.78 s
    // 1960-1941, rows 29-44
    {2436934.5, 387},  // 1960-01-01  33.44 s
    {2436569.5, 381},  // 1959-01-01  32.92 s
    {2436204.5, 376},  // 1958-01-01  32.49 s
    {2435839.5, 369},  // 1957-01-01  31.88 s
    {2435473.5, 365},  // 1956-01-01  31.54 s
    {2435108.5, 366},  // 1955-01-01  31.62 s
    {2434743.5, 360},  // 1954-01-01  31.10 s
    {2434378.5, 358},  // 1953-01-01  30.93 s
    {2434012.5, 351},  // 1952-01-01  30.33 s
    {2433647.5, 343},  // 1951-01-01  29.64 s
    {2433282.5, 341},  // 1950-01-01  29.46 s
    {2432551.5, 330},  // 1948-01-01  28.51 s
    {2432186.5, 320},  // 1947-01-01  27.65 s
    {2431456.5, 310},  // 1945-01-01  26.78 s
    {2430725.5, 300},  // 1943-01-01  25.92 s
    {2429995.5, 290},  // 1941-01-01  25.06 s
    // 1938-1900, rows 45-69
    {2428899.5, 280},  // 1938-01-01  24.19 s
    {2425612.5, 270},  // 1929-01-01  23.33 s
    {2425246.5, 260},  // 1928-01-01  22.46 s
    {2424516.5, 270},  // 1926-01-01  23.33 s
    {2423785.5, 260},  // 1924-01-01  22.46 s
    {2423055.5, 250},  // 1922-01-01  21.60 s
    {2422324.5, 240},  // 1920-01-01  20.74 s
    {2421959.5, 230},  // 1919-01-01  19.87 s
    {2421594.5, 210},  // 1918-01-01  18.14 s
    {2421229.5, 220},  // 1917-01-01  19.01 s
    {2420863.5, 200},  // 1916-01-01  17.28 s
    {2420133.5, 180},  // 1914-01-01  15.55 s
    {2419768.5, 170},  // 1913-01-01  14.69 s
    {2419037.5, 140},  // 1911-01-01  12.10 s
    {2418672.5, 120},  // 1910-01-01  10.37 s
    {2418307.5, 100},  // 1909-01-01   8.64 s
    {2417941.5, 80},   // 1908-01-01   6.91 s
    {2417576.5, 70},   // 1907-01-01   6.05 s
    {2417211.5, 50},   // 1906-01-01   4.32 s
    {2416846.5, 40},   // 1905-01-01   3.46 s
    {2416480.5, 20},   // 1904-01-01   1.73 s
    {2416115.5, 10},   // 1903-01-01   0.86 s
    {2415750.5, -10},  // 1902-01-01  -0.86 s
    {2415385.5, -30},  // 1901-01-01  -2.59 s
    {2415020.5, -50},  // 1900-01-01  -4.32 s
}};

constexpr double tt_ut_unit_days = 0.000001;
constexpr double jst_minus_ut_days = 0.375;  // 9 h

// time_system values.
constexpr int16_t time_system_jst = 0;
constexpr int16_t time_system_ut = 2;

constexpr double sidereal_days_per_solar_day = 1.002737909265;
constexpr double sidereal_time_at_1900_jan_0_5_days = 0.7769194;  // 18 h 38 min 45.84 s

double fraction_of(double x) {
    double whole = 0.0;
    return std::modf(x, &whole);
}

constexpr bool keys_descend() {
    for (std::size_t i = 1; i < tt_ut_rows.size(); ++i) {
        if (!(tt_ut_rows[i].jd_key < tt_ut_rows[i - 1].jd_key)) {
            return false;
        }
    }
    return true;
}
static_assert(keys_descend(), "the TT-UT lookup needs keys strictly descending");

}  // namespace

const std::array<tt_ut_row, 69> tt_ut_table = tt_ut_rows;

// TT-UT in days for jd: the value of the first row, newest first, whose key
// is strictly below jd. A date on a key gets the next older row; every date
// after 1991-01-02 gets 0.000673 day, and a date at or before 1900 January 1,
// 0 h gets 0.0.
double lookup_delta_t(double jd) {
    for (const tt_ut_row& row : tt_ut_table) {
        if (row.jd_key < jd) {
            return row.value * tt_ut_unit_days;
        }
    }
    return 0.0;
}

// jd on TT as the JD of the same instant in the shown time system (switch
// time_system): JST is UT + 9 h, UT is TT - (TT-UT) with TT-UT looked up at
// the jd being converted (for JST the shifted one) or the manual tt_ut of the
// environment block; ET, TT and any other value leave jd as it is.
double tt_to_shown_time(double jd) {
    int16_t system = switch_block.time_system;
    if (system == time_system_jst) {
        jd += jst_minus_ut_days;
    } else if (system != time_system_ut) {
        return jd;
    }
    // Only the value 1 (Manual) selects the stored tt_ut; 0 and any other
    // stored value take the table.
    bool manual = switch_block.tt_ut_manual == 1;
    double tt_ut = manual ? environment_block.tt_ut : lookup_delta_t(jd);
    return jd - tt_ut;
}

// Greenwich mean sidereal time in radians, in (-2 pi, 2 pi) with the sign of
// the day count from 1900 January 0.5: the mean rate of 1.002737909265
// sidereal days per day from 18 h 38 min 45.84 s at JD 2415020.0. jd is the
// JD on TT as the system holds it: no TT-UT is taken off.
double compute_greenwich_sidereal_time(double jd) {
    double x = (jd - jd_1900_jan_0_5) * sidereal_days_per_solar_day +
               sidereal_time_at_1900_jan_0_5_days;
    return fraction_of(x) * two_pi;
}

// Sidereal time of the 0 h polynomial in radians, in (-2 pi, 2 pi):
// 6 h 38 min 45.836 s + 8640184.542 s T + 0.0929 s T^2, T in Julian centuries
// from JD 2415020.0. There is no term for the time of day: jd is the 0 h
// wanted.
double compute_sidereal_time_at_0h(double jd) {
    double t = (jd - jd_1900_jan_0_5) * julian_centuries_per_day;
    double hours = (t * 2.5805555555555553e-05 + 2400.0512616666665) * t + 6.6460655555555554;
    return fraction_of(hours * days_per_hour) * two_pi;
}

}  // namespace zor
