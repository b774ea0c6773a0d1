// Orbit position: P and Q, the Kepler solvers against an independent
// two-body solution (tools/fixtures/orbit.py), the worked cases of the
// near-parabolic method, the light-time loop, J2000 positions of real objects
// with ERFA's Earth, and the pass limits on input no valid orbit gives.
#include "astro/orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/sun.h"
#include "shell/settings.h"
#include "astro/astro_test_support.h"

namespace zor {
namespace {

using namespace zor::test;

orbit_element make_orbit(double e, double q, double a, double n) {
    orbit_element el = make_empty_element();
    el.perihelion_time = 2451000.5;
    el.eccentricity = e;
    el.perihelion_distance = q;
    el.semi_major_axis = a;
    el.mean_motion = n;
    return el;
}

// An orbit of e and q whose a, P and n come from the element relations, as
// the element store feeds them to the solvers.
orbit_element comet_orbit(double e, double q) {
    orbit_element el = make_empty_element();
    el.perihelion_time = 2451000.5;
    el.eccentricity = e;
    el.perihelion_distance = q;
    derive_comet_elements(el);
    return el;
}

// The solver compute_geocentric_position takes for this eccentricity.
double solve_for(const orbit_element& el, double dt, double* xi, double* eta, double* r) {
    if (el.eccentricity > near_parabolic_eccentricity)
        return solve_near_parabolic(el, dt, xi, eta, r);
    return solve_kepler_elliptic(el, dt, xi, eta, r);
}

// Accuracy stated for the solvers: the near-parabolic series of an ellipse
// agree with the exact solution to about 1e-7 of r toward the switch-over;
// every other case to about 1e-10 AU (relative to r far out).
double tolerance_for(double e, double r) {
    if (e > near_parabolic_eccentricity && e < 1.0) return 2e-7 * r;
    return 2e-10 * std::fmax(1.0, r);
}

TEST(GaussVectors, MatchRotationMatricesInBothEquinoxes) {
    const std::vector<fixture_row> rows = read_fixture_rows("orbit_gauss_vectors.csv");
    ASSERT_EQ(rows.size(), 8u);
    for (const fixture_row& row : rows) {
        const std::vector<double>& v = row.values;
        SwitchValue equinox(&switch_block.element_equinox, static_cast<int16_t>(v[0]));
        orbit_element el = make_orbit(0.5, 1.0, 2.0, 0.006);
        el.arg_perihelion = v[1];
        el.node = v[2];
        el.inclination = v[3];
        gauss_vectors pq{};
        compute_gauss_vectors(el, &pq);
        const double got[6] = {pq.px, pq.py, pq.pz, pq.qx, pq.qy, pq.qz};
        for (int k = 0; k < 6; ++k) {
            // The fixed obliquity pair is rounded to 8 digits.
            EXPECT_NEAR(got[k], v[4 + k], 1e-7) << "equinox " << v[0] << " angles " << v[1] << " "
                                                << v[2] << " " << v[3] << " component " << k;
        }
    }
}

TEST(GaussVectors, UseTheFixedObliquityPair) {
    // With every angle 0, P is the x axis and Q the ecliptic's y axis on the
    // equator: (0, cos eps, sin eps) with the stored pair.
    const struct {
        int16_t equinox;
        double sin_eps;
        double cos_eps;
    } cases[] = {{0, 0.39788118, 0.91743695}, {1, 0.39777715, 0.91748206}};
    for (const auto& c : cases) {
        SwitchValue equinox(&switch_block.element_equinox, c.equinox);
        gauss_vectors pq{};
        compute_gauss_vectors(make_orbit(0.5, 1.0, 2.0, 0.006), &pq);
        EXPECT_EQ(pq.px, 1.0);
        EXPECT_EQ(pq.qy, c.cos_eps) << "equinox " << c.equinox;
        EXPECT_EQ(pq.qz, c.sin_eps) << "equinox " << c.equinox;
    }
}

TEST(KeplerSolvers, MatchTheTwoBodySolution) {
    const std::vector<fixture_row> rows = read_fixture_rows("orbit_solver_cases.csv");
    ASSERT_EQ(rows.size(), 54u);
    for (const fixture_row& row : rows) {
        const std::vector<double>& v = row.values;
        const orbit_element el = make_orbit(v[0], v[1], v[2], v[3]);
        const double dt = v[4];
        double xi = 0.0;
        double eta = 0.0;
        double r = 0.0;
        solve_for(el, dt, &xi, &eta, &r);
        const double tol = tolerance_for(v[0], v[7]);
        const auto where = [&] {
            char text[160];
            std::snprintf(text, sizeof text, "e %.17g q %.17g dt %.17g", v[0], v[1], dt);
            return std::string(text);
        };
        EXPECT_NEAR(xi, v[5], tol) << where() << " xi want " << v[5] << " got " << xi;
        EXPECT_NEAR(eta, v[6], tol) << where() << " eta";
        EXPECT_NEAR(r, v[7], tol) << where() << " r";
        EXPECT_TRUE(std::isfinite(xi) && std::isfinite(eta) && std::isfinite(r)) << where();
    }
}

TEST(KeplerSolvers, SimpleCalculationStaysWithinItsLooserTolerance) {
    SwitchValue simple(&switch_block.simple_calculation, 1);
    const std::vector<fixture_row> rows = read_fixture_rows("orbit_solver_cases.csv");
    for (const fixture_row& row : rows) {
        const std::vector<double>& v = row.values;
        const orbit_element el = make_orbit(v[0], v[1], v[2], v[3]);
        double xi = 0.0;
        double eta = 0.0;
        double r = 0.0;
        solve_for(el, v[4], &xi, &eta, &r);
        EXPECT_NEAR(r, v[7], 1e-5 * std::fmax(1.0, v[7])) << "e " << v[0] << " dt " << v[4];
    }
}

TEST(KeplerSolvers, AtPerihelionGiveQ) {
    const struct {
        double e;
        double q;
    } cases[] = {{0.0, 1.0}, {0.3, 1.4}, {0.95, 0.8}, {0.9500001, 0.8},
                 {1.0, 1.0}, {1.2, 0.7}, {3.36, 2.0}};
    for (const auto& c : cases) {
        const orbit_element el = comet_orbit(c.e, c.q);
        double xi = 1.0;
        double eta = 1.0;
        double r = 0.0;
        const double got = solve_for(el, 0.0, &xi, &eta, &r);
        EXPECT_EQ(got, 0.0) << "e " << c.e;
        EXPECT_NEAR(xi, c.q, 1e-15) << "e " << c.e;
        EXPECT_EQ(eta, 0.0) << "e " << c.e;
        EXPECT_NEAR(r, c.q, 1e-15) << "e " << c.e;
    }
}

TEST(NearParabolic, WorkedCases) {
    const struct {
        double e;
        double q;
        double dt;
        double xi;
        double eta;
        double r;
    } cases[] = {
        {0.99, 0.5, 100.0, -0.9919840871, 1.7101902247, 1.9770642462},
        {1.01, 1.0, 1000.0, -8.1307102553, 6.1952554107, 10.2220173578},
        {1.01, 1.0, -1000.0, -8.1307102553, -6.1952554107, 10.2220173578},
    };
    for (const auto& c : cases) {
        const orbit_element el = comet_orbit(c.e, c.q);
        double xi = 0.0;
        double eta = 0.0;
        double r = 0.0;
        const double tau = solve_near_parabolic(el, c.dt, &xi, &eta, &r);
        // The worked values carry 10 decimals; the eta of the hyperbola lies
        // 4e-10 from the exact two-body value, 6.19525541104.
        const double tol = 1e-10 * std::fmax(1.0, c.r);
        EXPECT_NE(tau, 0.0) << "e " << c.e << " dt " << c.dt;
        EXPECT_NEAR(xi, c.xi, tol) << "e " << c.e << " dt " << c.dt;
        EXPECT_NEAR(eta, c.eta, tol) << "e " << c.e << " dt " << c.dt;
        EXPECT_NEAR(r, c.r, tol) << "e " << c.e << " dt " << c.dt;
        if (c.e < 1.0) {
            double exi = 0.0;
            double eeta = 0.0;
            double er = 0.0;
            solve_kepler_elliptic(el, c.dt, &exi, &eeta, &er);
            // n comes from the element relation, whose k of 0.985607669
            // degrees a day lies 8e-9 below the Gaussian constant of the
            // near-parabolic series: 6e-10 AU after 100 days.
            EXPECT_NEAR(xi, exi, 1e-9);
            EXPECT_NEAR(eta, eeta, 1e-9);
            EXPECT_NEAR(r, er, 1e-9);
        }
    }
}

TEST(NearParabolic, HandsFarEllipsesToTheEllipticSolver) {
    const orbit_element el = comet_orbit(0.951, 1.0);
    double xi = 0.0;
    double eta = 0.0;
    double r = 0.0;
    EXPECT_EQ(solve_near_parabolic(el, 1000.0, &xi, &eta, &r), 0.0);
    double exi = 0.0;
    double eeta = 0.0;
    double er = 0.0;
    solve_kepler_elliptic(el, 1000.0, &exi, &eeta, &er);
    EXPECT_EQ(xi, exi);
    EXPECT_EQ(eta, eeta);
    EXPECT_EQ(r, er);
}

TEST(NearParabolic, ParabolaIsBarkersSolution) {
    const orbit_element el = make_orbit(1.0, 0.7, 0.0, 0.0);
    for (double dt : {-500.0, 3.0, 80.0, 2500.0}) {
        double xi = 0.0;
        double eta = 0.0;
        double r = 0.0;
        const double tau = solve_near_parabolic(el, dt, &xi, &eta, &r);
        const double w = 0.01720209895 * dt / (std::sqrt(2.0) * std::sqrt(0.7) * 0.7);
        // tau solves Barker's equation and the coordinates are those of the parabola.
        EXPECT_NEAR(tau + tau * tau * tau / 3.0, w, 1e-9 * std::fmax(1.0, std::fabs(w)))
            << "dt " << dt;
        EXPECT_NEAR(r, 0.7 * (1.0 + tau * tau), 1e-12 * r) << "dt " << dt;
        EXPECT_NEAR(eta, 1.4 * tau, 1e-12 * r) << "dt " << dt;
    }
}

// A perihelion distance far below the smallest in any catalogue still gives
// the parabola's r (Barker's root converges for any w).
TEST(NearParabolic, TinyPerihelionDistance) {
    for (double q : {1e-12, 1e-16, 1e-20}) {
        const orbit_element el = make_orbit(1.0, q, 0.0, 0.0);
        double xi = 0.0;
        double eta = 0.0;
        double r = 0.0;
        const double tau = solve_near_parabolic(el, 10.0, &xi, &eta, &r);
        const double w = 0.01720209895 * 10.0 / (std::sqrt(2.0) * std::sqrt(q) * q);
        EXPECT_NEAR(tau + tau * tau * tau / 3.0, w, 1e-9 * w) << "q " << q;
        EXPECT_NEAR(r, q * (1.0 + tau * tau), 1e-12 * r) << "q " << q;
        // 10 days after perihelion, far out: r = (3 w)^(2/3) q.
        EXPECT_NEAR(r, std::cbrt(9.0 * w * w) * q, 1e-6 * r) << "q " << q;
    }
}

TEST(NearParabolic, FarHyperbolaIsNeitherWrongNorNaN) {
    // The series diverge here (A far below -3); the hyperbolic equation holds.
    const double e = 3.36;
    const double q = 2.0;
    const orbit_element el = make_orbit(e, q, q / (1.0 - e), 0.0);
    for (double dt : {1000.0, -1000.0, 30000.0}) {
        double xi = 0.0;
        double eta = 0.0;
        double r = 0.0;
        const double tau = solve_near_parabolic(el, dt, &xi, &eta, &r);
        ASSERT_TRUE(std::isfinite(tau) && std::isfinite(r)) << "dt " << dt;
        // r from tau by the conic equation, and the energy integral.
        EXPECT_NEAR(r, q * (1.0 + e) / (1.0 + e * (1.0 - tau * tau) / (1.0 + tau * tau)), 1e-9 * r);
        EXPECT_NEAR(std::hypot(xi, eta), r, 1e-12 * r);
        // The asymptote bounds the true anomaly: |tau| < sqrt((e + 1) / (e - 1)).
        EXPECT_LT(std::fabs(tau), std::sqrt((e + 1.0) / (e - 1.0)));
        EXPECT_EQ(std::signbit(eta), dt < 0.0);
    }
}

TEST(Barker, RootsOfTheCubic) {
    // Up to the w of a perihelion distance of 1e-18 AU a day from it.
    for (double w : {1e-3, 0.5, 1.0, 1.7320508, 1.7320509, -3.0, 100.0, 1e6, -1e12, 1e26, -1e30}) {
        const double s = solve_barker(w);
        EXPECT_NEAR(s + s * s * s / 3.0, w, 1e-9 * std::fmax(1.0, std::fabs(w))) << "w " << w;
    }
    // Within the tolerance of 0 no step is taken.
    EXPECT_EQ(solve_barker(5e-10), 5e-10);
    EXPECT_EQ(solve_barker(0.0), 0.0);
}

TEST(GeocentricPosition, WithoutSunGivesTheHeliocentricPointAtTheLightTime) {
    // At jd = T + dt + lt r the light left the object dt days from perihelion.
    SwitchValue equinox(&switch_block.element_equinox, 1);
    const std::vector<fixture_row> rows = read_fixture_rows("orbit_solver_cases.csv");
    for (const fixture_row& row : rows) {
        const std::vector<double>& v = row.values;
        orbit_element el = make_orbit(v[0], v[1], v[2], v[3]);
        el.arg_perihelion = 40.0 * radians_per_degree;
        el.node = 110.0 * radians_per_degree;
        el.inclination = 25.0 * radians_per_degree;
        gauss_vectors pq{};
        compute_gauss_vectors(el, &pq);
        const double jd = el.perihelion_time + v[4] + light_time_per_au_days * v[7];
        vector3 object{};
        double ra = 0.0;
        double dec = 0.0;
        double delta = 0.0;
        double r = 0.0;
        compute_geocentric_position(jd, el, pq, vector3{0.0, 0.0, 0.0}, &object, &ra, &dec, &delta,
                                    &r);
        // The fixed obliquity pair agrees with ERFA's to about 1e-8.
        const double tol = tolerance_for(v[0], v[7]) + 2e-8 * v[7];
        EXPECT_NEAR(object.x, v[8], tol) << "e " << v[0] << " dt " << v[4];
        EXPECT_NEAR(object.y, v[9], tol) << "e " << v[0] << " dt " << v[4];
        EXPECT_NEAR(object.z, v[10], tol) << "e " << v[0] << " dt " << v[4];
        // P and Q from the 8-digit obliquity pair are unit vectors to 4e-9.
        EXPECT_NEAR(delta, r, 1e-8 * r) << "e " << v[0] << " dt " << v[4];
        EXPECT_EQ(ra, std::atan2(object.y, object.x));
        EXPECT_GT(ra, -pi);
        EXPECT_LE(ra, pi);
    }
}

struct real_position {
    std::string name;
    orbit_element element;
    double jd;
    vector3 sun;
    double ra;
    double dec;
    double delta;
    double r;
};

std::vector<real_position> read_real_positions() {
    std::vector<real_position> out;
    for (const fixture_row& row : read_fixture_rows("orbit_positions_j2000.csv")) {
        const std::vector<double>& v = row.values;
        if (v.size() != 16) {
            ADD_FAILURE() << "short row " << row.text;
            continue;
        }
        real_position p{};
        p.name = row.text;
        p.element = make_orbit(v[2], v[1], v[3], v[4]);
        p.element.perihelion_time = v[0];
        p.element.inclination = v[5];
        p.element.node = v[6];
        p.element.arg_perihelion = v[7];
        p.jd = v[8];
        p.sun = vector3{v[9], v[10], v[11]};
        p.ra = v[12];
        p.dec = v[13];
        p.delta = v[14];
        p.r = v[15];
        out.push_back(p);
    }
    return out;
}

double separation_arcsec(double ra1, double dec1, double ra2, double dec2) {
    const double x = std::cos(dec1) * std::cos(ra1) - std::cos(dec2) * std::cos(ra2);
    const double y = std::cos(dec1) * std::sin(ra1) - std::cos(dec2) * std::sin(ra2);
    const double z = std::sin(dec1) - std::sin(dec2);
    return 2.0 * std::asin(0.5 * std::sqrt(x * x + y * y + z * z)) * degrees_per_radian * 3600.0;
}

TEST(GeocentricPosition, RealObjectsWithErfasEarth) {
    SwitchValue equinox(&switch_block.element_equinox, 1);
    const std::vector<real_position> rows = read_real_positions();
    ASSERT_EQ(rows.size(), 30u);
    for (const real_position& p : rows) {
        gauss_vectors pq{};
        compute_gauss_vectors(p.element, &pq);
        vector3 object{};
        double ra = 0.0;
        double dec = 0.0;
        double delta = 0.0;
        double r = 0.0;
        compute_geocentric_position(p.jd, p.element, pq, p.sun, &object, &ra, &dec, &delta, &r);
        const double sep = separation_arcsec(ra, dec, p.ra, p.dec);
        // Only the rounding of the fixed obliquity pair stands between the two.
        EXPECT_LT(sep, 0.005) << p.name << " jd " << p.jd << " want ra " << p.ra << " dec " << p.dec
                              << " got " << ra << " " << dec;
        EXPECT_NEAR(delta, p.delta, 1e-8 * p.delta) << p.name << " jd " << p.jd;
        EXPECT_NEAR(r, p.r, 1e-8 * p.r) << p.name << " jd " << p.jd;
    }
}

TEST(GeocentricPosition, RealObjectsWithTheStandardSun) {
    SwitchValue equinox(&switch_block.element_equinox, 1);
    for (const real_position& p : read_real_positions()) {
        if (p.jd < 2415020.5) continue;  // the Earth of the reference holds from 1900 on
        gauss_vectors pq{};
        compute_gauss_vectors(p.element, &pq);
        vector3 sun{};
        sun_ecliptic ecliptic{};
        compute_sun_position(p.jd, &sun, &ecliptic);
        vector3 object{};
        double ra = 0.0;
        double dec = 0.0;
        double delta = 0.0;
        double r = 0.0;
        compute_geocentric_position(p.jd, p.element, pq, sun, &object, &ra, &dec, &delta, &r);
        // The standard Sun's error, up to about 1e-5 AU, grows in angle as
        // the object comes nearer; at 1 AU and beyond the position holds to 1".
        const double allowed = p.delta >= 1.0 ? 1.0 : 1.5 / p.delta;
        EXPECT_LT(separation_arcsec(ra, dec, p.ra, p.dec), allowed)
            << p.name << " jd " << p.jd << " delta " << p.delta;
    }
}

TEST(PassLimits, OddInputEndsWithoutHanging) {
    // Orbits no element store produces: each routine must come back.
    const struct {
        const char* what;
        double e;
        double q;
        double a;
        double n;
    } cases[] = {
        {"e above 1 with an elliptic n", 1.5, 1.0, 2.0, 0.01},
        {"e of 1 with n set", 1.0, 1.0, 5.0, 0.02},
        {"negative q", 0.99, -1.0, -100.0, 0.0},
        {"zero q", 1.01, 0.0, 0.0, 0.0},
        {"e just below 1, n of another orbit", 0.999999, 1.0, 2.0, 3.0},
        {"NaN eccentricity", NAN, 1.0, 2.0, 0.01},
        {"huge n", 0.9, 1.0, 10.0, 1e12},
    };
    for (const auto& c : cases) {
        orbit_element el = make_orbit(c.e, c.q, c.a, c.n);
        gauss_vectors pq{};
        compute_gauss_vectors(el, &pq);
        vector3 object{};
        double ra = 0.0;
        double dec = 0.0;
        double delta = 0.0;
        double r = 0.0;
        compute_geocentric_position(2451545.0, el, pq, vector3{0.5, -0.8, -0.3}, &object, &ra, &dec,
                                    &delta, &r);
        double xi = 0.0;
        double eta = 0.0;
        solve_kepler_elliptic(el, 3000.0, &xi, &eta, &r);
        solve_near_parabolic(el, 3000.0, &xi, &eta, &r);
        SUCCEED() << c.what;
    }
    EXPECT_TRUE(std::isnan(solve_barker(NAN)));
    // Far beyond any orbit: the steps overflow or the limit ends them.
    solve_barker(1e300);
    solve_barker(1e100);
}

TEST(PassLimits, EllipticSolverSettlesFarFromPerihelionForHighE) {
    // Just below the near-parabolic range, many revolutions out.
    const double e = 0.95;
    const double a = 3.0;
    const orbit_element el = make_orbit(e, a * (1.0 - e), a, k_gauss / (a * std::sqrt(a)));
    for (double dt : {1e5, -3.3e5, 1234567.0}) {
        double xi = 0.0;
        double eta = 0.0;
        double r = 0.0;
        const double big_e = solve_kepler_elliptic(el, dt, &xi, &eta, &r);
        EXPECT_NEAR(big_e - e * std::sin(big_e), el.mean_motion * dt, 1e-9) << "dt " << dt;
    }
}

}  // namespace
}  // namespace zor
