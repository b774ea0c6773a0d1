// Search conditions: the short texts a user types next to the members of an
// orbit to choose the records of an element file. A text member is tested
// with a regular expression searched anywhere in it; a number member against
// "min:max", ">v", ">=v", "<v", "<=v" or a single value "v", typed in the
// notation of its value type (dates in the user's time system, angles in
// degrees). An empty condition lets every record pass.
//
//   reset_condition(&c);          // when the form opens: frees the pattern
//   ... the user edits c.text ...
//   compile_condition(&c, 1);     // when the form ends
//   if (test_condition(&c)) ...   // per record, on candidate_element
#pragma once

#include <array>
#include <cstdint>

#include "elements/orbit_element.h"
#include "regex/regex.h"

namespace zor {

// Flag bits, the same in each byte of `flags`: the low byte holds the lower
// test, the high byte the upper test.
enum : uint16_t {
    COND_BOUND = 0x01,      // both ends of a range; an upper bound typed with '<'
    COND_INCLUSIVE = 0x02,  // equality passes
    COND_GREATER = 0x04,    // a lower bound typed with '>'
    COND_PATTERN = 0x08,    // a text condition
};

struct search_condition {
    void* value;                    // the member under test, in candidate_element or candidate_extra
    int16_t type;                   // its value type, VT_*
    regex_pattern_buffer* pattern;  // the compiled expression of a text condition, or null
    double low;                     // lower bound, or the single value
    double high;                    // upper bound, or the single value
    uint16_t flags;                 // see COND_*: 0 lets everything pass
    int16_t length;                 // length of text after the last reset or compile
    std::array<char, 32> text;      // the condition as typed (edited 30 wide)
};

inline constexpr int search_condition_count = 15;
// How many characters of a number condition are read.
inline constexpr int condition_text_width = 30;

// The copies of the record under test; every condition reads from them.
extern orbit_element candidate_element;
extern element_extra candidate_extra;

// The 15 conditions in form order: designation, provisional, name (text),
// epoch, M, T, peri., node, incl. (dates and degrees), q, e, a, n, P
// (numbers; n in degrees), note of candidate_extra (text). The texts live for
// the whole run.
extern std::array<search_condition, search_condition_count> search_condition_table;

// A new compiled pattern of text (NUL-terminated), with a 200-byte code area
// and a first-character map, or null when memory or the compilation fails
// (the compiler's error text is not shown).
regex_pattern_buffer* compile_pattern(const char* text);

// Frees the map, the code and the record. 1, or 0 for null.
int16_t free_pattern(regex_pattern_buffer* pattern);

// 1 when the expression matches anywhere in text (NUL-terminated), else 0;
// a failure-stack overflow or a search that ran out of steps is no match.
int16_t match_pattern(regex_pattern_buffer* pattern, const char* text);

// -1, 0 or 1 as *a is below, equal to or above *b. VT_STRING compares the
// length of the shorter text, so a text equals every text it begins; VT_INT
// two int16; the double types exactly. 0 for a type not listed.
int16_t compare_values(const void* a, const void* b, int16_t type);

// Frees the pattern (and forgets it), sets length to the text's length and
// flags to 0, so the condition lets everything pass. 1, or 0 for null.
int16_t reset_condition(search_condition* condition);

// Turns the text into flags, bounds or a pattern; a condition not enabled
// is switched off. Trailing blanks of the text are cut; a text expression
// that does not compile is emptied, dropping the condition. 1, or 0 for null.
int16_t compile_condition(search_condition* condition, int16_t enabled);

// 1 when the member passes the condition, else 0. For VT_DEGREES and VT_HMS
// a range whose low end is above its high end runs through 0.
int16_t test_condition(const search_condition* condition);

}  // namespace zor
