#include "shell/startup.h"

#include <cstdlib>

#include "astro/time_scales.h"
#include "elements/orbit_element.h"
#include "ephemeris/ephemeris_point.h"
#include "platform/console.h"
#include "screen/char_output.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor {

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

}  // namespace zor
