// Fast reading of library records for the identification scan.
#include "ephemeris/library_record_parser.h"

#include <array>
#include <cstring>
#include <string_view>

#include "astro/constants.h"
#include "elements/element_file.h"
#include "elements/record_text.h"
#include "ephemeris/identification_list.h"
#include "shell/settings.h"

namespace zor {

namespace {

// Up to 15 decimal digits fit a double's 53-bit significand exactly, and
// 10^k is exact for k up to 22: the quotient of the two is then the
// correctly rounded value of the decimal (one IEEE division).
constexpr int plain_digit_limit = 15;
constexpr std::array<double, plain_digit_limit + 1> powers_of_ten = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The columns of layout A: start and width of each number.
struct layout_a_field {
    int start;
    int width;
};
constexpr layout_a_field epoch_field{22, 10};
constexpr layout_a_field h_field{33, 6};
constexpr layout_a_field g_field{39, 5};
constexpr layout_a_field mean_anomaly_field{44, 10};
constexpr layout_a_field arg_perihelion_field{54, 10};
constexpr layout_a_field node_field{64, 10};
constexpr layout_a_field inclination_field{74, 10};
constexpr layout_a_field eccentricity_field{84, 10};
constexpr layout_a_field mean_motion_field{94, 11};
constexpr layout_a_field semi_major_axis_field{105, 11};
constexpr int number_start = 0;
constexpr int number_width = 6;
constexpr int name_start = 6;
constexpr int name_width = 16;

double read_real(const char* record, layout_a_field field) {
    double value = 0.0;
    if (parse_plain_decimal(record + field.start, field.width, &value)) return value;
    return parse_record_real(std::string_view(record + field.start, field.width));
}

double read_angle(const char* record, layout_a_field field) {
    return read_real(record, field) * radians_per_degree;
}

// Layout A without a NUL byte, the fields of the position: every field is
// its columns' bytes.
void read_layout_a_orbit(const char* record, orbit_element* e) {
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    e->epoch = read_real(record, epoch_field);
    e->mean_anomaly = read_angle(record, mean_anomaly_field);
    e->arg_perihelion = read_angle(record, arg_perihelion_field);
    e->node = read_angle(record, node_field);
    e->inclination = read_angle(record, inclination_field);
    e->eccentricity = read_real(record, eccentricity_field);
    e->mean_motion = read_angle(record, mean_motion_field);
    e->semi_major_axis = read_real(record, semi_major_axis_field);
    derive_minor_planet_elements(*e);
}

bool takes_fast_path(const char* record, int16_t record_length) {
    return switch_block.target != TARGET_COMET && (record_length == 118 || record_length == 162) &&
           std::memchr(record, '\0', static_cast<std::size_t>(record_length)) == nullptr;
}

}  // namespace

bool parse_plain_decimal(const char* text, int width, double* value) {
    int i = 0;
    while (i < width && text[i] == ' ') ++i;
    bool negative = false;
    if (i < width && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
    while (i < width && is_digit(text[i])) {
        digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
        ++count;
        ++i;
    }
    if (count == 0) return false;
    if (i < width && text[i] == '.') {
        ++i;
        if (!(i < width && is_digit(text[i]))) return false;
        while (i < width && is_digit(text[i])) {
            digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
            ++count;
            ++fraction;
            ++i;
        }
    }
    // An exponent continues the number; anything else ends it.
    if (i < width && (text[i] == 'e' || text[i] == 'E')) return false;
    if (count > plain_digit_limit) return false;
    const double magnitude = static_cast<double>(digits) / powers_of_ten[fraction];
    *value = negative ? -magnitude : magnitude;
    return true;
}

int16_t parse_library_orbit_for_position(const char* record, int16_t record_length,
                                         orbit_element* element, element_extra* extra) {
    if (takes_fast_path(record, record_length)) {
        std::memset(static_cast<void*>(extra), 0, sizeof *extra);
        read_layout_a_orbit(record, element);
        return LIBRARY_ORBIT_PARTIAL;
    }
    if (switch_block.target == TARGET_COMET) {
        parse_comet_record(record, record_length, element, extra);
    } else {
        parse_minor_planet_record(record, record_length, element, extra);
    }
    return LIBRARY_ORBIT_COMPLETE;
}

void complete_library_orbit(const char* record, orbit_element* element) {
    set_fixed_text(element->provisional, std::string_view(record + number_start, number_width));
    set_fixed_text(element->name, std::string_view(record + name_start, name_width));
    element->h2 = read_real(record, h_field);
    element->slope_g = read_real(record, g_field);
}

void parse_library_orbit(const char* record, int16_t record_length, orbit_element* element,
                         element_extra* extra) {
    if (parse_library_orbit_for_position(record, record_length, element, extra) ==
        LIBRARY_ORBIT_PARTIAL) {
        complete_library_orbit(record, element);
    }
}

}  // namespace zor
