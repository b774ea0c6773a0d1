// The element sheets as text: labels, value columns, formats and the dash
// forms, for a real comet and a real minor planet (elements from the JPL
// small-body database), and the two routines of the derived quantities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "astro/constants.h"
#include "elements/element_sheets.h"
#include "elements/node_passages.h"
#include "shell/settings.h"
#include "support/saved_settings.h"

namespace {

using namespace zor;

constexpr double deg = radians_per_degree;

// 1P/Halley, JPL orbit J863/77 (J2000 elements).
orbit_element halley() {
    orbit_element e = make_empty_element();
    set_fixed_text(e.designation, "1986III    ");
    set_fixed_text(e.provisional, "1982i");
    set_fixed_text(e.name, "Halley                      ");
    e.epoch = 2449400.5;
    e.perihelion_time = 2446467.395317050925;
    e.perihelion_distance = 0.585978111516909;
    e.eccentricity = 0.967142908462304;
    e.semi_major_axis = 17.8341442925535;
    e.period = 75.3158906863;
    e.mean_motion = 0.0130865647924 * deg;
    e.arg_perihelion = 111.3324851045177 * deg;
    e.node = 58.42008097656843 * deg;
    e.inclination = 162.262690579161 * deg;
    e.h1 = 5.5;
    e.k1 = 8.0;
    e.h2 = 13.6;
    e.k2 = 5.0;
    return e;
}

element_extra halley_extra() {
    element_extra x = make_empty_extra();
    x.observations = 7428;
    set_fixed_text(x.arc, "1835-1994");
    x.planets = 9;
    set_fixed_text(x.note, "Return of 1986");
    return x;
}

// (1) Ceres, JPL orbit 48.
orbit_element ceres() {
    orbit_element e = make_empty_element();
    set_fixed_text(e.provisional, "    1");
    set_fixed_text(e.name, "Ceres");
    e.epoch = 2459800.5;
    e.mean_anomaly = 334.3271698971151 * deg;
    e.arg_perihelion = 73.53162522557164 * deg;
    e.node = 80.2664361119415 * deg;
    e.inclination = 10.58679512153367 * deg;
    e.eccentricity = 0.07863575691875528;
    e.mean_motion = 0.214180550572 * deg;
    e.semi_major_axis = 2.766619044655007;
    e.h2 = 3.33;
    e.slope_g = 0.12;
    derive_minor_planet_elements(e);
    return e;
}

class ElementSheets : public ::testing::Test {
protected:
    void SetUp() override { switch_block.element_equinox = 1; }
    test::saved_settings settings_;
};

// Rows of the sheet, counted from screen row 2.
std::string row(const sheet_text& t, int screen_row) {
    const std::vector<std::string> lines = sheet_lines(t);
    const auto i = static_cast<std::size_t>(screen_row - 2);
    return i < lines.size() ? lines[i] : std::string("<no row>");
}

// The lines of a sheet against want; on rows 5 to 10 (want's entries 3 to
// 8) only the text before column 68, which a signed P or Q component of 11
// characters follows.
void expect_sheet_lines(const sheet_text& t, const std::vector<std::string>& want) {
    const std::vector<std::string> got = sheet_lines(t);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::string& g = got[i];
        if (i >= 3 && i <= 8) {
            ASSERT_EQ(g.size(), 79u) << "row " << i + 2 << ": [" << g << "]";
            EXPECT_EQ(g.substr(0, 68), want[i]) << "row " << i + 2;
            EXPECT_TRUE(g[68] == '+' || g[68] == '-') << g;
        } else {
            EXPECT_EQ(g, want[i]) << "row " << i + 2;
        }
    }
}

