// The first-character map: the bytes with which a match of the compiled code
// can begin, so that a search can skip the other start positions.
#include <algorithm>

#include "platform/sjis.h"
#include "regex/regex.h"

namespace zor {
namespace {

// Pending alternatives wait on a stack of this depth; the walk visits at most
// walk_limit instructions. A pattern beyond either bound gets the map of
// every byte, which lets every start position through.
constexpr int pending_limit = 80;
constexpr int walk_limit = 1 << 16;

int jump_target(const unsigned char* code, int at) {
    const auto offset = static_cast<int16_t>(code[at + 1] | code[at + 2] << 8);
    return at + 3 + offset;
}

// Marks the bytes that begin a character of the range from..to: the
// single-byte characters it covers (half-width kana included) and the lead
// byte of every double-byte character it covers.
void mark_range(unsigned char* map, int from, int to) {
    for (int b = from; b <= to && b <= 0xFF; ++b) {
        if (!is_sjis_lead(static_cast<unsigned char>(b))) map[b] = 1;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (is_sjis_lead(static_cast<unsigned char>(lead)) && from <= (lead << 8 | 0xFF) &&
            to >= lead << 8) {
            map[lead] = 1;
        }
    }
}

class map_walker {
  public:
    explicit map_walker(regex_pattern_buffer& buffer)
        : buffer_(buffer), code_(buffer.code), end_(buffer.used), map_(buffer.first_char_map) {}

    void run();

  private:
    enum class step { go_on, path_ends, stop, give_up };

    step visit(int& p);
    step follow_jump(int& p);
    void mark_list(int p);
    void mark_negated_list(int p);
    bool holds(int p, int n) const { return p >= 0 && p + n <= end_; }

