// The record browser: the one engine behind every walk through an element
// file (loading an element, deleting and un-deleting work records, the
// library search). It opens the file that fits current_function, runs the
// search-condition form, then scans the file record by record and stops at
// each record that passes the conditions and the browse's filter: it shows
// the record and waits for a key to step on, step back, act on the record or
// stop. What a browse filters, shows and does is a static scan_spec.
#pragma once

#include <cstdint>

#include "elements/element_file.h"
#include "elements/orbit_element.h"

namespace zor {

using record_filter = int16_t (*)(orbit_element element);
using record_show = int16_t (*)(int32_t record, int16_t record_length, orbit_element element,
                                element_extra extra);
// A non-zero result ends the browse; 0 steps on in the same direction.
using record_action = int16_t (*)(element_file& file, int32_t record, int16_t record_length,
                                  orbit_element element, element_extra extra);

struct scan_spec {
    int16_t title;          // header title drawn while browsing
    record_filter filter;   // null: every record that passes the conditions
    record_show show;       // null: nothing drawn
    record_action action;   // null: CR only steps on
};

// Results of browse_element_file.
enum : uint16_t {
    BROWSE_ACTION_DONE = 0,       // an action returned non-zero
    BROWSE_ESCAPED = 1,           // ESC or Ctrl-C, or the condition form was left
    BROWSE_FILE_ERROR = 0x2800,   // the value of leave_menu: the calling menu ends too
};

// The header title of a load; a load alone follows the scan_direction
// switch (Backward starts at the last record).
inline constexpr int16_t load_title = 17;

// The browse of the scan_spec that argument points to (a menu action):
// "Data file open error!!" or "Bad file record" end it with
// BROWSE_FILE_ERROR. The keys at a shown record: n, SPACE, KEY_RIGHT step
// forward; p, BS, KEY_LEFT step back; CR runs the action; ESC and Ctrl-C
// end it; any other key rings the bell. At the end of the file "Exceed end
// of file" and at its top "Exceed top of file" wait for a key: ESC ends,
// any other shows the last shown record again. A backward load of a file
// whose size is not a whole number of records ends after "BAD file length
// !!" with BROWSE_FILE_ERROR.
uint16_t browse_element_file(void* argument);

// The deletion-mark test of the record just read into record_buffer: 1 when
// it is active (a layout without a mark column always is), 0 when it is
// marked deleted or its layout cannot be told. The element is not looked at.
int16_t is_record_active(orbit_element element);
// 1 when is_record_active gives 0, else 0.
int16_t is_record_deleted(orbit_element element);

// The listing of the load, delete and undelete browses: "Rec.No:" with the
// record counted from 1, then the element block, with the note for the
// forms that carry one. Returns 0.
int16_t show_record_listing(int32_t record, int16_t record_length, orbit_element element,
                            element_extra extra);

// The element block of the listing is printed by the report layer above
// this one; the program sets this at start-up. While it is null the listing
// shows the record number alone. The printer takes the element, its extra
// record and whether the note is to be shown.
using listing_block_printer = void (*)(const orbit_element& element, const element_extra& extra,
                                       bool with_note);
extern listing_block_printer listing_element_block;

// The browse specifications of the filer, the Ephemeris menu and the
// library search.
extern const scan_spec load_spec;
extern const scan_spec ephemeris_load_spec;
extern const scan_spec delete_spec;
extern const scan_spec undelete_spec;
extern const scan_spec comet_sheet_spec;
extern const scan_spec minor_planet_sheet_spec;

}  // namespace zor
