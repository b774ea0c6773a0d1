// The identification scan: every record of the library element file of the
// target, its position at current_date seen from the observer, and the list
// of the objects inside the search radius, at or above the minimum altitude
// and not fainter than the magnitude limit, in the output mode
// ident_output_mode, on the screen and in a copy to the printer or a file.
#pragma once

#include <cstdint>

#include "ephemeris/report_stream.h"

namespace zor {

// The messages of a scan.
inline constexpr const char* identification_no_range_text = "Please enter range.";
inline constexpr const char* identification_output_open_error_text =
    "Open error!! Output to stderr.";
inline constexpr const char* identification_input_open_error_text = "Input file open error!!";
inline constexpr const char* identification_same_file_text =
    "Output file is the library file!! Not started.";
// printf format of the message of a record that cannot be read; its number
// counts the records from 1.
inline constexpr const char* identification_bad_record_format =
    "Record %ld is broken: scan stopped.";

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
