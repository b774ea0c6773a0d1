// The Ephemeris menu, its option screens and the date range and location
// forms on the real program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "astro/time_scales.h"
#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

std::string settings_bytes(const environment_block_t& environment, const switch_block_t& switches) {
    const settings_image image = encode_settings(environment, switches);
    return std::string(image.begin(), image.end());
}

// Decodes the settings file the program saved.
bool read_saved(const zor_session& s, environment_block_t& environment, switch_block_t& switches) {
    const std::optional<std::string> bytes = s.read_file("ZOR.SYS");
    if (!bytes || bytes->size() != settings_image_size) return false;
    settings_image image{};
    std::memcpy(image.data(), bytes->data(), image.size());
    decode_settings(image, environment, switches);
    return true;
}

// Types the keys of one step (one field's text, or one menu key) and waits
// until the screen is quiet: the menus drop keys typed ahead of them.
void step(zor_session& s, std::string_view keys) {
    s.type(keys);
    s.wait_quiet(150);
}

// Types each key as a step of its own.
void keys(zor_session& s, std::string_view sequence) {
    for (char c : sequence) step(s, std::string_view(&c, 1));
}

// Starts zor on the given settings and opens the Ephemeris menu.
::testing::AssertionResult open_ephemeris(zor_session& s, const environment_block_t& environment,
                                          const switch_block_t& switches) {
    if (!s.write_file("ZOR.SYS", settings_bytes(environment, switches)))
        return ::testing::AssertionFailure() << "cannot write ZOR.SYS";
    if (!s.start()) return ::testing::AssertionFailure() << s.dump();
    if (!s.wait_for_text("Q/Quit")) return ::testing::AssertionFailure() << s.dump();
    s.wait_quiet();
    s.type("e");
    if (!s.wait_for_text_at(14, 27, "B/Back to Main Menu")) return ::testing::AssertionFailure() << s.dump();
    s.wait_quiet();
    return ::testing::AssertionSuccess();
}

// Starts zor on the given settings and opens the date range form from the
// Ephemeris menu; returns once the form is drawn and waits for keys.
::testing::AssertionResult open_date_range(zor_session& s, const environment_block_t& environment,
                                           const switch_block_t& switches) {
    ::testing::AssertionResult opened = open_ephemeris(s, environment, switches);
    if (!opened) return opened;
    s.type("r");
    if (!s.wait_for_text_at(18, 27, "Upper-Menu")) return ::testing::AssertionFailure() << s.dump();
    s.wait_quiet();
    return ::testing::AssertionSuccess();
}

// Leaves the Ephemeris menu, quits and answers yes when asked to save.
::testing::AssertionResult quit_saving(zor_session& s) {
    s.wait_quiet();
    s.type("b");
    if (!s.wait_for_text("Q/Quit")) return ::testing::AssertionFailure() << s.dump();
    s.wait_quiet();
    s.type("q");
    auto asked = [&] { return s.screen_text().find("Save environment ? (y/n)") != std::string::npos; };
    if (!s.wait_until([&] { return asked() || !s.running(); })) return ::testing::AssertionFailure() << s.dump();
    if (asked()) s.type("y");
    if (!s.wait_exit()) return ::testing::AssertionFailure() << s.dump();
    return ::testing::AssertionSuccess();
}

TEST(EphemerisMenuEndToEnd, MenuOpensUnderItsHeaderAndHotKeysOpenTheScreens) {
    zor_session s;
    ASSERT_TRUE(open_ephemeris(s, default_environment_block(), default_switch_block()));
    EXPECT_NE(s.row_text(0).find("ZOR:Ephemeris"), std::string::npos) << s.dump();
    EXPECT_EQ(s.text_at(4, 25, 24), "* F/Load elem. from File");
    s.type("2");
    ASSERT_TRUE(s.wait_for_text_at(16, 17, "Constants of Metcalf")) << s.dump();
    EXPECT_NE(s.row_text(0).find("Ephemeris Output control"), std::string::npos) << s.dump();
    EXPECT_EQ(s.text_at(18, 17, 20), "Earth - tail angle  ");
    EXPECT_EQ(s.text_at(18, 45, 10), "No      Ye");
    s.wait_quiet();
    s.type("\x1b");
    ASSERT_TRUE(s.wait_until([&] { return s.text_at(16, 17, 20) != "Constants of Metcalf"; })) << s.dump();
    // The menu keeps the option screens' header until an action redraws it.
    s.wait_quiet();
    EXPECT_NE(s.row_text(0).find("Ephemeris Output control"), std::string::npos) << s.dump();
}

