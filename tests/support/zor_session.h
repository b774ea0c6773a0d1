// End-to-end sessions on the real `zor` program: the binary built beside the
// tests (ZOR_BINARY_DIR/zor) runs in a pseudo-terminal (pty_session, read
// through libvterm) in a fresh temporary working directory of its own,
// removed with everything in it when the session goes.
//
// The child's environment starts from the test's own with TERM unset (the
// built-in sequences and an 80 by 25 screen), LANG and LC_ALL "C", HOME the
// working directory, and ZOR and COMSPEC removed; zor_options::env is
// applied after that, in order (a value sets a variable, std::nullopt
// removes it).
//
// Typical use:
//   zor::test::zor_session s;                       // or s({.env = {{"ZOR", "a;b"}}})
//   s.write_file("ZOR.SYS", bytes);                  // fixtures into the directory
//   ASSERT_TRUE(s.start()) << s.dump();               // or s.start({"-A"})
//   ASSERT_TRUE(s.wait_for_text("System control")) << s.dump();
//   s.type("q");                                     // keys, as typed
//   ASSERT_TRUE(s.wait_exit()) << s.dump();
//   EXPECT_EQ(s.exit_code(), 0);
//   std::optional<std::string> saved = s.read_file("ZOR.SYS");
//
// Menus and fields drop the keys typed ahead of them (each one flushes the
// keyboard before it waits), so a test types each key only once the program
// waits for it: wait for the screen to show the answer to the key before,
// then use press(), which waits until the output has stopped (the program
// writes its output out just before it blocks for a key) and types.
//
// Every screen check of pty_session (wait_for_text, text_at, attributes_at,
// cursor, bell_count, terminal_modes...) works on the session directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vterm_harness.h"

namespace zor::test {

struct zor_options {
    int rows = 25;
    int columns = 80;
    // Changes to the environment, applied after the defaults above.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // A directory under the working directory to start in instead (made,
    // with its parents, when missing); it may be long.
    std::string start_in{};
    // Run the program as this user and group (see pty_options); -1 keeps the
    // test's own. The working directory is then opened to every user.
    int user_id = -1;
    int group_id = -1;
    // The program to run instead of zor: a test driver built from the whole
    // program (driver_path); empty for zor itself.
    std::string program{};
};

// Path of the zor binary under test.
std::string zor_binary();

// Holds the working directory; a base of zor_session so that it exists
// before the terminal session is set up.
class zor_working_directory {
protected:
    temp_dir directory_;
};

class zor_session : private zor_working_directory, public pty_session {
public:
    explicit zor_session(zor_options options = {});

    // Starts zor with args (argv[0] is added).
    bool start(const std::vector<std::string>& args = {});

    // Waits until no output has come for quiet_ms, then types keys.
    void press(std::string_view keys, int quiet_ms = 100);

    // The working directory (absolute), and the absolute path of name in it.
    const std::string& dir() const { return directory_.path(); }
    std::string path(std::string_view name) const;
    // The directory the program was started in: dir(), or dir()/start_in.
    const std::string& start_dir() const { return start_dir_; }

    // Writes bytes to name under dir() (parent directories made). Returns
    // false when it cannot be written.
    bool write_file(std::string_view name, std::string_view bytes) const;
    // The bytes of name under dir(), or nothing when it cannot be read.
    std::optional<std::string> read_file(std::string_view name) const;
    // Copies the file at source (an absolute path, e.g. a fixture under
    // ZOR_TEST_DATA_DIR) to name under dir().
    bool copy_in(const std::string& source, std::string_view name) const;

private:
    std::string start_dir_;
    std::string binary_;
};

}  // namespace zor::test
