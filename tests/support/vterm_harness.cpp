/*
 * Runs a program in a pseudo-terminal and lets libvterm draw its output, so that tests can type
 * keys and read back the screen, cursor and attributes. After start forks the child, pump reads
 * its bytes and feed hands them to libvterm, whose callbacks record the cursor and the bell. The
 * screen advances only while some call pumps, so readers such as text_at show the state of the
 * last pump, and a test waits before it reads. The child's end is likewise known only once reap
 * has collected it. Helpers for temporary directories, terminfo entries and hex strings follow.
 */
#include "support/vterm_harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace zor::test {

// Static functions because libvterm takes plain C function pointers; user is the pty_session that
// the constructor registered with them.
struct vterm_callbacks {
    // The last position and the visibility flag go unused: feed works out visibility from the byte
    // stream itself.
    static int move_cursor(VTermPos pos, VTermPos, int, void* user) {
        auto* s = static_cast<pty_session*>(user);
        s->cursor_row_ = pos.row;
        s->cursor_column_ = pos.col;
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<pty_session*>(user)->bells_;
        return 1;
    }
    // Runs inside feed's vterm_input_write call, and the reply takes the same path to the child as
    // typed keys.
    static void terminal_reply(const char* s, size_t len, void* user) {
        // A real terminal answers queries (device attributes, cursor
        // position) on its input side; so does this one.
        auto* session = static_cast<pty_session*>(user);
        session->type(std::string_view(s, len));
    }
};

