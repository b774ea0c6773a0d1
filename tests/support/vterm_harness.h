// End-to-end screen tests: a program runs in a pseudo-terminal of a given
// size and environment, its output is fed to libvterm, and the tests read
// the emulated screen (text of every cell, attributes, cursor), type bytes,
// send signals, and collect the exit status.
//
// Typical use:
//   zor::test::pty_session s({.rows = 25, .columns = 80, .env = {{"TERM", ""}}});
//   ASSERT_TRUE(s.start(program, {"put:0,0,hello"}));
//   ASSERT_TRUE(s.wait_for_text("hello")) << s.dump();
//   s.type("\r");
//   ASSERT_TRUE(s.wait_exit());
//   EXPECT_EQ(s.exit_code(), 0);
#pragma once

#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zor::test {

// Timeout of the wait helpers unless a test gives its own: long enough for a
// sanitizer build on a loaded machine; the waits return as soon as the
// condition holds, so a passing test never sleeps this long.
inline constexpr int default_timeout_ms = 5000;

struct pty_options {
    int rows = 25;
    int columns = 80;
    // Changes to the child's environment, applied in order on a copy of the
    // test's own: a value sets the variable, std::nullopt removes it. LINES,
    // COLUMNS and TERM are removed before these are applied, so a test that
    // wants a terminal type names it.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // The emulator decodes the child's output as UTF-8 (true) or as 8-bit
    // bytes (false).
    bool utf8 = true;
    // Working directory of the child; empty: the test's own.
    std::string working_directory{};
    // When not -1, the child drops to this user and group (and no
    // supplementary groups) before it starts the program: a test run as
    // root can see what an ordinary user sees, such as a read-only file.
    int user_id = -1;
    int group_id = -1;
};

// Attributes of one screen cell.
struct cell_attributes {
    bool reverse = false;
    bool underline = false;
    bool blink = false;
    bool bold = false;
};

class pty_session {
public:
    explicit pty_session(pty_options options = {});
    ~pty_session();
    pty_session(const pty_session&) = delete;
    pty_session& operator=(const pty_session&) = delete;

    // Starts program with args (argv[0] is the program path) on the slave
    // side of a new pseudo-terminal. Returns false when the terminal or the
    // process cannot be made.
    bool start(const std::string& program, const std::vector<std::string>& args = {});

    // Types bytes into the terminal, as a keyboard would (all of them at
    // once, so a multi-byte key sequence arrives as one burst).
    void type(std::string_view bytes);

    // Reads whatever output is there, waiting at most timeout_ms for the
    // first of it, and feeds it to the emulator. Returns true when something
    // was read.
    bool pump(int timeout_ms = 0);

    // Pumps output until condition holds or timeout_ms pass; true when it
    // held.
    bool wait_until(const std::function<bool()>& condition,
                    int timeout_ms = default_timeout_ms);
    // Waits until text appears anywhere on the screen (rows are searched one
    // at a time, in UTF-8).
    bool wait_for_text(std::string_view text, int timeout_ms = default_timeout_ms);
    // Waits until the cells of row from column on read text.
    bool wait_for_text_at(int row, int column, std::string_view text,
                          int timeout_ms = default_timeout_ms);
    // Waits until the child has ended and all its output has been read.
    bool wait_exit(int timeout_ms = default_timeout_ms);
    // Waits until no output has arrived for quiet_ms (at most timeout_ms).
    void wait_quiet(int quiet_ms = 100, int timeout_ms = default_timeout_ms);

    // Screen contents, in UTF-8. A cell never written reads as a blank; the
    // right half of a double-width character contributes nothing.
    std::string row_text(int row) const;
    // count cells of row from column (count -1: to the end of the row).
    std::string text_at(int row, int column, int count = -1) const;
    // Every row, each followed by a line feed.
    std::string screen_text() const;
    cell_attributes attributes_at(int row, int column) const;
    // Display width of the cell (2 for the left half of a wide character,
    // 0 for its right half, else 1).
    int cell_width(int row, int column) const;

    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    bool cursor_visible() const { return cursor_visible_; }
    int bell_count() const { return bells_; }

    // Every byte the child wrote, as received.
    const std::string& output() const { return output_; }
    // Drops the record of bytes received so far (the screen stays).
    void clear_output() { output_.clear(); }

    // Sends signal to the child.
    void send_signal(int signal_number);
    bool running();
    // Exit status: the code of a normal end, or -1 while running or after a
    // signal.
    int exit_code() const { return exit_code_; }
    // The signal that ended the child, 0 when none.
    int exit_signal() const { return exit_signal_; }

    // The modes of the terminal now, read from the slave side the test
    // keeps open (so they can be read after the child has ended).
    bool terminal_modes(termios& modes) const;
    // The modes the terminal had when the child started.
    const termios& initial_modes() const { return initial_modes_; }

    // The screen, its cursor and the last bytes received, for failure
    // messages.
    std::string dump() const;

    int rows() const { return options_.rows; }
    int columns() const { return options_.columns; }

private:
    void feed(const char* data, std::size_t size);
    void reap(bool block);

    pty_options options_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int master_ = -1;
    int slave_ = -1;
    int pid_ = -1;
    bool exited_ = false;
    int exit_code_ = -1;
    int exit_signal_ = 0;
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    bool cursor_visible_ = true;
    int bells_ = 0;
    std::string output_;
    std::string pending_;  // start of an escape sequence cut by a read
    termios initial_modes_{};

    friend struct vterm_callbacks;
};

// A directory of its own under the system's temporary directory, removed
// with everything in it when the object goes.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Compiles terminfo source text with `tic -x -o dir` into dir (a directory
// the test selects with TERMINFO=dir). Entries may `use=` entries of the
// system database. Returns true on success; error receives tic's messages.
bool compile_terminfo(const std::string& dir, std::string_view source,
                      std::string* error = nullptr);

#ifdef ZOR_BINARY_DIR
// Path of a driver program built beside the tests: ZOR_BINARY_DIR/drivers/name.
inline std::string driver_path(const std::string& name) {
    return std::string(ZOR_BINARY_DIR) + "/drivers/" + name;
}
#endif

// The bytes of a string given as hexadecimal pairs ("82a0" -> 82H A0H).
std::string bytes_from_hex(std::string_view hex);

}  // namespace zor::test