TEST_F(ElementSheets, CometSheetOfHalley) {
    const sheet_text t = format_comet_sheet(0, halley(), halley_extra());
    const std::vector<std::string> want = {
        "Rec.No:   1",
        "Halley                       1986III     (1982i)             [Equinox:2000.0]",
        "Perihelion time                    (T): 1986 Feb.  5.89532 TT",
        "Perihelion distance                (q):   0.5859781 AU           Px=",
        "Eccentricity                       (e):   0.9671429              Py=",
        "Revolution period                  (P):  75.32 years             Pz=",
        "Argument of perihelion         (Peri.): 111.33249                Qx=",
        "Longitude of the ascending node (Node):  58.42008                Qy=",
        "Inclination                    (Incl.): 162.26269                Qz=",
        "Osculation epoch               (Epoch): 1994 Feb. 17.0 TT",
        "Semi-major axis                    (a):  17.8341443 AU",
        "Mean daily motion                  (n):   0.01308656",
        "Aphelion distance                  (Q):  35.0823105 AU",
        "Reciprocal semimajor axis        (1/a):  +0.0560722 /AU",
        "Longitude of perihelion            (L): 306.13",
        "Latitude of perihelion             (B): +16.49",
        "Ascending node                  (date): 1985 Nov. 21.29 TT         r: 1.778",
        "Descending node                 (date): 1986 May  20.23 TT         r: 0.853",
        "Magnitude parameters                H1: 5.50  K1: 8.00  H2:13.60  K2: 5.00",
        "Number of observations:7428  Arc:1835-1994  Number of planets: 9",
        "[Note]",
        "    Return of 1986",
    };
    expect_sheet_lines(t, want);
}

TEST_F(ElementSheets, CometSheetAttributes) {
    const sheet_text t = format_comet_sheet(4, halley(), halley_extra());
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0].style, sheet_style::bold);
    EXPECT_EQ(t[0].text, "Rec.No:");
    EXPECT_EQ(t[1].style, sheet_style::underline);
    EXPECT_EQ(t[1].text, "   5\n");
    EXPECT_EQ(t[2].style, sheet_style::reverse);
    EXPECT_EQ(t[3].style, sheet_style::bold);
    EXPECT_EQ(t[3].text, "             [Equinox:2000.0]\n");
}

struct comet_case {
    const char* what;
    double e;
    double q;
    double a;
    double period;
    double epoch;
    std::vector<std::pair<int, std::string>> rows;  // screen row, its text (up to column 68 on rows 5-10)
};

TEST_F(ElementSheets, CometDashForms) {
    const std::vector<comet_case> cases = {
        {"hyperbolic", 1.0025, 1.5, 1.5 / (1 - 1.0025), 0.0, 2451545.0,
         {{7, "Revolution period                  (P):    -   years             Pz="},
          {12, "Semi-major axis                    (a):    -"},
          {13, "Mean daily motion                  (n):    -"},
          {14, "Aphelion distance                  (Q):    -"},
          {15, "Reciprocal semimajor axis        (1/a):  -0.0016667 /AU"}}},
        {"parabolic", 1.0, 2.0, 0.0, 0.0, 2451545.0,
         {{7, "Revolution period                  (P):    -   years             Pz="},
          {12, "Semi-major axis                    (a):    -"},
          {15, "Reciprocal semimajor axis        (1/a):    -"}}},
        {"long period", 0.999, 1.0, 1000.0, 31622.78, 2451545.0,
         {{7, "Revolution period                  (P):    -   years             Pz="},
          {12, "Semi-major axis                    (a): 1000.0000000 AU"},
          {14, "Aphelion distance                  (Q): 1999.0000000 AU"}}},
        {"no epoch", 0.5, 1.0, 2.0, 2.83, 0.0,
         {{11, "Osculation epoch               (Epoch):    -"},
          {12, "Semi-major axis                    (a):   2.0000000 AU"}}},
        {"q of zero", 0.5, 0.0, 0.0, 0.0, 2451545.0,
         {{15, "Reciprocal semimajor axis        (1/a):    -"}}},
    };
    for (const comet_case& c : cases) {
        orbit_element e = halley();
        e.eccentricity = c.e;
        e.perihelion_distance = c.q;
        e.semi_major_axis = c.a;
        e.period = c.period;
        e.epoch = c.epoch;
        const sheet_text t = format_comet_sheet(0, e, halley_extra());
        for (const auto& [r, want] : c.rows) {
            const std::string got = row(t, r);
            EXPECT_EQ(got.substr(0, want.size()), want) << c.what << ", row " << r;
            if (r >= 5 && r <= 10) continue;
            EXPECT_EQ(got, want) << c.what << ", row " << r;
        }
    }
}