namespace {

using clock_type = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait for ever". Less than a whole
// millisecond left counts as 0, that is, expired.
int remaining_ms(clock_type::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Encodes one code point by its range: U+00E9 becomes C3 A9 (0xE9 >> 6 is 3, the low six bits are
// 0x29), and U+2500 becomes E2 94 80.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::vector<std::string> child_environment(const pty_options& options) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    // The '=' must follow the name directly, so removing LANG leaves LANGUAGE=en in place.
    auto remove = [&env](const std::string& name) {
        std::erase_if(env, [&name](const std::string& entry) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
    };
    // The test runner's own terminal must not leak in: the size comes from the pseudo-terminal,
    // and TERM stays unset unless the options give it.
    remove("LINES");
    remove("COLUMNS");
    remove("TERM");
    // Each entry first removes earlier ones of its name, so the last wins: a caller's LANG
    // replaces the "C" that driver_options put before it. An entry without a value only unsets the
    // name.
    for (const auto& [name, value] : options.env) {
        remove(name);
        if (value) env.push_back(name + "=" + *value);
    }
    return env;
}

// Makes raw output readable in a failure message: ESC [ 2 J shows as \e[2J, and the two bytes of
// an accented letter as \xc3\xa9.
std::string printable(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1B) {
            out += "\\e";
        } else if (c < 0x20 || c >= 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

pty_session::pty_session(pty_options options) : options_(std::move(options)) {
    vt_ = vterm_new(options_.rows, options_.columns);
    vterm_set_utf8(vt_, options_.utf8 ? 1 : 0);
    vterm_output_set_callback(vt_, &vterm_callbacks::terminal_reply, this);
    screen_ = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer to this table instead of copying it.
    static const VTermScreenCallbacks callbacks = {
        nullptr,                         // damage
        nullptr,                         // moverect
        &vterm_callbacks::move_cursor,   // movecursor
        nullptr,                         // settermprop
        &vterm_callbacks::bell,          // bell
        nullptr,                         // resize
        nullptr,                         // sb_pushline
        nullptr,                         // sb_popline
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Without this libvterm has no alternate screen to switch to when a program asks for one.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

// SIGKILL cannot be caught, so the blocking reap is sure to end and leaves no zombie behind. The
// descriptors stay open until the child is gone.
pty_session::~pty_session() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    vterm_free(vt_);
}

bool pty_session::start(const std::string& program, const std::vector<std::string>& args) {
    // One session runs one program: pid_ keeps its value after the child ends, so a second start
    // is refused then too.
    if (pid_ > 0) return false;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options_.rows);
    size.ws_col = static_cast<unsigned short>(options_.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return false;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Taken before the child exists, as the reference for what it must restore on exit.
    tcgetattr(slave_, &initial_modes_);

    // Everything the child needs is built before fork, so that the child
    // only calls async-signal-safe functions.
    std::vector<std::string> env = child_environment(options_);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_store;
    argv_store.push_back(program);
    for (const auto& a : args) argv_store.push_back(a);
    // The pointers are taken only once argv_store is complete, since a growing vector moves its
    // strings. The same holds for env and envp.
    std::vector<char*> argv;
    for (auto& a : argv_store) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(master_);
        int slave = dup(slave_);
        close(slave_);
        // Makes the slave the controlling terminal and standard input, output and error of a new
        // session. A failed set-up step ends with code 126, a failed execve with 127, and _exit
        // keeps the child from flushing the parent's copied stdio buffers.
        if (login_tty(slave) != 0) _exit(126);
        if (!options_.working_directory.empty() && chdir(options_.working_directory.c_str()) != 0) _exit(126);
        // Groups go first: after setuid the process may no longer have the right to change them.
        // The value -1 leaves the identity as it is.
        if (options_.group_id != -1 && (setgroups(0, nullptr) != 0 || setgid(options_.group_id) != 0)) _exit(126);
        if (options_.user_id != -1 && setuid(options_.user_id) != 0) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    pid_ = pid;
    return true;
}

// Repeats until every byte is written, as write may take only a part. When the terminal's input is
// full it pumps output, so that a child blocked on writing can get on and read. Other errors drop
// the rest without notice to the caller.
void pty_session::type(std::string_view bytes) {
    while (!bytes.empty() && master_ >= 0) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pump(10);
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The child's bytes go to libvterm with two adjustments, both about what
// libvterm 0.1 lacks:
// - The ANSI save and restore cursor (CSI s, CSI u) of xterm and the PC
//   console are handed over in their DEC forms (ESC 7, ESC 8), which xterm
//   treats alike.
// - Cursor visibility is read from the sequences themselves (DEC mode 25,
//   and the PC console's CSI > 5 h / l), since libvterm's ESC 8 also
//   restores a saved visibility, which xterm's does not.
// A sequence cut at the end of a read waits for the rest.
void pty_session::feed(const char* data, std::size_t size) {
    // The log keeps the bytes as the program sent them, before any translation. Those held in
    // pending_ were logged on arrival and are not added again.
    output_.append(data, size);
    std::string bytes = pending_;
    bytes.append(data, size);
    pending_.clear();
    const std::size_t last_escape = bytes.rfind('\x1b');
    // Only a lone ESC or an unfinished CSI is held back, because the translation below needs these
    // whole. A read ending in ESC [ 3 waits, and with a following "1m" becomes ESC [ 3 1 m. A tail
    // of 64 bytes or more is passed on, so a sequence that never ends cannot hold up output for
    // good.
    if (last_escape != std::string::npos && bytes.size() - last_escape < 64) {
        bool incomplete = last_escape + 1 == bytes.size();
        if (!incomplete && bytes[last_escape + 1] == '[') {
            incomplete = true;
            for (std::size_t k = last_escape + 2; k < bytes.size(); ++k) {
                const unsigned char c = static_cast<unsigned char>(bytes[k]);
                // Parameter and intermediate bytes lie in 0x20 to 0x3F; the first byte outside
                // that range ends the sequence.
                if (c < 0x20 || c > 0x3F) {
                    incomplete = false;
                    break;
                }
            }
        }
        if (incomplete) {
            pending_ = bytes.substr(last_escape);
            bytes.resize(last_escape);
        }
    }
    std::string translated;
    translated.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
                   static_cast<unsigned char>(bytes[end]) <= 0x3F)
                ++end;
            if (end < bytes.size()) {
                const std::string params = bytes.substr(i + 2, end - i - 2);
                const char final = bytes[end];
                // Only the forms without parameters are translated; with parameters the same final
                // letters can mean something else.
                if (params.empty() && (final == 's' || final == 'u')) {
                    // The literals are split because "\x1b7" would read the 7 as a further hex
                    // digit. Setting i to end lets the loop's increment step past the final
                    // letter.
                    translated += final == 's' ? "\x1b" "7" : "\x1b" "8";
                    i = end;
                    continue;
                }
                if (final == 'h' || final == 'l') {
                    const bool set = final == 'h';
                    if (params == ">5") cursor_visible_ = !set;
                    if (!params.empty() && params[0] == '?') {
                        // One sequence may set several modes: for "?7;25" the loop compares "7",
                        // then "25", and the second match sets the visibility. The sequence still
                        // goes on to libvterm.
                        std::size_t from = 1;
                        while (from <= params.size()) {
                            std::size_t to = params.find(';', from);
                            if (to == std::string::npos) to = params.size();
                            if (params.compare(from, to - from, "25") == 0) cursor_visible_ = set;
                            from = to + 1;
                        }
                    }
                }
            }
        }
        translated += bytes[i];
    }
    vterm_input_write(vt_, translated.data(), translated.size());
    vterm_screen_flush_damage(screen_);
}

// Waits up to timeout_ms for the first bytes only, then takes what is ready. Returns whether
// anything arrived; false can mean silence, a closed terminal or a session not started.
bool pty_session::pump(int timeout_ms) {
    if (master_ < 0) return false;
    bool got = false;
    int wait = timeout_ms;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        int r = poll(&p, 1, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(p.revents & POLLIN)) break;
        char buffer[4096];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        feed(buffer, static_cast<std::size_t>(n));
        got = true;
        // Take what else is there without waiting again, unless a sequence
        // was cut: its rest is on its way.
        wait = pending_.empty() ? 0 : 20;
    }
    return got;
}

// The condition is tested before the deadline, so it gets a last look after the final pump, and a
// timeout of 0 still tests once. Slices of at most 20 ms let conditions outside the terminal, such
// as a file's size, be seen soon.
bool pty_session::wait_until(const std::function<bool()>& condition, int timeout_ms) {
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    pump(0);
    for (;;) {
        if (condition()) return true;
        int left = remaining_ms(deadline);
        if (left == 0) return false;
        pump(left < 20 ? left : 20);
    }
}

// Searches row by row, so text that wraps onto the next row is not found.
bool pty_session::wait_for_text(std::string_view text, int timeout_ms) {
    return wait_until(
        [&] {
            for (int r = 0; r < options_.rows; ++r)
                if (row_text(r).find(text) != std::string::npos) return true;
            return false;
        },
        timeout_ms);
}

bool pty_session::wait_for_text_at(int row, int column, std::string_view text, int timeout_ms) {
    return wait_until(
        [&] { return text_at(row, column).compare(0, text.size(), text) == 0; }, timeout_ms);
}

// Collects the child at most once, since its process number may be reused afterwards. Without
// block, waitpid returns 0 for a running child and nothing changes. Either the exit code or the
// signal is recorded, according to how it ended.
void pty_session::reap(bool block) {
    if (pid_ <= 0 || exited_) return;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid_) return;
    exited_ = true;
    if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) exit_signal_ = WTERMSIG(status);
}

