// The identification scan over a library element file.
#include "ephemeris/identification_scan.h"

#include <array>
#include <cstdio>
#include <string>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/frames.h"
#include "astro/motions.h"
#include "astro/observer.h"
#include "astro/orbit.h"
#include "astro/quantities.h"
#include "elements/element_file.h"
#include "elements/orbit_element.h"
#include "ephemeris/identification_ahead.h"
#include "ephemeris/identification_list.h"
#include "ephemeris/identification_position.h"
#include "ephemeris/library_record_parser.h"
#include "ephemeris/report_stream.h"
#include "forms/frame.h"
#include "platform/control_bytes.h"
#include "platform/file_identity.h"
#include "platform/console.h"
#include "platform/file_service.h"
#include "platform/input_watch.h"
#include "screen/keyboard.h"
#include "screen/help_numbers.h"
#include "screen/pager.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor {

int identification_worker_count = -1;

namespace {

constexpr int list_top_row = 2;

// The list on the screen: where it starts, where the next row goes, the
// height of the last row printed, and the pager's count of lines left.
struct list_screen {
    int top_row;
    int row;
    int last_height;
    int remaining;
    bool paging;
};

// How the record loop ended: at record_number (the bad one, when bad_record).
struct scan_end {
    bool bad_record;
    int32_t record_number;
};

// The simple calculation does not apply to the identification: the solvers
// it reaches keep the standard tolerance while a scan runs.
class standard_tolerance_during_scan {
public:
    standard_tolerance_during_scan() : saved_(switch_block.simple_calculation) {
        switch_block.simple_calculation = 0;
    }
    ~standard_tolerance_during_scan() { switch_block.simple_calculation = saved_; }
    standard_tolerance_during_scan(const standard_tolerance_during_scan&) = delete;
    standard_tolerance_during_scan& operator=(const standard_tolerance_during_scan&) = delete;

private:
    int16_t saved_;
};

bool target_is_comet() {
    return switch_block.target == TARGET_COMET;
}

const name_slot& output_file_slot() {
    return switch_block.ident_output_mode == IDENT_MODE_TULO ? environment_block.tulo_marker_file
                                                             : environment_block.ident_work_file;
}

// The library file a scan reads, as the element-file layer finds it.
std::string library_path() {
    std::string name(name_slot_text(target_is_comet() ? environment_block.lib_comet_file
                                                      : environment_block.lib_minor_planet_file));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return find_existing_file(name);
}

// True when the output file of a File device is the library file: opening
// it for writing would empty the library before it is read.
bool output_would_destroy_library() {
    if (switch_block.ident_output_device != REPORT_DEVICE_FILE) return false;
    const std::string library = library_path();
    if (library.empty()) return false;
    const std::string output = find_existing_file(std::string(name_slot_text(output_file_slot())));
    return !output.empty() && is_same_file(library, output);
}

// The stream of the list, falling back to the console.
report_output* open_identification_output() {
    report_output* output = console_stream;
    if (open_report_output(switch_block.ident_output_device, name_slot_text(output_file_slot()),
                           REPORT_FILE_REPLACE, &output) == 0) {
        show_message(identification_output_open_error_text);
        switch_block.ident_output_device = REPORT_DEVICE_CONSOLE;
        return console_stream;
    }
    return output;
}

// ESC waiting ends the scan; any other key waiting is dropped. The console
// is asked only when the input watch saw input arrive; a key left in its
// queue keeps the question open for the next record.
bool escape_pressed() {
    if (!input_may_be_waiting()) return false;
    if (is_key_ready() == 0) return false;
    const int key = get_key();
    if (is_key_ready() != 0) raise_input_flag();
    return key == ESCAPE;
}

// The input watch for the length of the record loop.
class input_watch_during_scan {
public:
    input_watch_during_scan() { begin_input_watch(); }
    ~input_watch_during_scan() { end_input_watch(); }
    input_watch_during_scan(const input_watch_during_scan&) = delete;
    input_watch_during_scan& operator=(const input_watch_during_scan&) = delete;
};

}  // namespace

