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

constexpr std::array<double, plain_digit_limit + 1> inverse_powers_of_ten = {
    1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
    1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A plain decimal of a field (see parse_plain_decimal): the digits are
// gathered into one integer of at most 15 digits, exact in a double; exact
// divides it by 10^k (the correctly rounded quotient), the estimate
// multiplies it by the rounded 1 / 10^k (within 2 units in the last place,
// and far cheaper than a division).
template <bool exact>
bool read_plain_decimal(const char* field, int width, double* value) {
    const char* p = field;
    const char* const end = field + width;
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    const char* const first = p;
    uint64_t digits = 0;
    while (p < end && is_digit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    const int whole_count = static_cast<int>(p - first);
    if (whole_count == 0) return false;
    int fraction_count = 0;
    if (p < end && *p == '.') {
        const char* const point = ++p;
        while (p < end && is_digit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        fraction_count = static_cast<int>(p - point);
        if (fraction_count == 0) return false;
    }
    // An exponent continues the number; anything else ends it.
    if (p < end && (*p == 'e' || *p == 'E')) return false;
    if (whole_count + fraction_count > plain_digit_limit) return false;
    const std::size_t k = static_cast<std::size_t>(fraction_count);
    const double magnitude = exact ? static_cast<double>(digits) / powers_of_ten[k]
                                   : static_cast<double>(digits) * inverse_powers_of_ten[k];
    *value = negative ? -magnitude : magnitude;
    return true;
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

template <bool exact = true>
double read_real(const char* record, layout_a_field field) {
    double value = 0.0;
    if (read_plain_decimal<exact>(record + field.start, field.width, &value)) return value;
    return parse_record_real(std::string_view(record + field.start, field.width));
}

template <bool exact = true>
double read_angle(const char* record, layout_a_field field) {
    return read_real<exact>(record, field) * radians_per_degree;
}

// Records with every byte 0, padding included (static storage), as the
// element-file readers clear theirs; copied rather than set, which is faster
// for records of this size.
const orbit_element cleared_element{};
const element_extra cleared_extra{};

// Layout A without a NUL byte, the fields of the position (exact, or the
// estimate): every field is its columns' bytes.
template <bool exact>
void read_layout_a_orbit(const char* record, orbit_element* e) {
    std::memcpy(static_cast<void*>(e), &cleared_element, sizeof *e);
    e->epoch = read_real<exact>(record, epoch_field);
    e->mean_anomaly = read_angle<exact>(record, mean_anomaly_field);
    e->arg_perihelion = read_angle<exact>(record, arg_perihelion_field);
    e->node = read_angle<exact>(record, node_field);
    e->inclination = read_angle<exact>(record, inclination_field);
    e->eccentricity = read_real<exact>(record, eccentricity_field);
    e->mean_motion = read_angle<exact>(record, mean_motion_field);
    e->semi_major_axis = read_real<exact>(record, semi_major_axis_field);
    derive_minor_planet_elements(*e);
}

// The number, name, H and G of layout A.
void read_layout_a_rest(const char* record, orbit_element* e) {
    set_fixed_text(e->provisional, std::string_view(record + number_start, number_width));
    set_fixed_text(e->name, std::string_view(record + name_start, name_width));
    e->h2 = read_real(record, h_field);
    e->slope_g = read_real(record, g_field);
}

// Every layout but layout A, and layout A with a NUL byte: the readers of
// the element files.
void parse_with_element_file_reader(const char* record, int16_t record_length,
                                    orbit_element* element, element_extra* extra) {
    if (switch_block.target == TARGET_COMET) {
        parse_comet_record(record, record_length, element, extra);
    } else {
        parse_minor_planet_record(record, record_length, element, extra);
    }
}

bool takes_fast_path(const char* record, int16_t record_length) {
    return switch_block.target != TARGET_COMET && (record_length == 118 || record_length == 162) &&
           std::memchr(record, '\0', static_cast<std::size_t>(record_length)) == nullptr;
}

}  // namespace

bool parse_plain_decimal(const char* text, int width, double* value) {
    return read_plain_decimal<true>(text, width, value);
}

int16_t estimate_library_orbit(const library_record& buffer, int16_t record_length,
                               orbit_element* element, element_extra* extra) {
    const char* record = buffer.data();
    if (!takes_fast_path(record, record_length)) {
        parse_with_element_file_reader(record, record_length, element, extra);
        return LIBRARY_ORBIT_EXACT;
    }
    read_layout_a_orbit<false>(record, element);
    return LIBRARY_ORBIT_ESTIMATE;
}

void parse_library_orbit(const library_record& buffer, int16_t record_length,
                         orbit_element* element, element_extra* extra) {
    const char* record = buffer.data();
    if (!takes_fast_path(record, record_length)) {
        parse_with_element_file_reader(record, record_length, element, extra);
        return;
    }
    std::memcpy(static_cast<void*>(extra), &cleared_extra, sizeof *extra);
    read_layout_a_orbit<true>(record, element);
    read_layout_a_rest(record, element);
}

}  // namespace zor