bool pty_session::running() {
    reap(false);
    return pid_ > 0 && !exited_;
}

bool pty_session::wait_exit(int timeout_ms) {
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        reap(false);
        if (exited_) {
            // Output written just before the end may still lie in the terminal; draining it makes
            // the final screen and log complete.
            while (pump(0)) {
            }
            return true;
        }
        int left = remaining_ms(deadline);
        if (left == 0) return false;
        // Pumping also keeps the child from blocking on a full terminal, which would stop it from
        // ever exiting.
        pump(left < 10 ? left : 10);
    }
}

// Returns after quiet_ms without output or once timeout_ms is over, and does not tell which.
void pty_session::wait_quiet(int quiet_ms, int timeout_ms) {
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    while (remaining_ms(deadline) > 0) {
        if (!pump(quiet_ms)) return;
    }
}

// Counts cells, not characters or bytes; a negative count reads to the right edge. With a
// double-width character in columns 0 and 1 and "a" in column 2, a count of 3 from column 0 gives
// two characters. Empty cells become blanks, so a row keeps its trailing blanks and a wanted text
// may end in one.
std::string pty_session::text_at(int row, int column, int count) const {
    std::string out;
    if (row < 0 || row >= options_.rows) return out;
    int end = count < 0 ? options_.columns : column + count;
    if (end > options_.columns) end = options_.columns;
    for (int c = column < 0 ? 0 : column; c < end; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, c}, &cell);
        if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide character
        if (cell.chars[0] == 0) {
            out += ' ';
            continue;
        }
        // A cell can hold a base character followed by combining marks.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
            append_utf8(out, cell.chars[i]);
        if (cell.width == 2) ++c;
    }
    return out;
}