TEST_F(ElementSheets, ParabolicNodeDistances) {
    orbit_element e = halley();
    e.eccentricity = 1.0;
    e.semi_major_axis = 0.0;
    e.perihelion_distance = 1.0;
    e.arg_perihelion = 90.0 * deg;  // cos^2 and sin^2 of 45 degrees: r = 2 at both nodes
    const sheet_text t = format_comet_sheet(0, e, halley_extra());
    EXPECT_EQ(row(t, 18).substr(55), " TT         r: 2.000");
    EXPECT_EQ(row(t, 19).substr(55), " TT         r: 2.000");

    e.arg_perihelion = 0.0;  // sin^2(0) = 0: no distance at the descending node
    const sheet_text t0 = format_comet_sheet(0, e, halley_extra());
    EXPECT_EQ(row(t0, 18).substr(55), " TT         r: 1.000");
    EXPECT_EQ(row(t0, 19).substr(55), " TT         r:   -");
}

TEST_F(ElementSheets, MinorPlanetSheetOfCeres) {
    switch_block.element_equinox = 0;  // the B1950 tags, whatever the elements
    element_extra x = make_empty_extra();
    set_fixed_text(x.note, "dwarf planet");
    const sheet_text t = format_minor_planet_sheet(2, ceres(), x);
    const std::vector<std::string> want = {
        "Rec.No:   3",
        "(    1) Ceres                                      [Equinox:1950.0]",
        "Osculation epoch               (Epoch): 2022 Aug.  9.0 ET",
        "Absolute mag. & Slope parameter    (H):  3.33      (G):  0.12    Px=",
        "Mean anomaly                       (M): 334.32717                Py=",
        "Argument of perihelion         (Peri.):  73.53163                Pz=",
        "Longitude of the ascending node (Node):  80.26644                Qx=",
        "Inclination                    (Incl.):  10.58680                Qy=",
        "Eccentricity                       (e):   0.0786358              Qz=",
        "Mean daily motion                  (n):   0.21418055",
        "Semi-major axis                    (a):   2.7666190 AU",
        "Perihelion time                    (T): 2018 May   1.04048 ET",
        "Perihelion distance                (q):   2.5490639 AU",
        "Aphelion distance                  (Q):   2.9841742 AU",
        "Revolution period                  (P):   4.60 years",
        "Longitude of perihelion            (L): 153.53",
        "Latitude of perihelion             (B): +10.15",
        "Ascending node                  (date): 2017 Dec. 13.05 ET         r: 2.690",
        "Descending node                 (date): 2018 June 12.22 ET         r: 2.812",
        "[Note]",
        "    dwarf planet",
        "",
    };
    expect_sheet_lines(t, want);
}

TEST_F(ElementSheets, MinorPlanetWithoutSlopeOrMotion) {
    orbit_element e = ceres();
    e.slope_g = 0.0;
    e.mean_motion = 0.0;
    const sheet_text t = format_minor_planet_sheet(0, e, make_empty_extra());
    const std::string g = row(t, 5);
    EXPECT_EQ(g.substr(0, 68), "Absolute magnitude              B(1,0):  3.33                    Px=");
    EXPECT_EQ(row(t, 13), "Perihelion time                    (T):    -");
    EXPECT_EQ(row(t, 14), "Perihelion distance                (q):   2.5490639 AU");
    EXPECT_EQ(row(t, 19), "Ascending node                  (date):    -            r: 2.690");
    EXPECT_EQ(row(t, 20), "Descending node                 (date):    -            r: 2.812");
}

