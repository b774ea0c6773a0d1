// The report formatter: a printf subset on std::to_chars, everything else
// left to std::vsnprintf.
#include "ephemeris/report_format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace zor {

namespace {

// The most decimals %f is formatted with here, and room for the digits of
// the largest double in fixed notation (309) with that many decimals.
constexpr int most_decimals = 40;
constexpr std::size_t number_room = 320 + most_decimals;

// Where the text goes: the characters that fit before the NUL are stored,
// every character is counted.
struct text_sink {
    char* buffer;
    std::size_t size;
    std::size_t length = 0;

    // Byte by byte: the pieces are a few characters long.
    void put(std::string_view text) {
        std::size_t k = 0;
        for (; k < text.size() && length + 1 < size; ++k) buffer[length++] = text[k];
        length += text.size() - k;
    }
    void repeat(char c, int count) {
        for (int k = 0; k < count; ++k) {
            if (length + 1 < size) buffer[length] = c;
            ++length;
        }
    }
    void end() {
        if (size > 0) buffer[length < size ? length : size - 1] = '\0';
    }
};

// One directive: flags, width, precision (-1 when absent), whether the
// argument is long, and the conversion letter.
struct directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    bool long_argument = false;
    char conversion = '\0';
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal count at p; false when it does not fit an int.
bool read_count(const char*& p, int* value) {
    long long n = 0;
    for (; is_digit(*p); ++p) {
        n = n * 10 + (*p - '0');
        if (n > INT_MAX) return false;
    }
    *value = static_cast<int>(n);
    return true;
}

// Reads the directive after its '%' (the '*' width from args); returns the
// position after it, or null when the directive is not one formatted here.
const char* read_directive(const char* p, va_list* args, directive* d) {
    for (;; ++p) {
        if (*p == '-') d->left = true;
        else if (*p == '+') d->plus = true;
        else if (*p == ' ') d->space = true;
        else if (*p == '0') d->zero = true;
        else break;
    }
    if (*p == '*') {
        const int width = va_arg(*args, int);
        if (width == INT_MIN) return nullptr;
        if (width < 0) d->left = true;
        d->width = width < 0 ? -width : width;
        ++p;
    } else if (!read_count(p, &d->width)) {
        return nullptr;
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') return nullptr;
        if (!read_count(p, &d->precision)) return nullptr;
    }
    if (*p == 'l') {
        d->long_argument = true;
        ++p;
    }
    d->conversion = *p;
    switch (d->conversion) {
        case 'd':
        case 'i':
            if (d->precision >= 0) return nullptr;
            break;
        case 'c':
        case 's':
            if (d->zero || d->long_argument || (d->conversion == 'c' && d->precision >= 0))
                return nullptr;
            break;
        case 'f':
            if (d->precision > most_decimals) return nullptr;
            if (d->precision < 0) d->precision = 6;
            break;
        default:
            return nullptr;
    }
    return p + 1;
}

// A field: the sign (or nothing), then the body, within the width; zeros
// pad between the two when the flag asks for them.
void put_field(text_sink& out, const directive& d, std::string_view sign, std::string_view body) {
    const long long used = static_cast<long long>(sign.size() + body.size());
    const int pad = d.width > used ? static_cast<int>(d.width - used) : 0;
    if (d.left) {
        out.put(sign);
        out.put(body);
        out.repeat(' ', pad);
    } else if (d.zero) {
        out.put(sign);
        out.repeat('0', pad);
        out.put(body);
    } else {
        out.repeat(' ', pad);
        out.put(sign);
        out.put(body);
    }
}

std::string_view sign_of(bool negative, const directive& d) {
    if (negative) return "-";
    if (d.plus) return "+";
    if (d.space) return " ";
    return "";
}

void put_integer(text_sink& out, const directive& d, long long value) {
    const bool negative = value < 0;
    const unsigned long long bits = static_cast<unsigned long long>(value);
    const unsigned long long magnitude = negative ? 0ULL - bits : bits;
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, magnitude);
    put_field(out, d, sign_of(negative, d),
              std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

// Decimals the short road below takes: 5^9 < 2^21, so the 53-bit
// significand times 5^decimals stays below 2^74.
constexpr int short_road_decimals = 9;
constexpr std::uint64_t powers_of_five[short_road_decimals + 1] = {
    1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};

// v x 10^decimals (v finite, not negative) rounded to the nearest integer,
// a tie to the even one, for the values the reports print: computed exactly
// from v's significand and exponent (v x 10^d = significand x 5^d x
// 2^(exponent + d)), which is how printf rounds. False, leaving the value to
// std::to_chars, for a precision above short_road_decimals or a result of
// 2^63 or more.
bool round_to_decimals(double v, int decimals, std::uint64_t* whole) {
    if (decimals > short_road_decimals) return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        significand |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    const int shift = -(exponent + decimals);
    if (shift <= 0) return false;  // 2^52 x 10^-d or more: not a report value
    using u128 = unsigned __int128;
    const u128 scaled = static_cast<u128>(significand) * powers_of_five[decimals];
    *whole = 0;
    if (shift >= 128) return true;  // below 2^-53: rounds to 0
    const u128 quotient = scaled >> shift;
    if (quotient >> 63 != 0) return false;
    *whole = static_cast<std::uint64_t>(quotient);
    const u128 remainder = scaled - (quotient << shift);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    if (remainder > half || (remainder == half && (*whole & 1) != 0)) ++*whole;
    return true;
}

// The text of whole / 10^decimals with every decimal, written backwards from
// the end of room (19 digits and the point at most).
std::string_view fixed_text(char (&room)[24], std::uint64_t whole, int decimals) {
    char* const end = room + sizeof room;
    char* p = end;
    for (int k = 0; k < decimals; ++k) {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    return std::string_view(p, static_cast<std::size_t>(end - p));
}

// False when the value is left to vsnprintf.
bool put_fixed(text_sink& out, const directive& d, double value) {
    if (!std::isfinite(value)) return false;
    const std::string_view sign = sign_of(std::signbit(value), d);
    const double magnitude = std::fabs(value);
    std::uint64_t whole = 0;
    if (round_to_decimals(magnitude, d.precision, &whole)) {
        char room[24];
        put_field(out, d, sign, fixed_text(room, whole, d.precision));
        return true;
    }
    char digits[number_room];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, magnitude,
                                                 std::chars_format::fixed, d.precision);
    if (r.ec != std::errc()) return false;
    put_field(out, d, sign, std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
    return true;
}

// Formats the whole text; false when some part of it is left to vsnprintf.
bool format_here(text_sink& out, const char* format, va_list* args) {
    const char* p = format;
    while (*p != '\0') {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out.put(p);
            break;
        }
        out.put(std::string_view(p, static_cast<std::size_t>(percent - p)));
        if (percent[1] == '%') {
            out.put("%");
            p = percent + 2;
            continue;
        }
        directive d;
        p = read_directive(percent + 1, args, &d);
        if (p == nullptr) return false;
        switch (d.conversion) {
            case 'd':
            case 'i':
                put_integer(out, d, d.long_argument ? va_arg(*args, long) : va_arg(*args, int));
                break;
            case 'c': {
                const char c = static_cast<char>(va_arg(*args, int));
                put_field(out, d, "", std::string_view(&c, 1));
                break;
            }
            case 's': {
                const char* s = va_arg(*args, const char*);
                if (s == nullptr) return false;
                const std::size_t n = d.precision >= 0
                                          ? strnlen(s, static_cast<std::size_t>(d.precision))
                                          : std::strlen(s);
                put_field(out, d, "", std::string_view(s, n));
                break;
            }
            default:
                if (!put_fixed(out, d, va_arg(*args, double))) return false;
                break;
        }
    }
    return true;
}

}  // namespace

int report_vsnprintf(char* buffer, std::size_t size, const char* format, va_list args) {
    va_list work;
    va_copy(work, args);
    text_sink out{buffer, size};
    const bool done = format_here(out, format, &work);
    va_end(work);
    if (!done || out.length > static_cast<std::size_t>(INT_MAX)) {
        va_list again;
        va_copy(again, args);
        const int n = std::vsnprintf(buffer, size, format, again);
        va_end(again);
        return n;
    }
    out.end();
    return static_cast<int>(out.length);
}

int report_snprintf(char* buffer, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = report_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

}  // namespace zor
