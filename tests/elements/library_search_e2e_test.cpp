// A library search by a name pattern on the real program: a repeated group
// whose body holds a loop must still find every name the pattern matches.
#include <gtest/gtest.h>

#include <string>

#include "shell/settings.h"
#include "support/zor_session.h"

namespace {

using namespace zor::test;

const std::string key_up = "\x05";  // Ctrl-E
const std::string ctrl_c = "\x03";

// Starts zor on the comet library fixture, opens the search form of the
// Library menu and types pattern into the name condition, then scans.
bool search_by_name(zor_session& s, const std::string& pattern) {
    zor::environment_block_t environment = zor::default_environment_block();
    zor::switch_block_t switches = zor::default_switch_block();
    zor::set_name_slot_text(environment.lib_comet_file, "comet_lib.dat");
    switches.target = 0;
    const zor::settings_image image = zor::encode_settings(environment, switches);
    if (!s.write_file("ZOR.SYS", std::string(image.begin(), image.end())) ||
        !s.copy_in(std::string(ZOR_TEST_DATA_DIR) + "/elements/comet_library.dat", "comet_lib.dat") ||
        !s.start() || !s.wait_for_text("Q/Quit"))
        return false;
    s.press("l");
    if (!s.wait_for_text("Back to Main Menu")) return false;
    s.press("s");
    if (!s.wait_for_text("Scan Go")) return false;
    // From Scan Go up through the Note field (14) to the name (2), twelve fields up.
    for (int i = 0; i < 12; ++i) s.press(key_up, 30);
    if (!s.wait_until([&] { return s.cursor_row() == 6 && s.cursor_column() == 43; })) return false;
    s.press(pattern);
    if (!s.wait_for_text_at(6, 43, pattern)) return false;
    // CR takes the pattern and goes on to the next field, where Ctrl-C scans.
    s.press("\r");
    s.press(ctrl_c);
    return s.wait_for_text("[Note]");
}

// Each pattern matches Hale-Bopp alone of the six comets; the group's inner
// [a-z]* must give back characters for the 'e' after it.
TEST(LibrarySearchByName, RepeatedGroupWithALoopFindsTheName) {
    for (const char* pattern : {"\\(H[a-z]*\\)+e-B", "\\(H[a-z]*\\)*e-Bo"}) {
        zor_session s(zor_options{.env = {{"TERM", "xterm"}}});
        ASSERT_TRUE(search_by_name(s, pattern)) << pattern << "\n" << s.dump();
        s.wait_quiet();
        EXPECT_EQ(s.text_at(2, 0, 11), "Rec.No:   4") << pattern << "\n" << s.dump();
        EXPECT_EQ(s.text_at(3, 0, 10), "Hale-Bopp ") << pattern;
        s.press("\x1b");
    }
}

}  // namespace
