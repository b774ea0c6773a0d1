// The pattern buffer of its own that compile_regex_static and
// execute_regex_static share.
#include <cstdlib>
#include <cstring>

#include "regex/regex.h"

namespace zor {
namespace {

constexpr int static_code_bytes = 200;

regex_pattern_buffer static_pattern_buffer{};
bool static_pattern_compiled = false;

}  // namespace

const char* compile_regex_static(const char* pattern) {
    if (pattern == nullptr || *pattern == '\0') {
        return static_pattern_compiled ? nullptr : REGEX_NO_PREVIOUS;
    }
    if (static_pattern_buffer.allocated == 0) {
        static_pattern_buffer.code = static_cast<unsigned char*>(std::malloc(static_code_bytes));
        if (static_pattern_buffer.code == nullptr) return REGEX_MEMORY_EXHAUSTED;
        static_pattern_buffer.allocated = static_code_bytes;
    }
    if (static_pattern_buffer.first_char_map == nullptr) {
        static_pattern_buffer.first_char_map = static_cast<unsigned char*>(std::malloc(256));
        if (static_pattern_buffer.first_char_map == nullptr) return REGEX_MEMORY_EXHAUSTED;
    }
    const char* error = compile_regex(pattern, static_pattern_buffer);
    static_pattern_compiled = error == nullptr;
    return error;
}

int execute_regex_static(const char* text) {
    if (!static_pattern_compiled || text == nullptr) return 0;
    const int size = static_cast<int>(std::strlen(text));
    return search_regex(static_pattern_buffer, text, 0, size, nullptr) >= 0 ? 1 : 0;
}

}  // namespace zor
