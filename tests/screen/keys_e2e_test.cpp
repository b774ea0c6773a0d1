// Keys as a terminal sends them, through get_key, on xterm (keypad-transmit
// sequences) and with TERM unset (the built-in key table).
#include <string>
#include <vector>

#include "screen/screen_e2e.h"

namespace {

using namespace zor::test;

struct key_case {
    const char* name;
    std::string bytes;
    int code;
};

// Every key is typed alone, and the next only once the driver has logged
// the one before, as a person types.
void expect_keys(const std::string& term, const std::vector<key_case>& keys) {
    pty_session s(driver_options(term));
    ASSERT_TRUE(s.start(screen_driver(), {"log:2", "ready", "keys:" + std::to_string(keys.size()), "wait"}));
    ASSERT_TRUE(s.wait_for_text_at(2, 0, "ready")) << s.dump();
    int row = 3;
    for (const key_case& k : keys) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(type_and_expect(s, k.bytes, row, "key " + std::to_string(k.code)));
        ++row;
    }
    s.type("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
}

// Control keys that fold into the cursor codes, and those that are the
// codes themselves, on any terminal.
const std::vector<key_case> control_keys = {
    {"Ctrl-P", "\x10", 5},  {"Ctrl-N", "\x0e", 24}, {"Ctrl-B", "\x02", 19}, {"Ctrl-F", "\x06", 4},
    {"Ctrl-E", "\x05", 5},  {"Ctrl-X", "\x18", 24}, {"Ctrl-S", "\x13", 19}, {"Ctrl-D", "\x04", 4},
    {"Ctrl-G", "\x07", 7},  {"Ctrl-O", "\x0f", 15}, {"Ctrl-C", "\x03", 3},  {"Ctrl-V", "\x16", 22},
    {"Ctrl-Q", "\x11", 17}, {"TAB", "\t", 9},       {"CR", "\r", 13},       {"a", "a", 97},
};

TEST(Keys, XtermCursorAndEditingKeys) {
    expect_keys("xterm", {
                             {"up", "\x1bOA", 5},
                             {"down", "\x1bOB", 24},
                             {"right", "\x1bOC", 4},
                             {"left", "\x1bOD", 19},
                             {"Insert", "\x1b[2~", 15},
                             {"Delete", "\x1b[3~", 7},
                             {"Backspace", "\x7f", 8},
                             {"ESC alone", "\x1b", 27},
                             // Sequences of keys the entry does not name are
                             // swallowed whole: the next key comes.
                             {"F1, then z", "\x1bOP" "z", 122},
                             {"Home, then y", "\x1bOH" "y", 121},
                             {"Page Up, then x", "\x1b[5~" "x", 120},
                             {"after them", "z", 122},
                         });
}

TEST(Keys, XtermControlKeys) { expect_keys("xterm", control_keys); }

TEST(Keys, BuiltInTableKeys) {
    expect_keys("", {
                        {"Ctrl-K up", "\x0b", 5},
                        {"line feed down", "\n", 24},
                        {"Ctrl-L right", "\x0c", 4},
                        {"backspace left", "\b", 19},
                        {"ESC D delete", "\x1b" "D", 7},
                        {"ESC P insert", "\x1bP", 15},
                        {"ESC alone", "\x1b", 27},
                        // The terminal's own cursor, Insert and Delete keys
                        // in both cursor modes, beside the control keys.
                        {"ANSI up", "\x1b[A", 5},
                        {"ANSI down", "\x1b[B", 24},
                        {"ANSI right", "\x1b[C", 4},
                        {"ANSI left", "\x1b[D", 19},
                        {"application up", "\x1bOA", 5},
                        {"application down", "\x1bOB", 24},
                        {"application right", "\x1bOC", 4},
                        {"application left", "\x1bOD", 19},
                        {"Insert", "\x1b[2~", 15},
                        {"Delete", "\x1b[3~", 7},
                        {"left, then z", "\x1b[D" "z", 19},
                        {"the z typed with it", "", 122},
                        // Other keys still name none: swallowed whole.
                        {"Home, then y", "\x1b[H" "y", 121},
                        {"F1, then x", "\x1bOP" "x", 120},
                    });
}

TEST(Keys, BuiltInTableControlKeys) { expect_keys("", control_keys); }

}  // namespace
