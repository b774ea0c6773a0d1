// The identification lists: heading, row and trailer of each output mode
// (h/A, O-C, the QIB object data file, the TuLO marker file) and the TuLO
// script that sets the sky chart up on the site, date and field of the
// search. The format_* functions build the text from their arguments and
// the switch and environment blocks; the print_* functions send it through
// the report stream and return the screen lines it took.
#pragma once

#include <cstdint>
#include <string>

#include "ephemeris/report_stream.h"

namespace zor {

// Values of ident_output_mode.
enum : int16_t {
    IDENT_MODE_H_A = 0,
    IDENT_MODE_O_C = 1,
    IDENT_MODE_QIB = 2,
    IDENT_MODE_TULO = 3,
};

// Values of target.
enum : int16_t {
    TARGET_COMET = 0,
    TARGET_MINOR_PLANET = 1,
};

// The program and QIB format versions the files carry.
inline constexpr const char* zor_version_text = "1.3a";
inline constexpr const char* qib_format_version_text = "0.99";

// The message of a script file that cannot be created.
inline constexpr const char* tulo_script_open_error_text = ".SCR file open error!!";

// The heading of the mode ident_output_mode for target and element_equinox;
// jd (TT) is the date of the QIB heading. The TuLO heading holds only its two
// marker-file lines (the script is write_tulo_script's).
std::string format_identification_header(double jd);

// The 11-character identifier of a row (qib: the QIB row's form, 6
// characters for a minor planet). Fields as the record holds them.
std::string format_identifier_column(const char* designation, const char* provisional,
                                     const char* name, bool qib);

// One row of each mode; angles in radians, the magnitude as it is.
//   h/A: ra any angle (wrapped into [0, 2 pi]), dec, azimuth, altitude.
//   O-C: dra, ddec centre minus object, separation.
//   QIB: ra, dec and their rates in radians a day.
//   marker: ra, dec, with seconds cut.
std::string format_identified_h_a(const char* designation, const char* provisional,
                                  const char* name, double ra, double dec, double azimuth,
                                  double altitude, double magnitude);
std::string format_identified_o_c(const char* designation, const char* provisional,
                                  const char* name, double dra, double ddec, double separation,
                                  double magnitude);
std::string format_identified_qib(const char* designation, const char* provisional,
                                  const char* name, double ra, double dec, double ra_rate,
                                  double dec_rate, double magnitude);
std::string format_identified_marker(const char* provisional, const char* name, double ra,
                                     double dec, double magnitude);

// The trailer of the mode: the rule for h/A and O-C, nothing for QIB and TuLO.
std::string format_identification_trailer();

// The TuLO script for current_date (in the shown time system), the
// identification centre and radius, the site and tulo_marker_file.
std::string format_tulo_script();

// The printers: each sets report_stream to stream, prints the text above and
// returns its screen lines. print_identification_header writes the TuLO
// script first in TuLO mode; print_identification_trailer returns 1.
int16_t print_identification_header(double jd, report_output* stream);
int16_t print_identified_h_a(report_output* stream, const char* designation,
                             const char* provisional, const char* name, double ra, double dec,
                             double azimuth, double altitude, double magnitude);
int16_t print_identified_o_c(report_output* stream, const char* designation,
                             const char* provisional, const char* name, double dra, double ddec,
                             double separation, double magnitude);
int16_t print_identified_qib(report_output* stream, const char* designation,
                             const char* provisional, const char* name, double ra, double dec,
                             double ra_rate, double dec_rate, double magnitude);
int16_t print_identified_marker(report_output* stream, const char* provisional, const char* name,
                                double ra, double dec, double magnitude);
int16_t print_identification_trailer(report_output* stream);

// Writes the TuLO script to tulo_script_file (created or emptied, DOS text
// lines). Returns 0, or -1 after ".SCR file open error!!" (show_message)
// when the file cannot be created. A write failure is not reported.
int16_t write_tulo_script();

}  // namespace zor
