// Regular expressions over Shift-JIS text: a compiler that turns a pattern
// into a compact byte code, and a backtracking matcher that runs it.
//
// A double-byte character (a lead byte 81H-9FH or E0H-FCH and the byte after
// it) is one character everywhere: in literals, in bracket lists and ranges,
// for ".", and for repetition. Bytes compare exactly; there is no case folding.
//
// Pattern syntax:
//   c          any byte or double-byte character not listed here: itself
//   .          any character but a line feed
//   * + ?      the previous item 0 or more, 1 or more, 0 or 1 times; a run of
//              them (a*+?) acts as one operator; with nothing before it
//              (start of the pattern, after \( or \|) it is a literal
//   [..] [^..] one character in / not in the list; ] first and - first or
//              last are literals, x-y a range, \ an ordinary character
//   ^          start of a line where it opens the pattern, a group or an
//              alternative, or follows a line feed; elsewhere a literal
//   $          end of a line where it is the last byte, or stands before a
//              line feed, \) or \|; elsewhere a literal
//   \( \)      group; groups 1 to 9 are recorded
//   \|         alternation, lowest precedence, inside the innermost group
//   \1 .. \9   the text of a group opened and closed before; else the digit
//   \` \'      start and end of the whole text
//   \< \>      start and end of a word;  \b \B  word boundary and its negation
//   \w \W      a word byte (a-z A-Z 0-9) and a non-word byte
//   \c         any other character c itself
//
// The library knows nothing of the screen, files or settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor {

// The compiled code: instructions of an opcode byte and its operands. Jump
// offsets are signed 16-bit, low byte first, counted from the byte after the
// 3-byte jump. Register numbers are one byte, 1 to 9. Codes 18-20 are never
// produced; the matcher steps over them and over any byte that is no opcode.
enum : unsigned char {
    OP_EXACT = 1,                 // count byte (bytes, not characters), then the bytes
    OP_BEGIN_LINE = 2,            // start of the text or after a line feed
    OP_END_LINE = 3,              // end of the text or before a line feed
    OP_JUMP = 4,                  // offset
    OP_ON_FAILURE_JUMP = 5,       // offset: remember (target, text position)
    OP_FINALIZE_JUMP = 6,         // offset: drop the newest failure point, jump
    OP_MAYBE_FINALIZE_JUMP = 7,   // offset: back jump of a loop; becomes 6 or 4
    OP_DUMMY_FAILURE_JUMP = 8,    // offset: push a dormant failure point, jump
    OP_ANY_CHAR = 9,              // any character but a line feed
    OP_CHARSET = 10,              // list: a character the list contains
    OP_LIST_CHAR = 11,            // list entry: one character (1 or 2 bytes)
    OP_LIST_RANGE = 12,           // list entry: from high, from low, to high, to low
    OP_LIST_END = 13,             // ends a list
    OP_CHARSET_NOT = 14,          // list: a character the list does not contain
    OP_START_MEMORY = 15,         // register: start of group n
    OP_STOP_MEMORY = 16,          // register: end of group n
    OP_DUPLICATE = 17,            // register: the text of group n again
    OP_BEGIN_BUFFER = 21,         // start of the text only
    OP_END_BUFFER = 22,           // end of the text only
    OP_WORD_CHAR = 23,            // one word byte
    OP_NOT_WORD_CHAR = 24,        // one byte that is not a word byte
    OP_WORD_BEGIN = 25,
    OP_WORD_END = 26,
    OP_WORD_BOUND = 27,
    OP_NOT_WORD_BOUND = 28,
};
// A list after OP_CHARSET / OP_CHARSET_NOT: two length bytes, high first,
// counting the bytes after them up to and including OP_LIST_END; then the
// entries in pattern order; then OP_LIST_END. A character value is the byte
// for a single-byte character, lead * 256 + trail for a double-byte one.

// One compiled pattern. The creator owns the three allocations (code, map,
// the record) and frees them; the compiler grows code with realloc.
struct regex_pattern_buffer {
    unsigned char* code;             // the compiled code
    int16_t allocated;               // bytes allocated for code; 0 means none yet
    int16_t used;                    // bytes of code produced
    unsigned char* first_char_map;   // 256 bytes, 1 for each byte a match can begin with; or null
    const unsigned char* translate;  // 256-byte translation table; always null here
    uint8_t map_valid;               // 1 when first_char_map belongs to the current code
    uint8_t can_be_empty;            // with the map: 0 a match consumes a byte of the map;
                                     // 1 it may be empty or begin with any byte;
                                     // 2 it may match at a line end without consuming
};

// The compiler's error texts.
inline constexpr const char* REGEX_INVALID = "Invalid regular expression";
inline constexpr const char* REGEX_UNMATCHED_OPEN = "Unmatched \\(";
inline constexpr const char* REGEX_UNMATCHED_CLOSE = "Unmatched \\)";
inline constexpr const char* REGEX_PREMATURE_END = "Premature end of regular expression";
inline constexpr const char* REGEX_NESTING_TOO_DEEP = "Nesting too deep";
inline constexpr const char* REGEX_TOO_BIG = "Regular expression too big";
inline constexpr const char* REGEX_MEMORY_EXHAUSTED = "Memory exhausted";
inline constexpr const char* REGEX_NO_PREVIOUS = "No previous regular expression";