TEST_F(ElementSheets, NegativePerihelionLongitudeShowsFrom0To360) {
    orbit_element e = ceres();
    e.arg_perihelion = 90.0 * deg;
    e.node = 180.0 * deg;
    e.inclination = 30.0 * deg;
    double l = 0;
    double b = 0;
    compute_perihelion_longitude_latitude(e, &l, &b);
    EXPECT_NEAR(l, -90.0 * deg, 1e-12);
    EXPECT_NEAR(b, 30.0 * deg, 1e-12);
    const sheet_text t = format_minor_planet_sheet(0, e, make_empty_extra());
    EXPECT_EQ(row(t, 17), "Longitude of perihelion            (L): 270.00");
    EXPECT_EQ(row(t, 18), "Latitude of perihelion             (B): +30.00");
}

TEST_F(ElementSheets, HugeValuesStayInTheirBuffers) {
    orbit_element e = halley();
    e.perihelion_distance = 1e300;
    e.semi_major_axis = -1e300;
    e.eccentricity = 1e300;
    e.h1 = -1e300;
    e.perihelion_time = 1e300;
    e.epoch = -1e300;
    e.arg_perihelion = std::nan("");
    const sheet_text comet = format_comet_sheet(0, e, halley_extra());
    const sheet_text minor = format_minor_planet_sheet(0, e, halley_extra());
    for (const sheet_text* t : {&comet, &minor}) {
        for (const sheet_piece& p : *t) {
            EXPECT_LE(p.text.size(), static_cast<std::size_t>(sheet_value_limit));
        }
    }
    // The q value is cut, not lost: it starts with the digits of 1e300.
    EXPECT_EQ(row(comet, 5).substr(40, 4), "1000");
}

TEST(SolarLongitude, EquinoxesOfTheFixedEquinox) {
    // The formula's longitudes hold to an equinox near 1950: the Sun reaches
    // its longitude 0 about 0.7 day after the equinox of date of 2000
    // (2000 March 20.32 UT), and 180 degrees 0.7 day after that of 1999
    // (1999 September 23.49 UT).
    const double spring = find_date_of_solar_longitude(2451545.0, 0.0);
    const double autumn = find_date_of_solar_longitude(2451545.0, pi);
    EXPECT_NEAR(spring, 2451623.816 + 0.71, 0.1) << std::to_string(spring);
    EXPECT_NEAR(autumn, 2451444.99 + 0.71, 0.1) << std::to_string(autumn);
    // A whole revolution of the longitude gives the same date.
    EXPECT_NEAR(find_date_of_solar_longitude(2451545.0, two_pi), spring, 1e-9);
    EXPECT_NEAR(find_date_of_solar_longitude(2451545.0, -two_pi), spring, 1e-9);
}

TEST(SolarLongitude, ReferenceDatesAcrossTheCenturies) {
    struct {
        double reference;
        double longitude;
        double want;
    } const cases[] = {
        {2086308.0, 0.0, 2086368.12},   // 1000 AD: the count starts at 0 and steps up
        {1721423.5, 0.0, 1721476.99},   // 1 AD
        {2816788.0, 90.0 * deg, 2816608.31},  // 3000 AD
    };
    for (const auto& c : cases) {
        const double t = find_date_of_solar_longitude(c.reference, c.longitude);
        EXPECT_LE(std::fabs(t - c.reference), 182.63 + 2.0) << std::to_string(t);
        EXPECT_NEAR(t, c.want, 0.01) << std::to_string(t);
    }
    EXPECT_TRUE(std::isnan(find_date_of_solar_longitude(1e300, 0.0)));
    EXPECT_TRUE(std::isnan(find_date_of_solar_longitude(std::nan(""), 0.0)));
    EXPECT_TRUE(std::isnan(find_date_of_solar_longitude(2451545.0, INFINITY)));
}

}  // namespace
