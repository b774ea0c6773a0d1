// The Moon from the low-precision lunar series of the Japan Hydrographic
// Department (time argument in Julian years from 1975 January 0.0 TT): the
// mean longitude with 63 periodic terms, the latitude with 47, the horizontal
// parallax with 8, and two small corrections to the arguments of the largest
// longitude and latitude terms. The periodic terms are held in degrees and
// evaluated in double precision.
#include "astro/moon.h"

#include <algorithm>
#include <cmath>

#include "astro/constants.h"
#include "astro/frames.h"

namespace zor {

// True when no row of a table is the zero row that std::array puts where a
// row is left out: every term has an amplitude.
template <typename Term, std::size_t N>
constexpr bool every_row_filled(const std::array<Term, N>& terms) {
    return std::ranges::none_of(terms, [](const Term& t) { return t.amplitude == 0.0f; });
}

// Columns: amplitude A (degrees), phase C (degrees), rate B (degrees per
// Julian year); the term is A sin(B t + C).

// Longitude, after the main term 6.2887 sin(338.915 + 4771.9886 t + S1).
// Rows 23, 26 and 37 (from 1) carry the long-period arguments of the
// corrections (the Moon's node and the Sun's perigee).
constexpr std::array<moon_term, moon_longitude_term_count> moon_longitude_terms = {{
    // rows 1-10
    {1.2740f, 107.248f, -4133.3536},
    {0.6583f, 51.668f, 8905.3422},
    {0.2136f, 317.831f, 9543.9773},
    {0.1856f, 176.531f, 359.9905},
    {0.1143f, 292.463f, 9664.0404},
    {0.0588f, 86.16f, 638.635},
    {0.0572f, 103.78f, -3773.363},
    {0.0533f, 30.58f, 13677.331},
    {0.0459f, 124.86f, -8545.352},
    {0.0410f, 342.38f, 4411.998},
    // rows 11-20
    {0.0348f, 25.83f, 4452.671},
    {0.0305f, 155.45f, 5131.979},
    {0.0153f, 240.79f, 758.698},
    {0.0125f, 271.38f, 14436.029},
    {0.0110f, 226.45f, -4892.052},
    {0.0107f, 55.58f, -13038.696},
    {0.0100f, 296.75f, 14315.966},
    {0.0085f, 34.5f, -8266.71},
    {0.0079f, 290.7f, -4493.34},
    {0.0068f, 228.2f, 9265.33},
    // rows 21-30
    {0.0052f, 133.1f, 319.32},
    {0.0050f, 202.4f, 4812.66},
    {0.0048f, 68.6f, -19.34},
    {0.0040f, 34.1f, 13317.34},
    {0.0040f, 9.5f, 18449.32},
    {0.0040f, 93.8f, -1.33},
    {0.0039f, 103.3f, 17810.68},
    {0.0037f, 65.1f, 5410.62},
    {0.0027f, 321.3f, 9183.99},
    {0.0026f, 174.8f, -13797.39},
    // rows 31-40
    {0.0024f, 82.7f, 998.63},
    {0.0024f, 4.7f, 9224.66},
    {0.0022f, 121.4f, -8185.36},
    {0.0021f, 134.4f, 9903.97},
    {0.0021f, 173.1f, 719.98},
    {0.0021f, 100.3f, -3413.37},
    {0.0020f, 248.6f, -19.34},
    {0.0018f, 98.1f, 4013.29},
    {0.0016f, 344.1f, 18569.38},
    {0.0012f, 52.1f, -12678.71},
    // rows 41-50
    {0.0011f, 250.3f, 19208.02},
    {0.0009f, 81.0f, -8586.0},
    {0.0008f, 207.0f, 14037.3},
    {0.0008f, 31.0f, -7906.7},
    {0.0007f, 346.0f, 4052.0},
    {0.0007f, 294.0f, -4853.3},
    {0.0007f, 90.0f, 278.6},
    {0.0006f, 237.0f, 1118.7},
    {0.0005f, 82.0f, 22582.7},
    {0.0005f, 276.0f, 19088.0},
    // rows 51-62
    {0.0005f, 73.0f, -17450.7},
    {0.0005f, 112.0f, 5091.3},
    {0.0004f, 116.0f, -398.7},
    {0.0004f, 25.0f, -120.1},
    {0.0004f, 181.0f, 9584.7},
    {0.0004f, 18.0f, 720.0},
    {0.0003f, 60.0f, -3814.0},
    {0.0003f, 13.0f, -3494.7},
    {0.0003f, 13.0f, 18089.3},
    {0.0003f, 152.0f, 5492.0},
    {0.0003f, 317.0f, -40.7},
    {0.0003f, 348.0f, 23221.3},
}};
static_assert(moon_longitude_terms.size() == 62 && every_row_filled(moon_longitude_terms));

// Latitude, after the main term 5.1282 sin(236.231 + 4832.0202 t + S2).
constexpr std::array<moon_term, moon_latitude_term_count> moon_latitude_terms = {{
    // rows 1-10
    {0.2806f, 215.147f, 9604.0088},
    {0.2777f, 77.316f, 60.0316},
    {0.1732f, 4.563f, -4073.3220},
    {0.0554f, 308.98f, 8965.374},
    {0.0463f, 343.48f, 698.667},
    {0.0326f, 287.90f, 13737.362},
    {0.0172f, 194.06f, 14375.997},
    {0.0093f, 25.6f, -8845.31},
    {0.0088f, 98.4f, -4711.96},
    {0.0082f, 1.1f, -3713.33},
    // rows 11-20
    {0.0043f, 322.4f, 5470.66},
    {0.0042f, 266.8f, 18509.35},
    {0.0034f, 188.0f, -4433.31},
    {0.0025f, 312.5f, 8605.38},
    {0.0022f, 291.4f, 13377.37},
    {0.0021f, 340.0f, 1058.66},
    {0.0019f, 218.6f, 9244.02},
    {0.0018f, 291.8f, -8206.68},
    {0.0018f, 52.8f, 5192.01},
    {0.0017f, 168.7f, 14496.06},
    // rows 21-30
    {0.0016f, 73.8f, 420.02},
    {0.0015f, 262.1f, 9284.69},
    {0.0015f, 31.7f, 9964.00},
    {0.0014f, 260.8f, -299.96},
    {0.0013f, 239.7f, 4472.03},
    {0.0013f, 30.4f, 379.35},
    {0.0012f, 304.9f, 4812.68},
    {0.0012f, 12.4f, -4851.36},
    {0.0011f, 173.0f, 19147.99},
    {0.0010f, 312.9f, -12978.66},
    // rows 31-40
    {0.0008f, 1.0f, 17870.7},
    {0.0008f, 190.0f, 9724.1},
    {0.0007f, 22.0f, 13098.7},
    {0.0006f, 117.0f, 5590.7},
    {0.0006f, 47.0f, -13617.3},
    {0.0005f, 22.0f, -8485.3},
    {0.0005f, 150.0f, 4193.4},
    {0.0004f, 119.0f, -9483.9},
    {0.0004f, 246.0f, 23281.3},
    {0.0004f, 301.0f, 10242.6},
    // rows 41-46
    {0.0004f, 126.0f, 9325.4},
    {0.0004f, 104.0f, 14097.4},
    {0.0003f, 340.0f, 22642.7},
    {0.0003f, 270.0f, 18149.4},
    {0.0003f, 358.0f, -3353.3},
    {0.0003f, 148.0f, 19268.0},
}};
static_assert(moon_latitude_terms.size() == 46 && every_row_filled(moon_latitude_terms));

// Horizontal parallax, cosine terms after the constant 0.9507 degree.
constexpr std::array<moon_term, moon_parallax_term_count> moon_parallax_terms = {{
    {0.0518f, 338.92f, 4771.989},
    {0.0095f, 287.2f, -4133.35},
    {0.0078f, 51.7f, 8905.34},
    {0.0028f, 317.8f, 9543.98},
    {0.0009f, 31.0f, 13677.3},
    {0.0005f, 305.0f, -8545.4},
    {0.0004f, 284.0f, -3773.4},
    {0.0003f, 342.0f, 4412.0},
}};
static_assert(moon_parallax_terms.size() == 8 && every_row_filled(moon_parallax_terms));

// Added to the argument of the 6.2887-degree longitude term.
constexpr std::array<moon_short_term, moon_anomaly_correction_count> moon_anomaly_corrections = {{
    {0.004f, 93.8f, -1.33f},
    {0.002f, 248.6f, -19.34f},
    {0.0006f, 66.0f, 0.2f},
    {0.0006f, 249.0f, -19.3f},
}};
static_assert(moon_anomaly_corrections.size() == 4 && every_row_filled(moon_anomaly_corrections));

// Added to the argument of the 5.1282-degree latitude term.
constexpr std::array<moon_short_term, moon_latitude_correction_count> moon_latitude_corrections = {{
    {0.0267f, 68.64f, -19.341f},
    {0.0043f, 342.0f, -19.36f},
    {0.004f, 93.8f, -1.33f},
    {0.002f, 248.6f, -19.34f},
    {0.0005f, 358.0f, -19.4f},
}};
static_assert(moon_latitude_corrections.size() == 5 && every_row_filled(moon_latitude_corrections));

namespace {

// Epoch of the time argument: 1975 January 0.0 (JD 2442412.5).
constexpr double moon_epoch_jd = 2442412.5;
constexpr double days_per_julian_year = 365.25;
// 0.9507 degree, the constant of the horizontal parallax.
constexpr double moon_mean_parallax_radians = 0.016592845198710092;

// A sin(B t + C) in degrees, the angle taken in degrees.
template <typename Term>
double sine_term(const Term& term, double t) {
    double argument = static_cast<double>(term.rate) * t + static_cast<double>(term.phase);
    return static_cast<double>(term.amplitude) * std::sin(argument * radians_per_degree);
}

template <typename Table>
double sum_sine_terms(const Table& table, double t) {
    double sum = 0.0;
    for (const auto& term : table) sum += sine_term(term, t);
    return sum;
}

}  // namespace

void compute_moon_ecliptic(double jd, vector3* direction, double* parallax) {
    double t = (jd - moon_epoch_jd) / days_per_julian_year;
    // About 45 seconds of ephemeris-time correction of the argument.
    t = t + (1.43 + 0.0317 * t) * 1e-6;

    double s1 = sum_sine_terms(moon_anomaly_corrections, t);
    double s2 = sum_sine_terms(moon_latitude_corrections, t);

    double longitude = 124.8754 + 4812.67881 * t;
    longitude += 6.2887 * std::sin((338.915 + 4771.9886 * t + s1) * radians_per_degree);
    for (const moon_term& term : moon_longitude_terms) longitude += sine_term(term, t);

    double latitude = 5.1282 * std::sin((236.231 + 4832.0202 * t + s2) * radians_per_degree);
    for (const moon_term& term : moon_latitude_terms) latitude += sine_term(term, t);

    double pi_h = moon_mean_parallax_radians;
    for (const moon_term& term : moon_parallax_terms) {
        double argument = term.rate * t + static_cast<double>(term.phase);
        pi_h += static_cast<double>(term.amplitude) * std::cos(argument * radians_per_degree) *
                radians_per_degree;
    }

    double lambda = longitude * radians_per_degree;
    double beta = latitude * radians_per_degree;
    direction->x = std::cos(beta) * std::cos(lambda);
    direction->y = std::cos(beta) * std::sin(lambda);
    direction->z = std::sin(beta);
    *parallax = pi_h;
}

void compute_moon_radec(double jd, double equinox_jd, double* ra, double* dec, double* parallax) {
    vector3 ecliptic{};
    compute_moon_ecliptic(jd, &ecliptic, parallax);
    vector3 equatorial{};
    ecliptic_to_equatorial(jd, ecliptic, &equatorial);
    vector3 v{};
    precess_vector(jd, equinox_jd, equatorial, &v);
    *ra = wrap_two_pi(std::atan2(v.y, v.x));
    *dec = std::atan2(v.z, std::hypot(v.x, v.y));
}

}  // namespace zor
