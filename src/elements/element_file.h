// Element files: plain-text files of fixed-length records, one orbit per
// record, each ending in CR LF, optionally followed by one Ctrl-Z byte. The
// record length tells the layout:
//
//   target        length  layout                         mark column  CR at
//   comet          162    comet, library form             none         160
//   comet          257    comet, work form                160          255
//   minor planet   118    layout A                        none         116
//   minor planet   162    layout A with note              116          160
//   minor planet   106    layout B                        none         104
//   minor planet   192    work form (name and note)       104          190
//
// All six are read; only the two work forms (257 and 192) are written. A
// blank in the mark column means active, any other byte deleted.
//
// Every record operation reads into record_buffer or builds there: the
// deletion-mark routines work on the record last read or formatted.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>

#include "elements/orbit_element.h"
#include "elements/record_text.h"

namespace zor {

// Read codes of read_element_record.
enum : int16_t {
    RECORD_OK = 0,             // a whole record ending in CR LF
    RECORD_BEFORE_START = -1,  // negative record number
    RECORD_AT_END = -2,        // no whole record before the end (also a final Ctrl-Z)
    RECORD_BAD = -3,           // the last two bytes are not CR LF, or the read failed
    RECORD_SEEK_FAILED = -4,   // the record's position cannot be reached
    RECORD_TOO_LONG = -5,      // record length above MAX_RECORD_LENGTH
};

// get_last_record_index of a file that is not whole records.
inline constexpr int32_t BAD_FILE_LENGTH = -99;

inline constexpr char DELETED_MARK = '*';
inline constexpr char ACTIVE_MARK = ' ';

// The work forms, the only lengths written.
inline constexpr int16_t COMET_WORK_LENGTH = 257;
inline constexpr int16_t MINOR_PLANET_WORK_LENGTH = 192;

// The last record read or built. A read fills only the record's length and
// adds no terminator; a built record is followed by a NUL.
extern std::array<char, MAX_RECORD_LENGTH> record_buffer;

// The lengths tried on a file's first record, in row order: comets take the
// first column, minor planets the second.
struct record_length_pair {
    int16_t comet;
    int16_t minor_planet;
};
extern const std::array<record_length_pair, 4> record_length_candidates;

// ---------------------------------------------------------------------------
// Opening and reading.

// An open element file; element_stream closes it when it goes.
struct element_file;
struct element_file_closer {
    void operator()(element_file* file) const;
};
using element_stream = std::unique_ptr<element_file, element_file_closer>;

// Opens the element file of the target (switch_block.target: 0 comet, else
// minor planet) for current_function: FUNC_EPHEMERIS reads the work file
// (comet_file or minor_planet_file), FUNC_FILER opens the work file for
// update and creates it when it does not exist, every other function reads
// the library file (lib_comet_file or lib_minor_planet_file). Trailing
// blanks of the name are cut; a name that opens nothing is looked for again
// in its directory with case folded (A-Z as a-z). Stores the record length
// from detect_record_length, or -1 when no file opened. Returns the file, or
// null.
element_stream open_element_file(int16_t* record_length);

// The record length of the file from its first record: the first length of
// the target's column of record_length_candidates at which record 0 reads
// RECORD_OK. When none does: in FUNC_FILER the work length for an empty
// file or one holding a lone Ctrl-Z (a new work file), else -1 (so a
// non-empty file of another form is no work file); in any other function -1.
int16_t detect_record_length(element_file& file);

// Reads record record_number of record_length bytes into buffer (at least
// record_length bytes). Returns a read code; see the enum above. A read
// stopped by the end of the file leaves the bytes that came in buffer.
int16_t read_element_record(element_file& file, int32_t record_number, int16_t record_length,
                            char* buffer);

// Index of the file's last whole record, -1 for an empty file. A size that
// is not whole records, or whole records and one Ctrl-Z, shows "BAD file
// length !!" and gives BAD_FILE_LENGTH.
int32_t get_last_record_index(element_file& file, int16_t record_length);

// Reads the record into record_buffer and, on RECORD_OK, parses it with the
// reader of the target into element and extra. On other codes both records
// are left as they were.
int16_t read_and_parse_record(element_file& file, int32_t record_number, int16_t record_length,
                              orbit_element* element, element_extra* extra);

// Writes record_length bytes of record over record record_number (or after
// the last when it is the count), every byte or a failure (a full disk
// among them). Returns the number of records written, 1 or 0.
int16_t write_element_record(element_file& file, int32_t record_number, int16_t record_length,
                             const char* record);

// Cuts the file to record_count records of record_length bytes. Returns 0,
// or -1 when the file could not be cut.
int16_t truncate_element_file(element_file& file, int32_t record_count, int16_t record_length);

// ---------------------------------------------------------------------------
// Checked writes: every one says whether it succeeded, so that a caller can
// undo what a failure left half done.

// Size of the file in bytes, or -1.
long long element_file_size(element_file& file);
// Reads size bytes at offset into data; true when all of them came.
bool read_element_bytes(element_file& file, long long offset, char* data, std::size_t size);
// Writes size bytes of data at offset; true when all of them went.
bool write_element_bytes(element_file& file, long long offset, const char* data, std::size_t size);
// Cuts (or extends) the file to length bytes; true on success.
bool cut_element_file(element_file& file, long long length);
// Makes what was written reach the disk; true on success.
bool flush_element_file(element_file& file);
// The path the file was opened under.
std::string element_file_path(const element_file& file);
// Closes the file and empties stream; false when the close failed.
bool close_element_file(element_stream& stream);

// ---------------------------------------------------------------------------
// Records.

// Reads a comet record of 162 or 257 bytes (any other length reads as the
// library form). Both records are cleared first; a, P and n come from q and
// e, M is 0, a record without an epoch takes T, and the magnitude and tail
// defaults are applied. Returns 0.
int16_t parse_comet_record(const char* record, int16_t record_length, orbit_element* element,
                           element_extra* extra);

// Reads a minor-planet record of 118 or 162 bytes (layout A), 106 (layout
// B) or 192 (the work form, at the columns format_minor_planet_record writes).
// Both records are cleared first; n (when the record gives 0), P, T and q
// are derived. Another length leaves both records cleared. Returns 0.
int16_t parse_minor_planet_record(const char* record, int16_t record_length,
                                  orbit_element* element, element_extra* extra);

// Builds the 257-byte comet work record of element and extra. When it comes
// out exactly 257 bytes long it is copied to output (which may be
// record_buffer itself) and to record_buffer, each followed by a NUL (output
// needs 258 bytes), and the result is 0. Otherwise -1 and output and
// record_buffer are not touched. Every field must fill exactly its columns:
// a value too wide (or too narrow) for them is refused, not cut, and so is
// a provisional designation of more than six characters. Refused too, as
// they would not read back: a non-finite value (an infinity or NaN reads
// back as 0); an argument of perihelion, node or inclination whose text
// fills its ten columns (rounded to 1000 or more, or to -100 or less), and
// a count of observations of -10000 or less, both read from one column
// further right than written; a year of T or of the epoch whose columns do
// not join back into it (T in -101 to -109, an epoch's two digits "-5").
int16_t format_comet_record(char* output, const orbit_element* element, const element_extra* extra);

// Builds the 192-byte minor-planet work record; results as for comets
// (output needs 193 bytes), each field held to its columns, non-finite
// values refused (a negative e, whose signed form is a column short, is
// thus refused), and an epoch in the years -99 to 99, whose blanks before
// two digits would read back as 19yy. Refused also when provisional is not
// a number: blanks, digits, optionally in parentheses.
int16_t format_minor_planet_record(char* output, const orbit_element* element,
                                   const element_extra* extra);

// JD of a date whose day carries a fraction: the fraction is split into hour,
// minute and centisecond, each cut toward zero.
double fractional_date_to_jd(int16_t year, int16_t month, double day);

// ---------------------------------------------------------------------------
// Deletion marks of the record in record_buffer.

// 1 when the raw record in record_buffer is active: its layout is told by
// the column holding CR (comets 160, then 255; minor planets 116, 104, 160,
// 190), and a layout with a mark column is active when that column is a
// blank. 0 when it is marked or its layout cannot be told.
int16_t is_record_buffer_active();

// Writes mark into the mark column of record_buffer for a record of
// record_length of the target: 0, or -1 for a layout without a mark column.
int16_t set_deletion_mark(int16_t record_length, char mark);

}  // namespace zor