// Each sub-menu opens again on the item where it was left: moved down
// with SPACE and left with ESC, it comes back with that item under the
// cursor; so does an item whose action ran before the menu was left.
TEST(EphemerisMenuEndToEnd, SubMenusOpenAgainOnTheItemWhereTheyStopped) {
    struct sub_menu {
        const char* key;
        int first_row;     // row of item 0, at column 25
        const char* moved;  // item 2, after two SPACEs
        const char* ran;    // its output control, run by its hot key
        int ran_item;
    };
    const sub_menu menus[] = {
        {"e", 4, "* R/Edit Date Range", "o", 8},
        {"i", 5, "* L/Edit Current Location", "o", 4},
    };
    zor_session s;
    ASSERT_TRUE(s.write_file("ZOR.SYS", settings_bytes(default_environment_block(), default_switch_block())));
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
    s.wait_quiet();
    for (const sub_menu& m : menus) {
        SCOPED_TRACE(m.key);
        step(s, m.key);
        ASSERT_TRUE(s.wait_for_text_at(m.first_row, 25, "* ")) << s.dump();  // item 0 at first
        keys(s, "  ");
        ASSERT_TRUE(s.wait_for_text_at(m.first_row + 2, 25, m.moved)) << s.dump();
        step(s, "\x1b");
        ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
        step(s, m.key);
        EXPECT_TRUE(s.wait_for_text_at(m.first_row + 2, 25, m.moved)) << s.dump();
        EXPECT_EQ(s.text_at(m.first_row, 25, 2), "  ") << s.dump();

        // An option screen run and left, then the menu left with ESC.
        step(s, m.ran);
        ASSERT_TRUE(s.wait_until([&] { return s.row_text(0).find("Output c") != std::string::npos; }))
            << s.dump();
        step(s, "\x1b");
        ASSERT_TRUE(s.wait_for_text_at(m.first_row + m.ran_item, 25, "* O/Output control")) << s.dump();
        step(s, "\x1b");
        ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
        step(s, m.key);
        EXPECT_TRUE(s.wait_for_text_at(m.first_row + m.ran_item, 25, "* O/Output control")) << s.dump();
        step(s, "\x1b");
        ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
    }
}

TEST(EphemerisMenuEndToEnd, ItemScreenEnablesTheLinesOfTheTarget) {
    struct target_case {
        int16_t target;
        int skipped_row;  // a line drawn dim with '-' and no choices
        int choice_row;   // a line of the other kind, with its choices
    };
    // Rows: item i of the item-1 screen stands on row 3 + i.
    const target_case cases[] = {
        {0, 3 + 8, 3 + 6},   // comet: V/B skipped, m1 shown
        {1, 3 + 6, 3 + 8},   // minor planet: m1 skipped, V/B shown
    };
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.target);
        switch_block_t switches = default_switch_block();
        switches.target = c.target;
        zor_session s;
        ASSERT_TRUE(open_ephemeris(s, default_environment_block(), switches));
        s.type("1");
        ASSERT_TRUE(s.wait_for_text_at(20, 17, "Upper-Menu")) << s.dump();
        s.wait_quiet();
        EXPECT_EQ(s.text_at(c.skipped_row, 15, 1), "-") << s.dump();
        EXPECT_EQ(s.text_at(c.skipped_row, 45, 10), "          ") << s.dump();
        EXPECT_EQ(s.text_at(c.choice_row, 45, 10), "No      Ye") << s.dump();
        s.wait_quiet();
        s.type("\x1b");
        ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    }
}

