// Command-line options: what each letter and word sets, where the scan stops.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor {
namespace {

using S = switch_block_t;
using change = std::pair<int16_t S::*, int16_t>;

// A block where every switch holds -1, a value no option stores, so that
// any switch an option touches shows.
switch_block_t marked_block() {
    // The block is zeroed first and then filled by file index, so the marking depends on the index
    // range 0 to switch_count - 1 covering each switch. A switch outside that range would hold 0,
    // and the comparison loop, which uses the same indices, would not look at it.
    switch_block_t block{};
    for (std::size_t k = 0; k < switch_count; ++k) set_switch(block, k, -1);
    return block;
}

// One row of the table: the arguments given, and the complete state expected after the scan. A
// switch missing from changes is expected to still hold -1, so a row that forgets one fails
// instead of passing unnoticed. The letter is compared only when the outcome is not OPTIONS_DONE;
// the 0 in the other rows is a filler.
struct option_case {
    std::vector<std::string> args;  // after the program name
    std::vector<change> changes;    // every switch expected to differ from -1
    int16_t outcome;
    char letter;
    int16_t dumb;
    int16_t ibm;
};

// The argument vector holds pointers into the strings of args, which the caller must keep alive
// during the scan. The program name takes place 0, so {"-B", "file"} becomes an argc of 3. No null
// pointer follows the last argument, so the scan has to be bounded by argc.
option_scan_result run_scan(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"zor"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return scan_options(static_cast<int>(argv.size()), argv.data());
}

// Quotes around each argument keep an empty one, or a lone "-", visible in a failure message.
std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += "'" + a + "' ";
    return s;
}

