#include "ephemeris/ephemeris_calculation.h"

#include <algorithm>
#include <cstdio>

#include "astro/orbit.h"
#include "elements/orbit_element.h"
#include "ephemeris/element_block.h"
#include "ephemeris/ephemeris_row.h"
#include "ephemeris/report_stream.h"
#include "ephemeris/table_heading.h"
#include "forms/frame.h"
#include "platform/control_bytes.h"
#include "screen/help_numbers.h"
#include "screen/keyboard.h"
#include "screen/pager.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor {

point_function ephemeris_point_source = compute_ephemeris_point;

namespace {

constexpr int16_t calculation_title = TITLE_EPHEMERIS_CALC;
constexpr int16_t cancel_help = HELP_CANCEL;

// The first row of the report area.
constexpr int report_top_row = 2;

bool is_on(int16_t value) { return value != 0; }

// Screen layout of a run: what stays, where the next row goes, and the
// pager's count.
struct run_layout {
    bool fixed;        // the element block and the title never move
    int element_lines;  // element-block lines still on the screen
    int top_row;        // first row that scrolls once the element block is gone
    int current_row;    // where the next row starts
};

// Scrolls the report up by n lines before a row: element-block lines leave
// from the top; once they are gone, the rows scroll under the title lines.
// No scroll is ever given a count below 1, so the title keeps its place even
// when a row is taller than the element lines left.
void scroll_report(run_layout& layout, int n) {
    if (n < 1) return;
    int from_block = 0;
    if (!layout.fixed && layout.element_lines > 0) from_block = std::min(n, layout.element_lines);
    if (from_block > 0) {
        scroll_up_from(report_top_row, from_block);
        layout.element_lines -= from_block;
    }
    if (n - from_block > 0) scroll_up_from(layout.top_row, n - from_block);
    layout.current_row -= n;
}

// True while jd has not passed the end of the range in the direction of the
// step.
bool inside_range(double jd) {
    const environment_block_t& env = environment_block;
    return env.range_step >= 0.0 ? jd <= env.range_end : jd >= env.range_end;
}

// Prints the rows; returns how many were printed.
int print_rows(report_output* stream, run_layout& layout, int title_lines, gauss_vectors gauss) {
    const environment_block_t& env = environment_block;
    int n = title_lines;
    int first_row_height = 1;
    int remaining = screen_lines - layout.current_row;
    bool paging = is_on(switch_block.ephemeris_stop_scroll);
    const bool iauc = is_on(switch_block.iauc_style);
    double jd = env.range_start;
    int i = 0;
    // Past the cache's rows, a row's point is the next-step point of the row
    // before: the same date (the dates are formed by the same additions), so
    // it is not computed a second time.
    computed_point carried{};
    bool have_carried = false;
    while (inside_range(jd) && i < ephemeris_row_limit) {
        const computed_point point = have_carried && i >= point_cache_count
                                         ? carried
                                         : fetch_ephemeris_point(i, jd, gauss, ephemeris_point_source);
        const computed_point next =
            fetch_ephemeris_point(i + 1, jd + env.range_step, gauss, ephemeris_point_source);
        carried = next;
        have_carried = true;
        if (screen_lines - n - 1 < layout.current_row) scroll_report(layout, n);
        n = print_ephemeris_row(i, point, next, gauss, stream);
        // The last element-block lines leave once a row is taller than they
        // are, so that no later scroll from the top takes a title line.
        if (!layout.fixed && layout.element_lines > 0 && layout.element_lines < n) {
            scroll_up_from(report_top_row, layout.element_lines);
            layout.current_row -= layout.element_lines;
            layout.element_lines = 0;
        }
        layout.current_row += n;
        remaining -= n;
        if (iauc) {
            // Odd rows of the IAUC style are one short line.
            if (i == 0) first_row_height = n;
            n = i % 2 == 0 ? 1 : first_row_height;
        }
        ++i;
        if (paging && remaining <= n) {
            const int16_t answer = prompt_more(cancel_help);
            if (answer == PAGER_LINE) remaining += n;
            else if (answer == PAGER_PAGE) remaining = screen_lines - layout.top_row;
            else if (answer == PAGER_ALL) paging = false;
            else if (answer == PAGER_QUIT) break;
        }
        jd += env.range_step;
        if (inside_range(jd) && is_key_ready() && get_key() == ESCAPE) break;
    }
    return i;
}

}  // namespace

int16_t run_ephemeris_calculation() {
    if (element_state == ELEMENT_EMPTY) {
        show_message("Element NOT ready!");
        return 0;
    }
    if (is_on(switch_block.output_accuracy) && is_on(switch_block.simple_calculation)) {
        const int16_t key = show_message("Mismatch accuracy. Continue?(y/n)");
        if (key == 'n' || key == 'N') return 0;
    }
    draw_header(calculation_title);
    draw_key_help(cancel_help);
    clear_to_eos(0, report_top_row);
    const int16_t device = switch_block.ephemeris_output_device;
    report_output* stream = open_report_stream(&switch_block.ephemeris_output_device,
                                               environment_block.ephemeris_work_file,
                                               REPORT_FILE_APPEND);
    if (switch_block.ephemeris_output_device != device) {
        draw_header(calculation_title);  // the header names the device now used
        draw_key_help(cancel_help);
    }
    move_cursor(0, report_top_row);
    run_layout layout{};
    layout.fixed = is_on(switch_block.fixed_elements);
    if (is_on(switch_block.out_elements))
        layout.element_lines = print_element_block(element_buffer, element_extra_buffer, stream);
    const int title_lines = print_table_title_line(stream) + print_table_units_line(stream);
    layout.current_row = report_top_row + layout.element_lines + title_lines;
    layout.top_row = layout.fixed ? layout.current_row : report_top_row + title_lines;
    gauss_vectors gauss{};
    compute_gauss_vectors(element_buffer, &gauss);
    if (switch_block.date_mode == 1) environment_block.range_end = environment_block.range_start;
    const int rows = print_rows(stream, layout, title_lines, gauss);
    const int16_t copy_ok = close_report_output(stream);

    char count[48];
    std::snprintf(count, sizeof count, "Output %d ephemerides", rows);
    draw_header(calculation_title);
    draw_key_help(HELP_HIT_ANY_KEY);
    ask_yes_no(count);
    if (copy_ok == 0) show_message(report_write_error_text);
    draw_key_help(HELP_SUB_MENU);
    clear_to_eos(0, report_top_row);
    return 0;
}

uint16_t ephemeris_calculation_action(void*) {
    return static_cast<uint16_t>(run_ephemeris_calculation());
}

}  // namespace zor