// Limits of the compiled form and of the matcher.
inline constexpr int regex_max_code_bytes = 8192;
inline constexpr int regex_max_groups_open = 10;
inline constexpr int regex_exact_run_limit = 127;   // a new OP_EXACT starts at this count
inline constexpr int regex_max_failures = 2000;     // see match_regex_two_strings
inline constexpr long regex_step_budget = 1000000;  // matcher steps per search or match
inline constexpr int regex_max_text = 32767;        // longer texts are cut to this length

// 1 for the word bytes a-z, A-Z, 0-9 (not the underscore), else 0; built by
// init_word_syntax.
extern std::array<unsigned char, 256> word_syntax_table;

// The syntax word: 0, the only syntax there is. set_regex_syntax stores a
// new word and returns the old one; it changes nothing else.
extern int16_t regex_syntax;
int16_t set_regex_syntax(int16_t bits);

// Builds word_syntax_table on the first call; later calls do nothing.
void init_word_syntax();

// Compiles pattern (any bytes, not NUL-terminated) into buffer. The buffer may
// come with a code area (allocated > 0) or without (allocated 0: 28 bytes are
// allocated). Returns null on success, with used set and map_valid 0, or one
// of the error texts above (the code area may have been reallocated; used is
// then not set).
const char* compile_regex(std::string_view pattern, regex_pattern_buffer& buffer);

// Writes the 3-byte jump instruction opcode, offset at code[position], the
// offset being target - (position + 3). Positions count from code.
void store_jump(unsigned char* code, int position, unsigned char opcode, int target);

// Moves code[position .. code_end) up by 3 bytes and writes the jump at
// position; target is given as it is after the move. The area must hold
// code_end + 3 bytes.
void insert_jump(unsigned char* code, unsigned char opcode, int position, int target,
                 int code_end);

// Fills first_char_map and can_be_empty from the code and sets map_valid.
// The buffer must have a map.
void compile_first_char_map(regex_pattern_buffer& buffer);

// The role of text[position], judged by counting the lead-range bytes right
// before it: 2 the second byte of a double-byte character, 1 a lead byte,
// 0 a single-byte character.
int classify_sjis_byte(std::string_view text, std::size_t position);

// Start and end positions of the whole match (entry 0) and of groups 1-9;
// -1 for a group that took no part.
struct regex_registers {
    std::array<int16_t, 10> start;
    std::array<int16_t, 10> end;
};

// Tries the start positions start, start + 1, ... start + range (downwards
// for a negative range) over first followed by second, matching no further
// than stop. Returns the first position where a match begins, -1 when there
// is none (also when the step budget runs out), -2 when the failure stack
// overflowed. A search never starts a match on the second byte of a
// double-byte character.
int16_t search_regex_two_strings(regex_pattern_buffer& buffer, std::string_view first,
                                 std::string_view second, int start, int range,
                                 regex_registers* registers, int stop);

// The one-piece search: search_regex_two_strings(buffer, {}, text, start,
// range, registers, text size).
int16_t search_regex(regex_pattern_buffer& buffer, std::string_view text, int start, int range,
                     regex_registers* registers);

// Matches at exactly `position`. Returns the length of the match (0 or more),
// -1 for no match (also when the step budget runs out), -2 when the failure
// stack overflowed: a push onto a full stack of more than regex_max_failures
// entries (the stack starts at 80 and doubles, so 2560 is the most). Fills
// registers on success. The code rewrites its own loop jumps while it runs,
// so one buffer must not be matched by two threads at once.
int16_t match_regex_two_strings(regex_pattern_buffer& buffer, std::string_view first,
                                std::string_view second, int position,
                                regex_registers* registers, int stop);

// For testing only: when false, the back jump of a loop always becomes
// OP_JUMP, so the matcher keeps every failure point as plain backtracking
// does. The rewrite only drops failure points that cannot lead to a match,
// so both settings find the same matches; the fuzz target checks that. The
// program never changes it. It acts when a back jump first runs: compile
// the pattern afresh after changing it.
extern bool regex_rewrite_loop_jumps;

// The one-piece anchored match.
int16_t match_regex(regex_pattern_buffer& buffer, std::string_view text, int position,
                    regex_registers* registers);

// 0 when the n bytes of a and b are equal after translation through table,
// else 1.
int compare_translated(const unsigned char* a, const unsigned char* b, int n,
                       const unsigned char* table);

// The static pair: compile_regex_static compiles a NUL-terminated pattern into
// one buffer of its own (200 bytes of code and a map, allocated on first use;
// "Memory exhausted" when that fails). A null or empty pattern keeps the
// previous compilation and returns null, or "No previous regular expression"
// when there is none. execute_regex_static searches all of a NUL-terminated
// text with it: 1 when a match is found, else 0.
const char* compile_regex_static(const char* pattern);
int execute_regex_static(const char* text);

}  // namespace zor
