// The backtracking matcher and the search over start positions.
#include <vector>

#include "platform/sjis.h"
#include "regex/regex.h"

namespace zor {

bool regex_rewrite_loop_jumps = true;

namespace {

constexpr int initial_failures = 80;
constexpr int register_count = 10;

// Internal result of a match attempt beside a length: the step budget ran out.
constexpr int out_of_steps = -3;

// The text as the first piece followed by the second; positions count from
// the start of the first.
struct two_pieces {
    std::string_view first;
    std::string_view second;

    int first_size() const { return static_cast<int>(first.size()); }
    int size() const { return static_cast<int>(first.size() + second.size()); }
    unsigned char at(int i) const {
        return static_cast<unsigned char>(i < first_size() ? first[i] : second[i - first_size()]);
    }
    // classify_sjis_byte of position i, counted from the start of its piece.
    int role(int i) const {
        if (i < first_size()) return classify_sjis_byte(first, static_cast<std::size_t>(i));
        return classify_sjis_byte(second, static_cast<std::size_t>(i - first_size()));
    }
};

// Texts beyond regex_max_text bytes are cut, so that every position fits the
// 16-bit results and registers.
two_pieces cut_text(std::string_view first, std::string_view second) {
    if (first.size() > static_cast<std::size_t>(regex_max_text)) {
        return {first.substr(0, regex_max_text), {}};
    }
    if (first.size() + second.size() > static_cast<std::size_t>(regex_max_text)) {
        second = second.substr(0, regex_max_text - first.size());
    }
    return {first, second};
}

int jump_target(const unsigned char* code, int at) {
    const auto offset = static_cast<int16_t>(code[at + 1] | code[at + 2] << 8);
    return at + 3 + offset;
}

// Whether character c (a byte, or lead * 256 + trail) is one of the list
// at code[at] (OP_CHARSET or OP_CHARSET_NOT), taking the negation into
// account. list_end receives the position after the list.
bool list_matches(const unsigned char* code, int code_end, int at, int c, int& list_end) {
    list_end = at + 3 + (code[at + 1] << 8 | code[at + 2]);
    if (list_end > code_end) list_end = code_end;
    bool found = false;
    for (int e = at + 3; e < list_end && !found;) {
        if (code[e] == OP_LIST_CHAR && e + 1 < list_end) {
            int value = code[e + 1];
            e += 2;
            if (is_sjis_lead(static_cast<unsigned char>(value)) && e < list_end) value = value << 8 | code[e++];
            found = value == c;
        } else if (code[e] == OP_LIST_RANGE && e + 4 < list_end) {
            const int from = code[e + 1] << 8 | code[e + 2];
            const int to = code[e + 3] << 8 | code[e + 4];
            e += 5;
            found = from <= c && c <= to;
        } else {
            break;
        }
    }
    return found == (code[at] == OP_CHARSET);
}

struct failure_point {
    int code;  // where to resume in the code; -1 for a dormant entry
    int text;  // where to resume in the text
};

class matcher {
  public:
    matcher(regex_pattern_buffer& buffer, two_pieces text, int stop)
        : buffer_(buffer), code_(buffer.code), end_(buffer.used), text_(text), stop_(stop) {
        init_word_syntax();
    }

    // The length of the match at start, -1 none, -2 failure-stack overflow,
    // out_of_steps when the budget is used up (it is shared by every call).
    int match(int start, regex_registers* registers);

  private:
    enum class outcome { go_on, fail, overflow };

    outcome execute(int& p, int& d);
    outcome match_exact(int& p, int& d);
    outcome match_list(int& p, int& d);
    outcome match_duplicate(int& p, int& d);
    outcome take_jump(int& p, int d, unsigned char opcode);
    unsigned char settle_loop_jump(int p);
    bool is_straight_line(int from, int to) const;
    bool push(int code, int text, bool checked);
    bool word_at(int i) const { return word_syntax_table[text_.at(i)] != 0; }
    bool holds(int p, int n) const { return p + n <= end_; }

