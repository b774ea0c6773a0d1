#include "shell/options.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor {

namespace {

// One switch that an option letter sets. A letter with several effects has
// several rows, applied in table order.
struct option_effect {
    char letter;
    int16_t switch_block_t::*setting;
    int16_t value;
};

using S = switch_block_t;

constexpr std::array<option_effect, 46> option_effects = {{
    // A: minor planet, ET, and the usual columns of a minor-planet run.
    {'A', &S::target, 1},
    {'A', &S::time_system, 1},
    {'A', &S::out_elements, 1},
    {'A', &S::out_b1950, 1},
    {'A', &S::out_delta, 1},
    {'A', &S::out_radius, 1},
    {'A', &S::out_v_b, 1},
    {'A', &S::out_elongation, 1},
    // C: comet, ET, and the usual columns of a comet run.
    {'C', &S::target, 0},
    {'C', &S::time_system, 1},
    {'C', &S::out_elements, 1},
    {'C', &S::out_b1950, 1},
    {'C', &S::out_delta, 1},
    {'C', &S::out_radius, 1},
    {'C', &S::out_m1, 1},
    {'C', &S::out_elongation, 1},
    // One switch each.
    {'B', &S::out_b1950, 1},
    {'D', &S::out_of_date, 1},
    {'E', &S::out_elongation, 1},
    {'H', &S::out_alt_az, 1},
    {'J', &S::out_j2000, 1},
    {'M', &S::out_moon_age, 1},
    {'O', &S::optimum_time_auto, 1},
    {'P', &S::out_phase, 1},
    {'S', &S::simple_calculation, 1},
    {'T', &S::out_tail, 1},
    {'U', &S::tt_ut_manual, 1},
    {'V', &S::out_v_b, 1},
    {'X', &S::iauc_style, 1},
    {'Z', &S::element_equinox, 0},
    {'z', &S::element_equinox, 1},
    {'d', &S::out_delta, 1},
    {'e', &S::time_system, 1},
    {'j', &S::time_system, 0},
    {'l', &S::out_motion_pa, 1},
    {'m', &S::output_accuracy, 1},
    {'o', &S::out_elements, 1},
    {'p', &S::correct_parallax, 1},
    {'r', &S::out_radius, 1},
    {'v', &S::out_daily_motion, 1},
    {'1', &S::out_m1, 1},
    {'2', &S::out_m2, 1},
    {'#', &S::out_metcalf, 1},
    {'$', &S::out_sun_b_l, 1},
    {'%', &S::out_earth_tail_angle, 1},
    {'+', &S::out_variation, 1},
}};

// Applies the effects of letter; false when it has none.
bool apply_option_letter(char letter) {
    if (letter == '!') {
        switch_block.fast_console_output = 0;
        return true;
    }
    bool known = false;
    for (const option_effect& e : option_effects) {
        if (e.letter != letter) continue;
        switch_block.*e.setting = e.value;
        known = true;
    }
    return known;
}

// One line of the usage text: first text, blanks, second text.
struct usage_line {
    const char* first;
    int blanks;
    const char* second;
};

constexpr std::array<usage_line, 26> usage_lines = {{
    {"\nUsage:  >zor [-option]\n", 0, nullptr},
    {"option is as follows....\n", 0, nullptr},
    {"\nInput control:\n", 0, nullptr},
    {"-A :  asteroid.", 24, "-C :  comet.(default)\n"},
    {"-e :  ET  system.", 22, "-j :  JST system.(default)\n"},
    {"-Z :  Orbital elements (B1950).(default)", 8, "-z :  Orbital elements (J2000)."},
    {"\nOutput item selection:\n", 0, nullptr},
    {"-B :  by B1950.0.(default)", 13, "-D :  by date mean.\n"},
    {"-E :  elongation.", 22, "-H :  height & azimuth.(default)\n"},
    {"-J :  by J2000.0.", 22, "-M :  moon age.\n"},
    {"-P :  phase angle.", 21, "-S :  simple method for XYZ.\n"},
    {"-T :  tail & position angle.", 11, "-U :  ET - UT (Manual).\n"},
    {"-V :  magnitude for minor planet [IAU1985].", 5, "-X :  IAUC format for comet.\n"},
    {"-d :  true distance.(default)", 10, "-l :  motion & phase.\n"},
    {"-m :  precision.", 23, "-o :  orbital elements.(default)\n"},
    {"-r :  radius vector.(default)", 10, "-v :  daily motion.\n"},
    {"-1 :  total magnitude(default)", 9, "-2 :  nuclear magnitude(default)\n"},
    {"-# :  constants of Metcalf method.", 5, "-$ :  longitude & latitude seeing in sun.\n"},
    {"-% :  angle between Earth and tail.", 4, "-+ :  variation for T=+1 day.\n"},
    {"\nOthers:\n", 0, nullptr},
    {"-p :  correct parallax.", 16, "-O :  optimized observation time.\n"},
    {"-@ :  version and etc.", 17, "-! :  Use INT 29H to output.\n"},
    {"-? :  Display this message.\n\n", 0, nullptr},
    {"Option overrides the STORED switches in ZOR.SYS file.\n", 0, nullptr},
    {"Environment value ZOR is also available.\n", 0, nullptr},
    {"You can direct the directory where ZOR.SYS file exists.\n", 0, nullptr},
}};

constexpr int usage_status = 0;
constexpr int unknown_option_status = 9;

}  // namespace

option_scan_result scan_options(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with('-')) break;
        if (argument == "-dumb") {
            dumb_terminal = 1;
            continue;
        }
        if (argument == "-IBM") {
            ibm_console = 1;
            continue;
        }
        for (const char letter : argument.substr(1)) {
            if (letter == '@') return {OPTIONS_VERSION, letter};
            if (letter == '?') return {OPTIONS_USAGE, letter};
            if (!apply_option_letter(letter)) return {OPTIONS_UNKNOWN, letter};
        }
    }
    return {OPTIONS_DONE, 0};
}

void parse_options(int argc, const char* const* argv) {
    const option_scan_result scan = scan_options(argc, argv);
    switch (scan.outcome) {
    case OPTIONS_VERSION:
        console_exit(usage_status);
    case OPTIONS_USAGE:
        print_usage();
        console_exit(usage_status);
    case OPTIONS_UNKNOWN:
        ring_bell();
        print_formatted("\nUnknown option '%c'\n", scan.letter);
        print_usage();
        console_exit(unknown_option_status);
    default:
        return;
    }
}

void print_usage() {
    // What the console holds goes out first, so that the two stay in order.
    console_flush();
    for (const usage_line& line : usage_lines) {
        std::fputs(line.first, stdout);
        if (line.second != nullptr) {
            std::fprintf(stdout, "%*s", line.blanks, "");
            std::fputs(line.second, stdout);
        }
        std::fflush(stdout);
    }
}

}  // namespace zor
