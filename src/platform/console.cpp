#include "platform/console.h"

#include "platform/control_bytes.h"
#include "platform/file_service.h"
#include "platform/scan_codes.h"
#include "platform/sjis.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zor {

namespace {

// ---------------------------------------------------------------------------
// Device state. Plain globals only: the exit handler and the signal handlers
// run when C++ objects may already be gone.

int input_fd = 0;
int output_fd = 1;

volatile std::sig_atomic_t raw_on = 0;
termios saved_modes;
const char* failure_text = "";

constexpr std::size_t restore_capacity = 255;
char restore_bytes[restore_capacity + 1];
volatile std::sig_atomic_t restore_length = 0;

bool exit_handler_installed = false;
bool signals_installed = false;

// Output buffer.
unsigned char out_buffer[console_output_buffer_size];
std::size_t out_length = 0;

// Input: bytes read from the device but not yet decoded (an incomplete
// UTF-8 character), and the queue of decoded bytes.
unsigned char raw_pending[8];
std::size_t raw_pending_length = 0;

constexpr std::size_t queue_capacity = 4096;
unsigned char queue[queue_capacity];
std::size_t queue_head = 0;  // index of the next byte
std::size_t queue_count = 0;

// Character set and conversion.
int charset = -1;  // console_charset, or -1 before the first use
iconv_t to_utf8 = reinterpret_cast<iconv_t>(-1);
iconv_t from_utf8 = reinterpret_cast<iconv_t>(-1);
locale_t width_locale = static_cast<locale_t>(nullptr);
bool width_locale_tried = false;
int held_lead = -1;  // a Shift-JIS lead byte waiting for its trail

// PC key codes.
constexpr std::size_t pc_key_capacity = 32;
constexpr std::size_t pc_sequence_capacity = 33;
struct kept_pc_key {
    char sequence[pc_sequence_capacity];
    uint8_t scan_code;
};
bool pc_keys_on = false;
kept_pc_key pc_keys[pc_key_capacity];
std::size_t pc_key_count = 0;

// Standard keys.
constexpr std::size_t standard_key_capacity = 8;
console_standard_key standard_keys[standard_key_capacity];
std::size_t standard_key_count = 0;

// ---------------------------------------------------------------------------
// Writing.

// Writes all of data to fd, looping over partial writes and interruptions.
// A device that refuses the bytes (hung up) loses them: nobody can read them.
void write_all(int fd, const unsigned char* data, std::size_t size) {
    write_all_to_descriptor(fd, data, size);
}

void restore_terminal_now() {
    if (!raw_on) return;
    const std::sig_atomic_t n = restore_length;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(n)) {
        const ssize_t w = ::write(output_fd, restore_bytes + done, static_cast<std::size_t>(n) - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (!(w < 0 && errno == EINTR)) {
            break;
        }
    }
    ::tcsetattr(input_fd, TCSAFLUSH, &saved_modes);
    raw_on = 0;
}

void at_exit_handler() {
    console_flush();
    restore_terminal_now();
}

void install_exit_handler() {
    if (exit_handler_installed) return;
    exit_handler_installed = true;
    std::atexit(at_exit_handler);
}

// ---------------------------------------------------------------------------
// Signals.

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t ending_signal_count = sizeof ending_signals / sizeof ending_signals[0];
struct sigaction previous_actions[ending_signal_count];

void ending_signal_handler(int sig) {
    const int saved_errno = errno;
    restore_terminal_now();
    // Hand the signal on to what was there before (the default action, or a
    // sanitizer's report) and let it end the process.
    for (std::size_t i = 0; i < ending_signal_count; ++i) {
        if (ending_signals[i] == sig) {
            ::sigaction(sig, &previous_actions[i], nullptr);
            break;
        }
    }
    ::raise(sig);
    errno = saved_errno;
}

void install_signals() {
    if (signals_installed) return;
    signals_installed = true;
    // The break key is ignored for the whole run.
    ::signal(SIGINT, SIG_IGN);
    for (std::size_t i = 0; i < ending_signal_count; ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = ending_signal_handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(ending_signals[i], &action, &previous_actions[i]);
        // A signal this process was started to ignore (a background start,
        // nohup) does not end it, so it stays ignored: restoring the
        // terminal for it would leave the program running in cooked mode.
        const struct sigaction& before = previous_actions[i];
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) {
            ::sigaction(ending_signals[i], &before, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Character set.

void choose_charset_from_locale() {
    charset = CONSOLE_CHARSET_ASCII;
    locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return;
    const char* codeset = ::nl_langinfo_l(CODESET, loc);
    if (codeset != nullptr) {
        if (std::strcmp(codeset, "UTF-8") == 0) {
            charset = CONSOLE_CHARSET_UTF8;
        } else if (std::strcmp(codeset, "SHIFT_JIS") == 0 || std::strcmp(codeset, "SJIS") == 0 ||
                   std::strcmp(codeset, "CP932") == 0 || std::strcmp(codeset, "WINDOWS-31J") == 0 ||
                   std::strcmp(codeset, "SHIFT-JIS") == 0) {
            charset = CONSOLE_CHARSET_SHIFT_JIS;
        }
    }
    ::freelocale(loc);
}

int current_charset() {
    if (charset < 0) choose_charset_from_locale();
    return charset;
}

// CP932 rather than SHIFT_JIS: glibc's SHIFT_JIS shows 5CH as a yen sign,
// where the files and the terminals mean a backslash.
bool open_converters() {
    if (to_utf8 == reinterpret_cast<iconv_t>(-1)) to_utf8 = ::iconv_open("UTF-8", "CP932");
    if (from_utf8 == reinterpret_cast<iconv_t>(-1)) from_utf8 = ::iconv_open("CP932", "UTF-8");
    return to_utf8 != reinterpret_cast<iconv_t>(-1) && from_utf8 != reinterpret_cast<iconv_t>(-1);
}

// Converts in (size bytes) with cd into out; returns the bytes written, or
// 0 when the input has no form in the other set.
std::size_t convert(iconv_t cd, const unsigned char* in, std::size_t size, unsigned char* out,
                    std::size_t out_size) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char* inp = const_cast<char*>(reinterpret_cast<const char*>(in));
    char* outp = reinterpret_cast<char*>(out);
    std::size_t in_left = size;
    std::size_t out_left = out_size;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = ::iconv(cd, &inp, &in_left, &outp, &out_left);
    if (r == static_cast<std::size_t>(-1) || in_left != 0) return 0;
    return out_size - out_left;
}

// Columns the terminal gives the UTF-8 character utf8[0..size).
int display_width(const unsigned char* utf8, std::size_t size) {
    if (!width_locale_tried) {
        width_locale_tried = true;
        width_locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    }
    if (width_locale == static_cast<locale_t>(nullptr)) return 2;
    const locale_t previous = ::uselocale(width_locale);
    wchar_t wc = 0;
    std::mbstate_t state{};
    const std::size_t n = std::mbrtowc(&wc, reinterpret_cast<const char*>(utf8), size, &state);
    int width = 2;
    if (n != static_cast<std::size_t>(-1) && n != static_cast<std::size_t>(-2)) width = ::wcwidth(wc);
    ::uselocale(previous);
    return width;
}

// ---------------------------------------------------------------------------
// Output buffer.

void append_byte(unsigned char c) {
    install_exit_handler();
    if (out_length == sizeof out_buffer) console_flush();
    out_buffer[out_length++] = c;
}

void append_bytes(const unsigned char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) append_byte(data[i]);
}

// A double-byte character: its UTF-8 form (and a blank when the terminal
// shows it one column wide), or "??" when it has none.
void put_pair_utf8(unsigned char lead, unsigned char trail) {
    const unsigned char pair[2] = {lead, trail};
    unsigned char out[8];
    const std::size_t n = open_converters() ? convert(to_utf8, pair, 2, out, sizeof out) : 0;
    if (n == 0) {
        append_byte('?');
        append_byte('?');
        return;
    }
    append_bytes(out, n);
    if (display_width(out, n) < 2) append_byte(' ');
}

void put_single_high_byte(unsigned char c) {
    if (current_charset() == CONSOLE_CHARSET_UTF8) {
        unsigned char out[8];
        const std::size_t n = open_converters() ? convert(to_utf8, &c, 1, out, sizeof out) : 0;
        if (n > 0) {
            append_bytes(out, n);
            return;
        }
    }
    append_byte('?');
}

void drop_held_lead() {
    if (held_lead >= 0) {
        held_lead = -1;
        append_byte('?');
    }
}

// ---------------------------------------------------------------------------
// Input queue.

void queue_push(unsigned char c) {
    if (queue_count == queue_capacity) return;  // never reached: reads stop first
    queue[(queue_head + queue_count) % queue_capacity] = c;
    ++queue_count;
}

unsigned char queue_at(std::size_t i) { return queue[(queue_head + i) % queue_capacity]; }

unsigned char queue_pop() {
    const unsigned char c = queue[queue_head];
    queue_head = (queue_head + 1) % queue_capacity;
    --queue_count;
    return c;
}

void queue_drop(std::size_t n) {
    queue_head = (queue_head + n) % queue_capacity;
    queue_count -= n;
}

void queue_push_front(unsigned char c) {
    queue_head = (queue_head + queue_capacity - 1) % queue_capacity;
    queue[queue_head] = c;
    ++queue_count;
}

std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Queues one complete UTF-8 character as Shift-JIS (both bytes of a pair
// together), or '?' when it has no Shift-JIS form.
void queue_utf8_character(const unsigned char* s, std::size_t n) {
    unsigned char out[4];
    const std::size_t m = open_converters() ? convert(from_utf8, s, n, out, sizeof out) : 0;
    if (m == 0) {
        queue_push('?');
        return;
    }
    for (std::size_t i = 0; i < m; ++i) queue_push(out[i]);
}

void decode_input(const unsigned char* data, std::size_t size) {
    if (current_charset() != CONSOLE_CHARSET_UTF8) {
        for (std::size_t i = 0; i < size; ++i) queue_push(data[i]);
        return;
    }
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = data[i];
        if (raw_pending_length > 0) {
            if ((c & 0xC0) == 0x80) {
                raw_pending[raw_pending_length++] = c;
                if (raw_pending_length == utf8_length(raw_pending[0])) {
                    queue_utf8_character(raw_pending, raw_pending_length);
                    raw_pending_length = 0;
                }
                continue;
            }
            // A character cut short: it shows as '?', the byte starts anew.
            raw_pending_length = 0;
            queue_push('?');
        }
        if (c < 0x80) {
            queue_push(c);
        } else if (utf8_length(c) > 0) {
            raw_pending[0] = c;
            raw_pending_length = 1;
        } else {
            queue_push('?');
        }
    }
}

// Reads what the device has. With wait, blocks (in poll, not spinning)
// until at least one byte has been queued. End of input or a read error
// ends the program.
void fill_queue(bool wait) {
    for (;;) {
        // Never read more than the queue can take.
        const std::size_t room = queue_capacity - queue_count;
        if (room < 64) return;
        pollfd p{input_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait ? -1 : 0);
        if (ready < 0) {
            if (errno == EINTR) continue;
            console_exit(console_failure_status);
        }
        if (ready == 0) return;
        unsigned char chunk[256];
        const ssize_t n = ::read(input_fd, chunk, sizeof chunk < room - 8 ? sizeof chunk : room - 8);
        if (n == 0) console_exit(console_failure_status);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            console_exit(console_failure_status);
        }
        decode_input(chunk, static_cast<std::size_t>(n));
        if (!wait || queue_count > 0) {
            // Take whatever else has already arrived, without waiting.
            wait = false;
            pollfd q{input_fd, POLLIN, 0};
            if (::poll(&q, 1, 0) <= 0 || (q.revents & POLLIN) == 0) return;
        }
    }
}

// ---------------------------------------------------------------------------
// PC key codes.

struct pc_key_rule {
    const char* sequence;
    uint8_t scan_code;
};

// The usual forms of xterm, tmux, the Linux console and VT terminals.
constexpr pc_key_rule standard_pc_keys[] = {
    {"\033[A", SCAN_UP}, {"\033[B", SCAN_DOWN}, {"\033[C", SCAN_RIGHT}, {"\033[D", SCAN_LEFT},
    {"\033OA", SCAN_UP}, {"\033OB", SCAN_DOWN}, {"\033OC", SCAN_RIGHT}, {"\033OD", SCAN_LEFT},
    {"\033[2~", SCAN_INSERT}, {"\033[3~", SCAN_DELETE}, {"\033[H", SCAN_HOME}, {"\033[F", SCAN_END},
    {"\033OH", SCAN_HOME}, {"\033OF", SCAN_END}, {"\033[1~", SCAN_HOME}, {"\033[4~", SCAN_END},
    {"\033[7~", SCAN_HOME}, {"\033[8~", SCAN_END}, {"\033[5~", SCAN_PAGE_UP}, {"\033[6~", SCAN_PAGE_DOWN},
    {"\033OP", SCAN_F1}, {"\033OQ", SCAN_F2}, {"\033OR", SCAN_F3}, {"\033OS", SCAN_F4},
    {"\033[[A", SCAN_F1}, {"\033[[B", SCAN_F2}, {"\033[[C", SCAN_F3}, {"\033[[D", SCAN_F4}, {"\033[[E", SCAN_F5},
    {"\033[11~", SCAN_F1}, {"\033[12~", SCAN_F2}, {"\033[13~", SCAN_F3}, {"\033[14~", SCAN_F4}, {"\033[15~", SCAN_F5},
    {"\033[17~", SCAN_F6}, {"\033[18~", SCAN_F7}, {"\033[19~", SCAN_F8}, {"\033[20~", SCAN_F9}, {"\033[21~", SCAN_F10},
};

bool queue_starts_with(const char* s, std::size_t& length) {
    const std::size_t n = std::strlen(s);
    if (n == 0 || n > queue_count) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (queue_at(i) != static_cast<unsigned char>(s[i])) return false;
    }
    length = n;
    return true;
}

