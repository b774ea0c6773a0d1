// Obliquity, ecliptic <-> equatorial, precession, FK4 <-> FK5.
#include "astro/frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/constants.h"
#include "shell/settings.h"
#include "astro/astro_test_support.h"

namespace zor {
namespace {

using namespace zor::test;

constexpr double arcsec = radians_per_degree / 3600.0;

double length_of(vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Angle between two directions, radians (accurate for small angles).
double angle_between(vector3 a, vector3 b) {
    vector3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return std::atan2(length_of(c), a.x * b.x + a.y * b.y + a.z * b.z);
}

vector3 from_radec(double ra, double dec) {
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

vector3 scaled(vector3 v, double f) {
    return {v.x * f, v.y * f, v.z * f};
}

// Runs each test with the element equinox it sets and restores the switches.
class Frames : public testing::Test {
protected:
    static void use_b1950() { switch_block.element_equinox = 0; }
    static void use_j2000() { switch_block.element_equinox = 1; }

private:
    test::saved_settings settings_;
};

const vector3 sample_vectors[] = {
    {1, 0, 0},
    {0, 1, 0},
    {0, 0, 1},
    {0.6, -0.48, 0.64},
    {-0.36, 0.48, -0.8},
    {0.01, 0.02, -0.9997499687421868},
};

TEST_F(Frames, ElementEquinoxSwitch) {
    use_b1950();
    EXPECT_FALSE(elements_are_j2000());
    use_j2000();
    EXPECT_TRUE(elements_are_j2000());
    // A stored value outside the labels is read as every switch is: on
    // unless 0.
    for (int16_t stored : {2, -1, -32768}) {
        switch_block.element_equinox = stored;
        EXPECT_TRUE(elements_are_j2000()) << stored;
    }
}

TEST_F(Frames, MeanObliquityAtTheEpochs) {
    use_j2000();
    EXPECT_NEAR(compute_mean_obliquity(2451545.0), 23.439291 * radians_per_degree, 1e-16);
    use_b1950();
    EXPECT_NEAR(compute_mean_obliquity(2415020.0), 23.452294 * radians_per_degree, 1e-16);
}

TEST_F(Frames, MeanObliquityAgreesWithIau1980) {
    // The J2000 expression is the IAU 1980 one rounded to 0.0004 arcsec in its
    // constant; Newcomb's differs by up to 0.1 arcsec within 1800-2200.
    for (const auto& r : read_fixture("obl80.txt", 2)) {
        double jd = r[0];
        use_j2000();
        double got = compute_mean_obliquity(jd);
        EXPECT_NEAR(got, r[1], 0.005 * arcsec)
            << "J2000 elements, jd " << g17(jd) << " want " << g17(r[1]) << " got " << g17(got);
        if (jd > 2378496.5 && jd < 2524593.5) {  // 1800 to 2200
            use_b1950();
            got = compute_mean_obliquity(jd);
            EXPECT_NEAR(got, r[1], 0.15 * arcsec)
                << "B1950 elements, jd " << g17(jd) << " want " << g17(r[1]) << " got " << g17(got);
        }
    }
}

TEST_F(Frames, EclipticAndEquatorialRotations) {
    for (int mode = 0; mode < 2; ++mode) {
        switch_block.element_equinox = static_cast<int16_t>(mode);
        for (double jd : {2415020.0, 2433282.423, 2451545.0, 2488000.5}) {
            double e = compute_mean_obliquity(jd);
            // The ecliptic pole is the equatorial direction (0, -sin e, cos e).
            vector3 pole{};
            ecliptic_to_equatorial(jd, {0, 0, 1}, &pole);
            EXPECT_NEAR(pole.x, 0.0, 1e-16);
            EXPECT_NEAR(pole.y, -std::sin(e), 1e-16);
            EXPECT_NEAR(pole.z, std::cos(e), 1e-16);
            for (const vector3& v : sample_vectors) {
                vector3 equatorial{}, back{};
                ecliptic_to_equatorial(jd, scaled(v, 3.5), &equatorial);
                equatorial_to_ecliptic(jd, equatorial, &back);
                EXPECT_NEAR(back.x, 3.5 * v.x, 1e-15) << g17(v);
                EXPECT_NEAR(back.y, 3.5 * v.y, 1e-15) << g17(v);
                EXPECT_NEAR(back.z, 3.5 * v.z, 1e-15) << g17(v);
            }
        }
    }
}

TEST_F(Frames, PrecessionToTheSameDateChangesNothing) {
    for (int mode = 0; mode < 2; ++mode) {
        switch_block.element_equinox = static_cast<int16_t>(mode);
        for (double jd : {2433282.423, 2451545.0, 2400000.5}) {
            for (const vector3& v : sample_vectors) {
                vector3 out{};
                precess_vector(jd, jd, v, &out);
                EXPECT_EQ(out.x, v.x);
                EXPECT_EQ(out.y, v.y);
                EXPECT_EQ(out.z, v.z);
            }
        }
    }
}

TEST_F(Frames, PrecessionWithJ2000ElementsIsIau1976) {
    use_j2000();
    double worst = 0;
    for (const auto& r : read_fixture("precession_iau1976.txt", 8)) {
        vector3 v{r[2], r[3], r[4]};
        vector3 want{r[5], r[6], r[7]};
        vector3 got{};
        precess_vector(r[0], r[1], v, &got);
        double error = angle_between(got, want);
        worst = std::fmax(worst, error);
        EXPECT_LT(error, 1e-5 * arcsec) << g17(r[0]) << " -> " << g17(r[1]) << ": want "
                                        << g17(want) << " got " << g17(got);
        EXPECT_NEAR(length_of(got), 1.0, 1e-14);
    }
    std::printf("IAU 1976 precession: worst %.3g arcsec\n", worst / arcsec);
}

TEST_F(Frames, PrecessionWithB1950ElementsIsNewcomb) {
    // Newcomb's precession is slower than IAU 1976 by about 1.1 arcsec per
    // century in longitude; over up to a century, from epochs up to two
    // centuries from J2000, the two stay within 3 arcsec. Reversing a
    // precession brings the vector back to a few milliarcseconds (the angles
    // of the way back start from the other epoch).
    double worst = 0, worst_back = 0;
    for (const auto& r : read_fixture("precession_iau1976.txt", 8)) {
        if (std::fabs(r[1] - r[0]) > 36525.0) continue;
        vector3 v{r[2], r[3], r[4]};
        vector3 want{r[5], r[6], r[7]};
        vector3 got{}, back{};
        use_b1950();
        precess_vector(r[0], r[1], v, &got);
        precess_vector(r[1], r[0], got, &back);
        double error = angle_between(got, want);
        worst = std::fmax(worst, error);
        EXPECT_LT(error, 3.0 * arcsec) << g17(r[0]) << " -> " << g17(r[1]) << ": want "
                                       << g17(want) << " got " << g17(got);
        worst_back = std::fmax(worst_back, angle_between(back, v));
        EXPECT_LT(angle_between(back, v), 0.005 * arcsec) << g17(r[0]) << " <-> " << g17(r[1]);
    }
    std::printf("Newcomb vs IAU 1976 over up to a century: worst %.3g arcsec, back %.3g arcsec\n",
                worst / arcsec, worst_back / arcsec);
}

TEST_F(Frames, Fk5ToFk4AgreesWithErfaAtEpoch1950) {
    double worst = 0;
    for (const auto& r : read_fixture("fk54z.txt", 5)) {
        vector3 v{r[0], r[1], r[2]};
        vector3 want = from_radec(r[3], r[4]);
        vector3 got{};
        vector3 returned = convert_fk5_to_fk4(v, &got);
        double error = angle_between(got, want);
        worst = std::fmax(worst, error);
        EXPECT_LT(error, 0.0001 * arcsec) << g17(v) << ": want " << g17(want) << " got " << g17(got);
        EXPECT_NEAR(length_of(got), 1.0, 1e-14);
        EXPECT_EQ(returned.x, got.x);
        EXPECT_EQ(returned.y, got.y);
        EXPECT_EQ(returned.z, got.z);
    }
    std::printf("FK5->FK4 vs fk54z: worst %.3g arcsec\n", worst / arcsec);
}

TEST_F(Frames, Fk4ToFk5AgreesWithErfa) {
    // fk425 also carries the motion of the E-terms over the fifty years, which
    // the fixed matrix leaves out: a few milliarcseconds.
    double worst = 0;
    for (const auto& r : read_fixture("fk425.txt", 5)) {
        vector3 v{r[0], r[1], r[2]};
        vector3 want = from_radec(r[3], r[4]);
        vector3 got{};
        vector3 returned = convert_fk4_to_fk5(v, &got);
        double error = angle_between(got, want);
        worst = std::fmax(worst, error);
        EXPECT_LT(error, 0.002 * arcsec) << g17(v) << ": want " << g17(want) << " got " << g17(got);
        EXPECT_NEAR(length_of(got), 1.0, 1e-10);
        EXPECT_EQ(returned.x, got.x);
        EXPECT_EQ(returned.y, got.y);
        EXPECT_EQ(returned.z, got.z);
    }
    std::printf("FK4->FK5 vs fk425: worst %.3g arcsec\n", worst / arcsec);
}

TEST_F(Frames, Fk4Fk5ConversionsApplyTheETermsOnceWhateverTheLength) {
    // A geocentric vector of length delta gets the same direction as the unit
    // vector: FK4 -> FK5 keeps the length, FK5 -> FK4 gives a unit vector.
    for (const vector3& u : sample_vectors) {
        vector3 unit5{}, unit4{};
        convert_fk4_to_fk5(u, &unit5);
        convert_fk5_to_fk4(u, &unit4);
        for (double length : {0.05, 0.3, 2.0, 45.0}) {
            vector3 v = scaled(u, length);
            vector3 to5{}, to4{};
            convert_fk4_to_fk5(v, &to5);
            convert_fk5_to_fk4(v, &to4);
            SCOPED_TRACE(testing::Message() << "u " << g17(u) << " length " << length);
            EXPECT_LT(angle_between(to5, unit5), 1e-6 * arcsec) << g17(to5) << " vs " << g17(unit5);
            EXPECT_NEAR(length_of(to5), length, 1e-10 * length);
            EXPECT_LT(angle_between(to4, unit4), 1e-6 * arcsec) << g17(to4) << " vs " << g17(unit4);
            EXPECT_NEAR(length_of(to4), 1.0, 1e-14);
        }
    }
}

TEST_F(Frames, Fk4Fk5RoundTripMovesByUnderAQuarterArcsecond) {
    // The two matrices are not exact inverses of each other: up to 0.25 arcsec.
    double worst = 0;
    for (const auto& r : read_fixture("fk54z.txt", 5)) {
        vector3 v{r[0], r[1], r[2]};
        vector3 to5{}, back{};
        convert_fk4_to_fk5(v, &to5);
        convert_fk5_to_fk4(to5, &back);
        double moved = angle_between(back, v);
        worst = std::fmax(worst, moved);
        EXPECT_LT(moved, 0.26 * arcsec) << g17(v);
    }
    EXPECT_GT(worst, 0.01 * arcsec);
    std::printf("FK4->FK5->FK4 round trip: worst %.3g arcsec\n", worst / arcsec);
}

TEST_F(Frames, Fk4Fk5ConversionsOfTheZeroVectorGiveZero) {
    vector3 out{1, 1, 1};
    convert_fk4_to_fk5({0, 0, 0}, &out);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(out.z, 0.0);
    out = {1, 1, 1};
    convert_fk5_to_fk4({0, 0, 0}, &out);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(out.z, 0.0);
}

}  // namespace
}  // namespace zor
