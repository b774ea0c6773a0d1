// The element sheets on a real terminal: bold labels, underlined values from
// column 40, the P and Q column, a Shift-JIS name, and values far too wide
// for their fields, which are cut at the screen's edge and move no row; and
// on the real program, the equinox tag of a minor-planet library in either
// form, whole at the end of the title line.
#include <gtest/gtest.h>

#include <string>

#include "screen/screen_e2e.h"
#include "shell/settings.h"
#include "support/zor_session.h"

namespace {

using namespace zor::test;

const env_list utf8_locale = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};

struct sheet_session {
    explicit sheet_session(const std::string& which, const std::string& term = "")
        : s(driver_options(term, 25, 80, utf8_locale)) {
        started = s.start(driver_path("sheet_driver"), {which});
        if (started) started = s.wait_for_text("[Note]");
        s.wait_quiet();
    }
    ~sheet_session() {
        s.type("\r");
        s.wait_exit();
    }
    pty_session s;
    bool started = false;
};

TEST(ElementSheetScreen, CometSheetLayoutAndAttributes) {
    sheet_session t("comet", "xterm");
    ASSERT_TRUE(t.started) << t.s.dump();
    pty_session& s = t.s;
    EXPECT_EQ(s.text_at(2, 0), "Rec.No:   1" + std::string(69, ' '));
    EXPECT_EQ(s.text_at(3, 0, 10), "ヒャクタケ") << s.dump();
    EXPECT_TRUE(s.attributes_at(3, 0).reverse);
    EXPECT_EQ(s.text_at(3, 28, 21), " 1996B2      (1996b2)");
    EXPECT_EQ(s.text_at(3, 62, 16), "[Equinox:2000.0]") << s.dump();
    EXPECT_TRUE(s.attributes_at(3, 62).bold);
    EXPECT_FALSE(s.attributes_at(3, 62).reverse);
    EXPECT_EQ(s.text_at(4, 0, 40), "Perihelion time                    (T): ");
    EXPECT_TRUE(s.attributes_at(4, 0).bold);
    EXPECT_FALSE(s.attributes_at(4, 0).underline);
    EXPECT_EQ(s.text_at(4, 40, 19), "1996 Apr. 29.60000 ");
    EXPECT_TRUE(s.attributes_at(4, 40).underline);
    EXPECT_FALSE(s.attributes_at(4, 40).bold);
    const char* vectors[] = {"Px=", "Py=", "Pz=", "Qx=", "Qy=", "Qz="};
    for (int r = 5; r <= 10; ++r) {
        EXPECT_EQ(s.text_at(r, 65, 3), vectors[r - 5]) << s.dump();
        EXPECT_TRUE(s.attributes_at(r, 69).underline) << "row " << r;
    }
    EXPECT_EQ(s.text_at(7, 40, 6), "   -  ");  // a period beyond 999.99 years
    EXPECT_EQ(s.text_at(22, 0, 6), "[Note]");
    EXPECT_EQ(s.text_at(23, 0, 23), "    Great comet of 1996");
}

TEST(ElementSheetScreen, WideValuesAreCutAtTheEdge) {
    sheet_session t("huge");
    ASSERT_TRUE(t.started) << t.s.dump();
    pty_session& s = t.s;
    const char* starts[] = {"Rec.No:", "", "Perihelion time", "Perihelion distance", "Eccentricity",
                            "Revolution period", "Argument of perihelion"};
    for (int r = 2; r <= 8; ++r) {
        const std::string want = starts[r - 2];
        EXPECT_EQ(s.text_at(r, 0, static_cast<int>(want.size())), want) << "row " << r << "\n" << s.dump();
    }
    EXPECT_EQ(s.text_at(5, 40, 4), "1000");
    EXPECT_EQ(s.text_at(5, 79, 1), " ");  // the last column is never written
    EXPECT_EQ(s.text_at(20, 0, 20), "Magnitude parameters");
    EXPECT_EQ(s.text_at(21, 0, 23), "Number of observations:");
    EXPECT_EQ(s.text_at(22, 0, 6), "[Note]");
}

TEST(ElementSheetScreen, MinorPlanetSheet) {
    sheet_session t("minor");
    ASSERT_TRUE(t.started) << t.s.dump();
    pty_session& s = t.s;
    EXPECT_EQ(s.text_at(2, 0, 11), "Rec.No:   4");
    EXPECT_EQ(s.text_at(3, 0, 13), "(    4) Vesta");
    EXPECT_EQ(s.text_at(3, 51, 16), "[Equinox:2000.0]") << s.dump();
    EXPECT_EQ(s.text_at(5, 0, 61), "Absolute mag. & Slope parameter    (H):  3.20      (G):  0.32");
    EXPECT_EQ(s.text_at(5, 65, 3), "Px=");
    EXPECT_EQ(s.text_at(21, 0, 6), "[Note]");
    EXPECT_EQ(s.text_at(22, 0, 23), "    Great comet of 1996");
}

// A minor-planet library searched on the real program: the sheet of its
// first record, Ceres, with the equinox tag of the elements.
struct library_sheet_session {
    explicit library_sheet_session(const std::string& library) : s(zor_options{.env = {{"TERM", "xterm"}}}) {
        zor::environment_block_t environment = zor::default_environment_block();
        zor::switch_block_t switches = zor::default_switch_block();
        zor::set_name_slot_text(environment.lib_minor_planet_file, "mpla.dat");
        switches.target = 1;
        switches.element_equinox = 1;
        const zor::settings_image image = zor::encode_settings(environment, switches);
        started = s.write_file("ZOR.SYS", std::string(image.begin(), image.end())) &&
                  s.copy_in(std::string(ZOR_TEST_DATA_DIR) + "/elements/" + library, "mpla.dat") && s.start() &&
                  s.wait_for_text("Q/Quit");
        if (!started) return;
        s.press("l");
        started = s.wait_for_text("Back to Main Menu");
        if (!started) return;
        s.press("s");
        started = s.wait_for_text("Scan Go");
        if (!started) return;
        s.press("\r");
        started = s.wait_for_text("[Note]");
        s.wait_quiet();
    }
    zor_session s;
    bool started = false;
};

// The title holds the number and the name as the record stores them: 16
// columns in a library record, 30 (padded with blanks) in a work record.
// The tag follows at column 62 at the latest, so it is never cut at the
// screen's last columns.
TEST(ElementSheetScreen, MinorPlanetEquinoxShowsWholeAfterEitherName) {
    for (const char* library : {"minor_library.dat", "minor_work.dat"}) {
        library_sheet_session t(library);
        ASSERT_TRUE(t.started) << library << "\n" << t.s.dump();
        zor_session& s = t.s;
        EXPECT_EQ(s.text_at(2, 0, 11), "Rec.No:   1") << library;
        EXPECT_EQ(s.text_at(3, 8, 6), "Ceres ") << library;
        EXPECT_EQ(s.text_at(3, 62, 18), "[Equinox:2000.0]  ") << library << "\n" << s.dump();
        EXPECT_TRUE(s.attributes_at(3, 62).bold) << library;
        EXPECT_EQ(s.text_at(4, 0, 40), "Osculation epoch               (Epoch): ") << library;
        EXPECT_EQ(s.text_at(5, 0, 40), "Absolute mag. & Slope parameter    (H): ") << library;
        EXPECT_EQ(s.text_at(5, 65, 3), "Px=") << library;
        s.press("\x1b");
        EXPECT_TRUE(s.wait_for_text("Back to Main Menu")) << s.dump();
    }
}

}  // namespace
