#include "screen/terminal.h"

#include "platform/console.h"
#include "platform/scan_codes.h"
#include "platform/termcap_access.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "shell/settings.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace zor {

int16_t screen_columns = 80;
int16_t screen_lines = 25;
int16_t dumb_terminal = 0;
int16_t ibm_console = 0;
int16_t last_cell_wraps = 1;
const char* cursor_left_sequence = "\b";

// The cursor address is kept in terminfo form, which the library's tgoto
// expands: line first, both counted from 1, two digits each (ESC [01;01H at
// the top left, ESC [25;80H at column 79, row 24).
constexpr std::array<const char*, capability_count> builtin_capabilities = {
    "\033[>1h",                      // ti
    "\033[>1l",                      // te
    "\033[K",                        // ce
    "\033[0J",                       // cd
    "\033[2J",                       // cl
    "\033[%i%p1%02d;%p2%02dH",       // cm
    "\033[A",                        // up
    "\033[s",                        // sc
    "\033[u",                        // rc
    "\033[5;33m",                    // mb
    "\033[7m",                       // mr
    "\033[33m",                      // md
    "\033[35m",                      // mh
    "\033[m",                        // me
    "\033[36m",                      // so
    "\033[m",                        // se
    "\033[4;36m",                    // us
    "\033[m",                        // ue
    "\033[M",                        // dl
    "\033[>5h",                      // vi
    "\033[>5l",                      // ve
    "\007",                          // bl
    "\b",                            // kl
    "\f",                            // kr
    "\v",                            // ku
    "\n",                            // kd
    "\033D",                         // kD
    "\033P",                         // kI
};

// A row left out would leave a null entry at the end, which the size alone
// does not show.
static_assert(std::ranges::none_of(builtin_capabilities, [](const char* s) { return s == nullptr; }));

std::array<const char*, capability_count> capability_table = builtin_capabilities;