constexpr std::size_t longest_ansi_key_sequence = 16;

// Length of a whole ANSI or VT key sequence at the front of the queue, else 0.
std::size_t generic_sequence_length() {
    unsigned char front[longest_ansi_key_sequence];
    std::size_t n = 0;
    while (n < queue_count && n < longest_ansi_key_sequence) {
        front[n] = queue_at(n);
        ++n;
    }
    const int length = ansi_key_sequence_length(front, n);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// The scan code of the usual form at the front of the queue, with its
// length; -1 when there is none.
int standard_scan_code_at_front(std::size_t& length) {
    for (const pc_key_rule& rule : standard_pc_keys) {
        if (queue_starts_with(rule.sequence, length)) return rule.scan_code;
    }
    return -1;
}

// With PC key codes on, turns a key sequence at the front of the queue into
// the pair 0, scan code.
void convert_pc_key_at_front() {
    if (!pc_keys_on || queue_count < 2 || queue_at(0) != ESCAPE) return;
    std::size_t length = 0;
    int code = -1;
    for (std::size_t i = 0; i < pc_key_count && code < 0; ++i) {
        if (queue_starts_with(pc_keys[i].sequence, length)) code = pc_keys[i].scan_code;
    }
    if (code < 0) code = standard_scan_code_at_front(length);
    if (code < 0) {
        length = generic_sequence_length();
        if (length == 0) return;
        code = SCAN_OTHER;
    }
    queue_drop(length);
    queue_push_front(static_cast<unsigned char>(code));
    queue_push_front(0);
}

// With standard keys on, turns the usual form of one of their keys at the
// front of the queue into the key's byte.
void convert_standard_key_at_front() {
    if (standard_key_count == 0 || queue_count < 2 || queue_at(0) != ESCAPE) return;
    std::size_t length = 0;
    const int code = standard_scan_code_at_front(length);
    for (std::size_t i = 0; i < standard_key_count; ++i) {
        if (standard_keys[i].scan_code != code) continue;
        queue_drop(length);
        queue_push_front(standard_keys[i].byte);
        return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Device and modes.

void console_use_descriptors(int in_fd, int out_fd) {
    console_leave_raw_mode();
    input_fd = in_fd;
    output_fd = out_fd;
    out_length = 0;
    held_lead = -1;
    console_discard_input();
}

int console_enter_raw_mode() {
    if (raw_on) return 0;
    if (!::isatty(input_fd) || !::isatty(output_fd)) {
        failure_text = "Standard input and output must be a terminal.";
        return 1;
    }
    termios modes;
    if (::tcgetattr(input_fd, &modes) != 0) {
        failure_text = "Cannot read the terminal modes.";
        return 1;
    }
    saved_modes = modes;
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                            IXOFF | IXANY);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    install_exit_handler();
    install_signals();
    console_flush();
    // TCSADRAIN, not TCSAFLUSH: keys typed before the set-up are kept.
    if (::tcsetattr(input_fd, TCSADRAIN, &modes) != 0) {
        failure_text = "Cannot set the terminal modes.";
        return 1;
    }
    raw_on = 1;
    return 0;
}

void console_leave_raw_mode() {
    console_flush();
    if (!raw_on) return;
    ::tcsetattr(input_fd, TCSAFLUSH, &saved_modes);
    raw_on = 0;
}

bool console_in_raw_mode() { return raw_on != 0; }

const char* console_failure_text() { return failure_text; }

void console_write_error(std::string_view text) {
    write_all(2, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void console_set_restore_sequence(std::string_view bytes) {
    const std::size_t n = bytes.size() < restore_capacity ? bytes.size() : restore_capacity;
    restore_length = 0;
    if (n > 0) std::memcpy(restore_bytes, bytes.data(), n);
    restore_length = static_cast<std::sig_atomic_t>(n);
}

void console_exit(int status) {
    at_exit_handler();
    std::exit(status);
}

void console_prepare_child_start() { console_flush(); }

void console_reset_signals_in_child() { ::signal(SIGINT, SIG_DFL); }

// ---------------------------------------------------------------------------
// Input.

bool console_key_waiting() {
    console_flush();
    if (queue_count == 0) fill_queue(false);
    return queue_count > 0;
}

int console_read_byte() {
    console_flush();
    if (queue_count == 0) fill_queue(true);
    if (queue_at(0) == ESCAPE && (pc_keys_on || standard_key_count > 0)) {
        fill_queue(false);
        convert_pc_key_at_front();
        convert_standard_key_at_front();
    }
    return queue_pop();
}

int console_read_byte_if_waiting() {
    if (!console_key_waiting()) return -1;
    return console_read_byte();
}

void console_discard_input() {
    queue_head = 0;
    queue_count = 0;
    raw_pending_length = 0;
}

void console_set_pc_keys(bool on, const console_pc_key* keys, std::size_t count) {
    pc_keys_on = on;
    pc_key_count = 0;
    for (std::size_t i = 0; i < count && pc_key_count < pc_key_capacity; ++i) {
        const char* s = keys[i].sequence;
        // Only escape sequences: a single control byte is a key of its own.
        if (s == nullptr || static_cast<unsigned char>(s[0]) != ESCAPE || s[1] == '\0') continue;
        if (std::strlen(s) >= pc_sequence_capacity) continue;
        std::strcpy(pc_keys[pc_key_count].sequence, s);
        pc_keys[pc_key_count].scan_code = keys[i].scan_code;
        ++pc_key_count;
    }
}

void console_set_standard_keys(const console_standard_key* keys, std::size_t count) {
    standard_key_count = 0;
    for (std::size_t i = 0; i < count && standard_key_count < standard_key_capacity; ++i) {
        standard_keys[standard_key_count++] = keys[i];
    }
}

// ---------------------------------------------------------------------------
// Output.

void console_select_charset(console_charset c) {
    charset = c;
    held_lead = -1;
}

int ansi_key_sequence_length(const unsigned char* bytes, std::size_t count) {
    if (count == 0 || bytes[0] != ESCAPE) return -1;
    if (count == 1) return 0;
    const unsigned char second = bytes[1];
    if (second == 'O') {
        if (count < 3) return 0;
        return bytes[2] >= 0x40 && bytes[2] <= 0x7E ? 3 : -1;
    }
    if (second != '[') return -1;
    if (count < 3) return 0;
    if (bytes[2] == '[') {
        if (count < 4) return 0;
        return bytes[3] >= 'A' && bytes[3] <= 'Z' ? 4 : -1;
    }
    for (std::size_t i = 2; i < count && i < longest_ansi_key_sequence; ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x40 && c <= 0x7E) return static_cast<int>(i + 1);
        if (c < 0x20 || c > 0x3F) return -1;
    }
    return count < longest_ansi_key_sequence ? 0 : -1;
}

console_charset console_current_charset() { return static_cast<console_charset>(current_charset()); }

void console_put_text(unsigned char c) {
    const int set = current_charset();
    if (held_lead >= 0) {
        const auto lead = static_cast<unsigned char>(held_lead);
        held_lead = -1;
        if (is_sjis_trail(c)) {
            if (set == CONSOLE_CHARSET_UTF8) {
                put_pair_utf8(lead, c);
            } else {
                append_byte('?');
                append_byte('?');
            }
            return;
        }
        append_byte('?');
    }
    if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7F) {
        append_byte('?');
    } else if (c < 0x80 || set == CONSOLE_CHARSET_SHIFT_JIS) {
        append_byte(c);
    } else if (is_sjis_lead(c)) {
        held_lead = c;
    } else {
        put_single_high_byte(c);
    }
}

void console_put_sequence(unsigned char c) {
    drop_held_lead();
    append_byte(c);
}

void console_flush() {
    if (out_length == 0) return;
    const std::size_t n = out_length;
    out_length = 0;
    write_all(output_fd, out_buffer, n);
}

}  // namespace zor

namespace zor {

int console_input_descriptor() {
    return input_fd;
}

}  // namespace zor