    regex_pattern_buffer& buffer_;
    const unsigned char* code_;
    int end_;
    two_pieces text_;
    int stop_;
    long steps_left_ = regex_step_budget;
    std::vector<failure_point> failures_;
    int room_ = initial_failures;  // the stack's room: 80, doubled when full
    int group_start_[register_count] = {};
    int group_end_[register_count] = {};
};

// A push onto a full stack doubles its room; for OP_ON_FAILURE_JUMP, a full
// stack of more than regex_max_failures entries overflows instead.
bool matcher::push(int code, int text, bool checked) {
    if (static_cast<int>(failures_.size()) == room_) {
        if (checked && room_ > regex_max_failures) return false;
        room_ *= 2;
    }
    failures_.push_back({code, text});
    return true;
}

matcher::outcome matcher::match_exact(int& p, int& d) {
    if (!holds(p, 2)) return outcome::fail;
    const int count = code_[p + 1];
    if (!holds(p, 2 + count)) return outcome::fail;
    for (int k = 0; k < count; ++k) {
        if (d == stop_ || text_.at(d) != code_[p + 2 + k]) return outcome::fail;
        ++d;
    }
    p += 2 + count;
    return outcome::go_on;
}

// One character in (or not in) the list: a lead byte and the byte after it
// form one character; a lead byte with nothing after it forms none.
matcher::outcome matcher::match_list(int& p, int& d) {
    if (!holds(p, 3) || d == stop_) return outcome::fail;
    int c = text_.at(d);
    int length = 1;
    if (is_sjis_lead(static_cast<unsigned char>(c))) {
        if (d + 2 > stop_) return outcome::fail;
        c = c << 8 | text_.at(d + 1);
        length = 2;
    }
    int list_end = 0;
    if (!list_matches(code_, end_, p, c, list_end)) return outcome::fail;
    d += length;
    p = list_end;
    return outcome::go_on;
}

// The text of a group again. A group that took no part in this match (its
// start or end not recorded) fails the back-reference.
matcher::outcome matcher::match_duplicate(int& p, int& d) {
    if (!holds(p, 2)) return outcome::fail;
    const int n = code_[p + 1];
    if (n <= 0 || n >= register_count) return outcome::fail;
    const int from = group_start_[n];
    const int to = group_end_[n];
    if (from < 0 || to < from) return outcome::fail;
    steps_left_ -= to - from;
    for (int k = from; k < to; ++k) {
        if (d == stop_) return outcome::fail;
        const unsigned char a = text_.at(k);
        const unsigned char b = text_.at(d);
        if (buffer_.translate != nullptr ? compare_translated(&a, &b, 1, buffer_.translate) != 0 : a != b) {
            return outcome::fail;
        }
        ++d;
    }
    p += 2;
    return outcome::go_on;
}

// Whether code[from .. to) holds no jump, so that running it pushes and drops
// no failure point. Anything that cannot be read as whole instructions
// counts as holding one.
bool matcher::is_straight_line(int from, int to) const {
    for (int at = from; at < to;) {
        int length = 1;
        switch (code_[at]) {
        case OP_JUMP:
        case OP_ON_FAILURE_JUMP:
        case OP_FINALIZE_JUMP:
        case OP_MAYBE_FINALIZE_JUMP:
        case OP_DUMMY_FAILURE_JUMP:
            return false;
        case OP_EXACT:
            if (!holds(at, 2)) return false;
            length = 2 + code_[at + 1];
            break;
        case OP_CHARSET:
        case OP_CHARSET_NOT:
            if (!holds(at, 3)) return false;
            length = 3 + (code_[at + 1] << 8 | code_[at + 2]);
            break;
        case OP_START_MEMORY:
        case OP_STOP_MEMORY:
        case OP_DUPLICATE:
            length = 2;
            break;
        default:
            break;
        }
        at += length;
    }
    return true;
}

// What the back jump of a loop at p becomes: OP_FINALIZE_JUMP when the
// failure point it drops can never lead to a match, else OP_JUMP.
//
// When nothing follows the loop, every way on from here succeeds, so no
// failure point is needed again. Otherwise the jump drops the newest failure
// point, which is the loop's own exit at the start of this iteration only
// when the body left none of its own (no inner loop, optional item or
// alternative); that exit is hopeless when what follows the loop cannot
// begin the way the repeated item begins. A body that leaves failure points
// keeps them all: a later failure may need to come back into it.
unsigned char matcher::settle_loop_jump(int p) {
    if (!regex_rewrite_loop_jumps) return OP_JUMP;
    int next = p + 3;
    while (next < end_ && (code_[next] == OP_START_MEMORY || code_[next] == OP_STOP_MEMORY)) next += 2;
    if (next >= end_) return OP_FINALIZE_JUMP;
    if (code_[next] != OP_EXACT && code_[next] != OP_END_LINE) return OP_JUMP;
    int c = '\n';
    int after = -1;
    if (code_[next] == OP_EXACT) {
        if (!holds(next, 3) || code_[next + 1] == 0) return OP_JUMP;
        c = code_[next + 2];
        if (code_[next + 1] >= 2 && holds(next, 4)) after = code_[next + 3];
    }
    const int item = jump_target(code_, p) + 3;
    if (item < 0 || !holds(item, 3) || item > p || !is_straight_line(item, p)) return OP_JUMP;
    if (code_[item] == OP_EXACT) {
        return code_[item + 1] != 0 && code_[item + 2] != c ? OP_FINALIZE_JUMP : OP_JUMP;
    }
    if (code_[item] == OP_CHARSET || code_[item] == OP_CHARSET_NOT) {
        if (is_sjis_lead(static_cast<unsigned char>(c)) && after >= 0) c = c << 8 | after;
        int list_end = 0;
        return list_matches(code_, end_, item, c, list_end) ? OP_JUMP : OP_FINALIZE_JUMP;
    }
    return OP_JUMP;
}

// OP_JUMP and OP_FINALIZE_JUMP. The back jump of a loop whose iteration
// consumed nothing (the text position equals the one the loop's own failure
// point holds) leaves the loop instead of going round again: a repeated
// group that can match empty would otherwise loop until the failure stack
// is full.
matcher::outcome matcher::take_jump(int& p, int d, unsigned char opcode) {
    if (!holds(p, 3)) return outcome::fail;
    const int target = jump_target(code_, p);
    if (target < 0 || target > end_) return outcome::fail;
    if (target < p && code_[target] == OP_ON_FAILURE_JUMP && holds(target, 3)) {
        const int exit = jump_target(code_, target);
        for (int i = static_cast<int>(failures_.size()) - 1; i >= 0; --i) {
            --steps_left_;
            if (failures_[i].code != exit) continue;
            if (failures_[i].text != d) break;
            if (i == static_cast<int>(failures_.size()) - 1) failures_.pop_back();
            p = exit;
            return outcome::go_on;
        }
    }
    if (opcode == OP_FINALIZE_JUMP && !failures_.empty()) failures_.pop_back();
    p = target;
    return outcome::go_on;
}

matcher::outcome matcher::execute(int& p, int& d) {
    const int size = text_.size();
    auto test = [&p](bool holds_here) {
        ++p;
        return holds_here ? outcome::go_on : outcome::fail;
    };
    switch (code_[p]) {
    case OP_EXACT:
        return match_exact(p, d);
    case OP_BEGIN_LINE:
        return test(d == 0 || text_.at(d - 1) == '\n');
    case OP_END_LINE:
        return test(d == size || text_.at(d) == '\n');
    case OP_MAYBE_FINALIZE_JUMP:
        if (!holds(p, 3)) return outcome::fail;
        buffer_.code[p] = settle_loop_jump(p);
        return take_jump(p, d, code_[p]);
    case OP_JUMP:
    case OP_FINALIZE_JUMP:
        return take_jump(p, d, code_[p]);
    case OP_ON_FAILURE_JUMP:
        if (!holds(p, 3)) return outcome::fail;
        if (!push(jump_target(code_, p), d, true)) return outcome::overflow;
        p += 3;
        return outcome::go_on;
    case OP_DUMMY_FAILURE_JUMP:
        if (!holds(p, 3)) return outcome::fail;
        push(-1, d, false);
        p = jump_target(code_, p);
        return p < 0 || p > end_ ? outcome::fail : outcome::go_on;
    case OP_ANY_CHAR:
        if (d == stop_) return outcome::fail;
        if (is_sjis_lead(text_.at(d))) {
            if (d + 2 > stop_) return outcome::fail;
            d += 2;
        } else {
            if (text_.at(d) == '\n') return outcome::fail;
            ++d;
        }
        ++p;
        return outcome::go_on;
    case OP_CHARSET:
    case OP_CHARSET_NOT:
        return match_list(p, d);
    case OP_START_MEMORY:
    case OP_STOP_MEMORY: {
        if (!holds(p, 2)) return outcome::fail;
        const int n = code_[p + 1];
        if (n > 0 && n < register_count) (code_[p] == OP_START_MEMORY ? group_start_ : group_end_)[n] = d;
        p += 2;
        return outcome::go_on;
    }
    case OP_DUPLICATE:
        return match_duplicate(p, d);
    case OP_BEGIN_BUFFER:
        return test(d == 0);
    case OP_END_BUFFER:
        return test(d == size);
    case OP_WORD_CHAR:
    case OP_NOT_WORD_CHAR:
        if (d == stop_ || word_at(d) != (code_[p] == OP_WORD_CHAR)) return outcome::fail;
        ++d;
        ++p;
        return outcome::go_on;
    case OP_WORD_BEGIN:
        return test(d != size && word_at(d) && (d == 0 || !word_at(d - 1)));
    case OP_WORD_END:
        return test(d != 0 && word_at(d - 1) && (d == size || !word_at(d)));
    case OP_WORD_BOUND:
        return test(d == 0 || d == size || word_at(d - 1) != word_at(d));
    case OP_NOT_WORD_BOUND:
        return test(!(d == 0 || d == size || word_at(d - 1) != word_at(d)));
    default:
        ++p;
        return outcome::go_on;
    }
}

int matcher::match(int start, regex_registers* registers) {
    failures_.clear();
    room_ = initial_failures;
    for (int n = 0; n < register_count; ++n) group_start_[n] = group_end_[n] = -1;
    int p = 0;
    int d = start;
    while (p < end_) {
        if (--steps_left_ < 0) return out_of_steps;
        const outcome result = execute(p, d);
        if (result == outcome::overflow) return -2;
        if (result == outcome::go_on) continue;
        while (!failures_.empty() && failures_.back().code < 0) failures_.pop_back();
        if (failures_.empty()) return -1;
        p = failures_.back().code;
        d = failures_.back().text;
        failures_.pop_back();
    }
    if (registers != nullptr) {
        registers->start[0] = static_cast<int16_t>(start);
        registers->end[0] = static_cast<int16_t>(d);
        for (int n = 1; n < register_count; ++n) {
            const bool recorded = group_end_[n] >= 0;
            registers->start[n] = static_cast<int16_t>(recorded ? group_start_[n] : -1);
            registers->end[n] = static_cast<int16_t>(recorded ? group_end_[n] : -1);
        }
    }
    return d - start;
}

// Moves start past the positions whose byte cannot begin a match, a
// double-byte character at a time, within the range and the piece.
void skip_to_map(const two_pieces& text, const unsigned char* map, int& start, int& range) {
    const int piece_end = start < text.first_size() ? text.first_size() : text.size();
    while (range > 0 && start < piece_end && map[text.at(start)] == 0) {
        const int step = is_sjis_lead(text.at(start)) && range >= 2 && start + 1 < piece_end ? 2 : 1;
        start += step;
        range -= step;
    }
}

}  // namespace

int classify_sjis_byte(std::string_view text, std::size_t position) {
    std::size_t leads = 0;
    for (std::size_t i = position; i > 0 && is_sjis_lead(static_cast<unsigned char>(text[i - 1])); --i) ++leads;
    if (leads % 2 == 1) return 2;
    return position < text.size() && is_sjis_lead(static_cast<unsigned char>(text[position])) ? 1 : 0;
}

int compare_translated(const unsigned char* a, const unsigned char* b, int n,
                       const unsigned char* table) {
    for (int i = 0; i < n; ++i) {
        if (table[a[i]] != table[b[i]]) return 1;
    }
    return 0;
}

int16_t match_regex_two_strings(regex_pattern_buffer& buffer, std::string_view first,
                                std::string_view second, int position,
                                regex_registers* registers, int stop) {
    const two_pieces text = cut_text(first, second);
    if (position < 0 || position > text.size()) return -1;
    if (stop < 0) stop = 0;
    if (stop > text.size()) stop = text.size();
    matcher m(buffer, text, stop);
    const int result = m.match(position, registers);
    return static_cast<int16_t>(result == out_of_steps ? -1 : result);
}

int16_t match_regex(regex_pattern_buffer& buffer, std::string_view text, int position,
                    regex_registers* registers) {
    return match_regex_two_strings(buffer, {}, text, position, registers,
                                   static_cast<int>(text.size()));
}

int16_t search_regex_two_strings(regex_pattern_buffer& buffer, std::string_view first,
                                 std::string_view second, int start, int range,
                                 regex_registers* registers, int stop) {
    const two_pieces text = cut_text(first, second);
    const int size = text.size();
    if (start < 0 || start > size) return -1;
    if (buffer.first_char_map != nullptr && buffer.map_valid == 0) compile_first_char_map(buffer);
    if (buffer.used > 0 && buffer.code[0] == OP_BEGIN_BUFFER && range > 0) {
        if (start > 0) return -1;
        range = 1;
    }
    if (range > size - start) range = size - start;
    if (range < -start) range = -start;
    if (stop < 0) stop = 0;
    if (stop > size) stop = size;
    const unsigned char* map = buffer.first_char_map;
    matcher m(buffer, text, stop);
    for (;;) {
        bool try_here = text.role(start) != 2;
        if (try_here && map != nullptr && start < size && buffer.can_be_empty != 1) {
            if (range > 0) {
                skip_to_map(text, map, start, range);
                // A skip cut short by the end of the range may stop on a
                // second byte; no match starts there.
                try_here = text.role(start) != 2;
            } else {
                try_here = map[text.at(start)] != 0;
            }
        }
        if (try_here) {
            if (range >= 0 && start == size && map != nullptr && buffer.can_be_empty == 0) return -1;
            const int result = m.match(start, registers);
            if (result >= 0) return static_cast<int16_t>(start);
            if (result == -2) return -2;
            if (result == out_of_steps) return -1;
        }
        if (range == 0) return -1;
        if (range > 0) {
            ++start;
            --range;
        } else {
            --start;
            ++range;
        }
    }
}

int16_t search_regex(regex_pattern_buffer& buffer, std::string_view text, int start, int range,
                     regex_registers* registers) {
    return search_regex_two_strings(buffer, {}, text, start, range, registers,
                                    static_cast<int>(text.size()));
}

}  // namespace zor
