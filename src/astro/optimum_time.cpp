// Optimum observation time: transit, the astronomical night, and the choice
// between them.
#include "astro/optimum_time.h"

#include <cmath>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/orbit.h"
#include "astro/sun.h"
#include "astro/time_scales.h"

namespace zor {

namespace {

// What the Sun does on the day: an ordinary night with two ends, a night of
// one moment (the Sun never 18 degrees down), or no daylight at all (the Sun
// never up to 18 degrees below the horizon).
enum night_kind { NIGHT_ORDINARY, NIGHT_MOMENT, NIGHT_WHOLE_DAY };

night_kind dark_window(double jd0, double longitude, double latitude, double* evening,
                       double* morning) {
    vector3 sun{};
    sun_ecliptic ecliptic{};
    compute_sun_simple(jd0 + transit_start_offset_days, &sun, &ecliptic);
    double alpha = 0.0;
    double delta = 0.0;
    double distance = 0.0;
    rectangular_to_spherical(sun, &alpha, &delta, &distance);

    const double theta0 = compute_greenwich_sidereal_time(jd0) + longitude;
    const double cos_h0 =
        std::cos(twilight_zenith_distance) / (std::cos(latitude) * std::cos(delta)) -
        std::tan(delta) * std::tan(latitude);
    // cos H0 of 1 or more: even at the upper culmination the Sun stays 18
    // degrees or more below the horizon, the whole day is dark. -1 or less:
    // even at the lower culmination it stays above that, and the night shrinks
    // to that one moment, hour angle pi.
    if (cos_h0 >= 1.0) {
        *evening = 0.0;
        *morning = two_pi;
        return NIGHT_WHOLE_DAY;
    }
    if (cos_h0 <= -1.0) {
        const double moment = wrap_two_pi((alpha - theta0 + pi) * sidereal_to_solar);
        *evening = moment;
        *morning = moment;
        return NIGHT_MOMENT;
    }
    const double h0 = std::acos(cos_h0);
    *evening = wrap_two_pi((alpha - theta0 + h0) * sidereal_to_solar);
    *morning = wrap_two_pi((alpha - theta0 - h0) * sidereal_to_solar);
    return NIGHT_ORDINARY;
}

// Inside the night on the circle of the day: a night that runs across 0 h
// (evening angle above the morning angle) holds the angles after the evening
// and those before the morning.
bool inside_night(double evening, double morning, double angle) {
    if (evening < morning) return evening < angle && angle < morning;
    if (evening > morning) return evening < angle || angle < morning;
    return false;
}

}  // namespace

double find_transit_angle(double jd0, const orbit_element& element, double longitude) {
    gauss_vectors pq{};
    compute_gauss_vectors(element, &pq);
    const double theta0 = compute_sidereal_time_at_0h(jd0) + longitude;

    double t = jd0 + transit_start_offset_days;
    double angle = 0.0;
    double best_angle = 0.0;
    double best_move = INFINITY;
    for (int pass = 0; pass < transit_pass_limit; ++pass) {
        vector3 sun{};
        sun_ecliptic ecliptic{};
        compute_sun_simple(t, &sun, &ecliptic);
        vector3 object{};
        double alpha = 0.0;
        double dec = 0.0;
        double delta = 0.0;
        double r = 0.0;
        compute_geocentric_position(t, element, pq, sun, &object, &alpha, &dec, &delta, &r);

        // The sidereal angle is taken directly as a fraction of the day.
        angle = wrap_two_pi(alpha - theta0);
        const double t_new = jd0 + angle / two_pi;
        const double move = std::fabs(t - t_new);
        if (move < transit_tolerance_days) return angle;
        // Near 0 h an eastward-moving object can make each estimate wrap by
        // almost a day; keep the estimate that moved least from the one before.
        if (move < best_move) {
            best_move = move;
            best_angle = angle;
        }
        t = t_new;
    }
    return best_move < INFINITY ? best_angle : angle;
}

void find_dark_window(double jd0, double longitude, double latitude, double* evening,
                      double* morning) {
    dark_window(jd0, longitude, latitude, evening, morning);
}

double compute_optimum_time(double jd0, const orbit_element& element, double longitude,
                            double latitude) {
    const double transit = find_transit_angle(jd0, element, longitude);
    double evening = 0.0;
    double morning = 0.0;
    const night_kind kind = dark_window(jd0, longitude, latitude, &evening, &morning);

    double result = 0.0;
    if (kind == NIGHT_WHOLE_DAY || inside_night(evening, morning, transit)) {
        result = transit;
    } else if (kind == NIGHT_MOMENT) {
        // The night is one moment, the Sun's lower culmination, on whichever
        // side of it the transit falls: no morning offset.
        result = evening;
    } else {
        const double to_morning = std::fabs(morning - transit);
        const double to_evening = std::fabs(evening - transit);
        if (to_morning < to_evening || std::fabs(morning - transit - two_pi) < to_evening) {
            result = morning - morning_offset;
        } else {
            result = evening;
        }
    }
    return jd0 + result * (180.0 / pi) / 360.0;
}

}  // namespace zor
