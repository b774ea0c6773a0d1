/*
 * Turns the condition texts of a form into flags with bounds or a compiled regular expression, and
 * tests the candidate record against them. compile_condition reads the text once, and
 * test_condition then uses only the stored result for each record. The table entries point
 * straight into candidate_element and candidate_extra, so a record has to be copied there before
 * it is tested. Each condition owns its pattern: resetting or compiling again frees the old one
 * and clears the pointer.
 */
#include "forms/search_condition.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "forms/file_name_field.h"
#include "forms/value_types.h"

namespace zor {

orbit_element candidate_element{};
element_extra candidate_extra{};

namespace {

constexpr int pattern_code_bytes = 200;

// Flags of 0 and no pattern mean that a condition passes everything until it is compiled.
constexpr search_condition condition_on(void* member, int16_t type) {
    return search_condition{member, type, nullptr, 0.0, 0.0, 0, 0, {}};
}

int16_t sign_of(long difference) { return static_cast<int16_t>((difference > 0) - (difference < 0)); }

}  // namespace

// constinit makes the compiler set up the table, addresses included, so it is ready before any
// start-up code of the program runs.
constinit std::array<search_condition, search_condition_count> search_condition_table = {
    condition_on(candidate_element.designation.data(), VT_STRING),
    condition_on(candidate_element.provisional.data(), VT_STRING),
    condition_on(candidate_element.name.data(), VT_STRING),
    condition_on(&candidate_element.epoch, VT_DATE),
    condition_on(&candidate_element.mean_anomaly, VT_DEGREES),
    condition_on(&candidate_element.perihelion_time, VT_DATE),
    condition_on(&candidate_element.arg_perihelion, VT_DEGREES),
    condition_on(&candidate_element.node, VT_DEGREES),
    condition_on(&candidate_element.inclination, VT_DEGREES),
    condition_on(&candidate_element.perihelion_distance, VT_REAL),
    condition_on(&candidate_element.eccentricity, VT_REAL),
    condition_on(&candidate_element.semi_major_axis, VT_REAL),
    condition_on(&candidate_element.mean_motion, VT_DEGREES),
    condition_on(&candidate_element.period, VT_REAL),
    condition_on(candidate_extra.note.data(), VT_STRING),
};

regex_pattern_buffer* compile_pattern(const char* text) {
    // The zeroed record lets free_pattern clean up after a failure at any later step, since
    // pointers not yet filled are null and free ignores those.
    auto* pattern = static_cast<regex_pattern_buffer*>(std::calloc(1, sizeof(regex_pattern_buffer)));
    if (pattern == nullptr) return nullptr;
    pattern->code = static_cast<unsigned char*>(std::malloc(pattern_code_bytes));
    pattern->first_char_map = static_cast<unsigned char*>(std::malloc(256));
    if (pattern->code != nullptr) pattern->allocated = pattern_code_bytes;
    // compile_regex answers null on success and an error text otherwise, so a non-null answer
    // counts as failure here.
    if (pattern->code == nullptr || pattern->first_char_map == nullptr ||
        compile_regex(text, *pattern) != nullptr) {
        free_pattern(pattern);
        return nullptr;
    }
    return pattern;
}

// The caller's pointer still holds the old address afterwards; reset_condition and
// compile_condition set it to null at once so that a second call cannot free it twice.
int16_t free_pattern(regex_pattern_buffer* pattern) {
    if (pattern == nullptr) return 0;
    std::free(pattern->first_char_map);
    std::free(pattern->code);
    std::free(pattern);
    return 1;
}

int16_t match_pattern(regex_pattern_buffer* pattern, const char* text) {
    if (pattern == nullptr) return 0;
    const int size = static_cast<int>(std::strlen(text));
    // The search gives the position of the match, and 0 is a hit at the first character; only
    // negative results mean no match.
    return search_regex(*pattern, text, 0, size, nullptr) >= 0 ? 1 : 0;
}

int16_t compare_values(const void* a, const void* b, int16_t type) {
    switch (type) {
    case VT_STRING: {
        const char* x = static_cast<const char*>(a);
        const char* y = static_cast<const char*>(b);
        // "Cer" and "Ceres" are compared over 3 characters and come out equal; an empty text
        // equals any other.
        const std::size_t n = std::min(std::strlen(x), std::strlen(y));
        return sign_of(std::strncmp(x, y, n));
    }
    case VT_INT:
        // Taken in long, 32767 - (-32768) is 65535 and keeps its sign, which 16 bits could not
        // hold.
        return sign_of(long{*static_cast<const int16_t*>(a)} - *static_cast<const int16_t*>(b));
    case VT_REAL:
    case VT_DATE:
    case VT_DATETIME:
    case VT_INTERVAL:
    case VT_DEGREES:
    case VT_HMS:
    case VT_DMS: {
        const double x = *static_cast<const double*>(a);
        const double y = *static_cast<const double*>(b);
        return static_cast<int16_t>((x > y) - (x < y));
    }
    default:
        return 0;
    }
}

int16_t reset_condition(search_condition* condition) {
    if (condition == nullptr) return 0;
    free_pattern(condition->pattern);
    condition->pattern = nullptr;
    // The text itself stays, so the user can edit it again, but it has no effect until the next
    // compile_condition.
    condition->length = static_cast<int16_t>(std::strlen(condition->text.data()));
    condition->flags = 0;
    return 1;
}

namespace {

// A number condition: "min:max", ">v", ">=v", "<v", "<=v" or "v", of which
// the first condition_text_width characters are read. Whatever stands before
// '>' or '<' is ignored.
void compile_bounds(search_condition* condition) {
    // The work copy may be cut at the colon while the user's text stays as typed. It has one
    // zeroed byte more than is copied, so it is always terminated.
    char work[condition_text_width + 1] = {};
    std::string_view(condition->text.data()).copy(work, condition_text_width);
    // The colon is looked for first, so a text holding one is taken as a range even if it also has
    // '>' or '<'. "10:20" gives flags 0x0303, low 10 and high 20, both ends passing.
    if (char* colon = std::strchr(work, ':')) {
        condition->flags = (COND_BOUND | COND_INCLUSIVE) << 8 | COND_BOUND | COND_INCLUSIVE;
        parse_value(colon + 1, condition->type, &condition->high);
        *colon = '\0';
        parse_value(work, condition->type, &condition->low);
    } else if (char* greater = std::strchr(work, '>')) {
        // ">5" gives 0x0004 and ">=5" gives 0x0006. The high byte stays 0, so test_condition never
        // looks at high. Adding bits with |= relies on compile_condition having cleared the flags.
        condition->flags |= COND_GREATER;
        char* rest = greater + 1;
        if (*rest == '=') {
            condition->flags |= COND_INCLUSIVE;
            ++rest;
        }
        parse_value(rest, condition->type, &condition->low);
    } else if (char* less = std::strchr(work, '<')) {
        // "<5" gives 0x0100 and "<=5" gives 0x0300; here the low byte stays 0 and low is not used.
        condition->flags |= COND_BOUND << 8;
        char* rest = less + 1;
        if (*rest == '=') {
            condition->flags |= COND_INCLUSIVE << 8;
            ++rest;
        }
        parse_value(rest, condition->type, &condition->high);
    } else {
        // A single value becomes an inclusive range from v to v, so only an exactly equal number
        // passes.
        condition->flags |= COND_INCLUSIVE << 8 | COND_INCLUSIVE;
        parse_value(work, condition->type, &condition->low);
        condition->high = condition->low;
    }
}

}  // namespace

int16_t compile_condition(search_condition* condition, int16_t enabled) {
    if (condition == nullptr) return 0;
    condition->length = 0;
    condition->flags = 0;
    // A pattern left from an earlier compile without a reset goes first.
    free_pattern(condition->pattern);
    condition->pattern = nullptr;
    // Switching off keeps the typed text; the flags cleared above already let each record pass.
    if (!enabled) return 1;
    char* text = condition->text.data();
    trim_trailing_blanks(text);
    if (condition->type == VT_STRING) {
        if (text[0] != '\0') {
            condition->pattern = compile_pattern(text);
            if (condition->pattern == nullptr) {
                text[0] = '\0';
            } else {
                // Both bytes are marked, but test_condition runs the expression for the low byte
                // only and skips the high one.
                condition->flags = COND_PATTERN << 8 | COND_PATTERN;
            }
        }
        condition->length = static_cast<int16_t>(std::strlen(text));
        return 1;
    }
    if (text[0] == '\0') return 1;
    compile_bounds(condition);
    return 1;
}

int16_t test_condition(const search_condition* condition) {
    const int lower = condition->flags & 0x0F;
    const int upper = (condition->flags >> 8) & 0x0F;
    // For 350:10 the values 355 and 5 pass, while 180 is below 350 and above 10 and fails; both
    // ends pass. Other types do not wrap: a real range 5:3 passes nothing, as no number is at
    // least 5 and at most 3.
    if ((condition->type == VT_DEGREES || condition->type == VT_HMS) && lower != 0 && upper != 0 &&
        condition->low > condition->high) {
        const double v = *static_cast<const double*>(condition->value);
        return v < condition->low && v > condition->high ? 0 : 1;
    }
    int16_t result = 1;
    if (lower != 0) {
        if ((lower & COND_PATTERN) != 0) {
            result = match_pattern(condition->pattern, static_cast<const char*>(condition->value));
        } else {
            const int c = compare_values(condition->value, &condition->low, condition->type);
            // With ">5" and a value of 5, c is 0 and COND_INCLUSIVE is not set, so the record
            // fails; ">=5" lets it pass.
            if (c < 0 || (c == 0 && (lower & COND_INCLUSIVE) == 0)) result = 0;
        }
    }
    if (result == 1 && upper != 0 && (upper & COND_PATTERN) == 0) {
        const int c = compare_values(condition->value, &condition->high, condition->type);
        if (c > 0 || (c == 0 && (upper & COND_INCLUSIVE) == 0)) result = 0;
    }
    return result;
}

}  // namespace zor
