#include "shell/startup.h"

#include <cstdlib>

#include "astro/time_scales.h"
#include "elements/orbit_element.h"
#include "elements/point_cache_link.h"
#include "elements/record_browser.h"
#include "ephemeris/element_block.h"
#include "ephemeris/ephemeris_point.h"
#include "forms/frame.h"
#include "forms/menu.h"
#include "forms/value_types.h"
#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/command_interpreter.h"
#include "shell/main_menu.h"
#include "shell/options.h"
#include "shell/settings.h"

namespace zor {

namespace {

constexpr int16_t banner_column = 25;
constexpr int16_t banner_row = 7;
constexpr int16_t yes_no_key_help = 8;
constexpr int normal_exit_status = 0;

constexpr const char* default_first_date = "1992/01/01 19:00:00";
constexpr const char* default_last_date = "1992/12/31 19:00:00";
constexpr double default_step_days = 10.0;

// The exit save: asked only when a block differs from its start-up copy.
// A save that fails is told before the screen is given back; the file
// written before stays as it was.
void offer_settings_save(const switch_block_t& switch_snapshot,
                         const environment_block_t& environment_snapshot) {
    if (same_switch_image(switch_block, switch_snapshot) &&
        same_environment_image(environment_block, environment_snapshot)) {
        return;
    }
    draw_key_help(yes_no_key_help);
    if (ask_yes_no("Save environment ? (y/n)") != 'y') return;
    if (write_settings() == 1) return;
    show_message("Write error !!");
}

}  // namespace

void run_zor(int argc, const char* const* argv) {
    if (argc > 1) parse_options(argc, argv);
    if (init_terminal(terminal_name()) != 0) console_exit(fatal_exit_status);
    install_frame_key_help();
    draw_banner(banner_column, banner_row);
    const int16_t switches_read = read_settings();
    if (switches_read == 0) set_default_dates();
    // Again, so that the options override the stored switches.
    if (argc > 1) parse_options(argc, argv);
    if (allocate_point_cache() != POINT_CACHE_OK) exit_fatal_error(fatal_no_memory);
    // The printer stream needs no text mode here: report writers end their
    // own lines, so this step of the start-up cannot fail. The break key is
    // ignored from the terminal set-up on (it arrives as the key Ctrl-C).
    hide_cursor();
    clear_element_buffer();
    const switch_block_t switch_snapshot = switch_block;
    const environment_block_t environment_snapshot = environment_block;
    command_interpreter_hook = run_dos_shell;
    point_cache_clear_hook = clear_point_cache;  // the element store empties the cache through it
    listing_element_block = print_listing_element_block;  // the browse listings' element block

    run_main_menu(switches_read == 1 ? main_menu_ephemeris_item : main_menu_system_control_item);

    free_point_cache();
    offer_settings_save(switch_snapshot, environment_snapshot);
    show_cursor();
    clear_screen();
    end_terminal();
    console_exit(normal_exit_status);
}

const char* terminal_name() { return std::getenv("TERM"); }

void exit_fatal_error(int16_t code) {
    ring_bell();
    standout_on();
    put_string(code == fatal_no_memory ? "NOT enough memory.\n" : "Unkonown FATAL error.\n");
    standout_off();
    put_string("Sorry...\n");
    console_exit(fatal_exit_status);
}

void draw_banner(int16_t x, int16_t y) {
    clear_screen();
    move_cursor(x + 10, y);
    standout_on();
    put_string(" Z  O  R ");
    standout_off();
    move_cursor(x + 8, y + 2);
    underline_on();
    put_string("Version 1.3a");
    underline_off();
    move_cursor(x + 1, y + 4);
    put_string("         Ephemeris        ");
    move_cursor(x, y + 5);
    put_string(" of Comets and Minor Planets");
    attributes_off();
}

void clear_element_buffer() {
    element_buffer = make_empty_element();
    element_extra_buffer = make_empty_extra();
    element_state = ELEMENT_EMPTY;
    clear_point_cache();
}

int16_t set_default_dates() {
    // The texts are read in JST (set first) with the TT-UT rule in force.
    switch_block.time_system = 0;
    parse_value(default_first_date, VT_DATETIME, &environment_block.current_date);
    environment_block.current_date_tt_ut = lookup_delta_t(environment_block.current_date);
    parse_value(default_first_date, VT_DATETIME, &environment_block.range_start);
    environment_block.tt_ut = lookup_delta_t(environment_block.range_start);
    parse_value(default_last_date, VT_DATETIME, &environment_block.range_end);
    environment_block.range_step = default_step_days;
    return 1;
}

}  // namespace zor
