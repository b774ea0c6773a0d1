// The identification scan: every record of the library element file of the
// target, its position at current_date seen from the observer, and the list
// of the objects inside the search radius, at or above the minimum altitude
// and not fainter than the magnitude limit, in the output mode
// ident_output_mode, on the screen and in a copy to the printer or a file.
#pragma once

#include <cstdint>

#include "astro/angles.h"
#include "elements/orbit_element.h"
#include "ephemeris/identification_position.h"
#include "ephemeris/report_stream.h"

namespace zor {

// The messages of a scan.
inline constexpr const char* identification_no_range_text = "Please enter range.";
inline constexpr const char* identification_output_open_error_text =
    "Open error!! Output to stderr.";
inline constexpr const char* identification_input_open_error_text = "Input file open error!!";
// The messages of the program's own (they fit the 28 columns of row 1 left
// of the key help).
inline constexpr const char* identification_same_file_text = "Output = library file!!";
// printf format of the message of a record that cannot be read; its number
// counts the records from 1.
inline constexpr const char* identification_bad_record_format = "Bad record %ld !!";

// Worker threads that compute ahead of the scan which records lie far
// outside the field (identification_ahead.h): -1 (the default) one per
// further CPU the process may use beside the scan's own, up to 16, and
// none on one CPU; 0 none (the scan does all on its own thread). The list
// is the same either way.
extern int identification_worker_count;

// The Calculation action of the Identification menu. Takes its settings
// from the switch and environment blocks; changes ident_output_device to
// the console only when the output file cannot be opened. Returns 0.
//
// The output file is opened (emptied) before the library file; it is never
// the library file itself. The records are read in file order, deleted ones
// included, and ESC ends the scan before the next record. The end of the
// file (a final Ctrl-Z included) ends the scan silently; a record that
// cannot be read before it ends the scan with a message naming it. Record
// numbers and counts are 32-bit.
int16_t run_identification();

// run_identification as a menu action (forms/menu.h): the argument is not
// used; returns 0.
uint16_t identification_calculation_action(void* argument);

// A light-time position of one object (compute_identification_position).
struct object_position {
    vector3 object;  // AU, element-equinox frame, from the observer
    double delta;
    double r;
};

// What the tests of one object found; fields after the failing test are
// left as they were.
struct identified_object {
    double ra;  // element-equinox frame, not wrapped
    double dec;
    double dra;  // centre minus object, dra wrapped into [-pi, pi]
    double ddec;
    double separation;  // from the centre, radians
    double azimuth;     // from the position precessed to the date
    double altitude;
    double magnitude;   // total magnitude of a comet; B or H, G magnitude of a minor planet
};

// The three tests of the scan, in order and each inclusive: separation at
// most search_radius, altitude at least min_altitude, magnitude at most
// mag_limit (settings of the environment block; sky gives the date, the Sun
// and R). The altitude and the magnitude are computed only for an object
// that passed the tests before. True when the object is listed.
bool test_identified_object(const identification_sky& sky, const orbit_element& element,
                            const object_position& position, identified_object* out);

// What list_identified_objects did.
struct identification_outcome {
    bool library_opened;  // false: nothing else happened
    int32_t listed;       // objects printed
    bool bad_record;      // the scan met a record it could not read
    int32_t stopped_at;   // the record number (from 0) where the scan ended
};

// The scan proper on an opened output stream: opens the library file, prints
// the heading, scans the records, prints the trailer. Leaves the stream open
// and shows no result. run_identification is the checks before it, the
// output file around it and the result after it.
identification_outcome list_identified_objects(report_output* stream);

}  // namespace zor