    regex_pattern_buffer& buffer_;
    const unsigned char* code_;
    int end_;
    unsigned char* map_;
    int pending_[pending_limit] = {};
    int depth_ = 0;
};

// 4, 6, 7, 8: follow the jump. A loop's back jump leads to its
// OP_ON_FAILURE_JUMP; the walk goes on at that jump's target (the loop
// exit), which the loop's entry already left pending.
map_walker::step map_walker::follow_jump(int& p) {
    buffer_.can_be_empty = 1;
    if (!holds(p, 3)) return step::path_ends;
    int target = jump_target(code_, p);
    if (target < p && holds(target, 3) && code_[target] == OP_ON_FAILURE_JUMP) {
        target = jump_target(code_, target);
        if (depth_ > 0 && pending_[depth_ - 1] == target) --depth_;
    }
    if (target <= p || target > end_) return step::path_ends;
    p = target;
    return step::go_on;
}

void map_walker::mark_list(int p) {
    const int list_end = std::min(end_, p + 3 + (code_[p + 1] << 8 | code_[p + 2]));
    for (int e = p + 3; e < list_end;) {
        if (code_[e] == OP_LIST_CHAR && e + 1 < list_end) {
            map_[code_[e + 1]] = 1;
            e += is_sjis_lead(code_[e + 1]) ? 3 : 2;
        } else if (code_[e] == OP_LIST_RANGE && e + 4 < list_end) {
            mark_range(map_, code_[e + 1] << 8 | code_[e + 2], code_[e + 3] << 8 | code_[e + 4]);
            e += 5;
        } else {
            break;
        }
    }
}

// Whether every character that begins with byte b lies in from..to: the
// single-byte character b, or all double-byte characters of lead byte b.
bool range_covers_byte(int from, int to, int b) {
    if (!is_sjis_lead(static_cast<unsigned char>(b))) return from <= b && b <= to;
    return from <= b << 8 && (b << 8 | 0xFF) <= to;
}

// Every byte but those whose characters the list names all: its single-byte
// characters, and the bytes every character of which a range covers (a
// lead byte only when the range holds all its double-byte characters).
void map_walker::mark_negated_list(int p) {
    unsigned char allowed[256];
    std::fill(allowed, allowed + 256, 1);
    const int list_end = std::min(end_, p + 3 + (code_[p + 1] << 8 | code_[p + 2]));
    for (int e = p + 3; e < list_end;) {
        if (code_[e] == OP_LIST_CHAR && e + 1 < list_end) {
            if (is_sjis_lead(code_[e + 1])) {
                e += 3;
            } else {
                allowed[code_[e + 1]] = 0;
                e += 2;
            }
        } else if (code_[e] == OP_LIST_RANGE && e + 4 < list_end) {
            const int from = code_[e + 1] << 8 | code_[e + 2];
            const int to = code_[e + 3] << 8 | code_[e + 4];
            for (int b = 0; b < 256; ++b) {
                if (range_covers_byte(from, to, b)) allowed[b] = 0;
            }
            e += 5;
        } else {
            break;
        }
    }
    for (int b = 0; b < 256; ++b) map_[b] |= allowed[b];
}

map_walker::step map_walker::visit(int& p) {
    switch (code_[p]) {
    case OP_EXACT:
        if (!holds(p, 3) || code_[p + 1] == 0) return step::path_ends;
        map_[code_[p + 2]] = 1;
        return step::path_ends;
    case OP_BEGIN_LINE:
    case 18:
    case 19:
    case 20:
    case OP_BEGIN_BUFFER:
    case OP_END_BUFFER:
    case OP_WORD_BEGIN:
    case OP_WORD_END:
    case OP_WORD_BOUND:
    case OP_NOT_WORD_BOUND:
        ++p;
        return step::go_on;
    case OP_END_LINE:
        map_['\n'] = 1;
        if (buffer_.can_be_empty != 1) buffer_.can_be_empty = 2;
        return step::path_ends;
    case OP_JUMP:
    case OP_FINALIZE_JUMP:
    case OP_MAYBE_FINALIZE_JUMP:
    case OP_DUMMY_FAILURE_JUMP:
        return follow_jump(p);
    case OP_ON_FAILURE_JUMP:
        if (!holds(p, 3)) return step::path_ends;
        if (depth_ == pending_limit) return step::give_up;
        pending_[depth_++] = jump_target(code_, p);
        p += 3;
        return step::go_on;
    case OP_START_MEMORY:
    case OP_STOP_MEMORY:
        p += 2;
        return step::go_on;
    case OP_DUPLICATE:
        buffer_.can_be_empty = 1;
        map_['\n'] = 1;
        [[fallthrough]];
    case OP_ANY_CHAR:
        for (int b = 0; b < 256; ++b) {
            if (b != '\n') map_[b] = 1;
        }
        return buffer_.can_be_empty != 0 ? step::stop : step::path_ends;
    case OP_WORD_CHAR:
    case OP_NOT_WORD_CHAR: {
        const unsigned char want = code_[p] == OP_WORD_CHAR;
        for (int b = 0; b < 256; ++b) {
            if (word_syntax_table[b] == want) map_[b] = 1;
        }
        return step::path_ends;
    }
    case OP_CHARSET:
        if (holds(p, 3)) mark_list(p);
        return step::path_ends;
    case OP_CHARSET_NOT:
        if (holds(p, 3)) mark_negated_list(p);
        return step::path_ends;
    default:
        return step::path_ends;
    }
}

void map_walker::run() {
    std::fill(map_, map_ + 256, 0);
    buffer_.map_valid = 1;
    buffer_.can_be_empty = 0;
    init_word_syntax();
    int p = 0;
    for (int visits = 0;; ++visits) {
        if (p >= end_) {
            buffer_.can_be_empty = 1;
            return;
        }
        step s = step::path_ends;
        if (visits == walk_limit) {
            s = step::give_up;
        } else if (p >= 0) {
            s = visit(p);
        }
        if (s == step::give_up) {
            std::fill(map_, map_ + 256, 1);
            buffer_.can_be_empty = 1;
            return;
        }
        if (s == step::stop) return;
        if (s == step::path_ends) {
            if (depth_ == 0) return;
            p = pending_[--depth_];
        }
    }
}

}  // namespace

void compile_first_char_map(regex_pattern_buffer& buffer) { map_walker(buffer).run(); }

}  // namespace zor
