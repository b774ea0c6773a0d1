/*
 * Draws the two rows at the top of the screen, runs the one-key prompts on row 1 and draws blank
 * frames for boxes. Everything is painted through the one shared cursor and attribute state, so
 * each step relies on where the step before left the cursor. draw_header paints row 0 and wipes
 * row 1, so draw_key_help has to follow it. The prompts also leave row 1 blank, and a caller that
 * wants the key help back must draw it again. The status fields are read afresh from the switch,
 * environment and element blocks at each draw_header.
 */
#include "forms/frame.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "elements/orbit_element.h"
#include "platform/control_bytes.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/pager.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor {

// draw_header uses the title number as the index, so the order here must match the TITLE_*
// numbers. A title has to fit the 28 columns before the status fields; the longest here, number 4,
// takes 26.
constexpr std::array<const char*, header_title_count> header_titles = {
    "ZOR Ver1.3a Jorn/Pelis",      // 0 main menu
    "ZOR:Ephemeris",               // 1
    "Edit Orbital element",        // 2
    "Edit Current Date",           // 3
    "Edit Current Obs. Location",  // 4
    "Ephemeris Output control",    // 5
    "Ephemeris  : CALC",           // 6
    "ZOR:Identification",          // 7
    "Edit Current Range",          // 8
    "Identification : CALC",       // 9
    "Identification Output ctl",   // 10
    "ZOR : System filer",          // 11
    "Delete File records",         // 12
    "Un-delete File records",      // 13
    "ZOR : System control",        // 14
    "ZOR : System utility",        // 15
    "ZOR : Library search",        // 16
    "Load orbital element",        // 17
};

// Indexed by the HELP_* numbers. The texts start at column 28, so one of 45 characters, such as
// the search form's, ends in column 72.
constexpr std::array<const char*, key_help_count> key_help_texts = {
    "Select(SPACE/BS) : Go(CR)",                       // 0 main menu
    "Select(SPACE/BS) : Go(CR) : Main-Menu(ESC)",      // 1 sub-menus
    "Select(UP/DOWN/SPACE/BS) : Go(CR) : Menu(ESC)",   // 2 choice fields
    "Select(UP/DOWN) : Done(CR) : Menu(ESC)",          // 3 value fields
    "N)ext : P)revious : Execute(CR) : Cancel(ESC)",   // 4 record browser
    "Cancel(ESC)",                                     // 5 calculations
    "",                                                // 6 blank bar
    "Hit any key...",                                  // 7
    "Yes(Y/y/CR) : No(N/n/ESCAPE)",                    // 8 yes/no
    "MORE: Line(CR) : Page(SPACE) : All(x) Q)uit",     // 9 pager
    "EDIT: >(=)value / min:max / <(=)value / regex",  // 10 search form
};

// A text left out would leave a null entry at the end of its table.
static_assert(std::ranges::none_of(header_titles, [](const char* s) { return s == nullptr; }));
static_assert(std::ranges::none_of(key_help_texts, [](const char* s) { return s == nullptr; }));

namespace {

// Title 0 spells the version out on its own, so both texts must change together.
constexpr const char* version_text = "1.3a";
constexpr const char* error_title = "ZOR : System error";
constexpr const char* other_key_help = "Select(SPACE/BS) : Go(CR) : Upper-Menu(ESC)";

// The title area is columns 0 to 27. The status fields follow without cursor moves: 7 columns of
// device or version from 28, 3 of time system from 35, 9 of target from 38, and the bracketed name
// from 47.
constexpr int header_status_column = 28;

// The labels of each table are padded to one width, so that the fields to their right keep their
// columns whichever label is shown.
constexpr std::array<const char*, 3> device_labels = {"Console", "Printer", "File   "};
constexpr std::array<const char*, 4> time_system_labels = {"JST", "ET ", "UT ", "TT "};
constexpr std::array<const char*, 2> target_labels = {" Comet   ", "Mi.Planet"};

// The label of value in labels, or null for a value outside the table.
template <std::size_t N>
const char* label_of(const std::array<const char*, N>& labels, int value) {
    if (value < 0 || static_cast<std::size_t>(value) >= N) return nullptr;
    return labels[static_cast<std::size_t>(value)];
}

// The text shown in brackets on the header for the current function.
std::string header_name() {
    const bool minor_planet = switch_index(switch_block.target, 2) == 1;
    switch (current_function) {
        case FUNC_MAIN:
            return {};
        case FUNC_EPHEMERIS: {
            const auto& name = element_buffer.name;
            std::string_view text(name.data(), name.size());
            // A name that fills its whole field has no NUL; find then gives npos and substr keeps
            // every character.
            text = text.substr(0, text.find('\0'));
            return std::string(text);
        }
        case FUNC_IDENTIFICATION:
        case FUNC_LIBRARY_SEARCH:
            return std::string(name_slot_text(minor_planet ? environment_block.lib_minor_planet_file
                                                           : environment_block.lib_comet_file));
        default:
            return std::string(name_slot_text(minor_planet ? environment_block.minor_planet_file
                                                           : environment_block.comet_file));
    }
}

// Columns 28 to 34: the output device on the calculation screens, else the
// version.
void draw_device_or_version() {
    underline_on();
    if (current_function == FUNC_EPHEMERIS || current_function == FUNC_IDENTIFICATION) {
        const int16_t device = current_function == FUNC_EPHEMERIS
                                   ? switch_block.ephemeris_output_device
                                   : switch_block.ident_output_device;
        if (const char* label = label_of(device_labels, device)) put_string(label);
    } else {
        // Padded and cut to four characters, "ver1.3a" takes the same 7 columns as a device label.
        print_formatted("ver%-4.4s", version_text);
    }
    underline_off();
}

void draw_time_system() {
    reverse_on();
    const char* label = label_of(time_system_labels, switch_block.time_system);
    // The fallback is three characters wide like the labels, so the target still starts at column
    // 38.
    put_string(label != nullptr ? label : "???");
    attributes_off();
}

// The target, in reverse while no element is loaded, underlined after.
void draw_target() {
    const bool empty = element_state == ELEMENT_EMPTY;
    if (empty)
        reverse_on();
    else
        underline_on();
    if (const char* label = label_of(target_labels, switch_block.target)) put_string(label);
    if (empty)
        attributes_off();
    else
        underline_off();
}

// Row 1 as a blank reverse bar, the cursor left at its start.
void blank_message_line() {
    reverse_on();
    move_cursor(0, 1);
    put_spaces(screen_columns);
    move_cursor(0, 1);
    attributes_off();
}

// The answer to a one-key question: a capital letter counts as its small
// one (Y as y, N as n), CR as 'y' and ESC as 'n'.
int16_t question_answer(int key) {
    // For example 'Y' (89) becomes 89 - 65 + 97 = 121, 'y'. Keys that are neither capitals, CR nor
    // ESC pass through unchanged.
    if (key >= 'A' && key <= 'Z') key = key - 'A' + 'a';
    if (key == CARRIAGE_RETURN) key = 'y';
    else if (key == ESCAPE) key = 'n';
    return static_cast<int16_t>(key);
}

}  // namespace