TEST(EphemerisMenuEndToEnd, OutputControlRefusesSimpleCalculationWithArcsecondOutput) {
    zor_session s;
    ASSERT_TRUE(open_ephemeris(s, default_environment_block(), default_switch_block()));
    s.type("o");
    ASSERT_TRUE(s.wait_for_text_at(18, 17, "Upper-Menu")) << s.dump();
    s.wait_quiet();
    // Item 2: Simple; item 3: 0.1 arcsecond; then ESC.
    keys(s, "\r\r \r \r\x1b");
    ASSERT_TRUE(s.wait_for_text("Mismatch accuracy.")) << s.dump();
    s.type("\r");
    // Back on the first item, the screen still open and whole: the lines
    // the cursor has not reached yet show their choices and the key help
    // is back.
    ASSERT_TRUE(s.wait_until([&] { return s.text_at(6, 15, 1) == "*"; })) << s.dump();
    s.wait_quiet();
    EXPECT_EQ(s.text_at(18, 17, 10), "Upper-Menu");
    EXPECT_EQ(s.text_at(8, 17, 31), "Calculation accuracy   Standard") << s.dump();
    EXPECT_EQ(s.text_at(9, 40, 4), "0.1'");
    EXPECT_EQ(s.text_at(17, 40, 7), "Console");
    EXPECT_EQ(s.text_at(1, 28, 24), "Select(UP/DOWN/SPACE/BS)");
    // Standard calculation again; now the screen can be left.
    keys(s, "\r\r\x08\r\x1b");
    ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(quit_saving(s));
    environment_block_t environment{};
    switch_block_t switches{};
    ASSERT_TRUE(read_saved(s, environment, switches));
    EXPECT_EQ(switches.simple_calculation, 0);
    EXPECT_EQ(switches.output_accuracy, 1);
}

TEST(EphemerisMenuEndToEnd, DateRangeRefusesAStepAwayFromTheEndDate) {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    switches.time_system = 3;  // TT: dates typed as stored
    environment.range_start = 2448622.5;  // 1992/01/01 0h
    environment.range_end = 2448592.5;    // 1991/12/02 0h
    environment.range_step = 10.0;
    zor_session s;
    ASSERT_TRUE(open_date_range(s, environment, switches));
    EXPECT_EQ(s.text_at(15, 39, 20), " 1992/01/01 00:00:00") << s.dump();
    EXPECT_EQ(s.text_at(17, 27, 10), "Step[days]");
    s.type("\x1b");
    ASSERT_TRUE(s.wait_for_text("entry error !!")) << s.dump();
    step(s, "\r");
    EXPECT_EQ(s.text_at(18, 27, 10), "Upper-Menu") << s.dump();  // still open
    // Every value is whole again, the ones the cursor has not reached too,
    // and the key help is back.
    EXPECT_EQ(s.text_at(16, 27, 32), "Date end     1991/12/02 00:00:00") << s.dump();
    EXPECT_EQ(s.text_at(1, 28, 15), "Select(UP/DOWN)");
    // A negative step lets it go.
    keys(s, "\r\r");
    step(s, "-");
    step(s, "\x1b");
    ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(quit_saving(s));
    ASSERT_TRUE(read_saved(s, environment, switches));
    EXPECT_LT(environment.range_step, 0.0);
}

TEST(EphemerisMenuEndToEnd, SingleDateModeCopiesTheStartAndSkipsEndAndStep) {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    switches.time_system = 3;
    switches.date_mode = 1;
    environment.range_start = 2448622.5;
    environment.range_end = 2448622.5;
    environment.range_step = 10.0;
    zor_session s;
    ASSERT_TRUE(open_date_range(s, environment, switches));
    step(s, "20000101120000\r");
    // The cursor passes end and step and lands on Upper-Menu.
    ASSERT_TRUE(s.wait_until([&] { return s.text_at(18, 25, 1) == "*"; })) << s.dump();
    EXPECT_EQ(s.text_at(15, 39, 20), " 2000/01/01 12:00:00") << s.dump();
    EXPECT_EQ(s.text_at(16, 39, 20), " 2000/01/01 12:00:00") << s.dump();
    EXPECT_EQ(s.text_at(16, 25, 1), "-");
    EXPECT_EQ(s.text_at(17, 25, 1), "-");
    // Automatic TT-UT follows the start date: the table's value for it.
    char want_tt_ut[32];
    std::snprintf(want_tt_ut, sizeof want_tt_ut, "%18.6lf", lookup_delta_t(2451545.0));
    EXPECT_EQ(s.text_at(14, 39, 18), want_tt_ut) << s.dump();
    s.type("\r");
    ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(quit_saving(s));
    ASSERT_TRUE(read_saved(s, environment, switches));
    EXPECT_DOUBLE_EQ(environment.range_start, 2451545.0);
    EXPECT_DOUBLE_EQ(environment.range_end, 2451545.0);
}