// Rows that store 0, such as -Z and -j, prove something only because the blocks start at -1 and
// not at 0. Order is tested by a pair of rows: in "-Cj" the C stores 1 in time_system and j then
// overwrites it with 0, while "-j" followed by "-C" ends with 1.
const std::vector<option_case> option_cases = {
    // Every letter that sets one switch.
    {{"-B"}, {{&S::out_b1950, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-D"}, {{&S::out_of_date, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-E"}, {{&S::out_elongation, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-H"}, {{&S::out_alt_az, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-J"}, {{&S::out_j2000, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-M"}, {{&S::out_moon_age, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-O"}, {{&S::optimum_time_auto, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-P"}, {{&S::out_phase, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-S"}, {{&S::simple_calculation, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-T"}, {{&S::out_tail, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-U"}, {{&S::tt_ut_manual, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-V"}, {{&S::out_v_b, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-X"}, {{&S::iauc_style, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-Z"}, {{&S::element_equinox, 0}}, OPTIONS_DONE, 0, 0, 0},
    {{"-z"}, {{&S::element_equinox, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-d"}, {{&S::out_delta, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-e"}, {{&S::time_system, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-j"}, {{&S::time_system, 0}}, OPTIONS_DONE, 0, 0, 0},
    {{"-l"}, {{&S::out_motion_pa, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-m"}, {{&S::output_accuracy, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-o"}, {{&S::out_elements, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-p"}, {{&S::correct_parallax, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-r"}, {{&S::out_radius, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-v"}, {{&S::out_daily_motion, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-1"}, {{&S::out_m1, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-2"}, {{&S::out_m2, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-#"}, {{&S::out_metcalf, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-$"}, {{&S::out_sun_b_l, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-%"}, {{&S::out_earth_tail_angle, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-+"}, {{&S::out_variation, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-!"}, {{&S::fast_console_output, 0}}, OPTIONS_DONE, 0, 0, 0},
    // The two letters that choose a whole run.
    {{"-A"},
     {{&S::target, 1}, {&S::time_system, 1}, {&S::out_elements, 1}, {&S::out_b1950, 1},
      {&S::out_delta, 1}, {&S::out_radius, 1}, {&S::out_v_b, 1}, {&S::out_elongation, 1}},
     OPTIONS_DONE, 0, 0, 0},
    {{"-C"},
     {{&S::target, 0}, {&S::time_system, 1}, {&S::out_elements, 1}, {&S::out_b1950, 1},
      {&S::out_delta, 1}, {&S::out_radius, 1}, {&S::out_m1, 1}, {&S::out_elongation, 1}},
     OPTIONS_DONE, 0, 0, 0},
    // Later letters win, within one argument and across arguments.
    {{"-Cj"},
     {{&S::target, 0}, {&S::time_system, 0}, {&S::out_elements, 1}, {&S::out_b1950, 1},
      {&S::out_delta, 1}, {&S::out_radius, 1}, {&S::out_m1, 1}, {&S::out_elongation, 1}},
     OPTIONS_DONE, 0, 0, 0},
    {{"-j", "-C"},
     {{&S::target, 0}, {&S::time_system, 1}, {&S::out_elements, 1}, {&S::out_b1950, 1},
      {&S::out_delta, 1}, {&S::out_radius, 1}, {&S::out_m1, 1}, {&S::out_elongation, 1}},
     OPTIONS_DONE, 0, 0, 0},
    // Several letters in one argument; S and m together are accepted.
    {{"-dro"}, {{&S::out_delta, 1}, {&S::out_radius, 1}, {&S::out_elements, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-Sm"}, {{&S::simple_calculation, 1}, {&S::output_accuracy, 1}}, OPTIONS_DONE, 0, 0, 0},
    // The terminal words are whole and case-sensitive.
    {{"-dumb"}, {}, OPTIONS_DONE, 0, 1, 0},
    {{"-IBM"}, {}, OPTIONS_DONE, 0, 0, 1},
    {{"-dumb", "-IBM", "-J"}, {{&S::out_j2000, 1}}, OPTIONS_DONE, 0, 1, 1},
    // -dumbx is letters: d applies, u is unknown and stops the scan.
    {{"-dumbx"}, {{&S::out_delta, 1}}, OPTIONS_UNKNOWN, 'u', 0, 0},
    {{"-ibm"}, {}, OPTIONS_UNKNOWN, 'i', 0, 0},
    // The first argument without '-' ends the options.
    {{"-B", "file", "-J"}, {{&S::out_b1950, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{"-", "-J"}, {{&S::out_j2000, 1}}, OPTIONS_DONE, 0, 0, 0},
    {{}, {}, OPTIONS_DONE, 0, 0, 0},
    // The letters that end the program, and what was set before them.
    {{"-B?J"}, {{&S::out_b1950, 1}}, OPTIONS_USAGE, '?', 0, 0},
    {{"-@", "-J"}, {}, OPTIONS_VERSION, '@', 0, 0},
    {{"-J", "-q"}, {{&S::out_j2000, 1}}, OPTIONS_UNKNOWN, 'q', 0, 0},
};

// The scan writes into global state, so each row first sets the switch block and both terminal
// flags to known values. The expected block is built from the same marked start, then compared
// switch by switch, which catches a missing change as well as an unwanted one.
TEST(Options, EachCaseSetsExactlyItsSwitches) {
    for (const option_case& c : option_cases) {
        switch_block = marked_block();
        dumb_terminal = 0;
        ibm_console = 0;
        const option_scan_result r = run_scan(c.args);
        switch_block_t want = marked_block();
        // Each change names its switch by a pointer to member, so a row does not depend on the
        // order of the switches in the block.
        for (const auto& [member, value] : c.changes) want.*member = value;
        for (std::size_t k = 0; k < switch_count; ++k) {
            EXPECT_EQ(get_switch(switch_block, k), get_switch(want, k))
                << "args " << joined(c.args) << "switch " << k;
        }
        EXPECT_EQ(r.outcome, c.outcome) << joined(c.args);
        // After a complete scan there is no stopping letter to report, so the field is left
        // unchecked in that case.
        if (c.outcome != OPTIONS_DONE) {
            EXPECT_EQ(r.letter, c.letter) << joined(c.args);
        }
        EXPECT_EQ(dumb_terminal, c.dumb) << joined(c.args);
        EXPECT_EQ(ibm_console, c.ibm) << joined(c.args);
    }
    // The globals outlive this test. Without this step the -1 marks of the last row would leak
    // into tests that expect the defaults.
    switch_block = default_switch_block();
    dumb_terminal = 0;
    ibm_console = 0;
}

// The loop runs from '!' (0x21) to '~' (0x7E), leaving out the space. Of these 94 characters 35
// are known, so 59 are tried, among them '-' itself, where the argument is "--" and the reported
// letter is '-'. A new option letter must be added to the known string or this test fails.
TEST(Options, EveryOtherPrintableLetterIsUnknown) {
    const std::string known = "ACBDEHJMOPSTUVXZzdejlmoprv12#$%+!@?";
    for (int c = 0x21; c < 0x7F; ++c) {
        if (known.find(static_cast<char>(c)) != std::string::npos) continue;
        switch_block = default_switch_block();
        const option_scan_result r = run_scan({std::string("-") + static_cast<char>(c)});
        EXPECT_EQ(r.outcome, OPTIONS_UNKNOWN) << "letter " << static_cast<char>(c);
        EXPECT_EQ(r.letter, static_cast<char>(c));
        // An unknown letter standing first must stop the scan before a switch is changed, so the
        // whole block is compared with the defaults it started from.
        EXPECT_TRUE(same_switch_image(switch_block, default_switch_block())) << static_cast<char>(c);
    }
    switch_block = default_switch_block();
}

}  // namespace
}  // namespace zor
