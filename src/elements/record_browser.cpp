#include "elements/record_browser.h"

#include "elements/element_sheets.h"
#include "elements/filer.h"
#include "elements/search_condition_form.h"
#include "forms/frame.h"
#include "platform/control_bytes.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "shell/settings.h"

namespace zor {

listing_block_printer listing_element_block = nullptr;

const scan_spec load_spec{load_title, is_record_active, show_record_listing, load_record_into_buffer};
const scan_spec ephemeris_load_spec{load_title, is_record_active, show_record_listing,
                                    load_record_into_buffer};
const scan_spec delete_spec{12, is_record_active, show_record_listing, delete_record};
const scan_spec undelete_spec{13, is_record_deleted, show_record_listing, undelete_record};
const scan_spec comet_sheet_spec{16, is_record_active, show_comet_sheet, nullptr};
const scan_spec minor_planet_sheet_spec{16, is_record_active, show_minor_planet_sheet, nullptr};

namespace {

constexpr int16_t scan_key_help = 4;
constexpr int16_t menu_key_help = 1;
constexpr int16_t switch_backward = 1;  // scan_direction: 0 Forward, 1 Backward

// One browse: the open file, its record length, where the scan stands and
// the private copies each record is parsed into.
struct browse_state {
    const scan_spec* spec;
    element_file* file;
    int16_t length;
    int32_t index;
    int32_t step;
    int32_t last_shown;
    orbit_element element;
    element_extra extra;
};

enum class shown_outcome { step_on, end };

// The key at a shown record; sets the step and, on an end, the result.
shown_outcome answer_shown_record(browse_state& b, uint16_t& result) {
    for (;;) {
        int key = get_key();
        if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
        switch (key) {
            case 'n':
            case ' ':
            case KEY_RIGHT:
                b.step = 1;
                return shown_outcome::step_on;
            case 'p':
            case BACKSPACE:
            case KEY_LEFT:
                b.step = -1;
                return shown_outcome::step_on;
            case CARRIAGE_RETURN:
                if (b.spec->action != nullptr &&
                    b.spec->action(*b.file, b.index, b.length, b.element,
                                   b.extra) != 0) {
                    result = BROWSE_ACTION_DONE;
                    return shown_outcome::end;
                }
                return shown_outcome::step_on;
            case ESCAPE:
            case CTRL_C:
                result = BROWSE_ESCAPED;
                return shown_outcome::end;
            default:
                ring_bell();
                break;
        }
    }
}

// A message at an end of the file, as show_message shows it; the key is
// looked at as typed: true when it was ESC.
bool escaped_from(const char* text) { return show_message_key(text) == ESCAPE; }

// Whether the record just read passes the conditions and the filter.
bool passes(const browse_state& b) {
    orbit_element element = b.element;
    element_extra extra = b.extra;
    if (match_search_conditions(&element, &extra) != 1) return false;
    return b.spec->filter == nullptr || b.spec->filter(b.element) != 0;
}

// Steps 5 to 7 of a browse: scans, shows and answers until the browse ends.
uint16_t scan(browse_state& b) {
    for (;;) {
        draw_key_help(scan_key_help);
        int16_t code = RECORD_OK;
        bool found = false;
        while (!found) {
            b.index += b.step;
            code = b.index < 0 ? static_cast<int16_t>(RECORD_BEFORE_START)
                               : read_and_parse_record(*b.file, b.index, b.length, &b.element,
                                                       &b.extra);
            if (code != RECORD_OK) break;
            if (is_key_ready() && get_key() == ESCAPE) return BROWSE_ESCAPED;
            found = passes(b);
        }
        if (found) {
            b.last_shown = b.index;
            flush_keys();
            if (b.spec->show != nullptr) {
                b.spec->show(b.index, b.length, b.element, b.extra);
            }
            uint16_t result = BROWSE_ESCAPED;
            if (answer_shown_record(b, result) == shown_outcome::end) return result;
            continue;
        }
        switch (code) {
            case RECORD_BAD:
                show_message("Bad file record");
                return BROWSE_FILE_ERROR;
            case RECORD_AT_END:
                if (escaped_from("Exceed end of file")) return BROWSE_ESCAPED;
                b.index = b.last_shown - 1;
                break;
            case RECORD_BEFORE_START:
                if (escaped_from("Exceed top of file")) return BROWSE_ESCAPED;
                b.index = b.last_shown + 1;
                break;
            default:
                // A failed seek or read: nothing more can be shown.
                return BROWSE_FILE_ERROR;
        }
    }
}

}  // namespace

uint16_t browse_element_file(void* argument) {
    const auto* spec = static_cast<const scan_spec*>(argument);
    draw_header(spec->title);

    // The early ends skip the clearing of the end but, like every end,
    // give the calling menu its key help back.
    const auto end_early = [](uint16_t result) {
        draw_key_help(menu_key_help);
        return result;
    };
    int16_t length = -1;
    element_stream file = open_element_file(&length);
    if (!file) {
        ask_yes_no("Data file open error!!");
        return end_early(BROWSE_FILE_ERROR);
    }
    if (length < 0) {
        show_message("Bad file record");
        file.reset();
        return end_early(BROWSE_FILE_ERROR);
    }
    if (edit_search_conditions(length) != 0) {
        file.reset();
        return end_early(BROWSE_ESCAPED);
    }
    clear_to_eos(0, 2);

    browse_state b{spec, file.get(), length, -1, 1, -1, make_empty_element(), make_empty_extra()};
    uint16_t result = BROWSE_FILE_ERROR;
    bool scanned = true;
    if (spec->title == load_title && switch_block.scan_direction == switch_backward) {
        const int32_t last = get_last_record_index(*file, length);
        if (last == BAD_FILE_LENGTH) {
            // The message is shown; a start below the first record would
            // only ever meet the top of the file.
            scanned = false;
        } else {
            b.index = last + 1;
            b.last_shown = last + 1;
            b.step = -1;
        }
    }
    if (scanned) {
        result = scan(b);
    }
    clear_to_eos(0, 2);
    file.reset();
    draw_key_help(menu_key_help);
    return result;
}

int16_t is_record_active(orbit_element /*element*/) {
    return is_record_buffer_active() != 0 ? 1 : 0;
}

int16_t is_record_deleted(orbit_element element) { return is_record_active(element) == 0 ? 1 : 0; }

int16_t show_record_listing(int32_t record, int16_t record_length, orbit_element element,
                            element_extra extra) {
    clear_to_eos(0, 2);
    move_cursor(0, 4);
    print_formatted("          Rec.No:%-4ld\n\n", static_cast<long>(record) + 1);
    if (listing_element_block != nullptr) {
        const bool note_form = record_length == 257 || record_length == 162 || record_length == 192;
        listing_element_block(element, extra, note_form || switch_block.out_comment != 0);
    }
    return 0;
}

}  // namespace zor
