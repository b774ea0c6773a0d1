// A user's way through the real program: the shell reached with '!' from
// the sub-menus, the exit, and the bundled sample files in the library
// search.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

constexpr int quit_row = 8;
constexpr const char* menu_key_help = "Select(SPACE/BS) : Go(CR) : Main-Menu(ESC)";

const std::filesystem::path samples_directory =
    std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "samples";

std::string sample(const char* name) { return (samples_directory / name).lexically_normal().string(); }

// Settings with the target and the two library files given.
std::string settings(int16_t target, const char* comet_library, const char* minor_planet_library) {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    set_name_slot_text(environment.lib_comet_file, comet_library);
    set_name_slot_text(environment.lib_minor_planet_file, minor_planet_library);
    switches.target = target;
    const settings_image image = encode_settings(environment, switches);
    return std::string(image.begin(), image.end());
}

// Starts the program and waits for its main menu.
bool started(zor_session& s) { return s.start() && s.wait_for_text_at(quit_row, 3, "Q/Quit"); }

// Types key once the program waits, then waits for text.
bool key_then(zor_session& s, std::string_view key, std::string_view text) {
    s.press(key);
    return s.wait_for_text(text);
}

// Types key and waits for the main menu.
bool key_then_main_menu(zor_session& s, std::string_view key) {
    s.press(key);
    return s.wait_for_text_at(quit_row, 3, "Q/Quit");
}

// In the filer: loads the first record of the work file, back in the
// filer menu.
bool load_first_record(zor_session& s) {
    return key_then(s, "l", "Scan Go") && key_then(s, "\r", "Rec.No:1 ") &&
           key_then(s, "\r", "P/Pack   Orbit file");
}

