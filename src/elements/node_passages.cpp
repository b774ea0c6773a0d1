#include "elements/node_passages.h"

#include <cmath>
#include <limits>

#include "astro/constants.h"

namespace zor {

namespace {

// The solar longitude formula: mean longitude at MJD 0 (degrees) and the
// days per degree of its sidereal rate; the mean anomaly at MJD 0 and its
// rate; the two terms of the equation of the centre.
constexpr double mjd_zero_jd = 2400000.5;
constexpr double longitude_at_mjd_zero_degrees = 237.039;
constexpr double days_per_degree_of_longitude = 1.0146010218452732;
constexpr double anomaly_at_mjd_zero_degrees = 315.253;
constexpr double anomaly_rate_degrees_per_day = 0.98560027;
constexpr double centre_term_1_degrees = 1.916;
constexpr double centre_term_2_degrees = 0.02;

// Half the window and the window in days: the mean date is held to the year
// around the reference.
constexpr double window_half_days = 182.62844915;
constexpr double window_days = 365.2568983;
// The count of revolutions to start from, for references on or after
// JD 2000000.0 (about 763 AD); earlier ones start at 0.
constexpr double revolution_start_jd = 2000000.0;
constexpr int modern_revolution_start = 100;

constexpr double convergence_days = 0.001;
// The iteration contracts by about 0.034 a pass; this bound is never met by
// finite input.
constexpr int iteration_limit = 100;

double mean_date(int k, double longitude_degrees) {
    return mjd_zero_jd +
           (360.0 * k + longitude_degrees - longitude_at_mjd_zero_degrees) *
               days_per_degree_of_longitude;
}

node_passage passage(double perihelion_time, double sun_longitude, double numerator,
                     double denominator) {
    node_passage p{};
    p.date = find_date_of_solar_longitude(perihelion_time, sun_longitude);
    p.has_distance = denominator != 0.0;
    p.distance = p.has_distance ? numerator / denominator : 0.0;
    return p;
}

}  // namespace

void compute_perihelion_longitude_latitude(orbit_element element, double* longitude,
                                           double* latitude) {
    const double w = element.arg_perihelion;
    const double node = element.node;
    const double i = element.inclination;
    const double x = std::cos(node) * std::cos(w) - std::sin(node) * std::sin(w) * std::cos(i);
    const double y = std::sin(node) * std::cos(w) + std::cos(node) * std::sin(w) * std::cos(i);
    const double z = std::sin(w) * std::sin(i);
    *longitude = std::atan2(y, x);
    *latitude = std::atan2(z, std::hypot(y, x));
}

double find_date_of_solar_longitude(double reference, double longitude) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(reference) || !std::isfinite(longitude)) return none;
    const double longitude_degrees = longitude * degrees_per_radian;

    const int start = reference >= revolution_start_jd ? modern_revolution_start : 0;
    const double w0 = reference - window_half_days;
    const double w1 = w0 + window_days;
    int k = start;
    double t = mean_date(k, longitude_degrees);
    while (t < w0 || t > w1) {
        k += t < w0 ? 1 : -1;
        if (k - start > solar_revolution_limit || start - k > solar_revolution_limit) return none;
        t = mean_date(k, longitude_degrees);
    }

    for (int pass = 0; pass < iteration_limit; ++pass) {
        const double m = (anomaly_rate_degrees_per_day * (t - mjd_zero_jd) +
                          anomaly_at_mjd_zero_degrees) *
                         radians_per_degree;
        const double next =
            mjd_zero_jd + (360.0 * k + longitude_degrees - longitude_at_mjd_zero_degrees -
                           centre_term_1_degrees * std::sin(m) -
                           centre_term_2_degrees * std::sin(2.0 * m)) *
                              days_per_degree_of_longitude;
        const bool converged = std::fabs(next - t) <= convergence_days;
        t = next;
        if (converged) break;
    }
    return t;
}

node_passages compute_node_passages(const orbit_element& element, double perihelion_time,
                                    bool parabolic_rule) {
    const double e = element.eccentricity;
    const double w = element.arg_perihelion;
    const double ascending_sun = element.node + pi;
    const double descending_sun = element.node;
    node_passages out{};
    if (parabolic_rule && e == 1.0) {
        const double q = element.perihelion_distance;
        const double c = std::cos(w / 2.0);
        const double s = std::sin(w / 2.0);
        out.ascending = passage(perihelion_time, ascending_sun, q, c * c);
        out.descending = passage(perihelion_time, descending_sun, q, s * s);
        return out;
    }
    const double p = element.semi_major_axis * (1.0 - e * e);
    out.ascending = passage(perihelion_time, ascending_sun, p, 1.0 + e * std::cos(w));
    out.descending = passage(perihelion_time, descending_sun, p, 1.0 - e * std::cos(w));
    return out;
}

}  // namespace zor
