// A compiled pattern that owns its allocations, for the regex tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "regex/regex.h"

namespace zor {

struct compiled_pattern {
    regex_pattern_buffer buffer{};
    const char* error = nullptr;

    // Compiles pattern into a 200-byte code area (0 to let the compiler
    // allocate), with a first-character map unless with_map is false.
    explicit compiled_pattern(std::string_view pattern, bool with_map = true, int code_bytes = 200) {
        if (code_bytes > 0) {
            buffer.code = static_cast<unsigned char*>(std::malloc(code_bytes));
            buffer.allocated = static_cast<int16_t>(code_bytes);
        }
        if (with_map) buffer.first_char_map = static_cast<unsigned char*>(std::malloc(256));
        error = compile_regex(pattern, buffer);
    }
    compiled_pattern(const compiled_pattern&) = delete;
    compiled_pattern& operator=(const compiled_pattern&) = delete;
    ~compiled_pattern() {
        std::free(buffer.code);
        std::free(buffer.first_char_map);
    }

    // The code as hexadecimal bytes separated by blanks: "01 01 61".
    std::string hex() const {
        std::string out;
        char cell[4];
        for (int i = 0; i < buffer.used; ++i) {
            std::snprintf(cell, sizeof cell, "%02X", buffer.code[i]);
            if (i > 0) out += ' ';
            out += cell;
        }
        return out;
    }

    int search(std::string_view text, regex_registers* registers = nullptr) {
        return search_regex(buffer, text, 0, static_cast<int>(text.size()), registers);
    }
};

}  // namespace zor
