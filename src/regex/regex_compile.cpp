// The pattern compiler: pattern bytes to the compiled code of regex.h.
#include <cstdlib>
#include <cstring>

#include "platform/sjis.h"
#include "regex/regex.h"

namespace zor {

std::array<unsigned char, 256> word_syntax_table{};
int16_t regex_syntax = 0;

namespace {

bool word_syntax_ready = false;

constexpr int initial_code_bytes = 28;
// Free bytes wanted before an ordinary item (the largest, a repetition,
// writes 9), before the head of a list and before each list entry.
constexpr int room_per_item = 20;
constexpr int room_before_list = 7;
constexpr int room_per_list_entry = 10;
constexpr int register_count = 10;  // registers 1-9 are recorded

// One open group: what \) restores.
struct open_group {
    int contents;     // code position after the group's OP_START_MEMORY
    int fixup;        // the enclosing alternative's pending fix-up jump, or -1
    int number;       // the group's register number
    int alternative;  // where the enclosing alternative begins
};

bool is_repeat_operator(unsigned char c) { return c == '*' || c == '+' || c == '?'; }

class pattern_compiler {
  public:
    pattern_compiler(std::string_view pattern, regex_pattern_buffer& buffer)
        : pattern_(pattern), buffer_(buffer) {}

    const char* run();

  private:
    const char* grow_until_free(int free_bytes);
    const char* fetch_character(int& c);
    void emit(unsigned char byte) { buffer_.code[end_++] = byte; }
    void append_literal(int c);
    void compile_repetition(unsigned char op);
    const char* compile_list();
    const char* compile_escape();
    const char* open_group_here();
    const char* close_group_here();
    void compile_alternation();
    bool dollar_is_anchor() const;

