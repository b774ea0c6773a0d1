// libFuzzer target: compiles arbitrary pattern bytes and searches arbitrary
// text bytes with them, checking what must hold whatever the input.
//
// Input: byte 0 gives the pattern length (cut to what follows), then the
// pattern, then the text. Built and run by tools/run-fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "regex/regex.h"

namespace {

using namespace zor;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

struct owned_pattern {
    regex_pattern_buffer buffer{};
    const char* error = nullptr;

    owned_pattern(std::string_view pattern, bool with_map, int code_bytes) {
        if (code_bytes > 0) {
            buffer.code = static_cast<unsigned char*>(std::malloc(code_bytes));
            buffer.allocated = static_cast<int16_t>(code_bytes);
        }
        if (with_map) buffer.first_char_map = static_cast<unsigned char*>(std::malloc(256));
        error = compile_regex(pattern, buffer);
        require(buffer.allocated <= regex_max_code_bytes);
        if (error == nullptr) require(buffer.used >= 0 && buffer.used <= buffer.allocated);
    }
    owned_pattern(const owned_pattern&) = delete;
    owned_pattern& operator=(const owned_pattern&) = delete;
    ~owned_pattern() {
        std::free(buffer.code);
        std::free(buffer.first_char_map);
    }
};

void check_registers(const regex_registers& r, int position, int size) {
    require(r.start[0] == position);
    require(r.end[0] >= position && r.end[0] <= size);
    for (int n = 1; n < 10; ++n) {
        require(r.start[n] >= -1 && r.start[n] <= size);
        require(r.end[n] >= -1 && r.end[n] <= size);
        require((r.start[n] == -1) == (r.end[n] == -1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t pattern_size = std::min<std::size_t>(data[0], size - 1);
    const std::string_view pattern = input.substr(1, pattern_size);
    const std::string_view text = input.substr(1 + pattern_size);
    const int text_size = static_cast<int>(text.size());

    owned_pattern mapped(pattern, true, 0);
    owned_pattern plain(pattern, false, 200);
    require(mapped.error == plain.error);
    if (mapped.error != nullptr) return 0;

    // Forward search with the map; a match found must match again at its
    // position with the same length.
    regex_registers registers{};
    const int found = search_regex(mapped.buffer, text, 0, text_size, &registers);
    require(found >= -2 && found <= text_size);
    if (found >= 0) {
        check_registers(registers, found, text_size);
        regex_registers again{};
        const int length = match_regex(mapped.buffer, text, found, &again);
        require(length == registers.end[0] - registers.start[0]);
        require(again.end[0] == registers.end[0]);
    }

    // Without the map every start position is tried: where that finds a
    // match, the map must have let its first byte through and the mapped
    // search must have found the same position.
    const int unmapped = search_regex(plain.buffer, text, 0, text_size, nullptr);
    require(unmapped >= -2 && unmapped <= text_size);
    if (unmapped >= 0) {
        require(classify_sjis_byte(text, static_cast<std::size_t>(unmapped)) != 2);
        require(found == unmapped);
        if (mapped.buffer.can_be_empty == 0) require(unmapped < text_size);
        if (mapped.buffer.can_be_empty != 1 && unmapped < text_size) {
            require(mapped.buffer.first_char_map[static_cast<unsigned char>(text[unmapped])] == 1);
        }
    }

    // With the loop rewrite turned off the matcher backtracks into every
    // failure point; the rewrite may only drop those that lead nowhere, so
    // both find the same match, of the same length. The plain search keeps
    // more failure points and takes more steps, so where it finds nothing
    // (it may have overflowed or spent its step budget) it proves nothing.
    regex_rewrite_loop_jumps = false;
    owned_pattern backtracking(pattern, true, 0);
    regex_registers plain_registers{};
    const int plain_found = search_regex(backtracking.buffer, text, 0, text_size, &plain_registers);
    regex_rewrite_loop_jumps = true;
    if (plain_found >= 0) {
        require(found == plain_found);
        require(registers.end[0] == plain_registers.end[0]);
    }

    // Backward from the end, and over the text cut in two at a character
    // boundary (which must find what the one-piece search finds).
    const int backward = search_regex(mapped.buffer, text, text_size, -text_size, &registers);
    require(backward >= -2 && backward <= text_size);
    if (backward >= 0) check_registers(registers, backward, text_size);

    const std::size_t cut = text.empty() ? 0 : data[0] % (text.size() + 1);
    if (classify_sjis_byte(text, cut) != 2 && unmapped >= 0) {
        const int two = search_regex_two_strings(plain.buffer, text.substr(0, cut), text.substr(cut), 0,
                                                 text_size, nullptr, text_size);
        require(two == unmapped);
    }
    return 0;
}