bool test_identified_object(const identification_sky& sky, const orbit_element& element,
                            const object_position& position, identified_object* out) {
    const environment_block_t& env = environment_block;
    const vector3 object = position.object;
    const double delta = position.delta;
    const double r = position.r;
    rectangular_to_radec(object, &out->ra, &out->dec);
    out->dra = wrap_plus_minus_pi(env.centre_ra - out->ra);
    out->ddec = env.centre_dec - out->dec;
    double position_angle = 0.0;
    compute_separation_and_pa(env.centre_ra, env.centre_dec, out->ra, out->dec, &out->separation,
                              &position_angle);
    if (out->separation > env.search_radius) return false;

    const double equinox_jd = elements_are_j2000() ? jd_j2000 : jd_b1950;
    vector3 of_date{};
    precess_vector(equinox_jd, sky.jd, object, &of_date);
    double ra_of_date = 0.0;
    double dec_of_date = 0.0;
    rectangular_to_radec(of_date, &ra_of_date, &dec_of_date);
    compute_altitude_azimuth(sky.jd, env.longitude, env.latitude, ra_of_date, dec_of_date,
                             &out->azimuth, &out->altitude);
    if (out->altitude < env.min_altitude) return false;

    if (target_is_comet()) {
        out->magnitude = compute_total_magnitude(element.h1, element.k1, delta, r);
    } else {
        const double phase = compute_phase_angle(sky.sun_distance, r, delta);
        out->magnitude = element.slope_g == 0.0
                             ? compute_b_magnitude(element.h2, delta, r, phase)
                             : compute_hg_magnitude(element.h2, element.slope_g, delta, r, phase);
    }
    return !(out->magnitude > env.mag_limit);
}

namespace {

// One row in the output mode; returns its screen lines.
int print_object(report_output* stream, const identification_sky& sky,
                 const orbit_element& element, gauss_vectors gauss,
                 const identified_object& object) {
    const char* designation = element.designation.data();
    const char* provisional = element.provisional.data();
    const char* name = element.name.data();
    const environment_block_t& env = environment_block;
    switch (switch_block.ident_output_mode) {
    case IDENT_MODE_H_A:
        return print_identified_h_a(stream, designation, provisional, name, object.ra, object.dec,
                                    object.azimuth, object.altitude, object.magnitude);
    case IDENT_MODE_O_C:
        return print_identified_o_c(stream, designation, provisional, name, object.dra,
                                    object.ddec, object.separation, object.magnitude);
    case IDENT_MODE_QIB: {
        double ra_rate = 0.0;
        double dec_rate = 0.0;
        compute_daily_motion(sky.jd, element, gauss, object.ra, object.dec, env.longitude,
                             env.latitude, env.height, &ra_rate, &dec_rate);
        return print_identified_qib(stream, designation, provisional, name, object.ra, object.dec,
                                    ra_rate, dec_rate, object.magnitude);
    }
    case IDENT_MODE_TULO:
        return print_identified_marker(stream, provisional, name, object.ra, object.dec,
                                       object.magnitude);
    default:
        return 0;
    }
}

// Scrolls the list up by the last row's height when the next row would not
// fit.
void make_room(list_screen& screen) {
    if (screen_lines - screen.last_height <= screen.row) {
        scroll_up_from(screen.top_row, screen.last_height);
    }
}

// Counts the row against the page; false when the user quits.
bool page_after_row(list_screen& screen) {
    if (!screen.paging) return true;
    screen.remaining -= screen.last_height;
    if (screen.remaining > 0) return true;
    switch (prompt_more(HELP_CANCEL)) {
    case PAGER_LINE:
        screen.remaining += screen.last_height;
        return true;
    case PAGER_PAGE:
        screen.remaining = screen_lines - screen.top_row - 1;
        return true;
    case PAGER_ALL:
        screen.paging = false;
        return true;
    case PAGER_QUIT:
        return false;
    default:
        return true;
    }
}

// A file that gave no record length: empty (or a lone Ctrl-Z) ends the
// scan as an empty library; anything else is a first record of no layout.
scan_end end_of_unknown_file(element_file& file) {
    std::array<char, 2> probe{};
    const bool empty = read_element_record(file, 0, 2, probe.data()) == RECORD_AT_END;
    return scan_end{!empty, 0};
}

// The records in file order; returns how the scan ended and counts
// the listed objects.
scan_end scan_records(element_file& file, int16_t record_length, report_output* stream,
                      const identification_sky& sky, list_screen& screen, int32_t* count) {
    if (record_length < 0) return end_of_unknown_file(file);
    identification_sky estimate_sky = sky;
    widen_reject_margin(&estimate_sky, identification_estimate_margin);
    identification_ahead ahead;
    const int workers = identification_worker_count >= 0 ? identification_worker_count
                                                         : identification_ahead::available_threads();
    ahead.start(library_path(), record_length, estimate_sky, workers);
    const input_watch_during_scan watch;
    orbit_element element{};
    element_extra extra{};
    for (int32_t record_number = 0;; ++record_number) {
        if (escape_pressed()) return scan_end{false, record_number};
        const int16_t code =
            read_element_record(file, record_number, record_length, record_buffer.data());
        if (code == RECORD_AT_END) return scan_end{false, record_number};
        if (code != RECORD_OK) return scan_end{true, record_number};
        // Far from the centre an estimate of the orbit settles it (worked
        // out ahead by the workers, or here); near it, the exact orbit and
        // position decide.
        const int8_t verdict = ahead.verdict(record_number, record_buffer);
        if (verdict == AHEAD_RULED_OUT) continue;
        gauss_vectors gauss{};
        if (verdict == AHEAD_COMPUTE) {
            parse_library_orbit(record_buffer, record_length, &element, &extra);
            compute_gauss_vectors(element, &gauss);
        } else {
            const int16_t parsed =
                estimate_library_orbit(record_buffer, record_length, &element, &extra);
            compute_gauss_vectors(element, &gauss);
            if (parsed == LIBRARY_ORBIT_ESTIMATE) {
                if (first_pass_rules_out(estimate_sky, element, gauss)) continue;
                parse_library_orbit(record_buffer, record_length, &element, &extra);
                compute_gauss_vectors(element, &gauss);
            }
        }
        object_position position{};
        compute_identification_position(sky, element, gauss, &position.object, &position.delta,
                                        &position.r);
        if (!may_lie_within_radius(sky, position.object, position.delta)) continue;
        identified_object found{};
        if (!test_identified_object(sky, element, position, &found)) continue;

        make_room(screen);
        screen.last_height = print_object(stream, sky, element, gauss, found);
        screen.row += screen.last_height;
        // The console is no longer flushed by a key test on every record.
        console_flush();
        ++*count;
        if (!page_after_row(screen)) return scan_end{false, record_number};
    }
}

// The count, then the messages of a scan that did not end well.
void show_result(const identification_outcome& outcome, bool write_failed) {
    draw_header(TITLE_IDENTIFICATION_CALC);
    char text[80];
    std::snprintf(text, sizeof text, "Output %ld %s", static_cast<long>(outcome.listed),
                  target_is_comet() ? "Comets" : "Astroids");
    draw_key_help(HELP_HIT_ANY_KEY);
    ask_yes_no(text);
    if (outcome.bad_record) {
        std::snprintf(text, sizeof text, identification_bad_record_format,
                      static_cast<long>(outcome.stopped_at) + 1);
        show_message(text);
    }
    if (write_failed) show_message(report_write_error_text);
    clear_to_eos(0, list_top_row);
    draw_key_help(HELP_SUB_MENU);
}

}  // namespace