TEST(EphemerisMenuEndToEnd, TimeStepModeKeepsATenDayStepShownAsHours) {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    switches.step_mode = 1;
    environment.range_start = 2448622.5;
    environment.range_end = 2448985.5;
    environment.range_step = 10.0;
    zor_session s;
    ASSERT_TRUE(open_date_range(s, environment, switches));
    EXPECT_EQ(s.text_at(17, 27, 10), "Step[time]") << s.dump();
    EXPECT_EQ(s.text_at(17, 39, 20), "            00:00:00") << s.dump();
    // Passing every field without typing keeps the ten days.
    keys(s, "\r\r\r\r");
    ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(quit_saving(s));
    ASSERT_TRUE(read_saved(s, environment, switches));
    EXPECT_DOUBLE_EQ(environment.range_step, 10.0);
}

// A step of minus five minutes set up as a user would: the Time step mode
// on System control, then the date range form with an end date before the
// start. Passing over the step without typing keeps it minus five minutes,
// shown with its sign in front, and the form can be left.
TEST(EphemerisMenuEndToEnd, NegativeStepUnderAnHourKeepsItsSignOverEveryPass) {
    constexpr const char* key_up = "\x05";    // Ctrl-E
    constexpr const char* key_down = "\x18";  // Ctrl-X
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    switches.time_system = 3;
    environment.range_start = 2448622.5;  // 1992/01/01 0h
    environment.range_end = 2448632.5;
    environment.range_step = 1.0;
    zor_session s;
    ASSERT_TRUE(s.write_file("ZOR.SYS", settings_bytes(environment, switches)));
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
    s.wait_quiet();
    s.type("s");
    ASSERT_TRUE(s.wait_for_text("ZOR : System control")) << s.dump();
    s.wait_quiet();
    keys(s, "\r\r\r\r\r");  // down to Step mode
    step(s, " ");
    EXPECT_TRUE(s.attributes_at(10, 34 + 12).reverse) << s.dump();  // Time chosen
    step(s, "\r");
    step(s, "\x1b");
    s.type("e");
    ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    s.wait_quiet();
    s.type("r");
    ASSERT_TRUE(s.wait_for_text_at(18, 27, "Upper-Menu")) << s.dump();
    s.wait_quiet();
    EXPECT_EQ(s.text_at(17, 27, 10), "Step[time]") << s.dump();

    step(s, "\r");  // over the start date
    step(s, "19911231000000\r");
    ASSERT_EQ(s.text_at(16, 39, 20), " 1991/12/31 00:00:00") << s.dump();
    // Backspace moves to the sign.
    step(s, "\b-000500\r");
    EXPECT_EQ(s.text_at(17, 39, 20), "           -00:-5:00") << s.dump();
    for (int pass = 0; pass < 3; ++pass) {
        step(s, key_up);
        step(s, key_down);
        EXPECT_EQ(s.text_at(17, 39, 20), "           -00:-5:00") << "pass " << pass << "\n" << s.dump();
    }
    step(s, "\x1b");
    ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    EXPECT_EQ(s.screen_text().find("entry error !!"), std::string::npos) << s.dump();
    ASSERT_TRUE(quit_saving(s));
    ASSERT_TRUE(read_saved(s, environment, switches));
    EXPECT_EQ(switches.step_mode, 1);
    EXPECT_NEAR(environment.range_step, -(5.0 / 1440.0 + 0.000001), 1e-12);
}

TEST(EphemerisMenuEndToEnd, LocationFormStoresTheSiteInRadians) {
    zor_session s;
    ASSERT_TRUE(open_ephemeris(s, default_environment_block(), default_switch_block()));
    s.type("l");
    ASSERT_TRUE(s.wait_for_text_at(19, 27, "Upper-Menu")) << s.dump();
    s.wait_quiet();
    // Backspace moves to the sign; the point is the mask's own.
    step(s, "\b-120.50000\r");
    step(s, "\b-33.25000\r");
    step(s, "1200\r");
    step(s, "\r");
    ASSERT_TRUE(s.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(quit_saving(s));
    environment_block_t environment{};
    switch_block_t switches{};
    ASSERT_TRUE(read_saved(s, environment, switches));
    EXPECT_NEAR(environment.longitude * 180.0 / M_PI, -120.5, 1e-9);
    EXPECT_NEAR(environment.latitude * 180.0 / M_PI, -33.25, 1e-9);
    EXPECT_DOUBLE_EQ(environment.height, 1200.0);
}

}  // namespace
}  // namespace zor::test
