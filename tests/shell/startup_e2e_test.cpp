// Start-up, the main menu and the exit of the real program.
#include <gtest/gtest.h>

#include <string>

#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

std::string settings_bytes(const environment_block_t& environment, const switch_block_t& switches) {
    const settings_image image = encode_settings(environment, switches);
    return std::string(image.begin(), image.end());
}

std::string default_settings_bytes() {
    return settings_bytes(default_environment_block(), default_switch_block());
}

// The main-menu item on row: its text underlined (the menu cursor) or not.
bool item_highlighted(const zor_session& s, int row) { return s.attributes_at(row, 3).underline; }

constexpr int ephemeris_row = 2;
constexpr int system_control_row = 5;
constexpr int quit_row = 8;

TEST(StartupEndToEnd, FirstRunOpensOnSystemControlBesideTheBanner) {
    zor_session s;
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.wait_quiet();
    EXPECT_EQ(s.text_at(ephemeris_row, 1, 18), "  E/Ephemeris     ");
    EXPECT_EQ(s.text_at(system_control_row, 1, 18), "* S/System control");
    EXPECT_TRUE(item_highlighted(s, system_control_row)) << s.dump();
    EXPECT_FALSE(item_highlighted(s, ephemeris_row)) << s.dump();
    EXPECT_EQ(s.text_at(7, 35, 9), " Z  O  R ");
    EXPECT_EQ(s.text_at(9, 33, 12), "Version 1.3a");
    EXPECT_EQ(s.text_at(12, 25, 28), " of Comets and Minor Planets");
    EXPECT_NE(s.row_text(0).find("ZOR Ver1.3a"), std::string::npos) << s.dump();
    EXPECT_FALSE(s.cursor_visible());

    // Nothing changed: Quit asks nothing and writes nothing.
    s.press("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_FALSE(s.read_file("ZOR.SYS").has_value());
}

TEST(StartupEndToEnd, WholeSettingsFileOpensOnEphemerisAndQuitAsksNothing) {
    zor_session s;
    ASSERT_TRUE(s.write_file("ZOR.SYS", default_settings_bytes()));
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.wait_quiet();
    EXPECT_TRUE(item_highlighted(s, ephemeris_row)) << s.dump();
    EXPECT_FALSE(item_highlighted(s, system_control_row)) << s.dump();
    s.press("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_EQ(s.read_file("ZOR.SYS"), default_settings_bytes());
}

TEST(StartupEndToEnd, EnvironmentOnlySettingsFileOpensOnSystemControl) {
    // 648 bytes: the environment block alone. The switches keep their
    // defaults, the dates are set again, and neither brings a question.
    zor_session s;
    environment_block_t environment = default_environment_block();
    set_name_slot_text(environment.comet_file, "mine.dat");
    const std::string bytes = settings_bytes(environment, default_switch_block()).substr(0, 648);
    ASSERT_TRUE(s.write_file("ZOR.SYS", bytes));
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.wait_quiet();
    EXPECT_TRUE(item_highlighted(s, system_control_row)) << s.dump();
    s.press("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_EQ(s.read_file("ZOR.SYS"), bytes);
}

TEST(StartupEndToEnd, EscapeAndCtrlCInTheMainMenuDoNotQuit) {
    zor_session s;
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.press("\x1b");
    s.wait_quiet(300);
    s.press("\x03");
    s.wait_quiet(300);
    EXPECT_TRUE(s.running()) << s.dump();
    // The menu runs again on the same item.
    EXPECT_TRUE(item_highlighted(s, system_control_row)) << s.dump();
    s.press(" ");  // down to Filer
    ASSERT_TRUE(s.wait_until([&] { return item_highlighted(s, system_control_row + 1); })) << s.dump();
    s.press("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
}

}  // namespace
}  // namespace zor::test