identification_outcome list_identified_objects(report_output* stream) {
    const environment_block_t& env = environment_block;
    identification_outcome outcome{};
    int16_t record_length = -1;
    element_stream library = open_element_file(&record_length);
    if (!library) return outcome;
    outcome.library_opened = true;

    draw_key_help(HELP_CANCEL);
    clear_to_eos(0, list_top_row);
    move_cursor(0, list_top_row);
    const int heading_lines = print_identification_header(env.current_date, stream);
    list_screen screen{};
    screen.top_row = heading_lines + list_top_row;
    screen.row = screen.top_row;
    screen.remaining = screen_lines - screen.top_row - 1;
    screen.paging = switch_block.ident_stop_scroll != 0;

    const standard_tolerance_during_scan standard_tolerance;
    identification_sky sky{};
    prepare_identification_sky(env.current_date, env.longitude, env.latitude, env.height,
                               env.centre_ra, env.centre_dec, env.search_radius, &sky);
    const scan_end end =
        scan_records(*library, record_length, stream, sky, screen, &outcome.listed);
    outcome.bad_record = end.bad_record;
    outcome.stopped_at = end.record_number;

    library.reset();
    make_room(screen);
    print_identification_trailer(stream);
    return outcome;
}

int16_t run_identification() {
    draw_header(TITLE_IDENTIFICATION_CALC);
    if (environment_block.search_radius == 0.0) {
        show_message(identification_no_range_text);
        return 0;
    }
    if (output_would_destroy_library()) {
        show_message(identification_same_file_text);
        return 0;
    }
    report_output* stream = open_identification_output();
    const identification_outcome outcome = list_identified_objects(stream);
    if (!outcome.library_opened) {
        show_message(identification_input_open_error_text);
        close_report_output(stream);
        return 0;
    }
    const bool written = close_report_output(stream) != 0;
    show_result(outcome, !written);
    return 0;
}

uint16_t identification_calculation_action(void*) {
    return static_cast<uint16_t>(run_identification());
}

}  // namespace zor
