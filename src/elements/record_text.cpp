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

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> exact_powers_of_ten = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// The record under construction and its length.
std::array<char, MAX_RECORD_LENGTH + 1> build_text{};
std::size_t build_length = 0;

std::array<char, MAX_RECORD_LENGTH + 1> substring_buffer{};

// One conversion of a format: flags, width, precision and the letter.
struct printf_conversion {
    bool left = false;
    bool plus = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    char letter = 0;
};

// Reads a conversion after its '%'; p is left after the letter.
printf_conversion read_conversion(const char*& p) {
    printf_conversion conversion;
    for (;; ++p) {
        if (*p == '-') conversion.left = true;
        else if (*p == '+') conversion.plus = true;
        else if (*p == '0') conversion.zero = true;
        else break;
    }
    while (is_digit(*p)) conversion.width = conversion.width * 10 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        conversion.precision = 0;
        while (is_digit(*p)) conversion.precision = conversion.precision * 10 + (*p++ - '0');
    }
    while (*p == 'l' || *p == 'h') ++p;
    if (*p != '\0') conversion.letter = *p++;
    return conversion;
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
    void put_padded(const printf_conversion& conversion, std::string_view sign, std::string_view body) {
        const std::size_t size = sign.size() + body.size();
        const std::size_t fill =
            conversion.width > 0 && static_cast<std::size_t>(conversion.width) > size ? conversion.width - size : 0;
        if (conversion.left) {
            put(sign);
            put(body);
            pad(fill, ' ');
        } else if (conversion.zero && conversion.letter != 's') {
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

void format_real(scratch_text& out, const printf_conversion& conversion, double value) {
    // Wide enough for the largest double in fixed notation.
    std::array<char, 400> digits{};
    const int precision = conversion.precision < 0 ? 6 : conversion.precision;
    const bool negative = std::signbit(value);
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                      std::fabs(value), std::chars_format::fixed,
                                      precision > 100 ? 100 : precision);
    const std::string_view body(digits.data(), result.ptr - digits.data());
    out.put_padded(conversion, negative ? "-" : (conversion.plus ? "+" : ""), body);
}

void format_integer(scratch_text& out, const printf_conversion& conversion, long value) {
    std::array<char, 24> digits{};
    const unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const std::string_view body(digits.data(), result.ptr - digits.data());
    out.put_padded(conversion, value < 0 ? "-" : (conversion.plus ? "+" : ""), body);
}

void format_text(scratch_text& out, const printf_conversion& conversion, const char* text) {
    if (text == nullptr) text = "";
    std::size_t length = std::strlen(text);
    if (conversion.precision >= 0 && length > static_cast<std::size_t>(conversion.precision)) {
        length = static_cast<std::size_t>(conversion.precision);
    }
    out.put_padded(conversion, "", std::string_view(text, length));
}

}  // namespace

double parse_record_real(std::string_view text) {
    bool negative = false;
    const std::string_view rest = skip_blanks_and_sign(text, negative);
    // One pass over digits [. digits]: when the digits, read as an integer,
    // and the power of ten of the decimals are exact in a double, one
    // division rounds correctly, which is how most numbers of the element
    // files go. An exponent or more digits take the general conversion.
    constexpr uint64_t largest_exact = uint64_t{1} << 53;
    uint64_t digits = 0;
    std::size_t count = 0;
    int decimals = 0;
    bool exact = true;
    std::size_t i = 0;
    for (; i < rest.size() && is_digit(rest[i]); ++i, ++count) {
        digits = digits * 10 + static_cast<uint64_t>(rest[i] - '0');
        if (digits > largest_exact) exact = false;
    }
    if (i < rest.size() && rest[i] == '.') {
        for (++i; i < rest.size() && is_digit(rest[i]); ++i, ++count, ++decimals) {
            digits = digits * 10 + static_cast<uint64_t>(rest[i] - '0');
            if (digits > largest_exact) exact = false;
        }
    }
    if (count == 0) return 0.0;
    const bool exponent = i < rest.size() && (rest[i] == 'e' || rest[i] == 'E');
    if (exact && !exponent && count < 16 && decimals < static_cast<int>(exact_powers_of_ten.size())) {
        const double value = static_cast<double>(digits) / exact_powers_of_ten[static_cast<std::size_t>(decimals)];
        return negative ? -value : value;
    }
    const std::size_t length = number_prefix_length(rest);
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
        const printf_conversion conversion = read_conversion(p);
        switch (conversion.letter) {
        case 'd':
            format_integer(out, conversion, va_arg(args, int));
            break;
        case 'f':
            format_real(out, conversion, va_arg(args, double));
            break;
        case 's':
            format_text(out, conversion, va_arg(args, const char*));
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