    std::string_view pattern_;
    std::size_t next_ = 0;  // next pattern byte
    regex_pattern_buffer& buffer_;
    int end_ = 0;               // code end
    int pending_exact_ = -1;    // count byte of the OP_EXACT being extended, or -1
    int last_start_ = -1;       // where the latest repeatable item begins, or -1
    int alternative_ = 0;       // where the current alternative begins
    int fixup_ = -1;            // 3-byte hole for the jump at the end of the alternative
    bool line_start_ = true;    // a ^ here anchors
    open_group groups_[regex_max_groups_open] = {};
    int open_groups_ = 0;
    int next_register_ = 1;
    bool closed_[register_count] = {};
};

// Doubles the code area, at most to regex_max_code_bytes, until free_bytes
// are free at the code end.
const char* pattern_compiler::grow_until_free(int free_bytes) {
    while (end_ > buffer_.allocated - free_bytes) {
        if (buffer_.allocated >= regex_max_code_bytes) return REGEX_TOO_BIG;
        int size = buffer_.allocated * 2;
        if (size > regex_max_code_bytes) size = regex_max_code_bytes;
        void* grown = std::realloc(buffer_.code, static_cast<std::size_t>(size));
        if (grown == nullptr) return REGEX_MEMORY_EXHAUSTED;
        buffer_.code = static_cast<unsigned char*>(grown);
        buffer_.allocated = static_cast<int16_t>(size);
    }
    return nullptr;
}

// One character of the pattern: a byte, or lead * 256 + trail.
const char* pattern_compiler::fetch_character(int& c) {
    const auto lead = static_cast<unsigned char>(pattern_[next_++]);
    c = lead;
    if (!is_sjis_lead(lead)) return nullptr;
    if (next_ == pattern_.size()) return REGEX_PREMATURE_END;
    c = lead << 8 | static_cast<unsigned char>(pattern_[next_++]);
    return nullptr;
}

// Adds a character to the pending OP_EXACT, or starts a new one: when there
// is none, when it does not end at the code end, when its run is full, or
// when an operator follows (so that it repeats this character alone).
void pattern_compiler::append_literal(int c) {
    const bool operator_follows =
        next_ < pattern_.size() &&
        (is_repeat_operator(static_cast<unsigned char>(pattern_[next_])) || pattern_[next_] == '^');
    if (pending_exact_ < 0 || pending_exact_ + 1 + buffer_.code[pending_exact_] != end_ ||
        buffer_.code[pending_exact_] >= regex_exact_run_limit || operator_follows) {
        last_start_ = end_;
        emit(OP_EXACT);
        pending_exact_ = end_;
        emit(0);
    }
    if (c > 0xFF) {
        emit(static_cast<unsigned char>(c >> 8));
        buffer_.code[pending_exact_]++;
    }
    emit(static_cast<unsigned char>(c));
    buffer_.code[pending_exact_]++;
    line_start_ = c == '\n';
}

// *, + or ? after an item: the whole run of operators acts as one, allowing
// zero repetitions unless each is +, and many unless each is ?.
void pattern_compiler::compile_repetition(unsigned char op) {
    bool all_plus = op == '+';
    bool all_optional = op == '?';
    while (next_ < pattern_.size() && is_repeat_operator(static_cast<unsigned char>(pattern_[next_]))) {
        all_plus = all_plus && pattern_[next_] == '+';
        all_optional = all_optional && pattern_[next_] == '?';
        ++next_;
    }
    if (!all_optional) {
        store_jump(buffer_.code, end_, OP_MAYBE_FINALIZE_JUMP, last_start_ - 3);
        end_ += 3;
    }
    insert_jump(buffer_.code, OP_ON_FAILURE_JUMP, last_start_, end_ + 3, end_);
    end_ += 3;
    pending_exact_ = -1;
    if (all_plus) {
        insert_jump(buffer_.code, OP_DUMMY_FAILURE_JUMP, last_start_, last_start_ + 6, end_);
        end_ += 3;
    }
    line_start_ = false;
}

// [list] or [^list], after the [.
const char* pattern_compiler::compile_list() {
    if (const char* error = grow_until_free(room_before_list)) return error;
    last_start_ = end_;
    const bool negated = next_ < pattern_.size() && pattern_[next_] == '^';
    if (negated) ++next_;
    emit(negated ? OP_CHARSET_NOT : OP_CHARSET);
    const int length_at = end_;
    end_ += 2;
    for (bool first = true;; first = false) {
        if (next_ == pattern_.size()) return REGEX_PREMATURE_END;
        if (pattern_[next_] == ']' && !first) {
            ++next_;
            break;
        }
        if (const char* error = grow_until_free(room_per_list_entry)) return error;
        int from = 0;
        if (const char* error = fetch_character(from)) return error;
        if (next_ + 1 < pattern_.size() && pattern_[next_] == '-' && pattern_[next_ + 1] != ']') {
            ++next_;
            int to = 0;
            if (const char* error = fetch_character(to)) return error;
            emit(OP_LIST_RANGE);
            emit(static_cast<unsigned char>(from >> 8));
            emit(static_cast<unsigned char>(from));
            emit(static_cast<unsigned char>(to >> 8));
            emit(static_cast<unsigned char>(to));
        } else {
            emit(OP_LIST_CHAR);
            if (from > 0xFF) emit(static_cast<unsigned char>(from >> 8));
            emit(static_cast<unsigned char>(from));
        }
    }
    emit(OP_LIST_END);
    const int length = end_ - (length_at + 2);
    buffer_.code[length_at] = static_cast<unsigned char>(length >> 8);
    buffer_.code[length_at + 1] = static_cast<unsigned char>(length);
    line_start_ = false;
    return nullptr;
}

// \( : a group. An unrecorded group (number 10 and up) emits nothing, so the
// literal run before it is closed here lest the group's contents extend it.
const char* pattern_compiler::open_group_here() {
    if (open_groups_ == regex_max_groups_open) return REGEX_NESTING_TOO_DEEP;
    if (next_register_ < register_count) {
        emit(OP_START_MEMORY);
        emit(static_cast<unsigned char>(next_register_));
    }
    groups_[open_groups_++] = {end_, fixup_, next_register_, alternative_};
    ++next_register_;
    fixup_ = -1;
    last_start_ = -1;
    alternative_ = end_;
    pending_exact_ = -1;
    line_start_ = true;
    return nullptr;
}

// \) : a following operator repeats the group's contents and its
// OP_STOP_MEMORY, not its OP_START_MEMORY.
const char* pattern_compiler::close_group_here() {
    if (open_groups_ == 0) return REGEX_UNMATCHED_CLOSE;
    const open_group group = groups_[--open_groups_];
    alternative_ = group.alternative;
    if (fixup_ >= 0) store_jump(buffer_.code, fixup_, OP_JUMP, end_);
    if (group.number < register_count) {
        emit(OP_STOP_MEMORY);
        emit(static_cast<unsigned char>(group.number));
        closed_[group.number] = true;
    }
    fixup_ = group.fixup;
    last_start_ = group.contents;
    pending_exact_ = -1;
    line_start_ = false;
    return nullptr;
}

// \| : the alternative so far gets an OP_ON_FAILURE_JUMP to the next one and
// a hole for the jump past the rest.
void pattern_compiler::compile_alternation() {
    insert_jump(buffer_.code, OP_ON_FAILURE_JUMP, alternative_, end_ + 6, end_);
    end_ += 3;
    pending_exact_ = -1;
    if (fixup_ >= 0) store_jump(buffer_.code, fixup_, OP_JUMP, end_);
    fixup_ = end_;
    end_ += 3;
    last_start_ = -1;
    alternative_ = end_;
    line_start_ = true;
}

const char* pattern_compiler::compile_escape() {
    if (next_ == pattern_.size()) return REGEX_INVALID;
    const auto c = static_cast<unsigned char>(pattern_[next_]);
    auto single = [this](unsigned char op) {
        ++next_;
        emit(op);
        line_start_ = false;
        return nullptr;
    };
    auto repeatable = [this](unsigned char op) {
        ++next_;
        last_start_ = end_;
        emit(op);
        line_start_ = false;
        return nullptr;
    };
    switch (c) {
    case '(': ++next_; return open_group_here();
    case ')': ++next_; return close_group_here();
    case '|': ++next_; compile_alternation(); return nullptr;
    case '`': return single(OP_BEGIN_BUFFER);
    case '\'': return single(OP_END_BUFFER);
    case '<': return single(OP_WORD_BEGIN);
    case '>': return single(OP_WORD_END);
    case 'b': return single(OP_WORD_BOUND);
    case 'B': return single(OP_NOT_WORD_BOUND);
    case 'w': return repeatable(OP_WORD_CHAR);
    case 'W': return repeatable(OP_NOT_WORD_CHAR);
    default: break;
    }
    if (c >= '1' && c <= '9' && closed_[c - '0']) {
        repeatable(OP_DUPLICATE);
        emit(static_cast<unsigned char>(c - '0'));
        return nullptr;
    }
    int character = 0;
    if (const char* error = fetch_character(character)) return error;
    append_literal(character);
    return nullptr;
}

bool pattern_compiler::dollar_is_anchor() const {
    if (next_ == pattern_.size() || pattern_[next_] == '\n') return true;
    return pattern_[next_] == '\\' && next_ + 1 < pattern_.size() &&
           (pattern_[next_ + 1] == ')' || pattern_[next_ + 1] == '|');
}

const char* pattern_compiler::run() {
    buffer_.map_valid = 0;
    init_word_syntax();
    if (buffer_.allocated <= 0) {
        void* code = std::realloc(buffer_.code, initial_code_bytes);
        if (code == nullptr) return REGEX_MEMORY_EXHAUSTED;
        buffer_.code = static_cast<unsigned char*>(code);
        buffer_.allocated = initial_code_bytes;
    }
    while (next_ < pattern_.size()) {
        if (const char* error = grow_until_free(room_per_item)) return error;
        const auto c = static_cast<unsigned char>(pattern_[next_]);
        const char* error = nullptr;
        if (c == '^' && line_start_) {
            ++next_;
            emit(OP_BEGIN_LINE);
            line_start_ = false;
        } else if (c == '$') {
            ++next_;
            if (dollar_is_anchor()) {
                emit(OP_END_LINE);
                line_start_ = false;
            } else {
                append_literal(c);
            }
        } else if (is_repeat_operator(c) && last_start_ >= 0) {
            ++next_;
            compile_repetition(c);
        } else if (c == '.') {
            ++next_;
            last_start_ = end_;
            emit(OP_ANY_CHAR);
            line_start_ = false;
        } else if (c == '[') {
            ++next_;
            error = compile_list();
        } else if (c == '\\') {
            ++next_;
            error = compile_escape();
        } else {
            int character = 0;
            error = fetch_character(character);
            if (error == nullptr) append_literal(character);
        }
        if (error != nullptr) return error;
    }
    if (fixup_ >= 0) store_jump(buffer_.code, fixup_, OP_JUMP, end_);
    if (open_groups_ > 0) return REGEX_UNMATCHED_OPEN;
    buffer_.used = static_cast<int16_t>(end_);
    return nullptr;
}

}  // namespace

void init_word_syntax() {
    if (word_syntax_ready) return;
    for (int c = 0; c < 256; ++c) {
        word_syntax_table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    word_syntax_ready = true;
}

int16_t set_regex_syntax(int16_t bits) {
    const int16_t old = regex_syntax;
    regex_syntax = bits;
    return old;
}

void store_jump(unsigned char* code, int position, unsigned char opcode, int target) {
    const int offset = target - (position + 3);
    code[position] = opcode;
    code[position + 1] = static_cast<unsigned char>(offset & 0xFF);
    code[position + 2] = static_cast<unsigned char>((offset >> 8) & 0xFF);
}

void insert_jump(unsigned char* code, unsigned char opcode, int position, int target,
                 int code_end) {
    std::memmove(code + position + 3, code + position, static_cast<std::size_t>(code_end - position));
    store_jump(code, position, opcode, target);
}

const char* compile_regex(std::string_view pattern, regex_pattern_buffer& buffer) {
    return pattern_compiler(pattern, buffer).run();
}

}  // namespace zor