namespace {

// Keypad transmit on and off: sent right after ti and just before te, so
// that the cursor keys send the sequences the entry gives for them.
const char* keypad_on = nullptr;
const char* keypad_off = nullptr;

struct capability_name {
    const char* name;
    int slot;
};

constexpr capability_name required_capabilities[] = {
    {"cm", CAP_CM}, {"up", CAP_UP}, {"sc", CAP_SC}, {"rc", CAP_RC},
    {"mr", CAP_MR}, {"me", CAP_ME}, {"dl", CAP_DL},
};

constexpr capability_name optional_capabilities[] = {
    {"ce", CAP_CE}, {"cd", CAP_CD}, {"cl", CAP_CL}, {"ti", CAP_TI}, {"te", CAP_TE},
    {"so", CAP_SO}, {"se", CAP_SE}, {"mb", CAP_MB}, {"md", CAP_MD}, {"mh", CAP_MH},
    {"us", CAP_US}, {"ue", CAP_UE}, {"vi", CAP_VI}, {"ve", CAP_VE}, {"bl", CAP_BL},
    {"kl", CAP_KL}, {"kr", CAP_KR}, {"ku", CAP_KU}, {"kd", CAP_KD}, {"kD", CAP_KDEL},
    {"kI", CAP_KINS},
};

constexpr int key_slots[] = {CAP_KL, CAP_KR, CAP_KU, CAP_KD, CAP_KDEL, CAP_KINS};

// Keys of the entry that the PC keyboard sends as 0 and a scan code.
struct pc_key_name {
    const char* name;
    uint8_t scan_code;
};
constexpr pc_key_name pc_key_names[] = {
    {"ku", SCAN_UP}, {"kl", SCAN_LEFT}, {"kr", SCAN_RIGHT}, {"kd", SCAN_DOWN}, {"kI", SCAN_INSERT}, {"kD", SCAN_DELETE},
    {"kh", SCAN_HOME}, {"@7", SCAN_END}, {"kP", SCAN_PAGE_UP}, {"kN", SCAN_PAGE_DOWN}, {"k1", SCAN_F1}, {"k2", SCAN_F2},
    {"k3", SCAN_F3}, {"k4", SCAN_F4}, {"k5", SCAN_F5}, {"k6", SCAN_F6}, {"k7", SCAN_F7}, {"k8", SCAN_F8},
    {"k9", SCAN_F9}, {"k;", SCAN_F10},
};
constexpr std::size_t pc_key_name_count = sizeof pc_key_names / sizeof pc_key_names[0];

void append(std::string& out, const char* s) {
    if (s != nullptr) out += s;
}

// What puts the terminal back when the program ends without end_terminal:
// attributes off, cursor shown, keypad and the ti mode left.
void set_restore_sequence() {
    std::string bytes;
    append(bytes, capability_table[CAP_ME]);
    append(bytes, capability_table[CAP_VE]);
    append(bytes, keypad_off);
    append(bytes, capability_table[CAP_TE]);
    console_set_restore_sequence(bytes);
}

void set_pc_keys(bool from_entry) {
    console_pc_key keys[pc_key_name_count];
    std::size_t count = 0;
    if (from_entry) {
        for (const pc_key_name& k : pc_key_names) {
            keys[count++] = console_pc_key{termcap_string(k.name), k.scan_code};
        }
    }
    console_set_pc_keys(ibm_console != 0, keys, count);
}

// Without a description in use the terminal's cursor, Insert and Delete
// keys still send their ANSI forms, which the built-in table does not name.
// On the consoles that table was made for those keys came from the keyboard
// itself whatever the screen's description said, so they are read as those
// keys here too, beside the built-in control keys.
void set_standard_keys(bool on) {
    constexpr uint8_t scan_codes[] = {SCAN_UP,    SCAN_DOWN,   SCAN_LEFT,
                                      SCAN_RIGHT, SCAN_INSERT, SCAN_DELETE};
    console_standard_key keys[std::size(scan_codes)];
    for (std::size_t i = 0; i < std::size(scan_codes); ++i) {
        keys[i] = {scan_codes[i], static_cast<uint8_t>(key_for_scan_code(scan_codes[i]))};
    }
    console_set_standard_keys(keys, on ? std::size(keys) : 0);
}

int16_t load_entry(const char* name) {
    if (termcap_load_entry(name) <= 0) {
        put_string("Please make 'TERMCAP' work.\n");
        return 1;
    }
    screen_columns = static_cast<int16_t>(termcap_number("co"));
    screen_lines = static_cast<int16_t>(termcap_number("li"));
    if (screen_columns < 80 || screen_lines < 24) {
        put_string("Screen is too narrow for me.\nSorry...\n");
        return 1;
    }
    int16_t missing = 0;
    for (const capability_name& c : required_capabilities) {
        missing |= load_capability(1, c.name, &capability_table[c.slot]);
    }
    if (missing) return 1;
    missing = 0;
    for (const capability_name& c : optional_capabilities) {
        missing |= load_capability(0, c.name, &capability_table[c.slot]);
    }
    last_cell_wraps = static_cast<int16_t>(termcap_flag("am") && !termcap_flag("xn"));
    cursor_left_sequence = termcap_string("le");
    if (cursor_left_sequence == nullptr) cursor_left_sequence = "\b";
    keypad_on = termcap_string("ks");
    keypad_off = termcap_string("ke");
    if (missing && dumb_terminal == 0) {
        put_string("Hit any key.");
        get_key();
    }
    for (int slot : key_slots) {
        if (capability_table[slot] == nullptr) capability_table[slot] = builtin_capabilities[slot];
    }
    set_pc_keys(true);
    return 0;
}

}  // namespace

int16_t init_terminal(const char* name) {
    if (console_enter_raw_mode() != 0) {
        console_write_error(console_failure_text());
        console_write_error("\n");
        return 1;
    }
    char_output_routine = switch_block.fast_console_output == 1 ? put_char_fast : put_char_dos;
    int16_t result = 0;
    set_standard_keys(name == nullptr);
    if (name != nullptr) {
        result = load_entry(name);
    } else {
        set_pc_keys(false);
    }
    if (result == 0) {
        send_capability(capability_table[CAP_TI]);
        send_capability(keypad_on);
        set_restore_sequence();
    }
    return result;
}

void end_terminal() {
    send_capability(keypad_off);
    send_capability(capability_table[CAP_TE]);
    console_set_restore_sequence({});
    console_leave_raw_mode();
}

int16_t load_capability(int16_t required, const char* name, const char** slot) {
    *slot = termcap_string(name);
    if (*slot != nullptr) return 0;
    if (required != 0 || dumb_terminal == 0) {
        print_formatted("%s: '%s' is lacking.\n", required != 0 ? "FATAL" : "WARNING", name);
    }
    return 1;
}

void send_capability(const char* string) {
    if (string == nullptr) return;
    set_capability_output(true);
    termcap_put(string, put_char);
    set_capability_output(false);
}

}  // namespace zor
