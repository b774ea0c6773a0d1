// The standard Sun (Newcomb's theory) and the simple Sun.
#include "astro/sun.h"

#include <cmath>

#include "astro/constants.h"
#include "astro/frames.h"
#include "shell/settings.h"

namespace zor {

std::array<double, 7> planet_mean_anomalies{};
double sun_mean_anomaly = 0.0;

namespace {

// Julian days per Julian century, and tropical centuries (of 36524.22 days)
// per day for the rotation to B1950.
constexpr double days_per_julian_century = 36525.0;
constexpr double tropical_centuries_per_day_b1950 = 2.7379092558307884e-05;

// Shift of the simple Sun's B1950 longitude to the equinox of J2000 (0.6984 deg).
constexpr double simple_sun_j2000_shift = 0.012189379495928397;

double arcseconds_to_radians(double arcseconds) {
    return arcseconds * degrees_per_arcsecond * radians_per_degree;
}

double degrees_to_radians(double degrees) {
    return degrees * radians_per_degree;
}

}  // namespace

void sum_sun_planet_terms(const sun_planet_term* terms, double* dlon, double* dlogr, double* dlat) {
    *dlon = 0.0;
    *dlogr = 0.0;
    *dlat = 0.0;
    const double g = planet_mean_anomalies[0];
    for (const sun_planet_term* t = terms; t->planet != SUN_TERM_END; ++t) {
        // A row naming no slot of planet_mean_anomalies has no argument.
        if (t->planet < 0 || t->planet >= static_cast<int16_t>(planet_mean_anomalies.size())) {
            continue;
        }
        const double a = planet_mean_anomalies[t->planet] * t->planet_multiple + t->sun_multiple * g;
        if (t->flags & SUN_TERM_LONGITUDE) {
            *dlon += static_cast<double>(t->longitude_amplitude) *
                     std::cos(degrees_to_radians(static_cast<double>(t->longitude_phase) - a));
        }
        if (t->flags & SUN_TERM_LOG_R) {
            *dlogr += static_cast<double>(t->log_r_amplitude) *
                      std::cos(degrees_to_radians(static_cast<double>(t->log_r_phase) - a));
        }
        if (t->flags & SUN_TERM_LATITUDE) {
            *dlat += static_cast<double>(t->latitude_amplitude) *
                     std::cos(degrees_to_radians(static_cast<double>(t->latitude_phase) - a));
        }
    }
}

void compute_sun_planetary_perturbations(double T, double* dlon, double* dlogr, double* dlat) {
    planet_mean_anomalies[1] = 102.2 + 149472.35 * T;
    planet_mean_anomalies[2] = 212.45 + 58517.493 * T;
    planet_mean_anomalies[4] = 319.58 + 19139.977 * T;
    planet_mean_anomalies[5] = 225.28 + 3034.583 * T +
                               (0.332 - 0.0015 * T) * std::sin(degrees_to_radians(133.91 + 38.394 * T));
    planet_mean_anomalies[6] = 175.6 + 1221.794 * T;
    sum_sun_planet_terms(sun_planet_terms.data(), dlon, dlogr, dlat);
}

void compute_sun_lunar_perturbations(double T, double T2, double T3,
                                     double* dlon, double* dlogr, double* dlat) {
    const double l_arcsec = 1065976.59 + 1717915856.79 * T + 33.09 * T2 + 0.0518 * T3;
    planet_mean_anomalies[3] = l_arcsec;
    const double l = arcseconds_to_radians(l_arcsec);
    const double F = arcseconds_to_radians(40503.2 + 1739527290.54 * T - 11.56 * T2 - 0.0012 * T3);
    const double D = arcseconds_to_radians(1262654.95 + 1602961611.18 * T - 5.17 * T2 + 0.0068 * T3);
    const double U = arcseconds_to_radians(73848.25 + 136565679.36 * T - 6.391 * T2 - 0.008 * T3);
    const double g = sun_mean_anomaly;

    *dlon = 6.454 * std::sin(D) + 0.177 * std::sin(D + l) - 0.424 * std::sin(D - l) +
            0.039 * std::sin(3.0 * D - l) - 0.064 * std::sin(D + g) + 0.172 * std::sin(D - g) +
            0.013 * (std::sin(3.0 * D) - std::sin(2.0 * U) - std::sin(D - l - g));
    *dlogr = 13360.0 * std::cos(D) + 80.0 * std::cos(3.0 * D - l) + 370.0 * std::cos(D + l) -
             1330.0 * std::cos(D - l) - 140.0 * std::cos(D + g) + 360.0 * std::cos(D - g) +
             30.0 * (std::cos(3.0 * D) + std::cos(2.0 * U) - std::cos(D - l - g));
    *dlat = 0.576 * std::sin(F) + 0.016 * std::sin(F + l) - 0.047 * std::sin(F - l) +
            0.021 * std::sin(F - 2.0 * U) +
            0.005 * (std::sin(F - l - 2.0 * U) + std::sin(F + g) + std::sin(F - g));
}

void compute_sun_of_date(double jd, vector3* sun, sun_ecliptic* ecliptic) {
    const double T = (jd - jd_1900_jan_0_5) / days_per_julian_century;
    const double T2 = T * T;
    const double T3 = T2 * T;

    // Mean longitude, arcseconds.
    const double L = 1006908.04 + 129602768.13 * T + 1.089 * T2;

    // Long-period arguments.
    const double A1 = degrees_to_radians(57.24 + 150.27 * T);
    const double A2 = degrees_to_radians(231.19 + 20.2 * T);
    const double A3 = degrees_to_radians(31.8 + 119.0 * T);
    const double A4 = degrees_to_radians(315.6 + 893.3 * T);

    // Mean anomaly with its long-period terms, arcseconds; the perturbation
    // series below read it from the working table.
    const double g_arcsec = 1290513.0 + 129596579.1 * T - 0.54 * T2 - 0.012 * T3 +
                            (1.882 - 0.016 * T) * std::sin(A1) + 6.4 * std::sin(A2) +
                            0.266 * std::sin(A3);
    planet_mean_anomalies[0] = g_arcsec / arcseconds_per_degree;
    sun_mean_anomaly = arcseconds_to_radians(g_arcsec);
    const double g = sun_mean_anomaly;

    // Long-period terms of the longitude (the A4 term enters the longitude only).
    const double P = (1.882 - 0.016 * T) * std::sin(A1) + 6.4 * std::sin(A2) + 0.202 * std::sin(A4) +
                     0.266 * std::sin(A3);

    // Equation of the centre, arcseconds.
    const double C = (6910.057 - 17.242 * T - 0.052 * T2) * std::sin(g) +
                     (72.339 - 0.361 * T) * std::sin(2.0 * g) + (1.05 - 0.008 * T) * std::sin(3.0 * g) +
                     0.017 * std::sin(4.0 * g);

    // Elliptic log10 R, units of 1e-9.
    const double E = 30570.0 - 150.0 * T + (-7274120.0 + 18150.0 * T + 60.0 * T2) * std::cos(g) +
                     (-91380.0 + 460.0 * T) * std::cos(2.0 * g) + (-1450.0 + 10.0 * T) * std::cos(3.0 * g) -
                     20.0 * std::cos(4.0 * g);

    double dlon_p = 0.0;
    double dlogr_p = 0.0;
    double dlat_p = 0.0;
    compute_sun_planetary_perturbations(T, &dlon_p, &dlogr_p, &dlat_p);

    double dlon_m = 0.0;
    double dlogr_m = 0.0;
    double dlat_m = 0.0;
    compute_sun_lunar_perturbations(T, T2, T3, &dlon_m, &dlogr_m, &dlat_m);

    const double lambda = arcseconds_to_radians(L + P + dlon_m + dlon_p + C);
    // The table's latitude terms are the Earth's: the Sun's latitude subtracts them.
    const double beta = arcseconds_to_radians(dlat_m - dlat_p);
    const double R = std::pow(10.0, (dlogr_m + dlogr_p + E) * 1e-9);

    const double eps = compute_mean_obliquity(jd);
    const double cos_beta = std::cos(beta);
    const double sin_beta = std::sin(beta);
    const double sin_lambda = std::sin(lambda);
    sun->x = R * cos_beta * std::cos(lambda);
    sun->y = R * (cos_beta * sin_lambda * std::cos(eps) - sin_beta * std::sin(eps));
    sun->z = R * (cos_beta * sin_lambda * std::sin(eps) + sin_beta * std::cos(eps));
    ecliptic->longitude = lambda;
    ecliptic->latitude = beta;
    ecliptic->distance = R;
}

void rotate_date_to_b1950(double jd, vector3 v, vector3* out) {
    const double t = (jd - jd_b1950) * tropical_centuries_per_day_b1950;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    const double t5 = t4 * t;

    const double m11 = 1.0 - 0.0002969571 * t2 - 1.311e-7 * t3 + 1.46e-8 * t4;
    const double m12 = 0.0223494065 * t + 6.7631e-6 * t2 - 2.2082e-6 * t3 - 1.7e-9 * t4 + 1e-10 * t5;
    const double m13 = 0.0097169024 * t - 2.0653e-6 * t2 - 9.613e-7 * t3 + 1e-10 * t4;
    const double m21 = -0.0223494065 * t - 6.7632e-6 * t2 + 2.2083e-6 * t3 + 1.5e-9 * t4 - 1e-10 * t5;
    const double m22 = 1.0 - 0.000249748 * t2 - 1.512e-7 * t3 + 1.22e-8 * t4;
    const double m23 = -0.0001085835 * t2 + 8.9e-9 * t3 + 5.4e-9 * t4;
    const double m31 = -0.0097169024 * t + 2.0653e-6 * t2 + 9.613e-7 * t3 + 3e-10 * t4;
    const double m32 = -0.0001085835 * t2 - 2.84e-8 * t3 + 5.3e-9 * t4;
    const double m33 = 1.0 - 4.72091e-5 * t2 + 2.01e-8 * t3 + 2.3e-9 * t4;

    out->x = m11 * v.x + m12 * v.y + m13 * v.z;
    out->y = m21 * v.x + m22 * v.y + m23 * v.z;
    out->z = m31 * v.x + m32 * v.y + m33 * v.z;
}

void compute_sun_position(double jd, vector3* sun, sun_ecliptic* ecliptic) {
    vector3 of_date{};
    compute_sun_of_date(jd, &of_date, ecliptic);
    vector3 b1950{};
    rotate_date_to_b1950(jd, of_date, &b1950);
    if (elements_are_j2000()) {
        convert_fk4_to_fk5(b1950, sun);
    } else {
        *sun = b1950;
    }
}

void compute_sun_simple(double jd, vector3* sun, sun_ecliptic* ecliptic) {
    const double d = jd - 2400000.5;
    const double M = std::fmod(degrees_to_radians(315.2526 + 0.985600267 * d), two_pi);
    double L = std::fmod(degrees_to_radians(237.0388 + 0.985609104 * d + 1.9159 * std::sin(M) +
                                            0.0201 * std::sin(2.0 * M)),
                         two_pi);
    const double R = 1.00014 - 0.01672 * std::cos(M) - 0.00014 * std::cos(2.0 * M);
    if (elements_are_j2000()) {
        L += simple_sun_j2000_shift;
    }
    const double sin_L = std::sin(L);
    sun->x = R * std::cos(L);
    sun->y = R * sin_L * cos_obliquity_b1950;
    sun->z = R * sin_L * sin_obliquity_b1950;
    ecliptic->longitude = L;
    ecliptic->latitude = 0.0;
    ecliptic->distance = R;
}

}  // namespace zor
