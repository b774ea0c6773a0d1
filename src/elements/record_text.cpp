// Numbers in fixed columns, substrings and the building of a record.
#include "elements/record_text.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace zor {

namespace {

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The bytes of text after leading white space and an optional sign, and
// whether the sign was a minus.
std::string_view skip_blanks_and_sign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && is_white(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return text.substr(i);
}

// Length of the longest prefix of text of the form digits [. digits]
// [e [sign] digits], with at least one digit before the exponent; 0 when
// there is none.
std::size_t number_prefix_length(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// The record under construction and its length.
std::array<char, MAX_RECORD_LENGTH + 1> build_text{};
std::size_t build_length = 0;

std::array<char, MAX_RECORD_LENGTH + 1> substring_buffer{};

// One conversion of a format: flags, width, precision and the letter.
struct conversion_spec {
    bool left = false;
    bool plus = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    char letter = 0;
};

// Reads a conversion after its '%'; p is left after the letter.
conversion_spec read_conversion(const char*& p) {
    conversion_spec spec;
    for (;; ++p) {
        if (*p == '-') spec.left = true;
        else if (*p == '+') spec.plus = true;
        else if (*p == '0') spec.zero = true;
        else break;
    }
    while (is_digit(*p)) spec.width = spec.width * 10 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        spec.precision = 0;
        while (is_digit(*p)) spec.precision = spec.precision * 10 + (*p++ - '0');
    }
    while (*p == 'l' || *p == 'h') ++p;
    if (*p != '\0') spec.letter = *p++;
    return spec;
}

// Appends to a bounded scratch text, counting what would not fit too.
struct scratch_text {
    std::array<char, 501> bytes{};
    std::size_t length = 0;  // characters formatted, stored or not
    void put(char c) {
        if (length < bytes.size() - 1) bytes[length] = c;
        ++length;
    }
    void put(std::string_view s) {
        for (char c : s) put(c);
    }
    void pad(std::size_t n, char c) {
        for (std::size_t i = 0; i < n; ++i) put(c);
    }
    // The body of a number or text, padded to the width: on the right with
    // '-', with zeros after the sign with '0', else with blanks on the left.
    void put_padded(const conversion_spec& spec, std::string_view sign, std::string_view body) {
        const std::size_t size = sign.size() + body.size();
        const std::size_t fill =
            spec.width > 0 && static_cast<std::size_t>(spec.width) > size ? spec.width - size : 0;
        if (spec.left) {
            put(sign);
            put(body);
            pad(fill, ' ');
        } else if (spec.zero && spec.letter != 's') {
            put(sign);
            pad(fill, '0');
            put(body);
        } else {
            pad(fill, ' ');
            put(sign);
            put(body);
        }
    }
};

void format_real(scratch_text& out, const conversion_spec& spec, double value) {
    // Wide enough for the largest double in fixed notation.
    std::array<char, 400> digits{};
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    const bool negative = std::signbit(value);
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                      std::fabs(value), std::chars_format::fixed,
                                      precision > 100 ? 100 : precision);
    const std::string_view body(digits.data(), result.ptr - digits.data());
    out.put_padded(spec, negative ? "-" : (spec.plus ? "+" : ""), body);
}

void format_integer(scratch_text& out, const conversion_spec& spec, long value) {
    std::array<char, 24> digits{};
    const unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const std::string_view body(digits.data(), result.ptr - digits.data());
    out.put_padded(spec, value < 0 ? "-" : (spec.plus ? "+" : ""), body);
}

void format_text(scratch_text& out, const conversion_spec& spec, const char* text) {
    if (text == nullptr) text = "";
    std::size_t length = std::strlen(text);
    if (spec.precision >= 0 && length > static_cast<std::size_t>(spec.precision)) {
        length = static_cast<std::size_t>(spec.precision);
    }
    out.put_padded(spec, "", std::string_view(text, length));
}

}  // namespace

double parse_record_real(std::string_view text) {
    bool negative = false;
    const std::string_view rest = skip_blanks_and_sign(text, negative);
    const std::size_t length = number_prefix_length(rest);
    if (length == 0) return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(rest.data(), rest.data() + length, value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small: decide by the exponent's sign, as strtod does.
        const std::string_view number = rest.substr(0, length);
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

long parse_record_int(std::string_view text) {
    bool negative = false;
    const std::string_view rest = skip_blanks_and_sign(text, negative);
    unsigned long magnitude = 0;
    const unsigned long limit = negative ? 0UL - static_cast<unsigned long>(LONG_MIN) : LONG_MAX;
    for (char c : rest) {
        if (!is_digit(c)) break;
        const unsigned long digit = static_cast<unsigned long>(c - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative) return static_cast<long>(magnitude);
    return magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude);
}

int16_t parse_record_int16(std::string_view text) {
    const long value = parse_record_int(text);
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

std::string_view record_field(const char* record, int record_length, int start, int width) {
    if (start < 0 || width <= 0 || start >= record_length) return {};
    const int end = start + width < record_length ? start + width : record_length;
    const char* first = record + start;
    const void* nul = std::memchr(record, '\0', static_cast<std::size_t>(end));
    if (nul != nullptr) {
        const char* stop = static_cast<const char*>(nul);
        if (stop <= first) return {};
        return std::string_view(first, static_cast<std::size_t>(stop - first));
    }
    return std::string_view(first, static_cast<std::size_t>(end - start));
}

const char* copy_substring(const char* text, int16_t start, int16_t length) {
    const std::size_t text_length = std::strlen(text);
    if (start < 0 || text_length < static_cast<std::size_t>(start)) return nullptr;
    std::size_t count = length < 0 ? 0 : static_cast<std::size_t>(length);
    if (count > static_cast<std::size_t>(MAX_RECORD_LENGTH)) count = MAX_RECORD_LENGTH;
    std::size_t i = 0;
    for (; i < count && text[start + i] != '\0'; ++i) substring_buffer[i] = text[start + i];
    substring_buffer[i] = '\0';
    return substring_buffer.data();
}

void begin_record_build() {
    build_length = 0;
    build_text[0] = '\0';
}

int append_formatted_field(const char* format, ...) {
    scratch_text out;
    std::va_list args;
    va_start(args, format);
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        ++p;
        const conversion_spec spec = read_conversion(p);
        switch (spec.letter) {
        case 'd':
            format_integer(out, spec, va_arg(args, int));
            break;
        case 'f':
            format_real(out, spec, va_arg(args, double));
            break;
        case 's':
            format_text(out, spec, va_arg(args, const char*));
            break;
        case '%':
            out.put('%');
            break;
        default:  // not a conversion the records use: nothing is printed
            break;
        }
    }
    va_end(args);
    const std::size_t stored = out.length < out.bytes.size() - 1 ? out.length : out.bytes.size() - 1;
    for (std::size_t i = 0; i < stored && build_length < static_cast<std::size_t>(MAX_RECORD_LENGTH); ++i) {
        build_text[build_length++] = out.bytes[i];
    }
    build_text[build_length] = '\0';
    return static_cast<int>(out.length);
}

std::string_view built_record() { return std::string_view(build_text.data(), build_length); }

}  // namespace zor
