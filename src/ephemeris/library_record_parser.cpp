// Fast reading of library records for the identification scan.
#include "ephemeris/library_record_parser.h"

#include <array>
#include <bit>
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

constexpr std::array<uint64_t, plain_digit_limit + 1> powers_of_ten_integer = {
    1ull,           10ull,           100ull,           1000ull,
    10000ull,       100000ull,       1000000ull,       10000000ull,
    100000000ull,   1000000000ull,   10000000000ull,   100000000000ull,
    1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull};

// The widest field the word-wise reader takes, and the padding around it.
constexpr int plain_field_limit = 16;
constexpr int field_padding = 8;

// Eight bytes of text as one word, the first byte lowest.
uint64_t load_word(const char* text) {
    uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, text, sizeof word);
    } else {
        for (int i = 0; i < 8; ++i) word |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * i);
    }
    return word;
}

constexpr uint64_t every_byte(uint8_t b) {
    return 0x0101010101010101ull * b;
}

// 0x80 in each byte of word that is a decimal digit.
uint64_t digit_bytes(uint64_t word) {
    const uint64_t t = word ^ every_byte('0');  // digits become 0 to 9
    const uint64_t not_digit = (((t & every_byte(0x7F)) + every_byte(0x76)) | t);
    return ~not_digit & every_byte(0x80);
}

// 0x80 in each byte of word equal to c.
uint64_t bytes_equal(uint64_t word, uint8_t c) {
    const uint64_t z = word ^ every_byte(c);
    return ~(((z & every_byte(0x7F)) + every_byte(0x7F)) | z) & every_byte(0x80);
}

// The 0x80 flags of the eight bytes as eight bits, byte 0 in bit 0.
unsigned byte_flags(uint64_t flags) {
    return static_cast<unsigned>(((flags >> 7) * 0x0102040810204080ull) >> 56);
}

// The value of the count decimal digits at text, at most 8, with eight
// readable bytes before text + count.
uint64_t eight_digit_value(const char* text, int count) {
    if (count == 0) return 0;
    // The bytes before the group read as '0' (set before the subtraction,
    // so that no byte borrows from the digits).
    const uint64_t group = ~0ull << (8 * (8 - count));
    uint64_t w = (load_word(text + count - 8) & group) | (every_byte('0') & ~group);
    w -= every_byte('0');
    w = (w * 10) + (w >> 8);
    w = (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    return w;
}

// The value of count (at most 15) decimal digits at text.
uint64_t digit_group_value(const char* text, int count) {
    if (count <= 8) return eight_digit_value(text, count);
    return eight_digit_value(text, count - 8) * 100000000ull +
           eight_digit_value(text + count - 8, 8);
}

// The reader of parse_plain_decimal on a field with eight readable bytes
// before it and sixteen from its start (a digit group is loaded as a whole
// word ending anywhere in it; bytes past width do not count).
template <bool exact>
bool parse_padded_decimal(const char* field, int width, double* value) {
    const uint64_t low = load_word(field);
    const uint64_t high = load_word(field + 8);
    const unsigned inside = (1u << width) - 1u;
    const unsigned digits = (byte_flags(digit_bytes(low)) | byte_flags(digit_bytes(high)) << 8) &
                            inside;
    const unsigned blanks =
        (byte_flags(bytes_equal(low, ' ')) | byte_flags(bytes_equal(high, ' ')) << 8) & inside;

    int at = std::countr_zero(~blanks);
    if (at >= width) return false;
    const bool negative = field[at] == '-';
    if (negative || field[at] == '+') ++at;
    const int whole_count = std::countr_zero(~(digits >> at));
    if (whole_count == 0) return false;
    const int point = at + whole_count;
    int fraction_count = 0;
    if (point < width && field[point] == '.') {
        fraction_count = std::countr_zero(~(digits >> (point + 1)));
        if (fraction_count == 0) return false;
    }
    const int end = fraction_count > 0 ? point + 1 + fraction_count : point;
    // An exponent continues the number; anything else ends it.
    if (end < width && (field[end] == 'e' || field[end] == 'E')) return false;
    if (whole_count + fraction_count > plain_digit_limit) return false;

    const uint64_t whole = digit_group_value(field + at, whole_count);
    const uint64_t fraction = digit_group_value(field + point + 1, fraction_count);
    const uint64_t significand =
        whole * powers_of_ten_integer[static_cast<std::size_t>(fraction_count)] + fraction;
    const std::size_t k = static_cast<std::size_t>(fraction_count);
    // Exact: one division, the correctly rounded quotient. The estimate
    // multiplies by the rounded 1 / 10^k instead (at most 2 units in the
    // last place off), which costs a fraction of a division.
    const double magnitude = exact ? static_cast<double>(significand) / powers_of_ten[k]
                                   : static_cast<double>(significand) * inverse_powers_of_ten[k];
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
    if (parse_padded_decimal<exact>(record + field.start, field.width, &value)) return value;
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

// Layout A fields end by column 116; the word-wise reader looks 16 bytes
// from the start of the last one, inside the buffer of MAX_RECORD_LENGTH.
static_assert(105 + plain_field_limit <= MAX_RECORD_LENGTH, "fields read in place");

bool takes_fast_path(const char* record, int16_t record_length) {
    return switch_block.target != TARGET_COMET && (record_length == 118 || record_length == 162) &&
           std::memchr(record, '\0', static_cast<std::size_t>(record_length)) == nullptr;
}

}  // namespace

bool parse_plain_decimal(const char* text, int width, double* value) {
    if (width <= 0 || width > plain_field_limit) return false;
    // The field between eight '0' bytes and NUL bytes, which end a number
    // as the end of the field does.
    std::array<char, field_padding + plain_field_limit + field_padding> padded{};
    std::memset(padded.data(), '0', field_padding);
    std::memcpy(padded.data() + field_padding, text, static_cast<std::size_t>(width));
    return parse_padded_decimal<true>(padded.data() + field_padding, width, value);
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