const char* key_help_text(int n) {
    if (n < 0 || n >= key_help_count) return other_key_help;
    return key_help_texts[static_cast<std::size_t>(n)];
}

void install_frame_key_help() { pager_key_help = &draw_key_help; }

int16_t put_spaces(int16_t n) {
    for (int16_t i = 0; i < n; ++i) put_char(' ');
    return 0;
}

void put_title(const char* text) {
    underline_on();
    put_string(text);
    underline_off();
}

void draw_header(int16_t n) {
    reverse_on();
    move_cursor(0, 0);
    // These blanks also carry the cursor to column 28, where the first status field begins.
    put_spaces(header_status_column);
    attributes_off();

    draw_device_or_version();
    draw_time_system();
    draw_target();

    reverse_on();
    const std::string name = header_name();
    // Padding and cutting to 31 characters keeps the brackets in place: a name of 6 characters is
    // followed by 25 blanks, which also cover a longer name drawn before.
    print_formatted("[%-31.31s] ", name.c_str());
    move_cursor(0, 1);
    put_spaces(screen_columns);
    attributes_off();

    // The title goes over the reverse blanks last, so the bar stays visible to its right.
    move_cursor(0, 0);
    const bool known = n >= 0 && n < header_title_count;
    put_title(known ? header_titles[static_cast<std::size_t>(n)] : error_title);
    if (!known) ring_bell();
}

void draw_key_help(int16_t n) {
    reverse_on();
    move_cursor(key_help_column, 1);
    // The whole area is blanked before the text is written, so a shorter text leaves nothing of a
    // longer one behind.
    put_spaces(static_cast<int16_t>(screen_columns - key_help_column));
    attributes_off();
    move_cursor(key_help_column, 1);
    underline_on();
    put_string(key_help_text(n));
    underline_off();
}

int16_t show_message_key(const char* text) {
    blink_on();
    move_cursor(0, 1);
    ring_bell();
    put_string(text);
    attributes_off();
    // This blanks row 1 from column 28 on after the message is printed, so a message must fit in
    // 28 columns; a longer one would lose its end.
    draw_key_help(HELP_BLANK);
    const int key = get_key();
    blank_message_line();
    return static_cast<int16_t>(key);
}

int16_t show_message(const char* text) {
    // Capitals stay as typed: 'Y' comes back as 'Y', where show_question gives 'y'. A caller that
    // compares with 'y' alone should use show_question.
    int key = show_message_key(text);
    if (key == CARRIAGE_RETURN) key = 'y';
    else if (key == ESCAPE) key = 'n';
    return static_cast<int16_t>(key);
}

int16_t show_question(const char* text) { return question_answer(show_message_key(text)); }

int16_t ask_yes_no(const char* text) {
    move_cursor(0, 1);
    blink_on();
    // Unlike show_message_key, nothing is blanked before the wait, so key help to the right of the
    // question stays readable until a key is pressed.
    put_string(text);
    attributes_off();
    const int16_t key = question_answer(get_key());
    move_cursor(0, 1);
    reverse_on();
    put_spaces(screen_columns);
    attributes_off();
    return static_cast<int16_t>(key);
}

void draw_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t reverse) {
    // A plain frame sets no attributes and is drawn in those already on, so they should be off
    // when a frame is to be erased.
    if (reverse != 0) reverse_on();
    // Both end columns belong to the frame: x1 = 10 and x2 = 14 give 5 blanks.
    const int16_t across = static_cast<int16_t>(x2 - x1 + 1);
    move_cursor(x1, y1);
    put_spaces(across);
    // Only the rows strictly between y1 and y2 get side cells, as the full rows already cover the
    // corners. With y2 = y1 + 1 the loop does not run.
    for (int16_t y = static_cast<int16_t>(y1 + 1); y < y2; ++y) {
        move_cursor(x1, y);
        put_char(' ');
        move_cursor(x2, y);
        put_char(' ');
    }
    move_cursor(x1, y2);
    put_spaces(across);
    if (reverse != 0) attributes_off();
}

}  // namespace zor