std::string pty_session::row_text(int row) const { return text_at(row, 0); }

std::string pty_session::screen_text() const {
    std::string out;
    for (int r = 0; r < options_.rows; ++r) {
        out += row_text(r);
        out += '\n';
    }
    return out;
}

cell_attributes pty_session::attributes_at(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    cell_attributes a;
    a.reverse = cell.attrs.reverse != 0;
    a.underline = cell.attrs.underline != 0;
    a.blink = cell.attrs.blink != 0;
    a.bold = cell.attrs.bold != 0;
    return a;
}

// Gives 0 for the right half of a wide character, known by its marker or by a left neighbour of
// width 2.
int pty_session::cell_width(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    if (cell.chars[0] == static_cast<uint32_t>(-1)) return 0;
    if (column > 0) {
        VTermScreenCell left{};
        vterm_screen_get_cell(screen_, VTermPos{row, column - 1}, &left);
        if (left.width == 2) return 0;
    }
    return cell.width;
}

void pty_session::send_signal(int signal_number) {
    // Once reaped, the number may belong to another process. The signal goes to the child alone,
    // not to its process group.
    if (pid_ > 0 && !exited_) kill(pid_, signal_number);
}

bool pty_session::terminal_modes(termios& modes) const {
    // Reads through the parent's own slave descriptor, which stays open, so the modes can still be
    // checked after the child has ended.
    return slave_ >= 0 && tcgetattr(slave_, &modes) == 0;
}

std::string pty_session::dump() const {
    std::string out = "screen (" + std::to_string(options_.rows) + "x" +
                      std::to_string(options_.columns) + "), cursor at row " +
                      std::to_string(cursor_row_) + " column " + std::to_string(cursor_column_) +
                      (cursor_visible_ ? " (shown)" : " (hidden)") + ":\n";
    for (int r = 0; r < options_.rows; ++r) {
        char label[16];
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label;
        out += row_text(r);
        out += "|\n";
    }
    std::string_view tail(output_);
    if (tail.size() > 600) tail = tail.substr(tail.size() - 600);
    out += "last bytes received: " + printable(tail) + "\n";
    // Relies on an earlier reap: a child that ended unnoticed gets no line here.
    if (exited_)
        out += "child ended: code " + std::to_string(exit_code_) + ", signal " +
               std::to_string(exit_signal_) + "\n";
    return out;
}

temp_dir::temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zor-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer. If
    // it fails, path_ is not set.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

temp_dir::~temp_dir() {
    if (path_.empty()) return;
    std::error_code ignored;
    // The error_code form reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
}

bool compile_terminfo(const std::string& dir, std::string_view source, std::string* error) {
    std::string file = dir + "/entries.src";
    {
        // The inner scope closes the stream, so the source is flushed to disk before tic reads it.
        std::ofstream out(file, std::ios::binary);
        out << source;
        if (!out) return false;
    }
    std::string command = "tic -x -o '" + dir + "' '" + file + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    std::string messages;
    char buffer[512];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) messages.append(buffer, n);
    int status = pclose(p);
    // Filled on success too, as tic may print warnings; only the exit status decides the result.
    if (error) *error = messages;
    return status == 0;
}

// Two digits make a byte: "1b5b" gives ESC and '['. An odd last digit is dropped, and a pair that
// does not start as a number makes stoi throw. Separators are not allowed: "1b 5b" would be cut
// into "1b" and " 5".
std::string bytes_from_hex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

}  // namespace zor::test