// A shell that holds the console until the file named by GO appears.
std::string install_waiting_shell(const temp_dir& tools) {
    const std::string path = tools.path() + "/waiting-shell";
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return {};
    std::fputs("#!/bin/sh\nwhile [ ! -e \"$GO\" ]; do sleep 0.05; done\n", f);
    std::fclose(f);
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(WalkThroughEndToEnd, ShellNoticeStandsAtTheTopLeftAndTheExitLeavesTheCursorThere) {
    temp_dir tools;
    const std::string shell = install_waiting_shell(tools);
    ASSERT_FALSE(shell.empty());
    const std::string go = tools.path() + "/go";
    zor_session s({.env = {{"SHELL", shell}, {"GO", go}}});
    ASSERT_TRUE(started(s)) << s.dump();
    s.press("!");
    // The cursor stood on the menu when the screen was cleared; the
    // notice still begins the cleared screen.
    ASSERT_TRUE(s.wait_for_text("Type 'EXIT'  to return ZOR.")) << s.dump();
    EXPECT_EQ(s.text_at(0, 0, 27), "Type 'EXIT'  to return ZOR.") << s.dump();
    FILE* f = std::fopen(go.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.press("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    // The screen is given back cleared, with the cursor at its top left.
    EXPECT_EQ(s.cursor_row(), 0) << s.dump();
    EXPECT_EQ(s.cursor_column(), 0) << s.dump();
}

TEST(WalkThroughEndToEnd, LibrarySearchMenuIsDrawnWholeAfterTheShell) {
    zor_session s({.env = {{"SHELL", "/bin/true"}}});
    ASSERT_TRUE(started(s)) << s.dump();
    ASSERT_TRUE(key_then(s, "l", "B/Back to Main Menu")) << s.dump();
    s.clear_output();
    s.press("!");
    ASSERT_TRUE(s.wait_until([&] { return s.output().find("Type 'EXIT'") != std::string::npos; }))
        << s.dump();
    ASSERT_TRUE(s.wait_for_text("B/Back to Main Menu")) << s.dump();
    // The header and the key help come back with the items.
    EXPECT_TRUE(s.wait_for_text_at(0, 0, "ZOR : Library search")) << s.dump();
    EXPECT_TRUE(s.wait_for_text_at(1, 28, menu_key_help)) << s.dump();
    ASSERT_TRUE(key_then_main_menu(s, "\x1b")) << s.dump();
}

TEST(WalkThroughEndToEnd, SampleMinorPlanetLibraryShowsItsNumbers) {
    zor_session s;
    ASSERT_TRUE(s.write_file("ZOR.SYS", settings(1, "comet_lib.dat", "mpla_lib.dat")));
    ASSERT_TRUE(s.copy_in(sample("mpla_lib.dat"), "mpla_lib.dat"));
    ASSERT_TRUE(started(s)) << s.dump();
    ASSERT_TRUE(key_then(s, "l", "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(key_then(s, "s", "Scan Go")) << s.dump();
    ASSERT_TRUE(key_then(s, "\r", "[Note]")) << s.dump();
    EXPECT_EQ(s.text_at(3, 0, 13), "(    1) Ceres") << s.dump();
    ASSERT_TRUE(key_then(s, "n", "Rec.No:   2")) << s.dump();
    EXPECT_EQ(s.text_at(3, 0, 14), "(    2) Pallas") << s.dump();
    ASSERT_TRUE(key_then(s, "\x1b", "B/Back to Main Menu")) << s.dump();
}

TEST(WalkThroughEndToEnd, BrowseEndedBeforeTheScanGivesTheMenuItsKeyHelpBack) {
    zor_session s;
    ASSERT_TRUE(s.write_file("ZOR.SYS", settings(0, "missing.dat", "mpla_lib.dat")));
    ASSERT_TRUE(s.copy_in(sample("comet.dat"), "comet.dat"));
    ASSERT_TRUE(started(s)) << s.dump();
    // The condition form of a load left with ESC: the filer menu again,
    // under its own key help instead of the form's.
    ASSERT_TRUE(key_then(s, "f", "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(key_then(s, "l", "Scan Go")) << s.dump();
    ASSERT_TRUE(key_then(s, "\x1b", "P/Pack   Orbit file")) << s.dump();
    EXPECT_TRUE(s.wait_for_text_at(1, 28, menu_key_help)) << s.dump();
    ASSERT_TRUE(key_then_main_menu(s, "\x1b")) << s.dump();
    // A library that does not open: the question's key, then the menu.
    ASSERT_TRUE(key_then(s, "l", "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(key_then(s, "s", "Data file open error!!")) << s.dump();
    s.press("x");
    ASSERT_TRUE(s.wait_until([&] { return s.screen_text().find("Data file open error!!") == std::string::npos; }))
        << s.dump();
    EXPECT_TRUE(s.wait_for_text_at(1, 28, menu_key_help)) << s.dump();
    ASSERT_TRUE(key_then_main_menu(s, "\x1b")) << s.dump();
}

TEST(WalkThroughEndToEnd, QuestionsGiveTheKeyHelpLineBack) {
    zor_session s;
    ASSERT_TRUE(s.copy_in(sample("comet.dat"), "comet.dat"));
    ASSERT_TRUE(s.write_file("ZOR2TuLO.mrk", "x"));
    ASSERT_TRUE(started(s)) << s.dump();
    const std::string work = s.read_file("comet.dat").value_or("");
    ASSERT_EQ(work.size(), 300u * 257);

    // Load the first record and save it again: the name field asks
    // "Overwrite ?(y/n)", and the filer's key help comes back after it.
    ASSERT_TRUE(key_then(s, "f", "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(load_first_record(s)) << s.dump();
    s.press("s");
    ASSERT_TRUE(s.wait_for_text_at(15, 20, "comet.dat")) << s.dump();
    ASSERT_TRUE(key_then(s, "\r", "Overwrite ?(y/n)")) << s.dump();
    s.press("y");
    ASSERT_TRUE(s.wait_until([&] { return s.read_file("comet.dat").value_or("").size() == 301u * 257; }))
        << s.dump();
    EXPECT_TRUE(s.wait_for_text_at(1, 28, menu_key_help)) << s.dump();
    EXPECT_EQ(s.read_file("comet.dat").value_or(""), work + work.substr(0, 257));

    // Loaded again, so unsaved: 'n' to the System control question keeps
    // the main menu, under its key help.
    ASSERT_TRUE(load_first_record(s)) << s.dump();
    ASSERT_TRUE(key_then_main_menu(s, "\x1b")) << s.dump();
    ASSERT_TRUE(key_then(s, "s", "Break Element buffer ? (y/n)")) << s.dump();
    s.press("n");
    EXPECT_TRUE(s.wait_for_text_at(1, 28, "Select(SPACE/BS) : Go(CR)  ")) << s.dump();

    // In the form, an existing marker file asks before it is taken; the
    // form's key help comes back when the field ends.
    ASSERT_TRUE(key_then(s, "s", "Break Element buffer ? (y/n)")) << s.dump();
    ASSERT_TRUE(key_then(s, "y", "ZOR : System control")) << s.dump();
    s.press("\x05");  // KEY_UP: round to "Back to Main Menu"
    ASSERT_TRUE(s.wait_for_text_at(21, 5, "* Back to Main Menu")) << s.dump();
    s.press("\x05");  // and up to the marker file
    ASSERT_TRUE(s.wait_for_text_at(20, 5, "* TuLO MaRKer   File")) << s.dump();
    ASSERT_TRUE(key_then(s, "\r", "Overwrite ?(y/n)")) << s.dump();
    s.press("y");
    ASSERT_TRUE(s.wait_for_text_at(21, 5, "* Back to Main Menu")) << s.dump();
    EXPECT_TRUE(s.wait_for_text_at(1, 28, "Select(UP/DOWN/SPACE/BS) : Go(CR) : Menu(ESC)")) << s.dump();
    ASSERT_TRUE(key_then_main_menu(s, "\r")) << s.dump();
}

}  // namespace
}  // namespace zor::test
