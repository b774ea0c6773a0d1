// The Calculation item of the Ephemeris menu on the real program: an element
// typed on the entry form, then its ephemeris on the screen and in the
// ephemeris output file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/calendar.h"
#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

constexpr int element_form_q_row = 11;  // field 9 of the form, row 2 + 9

std::string rstrip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Settings for the runs: TT shown, 1992 January 1 to 5 by one day, the
// element block off, the ephemeris to the file out.zor in the working
// directory.
std::string settings_for_runs() {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    switches.time_system = 3;
    switches.out_elements = 0;
    switches.ephemeris_output_device = 2;
    environment.range_start = date_to_jd(1992, 1, 1, 0, 0, 0);
    environment.range_end = date_to_jd(1992, 1, 5, 0, 0, 0);
    environment.range_step = 1.0;
    set_name_slot_text(environment.ephemeris_work_file, "out.zor");
    const settings_image image = encode_settings(environment, switches);
    return std::string(image.begin(), image.end());
}

::testing::AssertionResult open_ephemeris_menu(zor_session& s) {
    if (!s.write_file("ZOR.SYS", settings_for_runs())) return ::testing::AssertionFailure();
    if (!s.start() || !s.wait_for_text("Q/Quit")) return ::testing::AssertionFailure() << s.dump();
    s.press("e");
    if (!s.wait_for_text_at(14, 27, "B/Back to Main Menu")) return ::testing::AssertionFailure() << s.dump();
    return ::testing::AssertionSuccess();
}

// Types q = 1 and e = 0.5 on the element entry form and leaves it.
::testing::AssertionResult type_element(zor_session& s) {
    s.press("e");
    if (!s.wait_for_text("Edit Orbital element")) return ::testing::AssertionFailure() << s.dump();
    for (int guard = 0; guard < 25 && s.cursor_row() != element_form_q_row; ++guard) {
        const int row = s.cursor_row();
        s.press("\r");
        s.wait_until([&] { return s.cursor_row() != row; });
    }
    if (s.cursor_row() != element_form_q_row) return ::testing::AssertionFailure() << s.dump();
    for (const char* keys : {"1", "\r", "0", "5", "\r"}) s.press(keys, 40);
    s.press("\x1b");
    if (!s.wait_for_text_at(14, 27, "B/Back to Main Menu")) return ::testing::AssertionFailure() << s.dump();
    return ::testing::AssertionSuccess();
}

TEST(EphemerisCalculationEndToEnd, RefusesWithoutAnElement) {
    zor_session s;
    ASSERT_TRUE(open_ephemeris_menu(s));
    s.press("c");
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Element NOT ready!")) << s.dump();
    s.press("\r");
    ASSERT_TRUE(s.wait_until([&] { return s.text_at(1, 0, 18) != "Element NOT ready!"; })) << s.dump();
    EXPECT_FALSE(s.read_file("out.zor").has_value());
}

TEST(EphemerisCalculationEndToEnd, TypedElementGivesItsEphemerisOnScreenAndInTheFile) {
    zor_session s;
    ASSERT_TRUE(open_ephemeris_menu(s));
    ASSERT_TRUE(type_element(s));
    std::string once;
    for (int run = 1; run <= 2; ++run) {
        s.press("c");
        ASSERT_TRUE(s.wait_for_text_at(1, 0, "Output 5 ephemerides")) << s.dump();
        EXPECT_NE(s.row_text(0).find("Ephemeris  : CALC"), std::string::npos) << s.dump();
        // Title, units and five rows from row 2, as in the file with CR LF.
        std::string shown;
        for (int row = 2; row <= 8; ++row) shown += rstrip(s.row_text(row)) + "\r\n";
        EXPECT_EQ(s.text_at(4, 0, 8), "Jan.  1 ") << s.dump();
        EXPECT_EQ(s.text_at(8, 0, 8), "Jan.  5 ") << s.dump();
        const std::optional<std::string> file = s.read_file("out.zor");
        ASSERT_TRUE(file.has_value());
        std::string trimmed;  // the file's lines without their trailing blanks
        std::string line;
        for (char c : *file) {
            line += c;
            if (c != '\n') continue;
            const bool crlf = line.size() >= 2 && line[line.size() - 2] == '\r';
            EXPECT_TRUE(crlf) << line;
            trimmed += rstrip(line.substr(0, line.size() - 2)) + "\r\n";
            line.clear();
        }
        if (run == 1) {
            EXPECT_EQ(trimmed, shown);
            once = *file;
        } else {
            EXPECT_EQ(*file, once + once);  // the second run appends
        }
        s.press("\r");
        ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    }
}

}  // namespace
}  // namespace zor::test
