// The element block of a comet and of a minor planet, and the QIB header.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "astro/constants.h"
#include "ephemeris/element_block.h"
#include "ephemeris/position_cells.h"
#include "report_capture.h"
#include "support/vterm_harness.h"

namespace zor {
namespace {

using test::ReportCapture;

// Builds a comet or minor planet from a few fixed elements, prints its block through the fixture's
// block method and compares the captured text, mostly as a whole, so that blanks and line feeds
// count too. What is printed depends on the global switch block: SetUp gives the common start, and
// a test changes switches before it calls block. The QIB test also sends the output to a file and
// compares the bytes there with the text shown.
orbit_element test_comet(double e) {
    orbit_element c = make_empty_element();
    set_fixed_text(c.name, "Test");
    set_fixed_text(c.designation, "C/1992 A1");
    set_fixed_text(c.provisional, "1992a");
    // Julian days begin at noon, so .5 is midnight: 2448630.5 is 1992 January 9.0, and the
    // remaining 0.12345 gives the "9.12345" in the expected text.
    c.perihelion_time = 2448630.62345;
    c.arg_perihelion = 111.33 * radians_per_degree;
    c.node = 58.42 * radians_per_degree;
    c.inclination = 162.26 * radians_per_degree;
    c.perihelion_distance = 1.0;
    c.eccentricity = e;
    // Works from q and e, so both must be set first. With q = 1 and e = 0.5, a = 1 / (1 - 0.5) = 2
    // AU and P = 2^1.5 = 2.83 years; with e = 1 there is no finite axis.
    derive_comet_elements(c);
    c.h1 = 5.5;
    c.k1 = 10.0;
    c.h2 = 11.0;
    c.k2 = 5.0;
    return c;
}

// The argument picks the magnitude line: with g = 0 the block prints the B formula, with 0.15 it
// prints H and G.
orbit_element test_minor_planet(double g) {
    orbit_element m = make_empty_element();
    set_fixed_text(m.provisional, "1");
    set_fixed_text(m.name, "Ceres");
    m.epoch = 2461365.5;
    m.mean_anomaly = 231.5 * radians_per_degree;
    m.arg_perihelion = 73.3 * radians_per_degree;
    m.node = 80.2 * radians_per_degree;
    m.inclination = 10.6 * radians_per_degree;
    m.semi_major_axis = 2.766;
    m.eccentricity = 0.0797;
    m.h2 = 3.34;
    m.slope_g = g;
    // The mean motion is not given above but follows from the axis: 2.766^1.5 = 4.60 years, or
    // about 0.2143 degrees a day.
    derive_minor_planet_elements(m);
    return m;
}

class ElementBlock : public ReportCapture {
protected:
    void SetUp() override {
        // The base class sets up the capture first; the switches below are then set over whatever
        // it leaves.
        ReportCapture::SetUp();
        switch_block.element_equinox = 1;
        switch_block.out_m1 = 0;
        switch_block.out_m2 = 0;
        switch_block.out_v_b = 0;
    }
    // Answers only the text of this one call, so a test may call it repeatedly. The line count is
    // stored when a pointer is given. With a file as stream the text still reaches the capture,
    // which the QIB test relies on.
    std::string block(const orbit_element& e, int16_t* lines = nullptr,
                      report_output* stream = console_stream) {
        const int16_t n = print_element_block(e, extra_, stream);
        if (lines != nullptr) *lines = n;
        return take();
    }
    // A member so that a test can put a note in it before calling block; each test has its own
    // fixture object and so starts with an empty one.
    element_extra extra_ = make_empty_extra();
};

TEST_F(ElementBlock, EllipticComet) {
    switch_block.out_m1 = 1;
    switch_block.out_m2 = 1;
    int16_t lines = 0;
    EXPECT_EQ(block(test_comet(0.5), &lines),
              "          Test C/1992 A1 (1992a)\n"
              "\n"
              "          T     = 1992 Jan.  9.12345 TT\n"
              "          Peri. = 111.33000                e =   0.5000000\n"
              "          Node  =  58.42000   2000.0       a =   2.0000000 AU\n"
              "          Incl. = 162.26000                n =   0.34846493\n"
              "          q     =   1.0000000 AU           P =   2.83 years\n"
              "\n"
              "          m1 =  5.50 + 5log(delta) + 10.00log(r)\n"
              "          m2 = 11.00 + 5log(delta) +  5.00log(r) + 0.03(phase)\n"
              "\n"
              "\n");
    // Eight lines up to the blank after q, one for each of the two magnitudes, and two blank lines
    // at the end.
    EXPECT_EQ(lines, 12);
}

// The values e = 1 leaves undefined vanish from the right-hand column, but their lines stay
// because each also carries a left-hand value. The block is thus as long as an ellipse's without
// magnitudes.
TEST_F(ElementBlock, ParabolicCometHasNoAxisMotionOrPeriod) {
    switch_block.element_equinox = 0;
    switch_block.out_v_b = 1;  // not a comet's column
    EXPECT_EQ(block(test_comet(1.0)),
              "          Test C/1992 A1 (1992a)\n"
              "\n"
              "          T     = 1992 Jan.  9.12345 ET\n"
              "          Peri. = 111.33000                e =   1.0000000\n"
              "          Node  =  58.42000   1950.0\n"
              "          Incl. = 162.26000\n"
              "          q     =   1.0000000 AU\n"
              "\n"
              "\n"
              "\n");
}

TEST_F(ElementBlock, MinorPlanetWithBOrHgMagnitudes) {
    switch_block.target = 1;
    switch_block.out_m1 = 1;  // not a minor planet's column
    // Common to the three cases below, which differ only in what follows. The number is padded to
    // five places inside its brackets, and the blanks after "AU" are part of the expected line.
    const std::string head =
        "          (1    )  Ceres\n"
        "\n"
        "          Epoch = 2026 Nov. 21.0 ET\n"
        "          Peri. =  73.30000                e =   0.0797000\n"
        "          Node  =  80.20000   2000.0       a =   2.7660000 AU    \n"
        "          Incl. =  10.60000                n =   0.21425246\n"
        "          M     = 231.50000                P =   4.60 years\n"
        "\n";
    EXPECT_EQ(block(test_minor_planet(0.0)), head + "\n\n");
    switch_block.out_v_b = 1;
    EXPECT_EQ(block(test_minor_planet(0.0)),
              head + "          B =  3.34 + 5log(delta) + 5log(r) + 0.023(phase)\n\n\n");
    EXPECT_EQ(block(test_minor_planet(0.15)), head + "          H =  3.34    G =  0.15\n\n\n");
}

TEST_F(ElementBlock, NoteEndsTheBlock) {
    switch_block.out_comment = 1;
    set_fixed_text(extra_.note, "seen in twilight");
    const std::string text = block(test_comet(1.0));
    const std::string tail = "\n\nNote:\n     seen in twilight\n\n\n";
    // Stops the test on a short text; the unsigned subtraction below would otherwise wrap and
    // substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// A value too wide for its field is printed as blanks of the same width, so that neither the
// columns nor the line count shift.
TEST_F(ElementBlock, AbsurdValuesKeepTheLines) {
    orbit_element c = test_comet(0.5);
    c.perihelion_distance = 1e300;
    c.semi_major_axis = 1e300;
    c.period = 1e300;
    c.perihelion_time = 1e300;
    int16_t lines = 0;
    const std::string text = block(c, &lines);
    EXPECT_EQ(lines, 10);
    EXPECT_NE(text.find("          q     =             AU"), std::string::npos) << text;
    // The blanks stand for the date field: year 4, space 1, month 5 and day 8, as in "1992 Jan.
    // 9.12345", 18 in all.
    EXPECT_NE(text.find("          T     = " + std::string(4 + 1 + 5 + 8, ' ') + " TT\n"),
              std::string::npos)
        << text;
}

TEST_F(ElementBlock, QibHeaderGoesOnlyToThePrinterOrAFile) {
    switch_block.ephemeris_output_mode = EPHEMERIS_MODE_QIB;
    // On the console the normal block stands.
    EXPECT_EQ(block(test_comet(0.5)).substr(0, 32), "          Test C/1992 A1 (1992a)");
    test::temp_dir dir;
    const std::string path = dir.path() + "/qib.txt";
    report_output* file = nullptr;
    ASSERT_EQ(open_report_output(REPORT_DEVICE_FILE, path, REPORT_FILE_REPLACE, &file), 1);
    int16_t lines = 0;
    // The header goes to the file and to the screen alike; the capture sees plain line feeds.
    const std::string shown = block(test_comet(0.5), &lines, file);
    EXPECT_EQ(shown,
              "Comet Data for QIB ver0.99\n"
              "Calculated by ZOR ver1.3a\n"
              "Test C/1992 A1 (1992a)\n\n");
    EXPECT_EQ(lines, 4);
    switch_block.target = 1;
    EXPECT_EQ(block(test_minor_planet(0.1), nullptr, file),
              "Minor Planet Data for QIB ver0.99\n"
              "Calculated by ZOR ver1.3a\n"
              "(1    )  Ceres\n\n");
    // Closed before the file is read back, so that no output is still held in a buffer.
    ASSERT_EQ(close_report_output(file), 1);
    // Binary mode keeps the carriage returns, which are what sets the file apart from the captured
    // text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Both headers stand one after the other, since the two calls wrote to the same open file.
    EXPECT_EQ(bytes.str(),
              "Comet Data for QIB ver0.99\r\nCalculated by ZOR ver1.3a\r\n"
              "Test C/1992 A1 (1992a)\r\n\r\n"
              "Minor Planet Data for QIB ver0.99\r\nCalculated by ZOR ver1.3a\r\n"
              "(1    )  Ceres\r\n\r\n");
}

}  // namespace
}  // namespace zor
