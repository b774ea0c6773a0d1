// A small program for the end-to-end tests of the System control form: sets
// the terminal up, puts the current element and the point cache in the
// state the arguments name, runs the form once, and writes on row 23
// "done state S target T m1 A m2 B vb C cache N" before it waits for a key
// and ends.
//
// Arguments: unsaved (an unsaved element is loaded), minor (the target
// starts as minor planet), m2 (the m2 column starts on).
#include <cstdlib>
#include <cstring>

#include "elements/orbit_element.h"
#include "ephemeris/ephemeris_point.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"
#include "shell/system_control.h"

int main(int argc, char** argv) {
    using namespace zor;
    if (init_terminal(std::getenv("TERM")) != 0) return 9;
    if (allocate_point_cache() != POINT_CACHE_OK) return 9;
    point_cache_count = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "unsaved") == 0) {
            element_state = ELEMENT_UNSAVED;
            set_fixed_text(element_buffer.name, "Test comet");
        } else if (std::strcmp(argv[i], "minor") == 0) {
            switch_block.target = 1;
        } else if (std::strcmp(argv[i], "m2") == 0) {
            switch_block.out_m2 = 1;
        }
    }
    edit_system_control_form(nullptr);
    move_cursor(0, 23);
    print_formatted("done state %d target %d m1 %d m2 %d vb %d cache %d", element_state,
                    switch_block.target, switch_block.out_m1, switch_block.out_m2,
                    switch_block.out_v_b, point_cache_count);
    get_key();
    end_terminal();
    return 0;
}
