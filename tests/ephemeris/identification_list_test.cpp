// The identification lists: headings, identifier column, rows with their
// carries, trailers, and the TuLO script's lines and file.
#include "ephemeris/identification_list.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "report_capture.h"
#include "support/scratch_directory.h"

namespace zor {
namespace {

using test::ReportCapture;

class IdentificationList : public ReportCapture {
protected:
    void SetUp() override {
        ReportCapture::SetUp();
        switch_block.element_equinox = 0;
    }
};

const std::string rule(79, '-');

double ra_of(int h, int m, double s) {
    return hms_to_radians(static_cast<int16_t>(h), static_cast<int16_t>(m), s);
}
double dec_of(int sign, int d, int m, double s) {
    return sign * dms_to_radians(static_cast<int16_t>(d), static_cast<int16_t>(m), s);
}

TEST_F(IdentificationList, HeadingOfEveryModeWithItsLines) {
    struct heading_case {
        int16_t mode;
        int16_t target;
        int16_t equinox;
        std::string text;
        int16_t lines;
    };
    const std::string h_a_units =
        std::string(39, ' ') + "h  m  s      o  '  \"      o     o\n";
    const std::string o_c_units = std::string(40, ' ') + "h  m  s      o  '  \"     o  '  \"\n";
    const std::string qib_units = "             h  m  s      o  '  \" \n";
    const heading_case cases[] = {
        {IDENT_MODE_H_A, TARGET_COMET, 0,
         rule + "\nIdentified Object Name                  R.A.  (1950)  Decl.        h/A      m1\n" +
             rule + "\n" + h_a_units,
         4},
        {IDENT_MODE_H_A, TARGET_MINOR_PLANET, 1,
         rule + "\nIdentified Object Name                  R.A.  (2000)  Decl.        h/A      V\n" +
             rule + "\n" + h_a_units,
         4},
        {IDENT_MODE_O_C, TARGET_COMET, 1,
         rule + "\n" + std::string(40, ' ') + "       O - C\n" +
             "Identified Object Name                ------------------------\n" +
             std::string(40, ' ') + "R.A.  (2000)   Decl.    Distance    m1\n" + rule + "\n" +
             o_c_units,
         6},
        {IDENT_MODE_QIB, TARGET_COMET, 0,
         "Comets Data for QIB ver0.99\nCalculated by ZOR ver1.3a\nDate:1992/ 1/ 1.50000 ET\n\n"
         "Number       R.A.  (1950)   Decl.    m1     d_ra   d_decl\n" +
             qib_units,
         6},
        {IDENT_MODE_QIB, TARGET_MINOR_PLANET, 1,
         "Minor Planets Data for QIB ver0.99\nCalculated by ZOR ver1.3a\n"
         "Date:1992/ 1/ 1.50000 ET\n\nNumber  R.A.  (2000)   Decl.    V      d_ra   d_decl\n" +
             qib_units,
         6},
        {IDENT_MODE_TULO, TARGET_MINOR_PLANET, 0, "%ZOR(Identification)->TuLO\n%ZOR ver1.3a\n",
         2},
    };
    // The TuLO heading writes its script: keep it out of the source tree.
    test::scratch_directory scratch;
    ASSERT_TRUE(scratch.ready());
    set_name_slot_text(environment_block.tulo_script_file, "heading_test.scr");
    for (const heading_case& c : cases) {
        switch_block.ident_output_mode = c.mode;
        switch_block.target = c.target;
        switch_block.element_equinox = c.equinox;
        EXPECT_EQ(format_identification_header(2448623.0), c.text) << "mode " << c.mode;
        EXPECT_EQ(print_identification_header(2448623.0, console_stream), c.lines)
            << "mode " << c.mode;
        EXPECT_EQ(take(), c.text);
    }
}

TEST_F(IdentificationList, IdentifierColumnByKindAndField) {
    struct identifier_case {
        int16_t target;
        const char* designation;
        const char* provisional;
        const char* name;
        const char* normal;
        const char* qib;
    };
    const identifier_case cases[] = {
        // A comet without a provisional designation (six blanks) shows its designation.
        {TARGET_COMET, "1P/Halley  ", "      ", "Halley", "1P/Halley  ", "1P/Halley  "},
        {TARGET_COMET, "C/1995 O1", "1995O1", "Hale-Bopp", "1995O1     ", "1995O1     "},
        // A long designation is cut at 11.
        {TARGET_COMET, "C/2023 A3 (Tsuchinshan)", "    \t", "", "C/2023 A3 (", "C/2023 A3 ("},
        // A minor planet: the number field, unless the name starts with a
        // number (digit first, blank seventh).
        {TARGET_MINOR_PLANET, "", "   433", "Eros", "   433     ", "   433"},
        {TARGET_MINOR_PLANET, "", "      ", "1992 A  Test", "1992 A     ", "1992 A"},
        {TARGET_MINOR_PLANET, "", "  1992", "1992 AB  ", "  1992     ", "  1992"},
        {TARGET_MINOR_PLANET, "", "  1036", "1036Ganymed", "  1036     ", "  1036"},
    };
    for (const identifier_case& c : cases) {
        switch_block.target = c.target;
        EXPECT_EQ(format_identifier_column(c.designation, c.provisional, c.name, false), c.normal);
        EXPECT_EQ(format_identifier_column(c.designation, c.provisional, c.name, true), c.qib);
    }
}

TEST_F(IdentificationList, RowsOfEachModeWithCarriesAndSigns) {
    switch_block.target = TARGET_MINOR_PLANET;
    const char* name = "Eros            ";
    // 5 h 59 min 59.996 s carries to 06 00 00.00; -0.4" keeps its sign.
    EXPECT_EQ(format_identified_h_a("", "   433", name, ra_of(5, 59, 59.996), dec_of(-1, 0, 0, 0.4),
                                    180.0 * radians_per_degree, 45.26 * radians_per_degree,
                                    12.34),
              std::string("   433     ") + "Eros                      " + "06 00 00.00 " +
                  "-00 00 00.4" + "  " + " 45.3/180.0  " + "12.3\n");
    // A negative R.A. is wrapped; 59.97" carries into the arcminute; zero is '+'.
    EXPECT_EQ(format_identified_h_a("", "   433", name, -ra_of(0, 0, 1.0), dec_of(1, 10, 19, 59.97),
                                    0.0, -3.0 * radians_per_degree, -1.5),
              std::string("   433     ") + "Eros                      " + "23 59 59.00 " +
                  "+10 20 00.0" + "  " + " -3.0/  0.0  " + "-1.5\n");
    EXPECT_EQ(format_identified_h_a("", "   433", name, 0.0, 0.0, 0.0, 0.0, 0.0).substr(37, 23),
              "00 00 00.00 +00 00 00.0");

    // O-C: signed offsets and the separation with a three-digit degree field.
    EXPECT_EQ(format_identified_o_c("", "   433", name, -ra_of(0, 1, 2.5), dec_of(1, 0, 30, 59.96),
                                    dec_of(1, 123, 4, 5.6), 9.87),
              std::string("   433     ") + "Eros                      " + "-00 01 02.50 " +
                  "+00 31 00.0 " + "123 04 05.6  " + " 9.9\n");

    // QIB: 6-character number, rates in minutes of time and arcminutes a day.
    const double ra_rate = 0.25 / (degrees_per_radian * 4.0);
    const double dec_rate = -12.5 / (degrees_per_radian * 60.0);
    EXPECT_EQ(format_identified_qib("", "   433", name, ra_of(12, 0, 0.0), dec_of(-1, 5, 6, 7.0),
                                    ra_rate, dec_rate, 10.0),
              std::string("   433") + "12 00 00.00 " + "-05 06 07.0" + "  " + "10.0" +
                  "  +0.2500 -12.500\n");

    // Marker: seconds cut (no carry), number and name inside one pair of quotes.
    EXPECT_EQ(format_identified_marker("   433", name, ra_of(5, 59, 59.996), dec_of(-1, 0, 59, 59.99),
                                       8.5),
              std::string("05.59 -00.59 \" 8.5,   433Eros            \"\n"));
}

TEST_F(IdentificationList, TrailerIsTheRuleInTheListModesOnly) {
    for (int16_t mode = IDENT_MODE_H_A; mode <= IDENT_MODE_TULO; ++mode) {
        switch_block.ident_output_mode = mode;
        EXPECT_EQ(print_identification_trailer(console_stream), 1);
        EXPECT_EQ(take(), mode <= IDENT_MODE_O_C ? rule + "\n" : std::string());
    }
}

TEST_F(IdentificationList, TuloScriptLines) {
    environment_block.current_date = date_to_jd(1992, 1, 1, 10, 0, 0);
    environment_block.longitude = 139.75 * radians_per_degree;
    environment_block.latitude = 35.65 * radians_per_degree;
    environment_block.centre_ra = ra_of(5, 3, 40.0);
    environment_block.centre_dec = dec_of(-1, 12, 7, 59.0);
    environment_block.search_radius = radians_per_degree;
    switch_block.time_system = 0;  // JST
    switch_block.tt_ut_manual = 1;
    environment_block.tt_ut = 58.0 / 86400.0;
    EXPECT_EQ(format_tulo_script(),
              "%  ZOR -> TuLO\n%\n%  from ZOR version 1.3a\n%\ninit\nset mode 1,1,0\n"
              "set locate  139.8,  35.6\nset date 1992,1,1\nset time 18,59\n"
              "set magnitude 6.5\nset status 1\nzoom flame 2, equ 5.3, -12.7, 1950\n"
              "set marker 1, ZOR2TuLO.mrk\ndrive\nend\n");

    // The default radius (180 degrees) zooms 674, 10 degrees 36; TT shows the
    // date as it is.
    struct zoom_case {
        double degrees;
        const char* line;
    };
    switch_block.time_system = 3;
    for (const zoom_case& z : {zoom_case{180.0, "zoom flame 674, "}, zoom_case{10.0, "zoom flame 36, "}}) {
        environment_block.search_radius = z.degrees * radians_per_degree;
        const std::string script = format_tulo_script();
        EXPECT_NE(script.find(z.line), std::string::npos) << script;
        EXPECT_NE(script.find("set time 10,0\n"), std::string::npos) << script;
    }
}

TEST_F(IdentificationList, ScriptFileIsWrittenInDosLines) {
    test::scratch_directory scratch;
    ASSERT_TRUE(scratch.ready());
    const std::string path = "identification_list_test.scr";
    set_name_slot_text(environment_block.tulo_script_file, path);
    EXPECT_EQ(write_tulo_script(), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string want;
    for (char c : format_tulo_script()) {
        if (c == '\n') want += '\r';
        want += c;
    }
    EXPECT_EQ(bytes, want);
    EXPECT_EQ(bytes.substr(0, 16), "%  ZOR -> TuLO\r\n");
}

}  // namespace
}  // namespace zor
