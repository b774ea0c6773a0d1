#include "screen/keyboard.h"

#include "console_capture.h"

#include <string>
#include <vector>

namespace zor {
namespace {

struct KeyCase {
    std::string typed;
    std::vector<int> want;
};

class Keyboard : public ConsoleCapture {
protected:
    void expect_keys(const std::vector<KeyCase>& cases) {
        for (const KeyCase& c : cases) {
            EXPECT_EQ(keys_for(c.typed), c.want) << "typed " << visible(c.typed);
        }
    }
    // Keys read with get_key until nothing is waiting.
    std::vector<int> keys_for(const std::string& typed) {
        type(typed);
        std::vector<int> got;
        while (is_key_ready()) got.push_back(get_key());
        return got;
    }
    void use_xterm_keys() {
        capability_table[CAP_KL] = "\x1bOD";
        capability_table[CAP_KR] = "\x1bOC";
        capability_table[CAP_KU] = "\x1bOA";
        capability_table[CAP_KD] = "\x1bOB";
        capability_table[CAP_KDEL] = "\x1b[3~";
        capability_table[CAP_KINS] = "\x1b[2~";
    }
};


TEST_F(Keyboard, BuiltInTable) {
    const std::vector<KeyCase> cases = {
        {"\x10", {KEY_UP}},      {"\x0e", {KEY_DOWN}},   {"\x02", {KEY_LEFT}},
        {"\x06", {KEY_RIGHT}},   {"\x05", {5}},          {"\x18", {24}},
        {"\x13", {19}},          {"\x04", {4}},          {"\x07", {7}},
        {"\x0f", {15}},          {"\b", {KEY_LEFT}},     {"\x7f", {KEY_LEFT}},
        {"\t", {9}},             {"\f", {KEY_RIGHT}},    {"\v", {KEY_UP}},
        {"\n", {KEY_DOWN}},      {"\x1b" "D", {KEY_DELETE}}, {"\x1b" "P", {KEY_INSERT}},
        {"\x1b", {27}},          {"\r", {13}},           {"\x03", {3}},
        {"\x1b" "x", {27}},      // typed ahead with ESC: lost
        {std::string("\0M", 2), {0, 'M'}},  // a PC extended key without -IBM
        {"\x1b[Dz", {'z'}},     // without the console's standard keys Left names no key: swallowed
    };
    expect_keys(cases);
    EXPECT_EQ(key_sequence_length, 2);
    EXPECT_NE(sent().find('\a'), std::string::npos) << "no bell for the swallowed sequence";
}

// Bytes 80H-FFH: refused with the bell where the terminal shows only ASCII,
// taken as they are with Shift-JIS, and never the bytes of a UTF-8 form.
TEST_F(Keyboard, NonAsciiBytesFollowTheCharacterSet) {
    console_select_charset(CONSOLE_CHARSET_ASCII);
    expect_keys({{"q\xB1\xFFz", {'q', 'z'}}, {"\x82\xA0z", {'z'}}});
    EXPECT_EQ(sent(), "\a\a\a\a");
    console_select_charset(CONSOLE_CHARSET_SHIFT_JIS);
    expect_keys({{"q\xB1\xFF", {'q', 0xB1, 0xFF}}});
    EXPECT_EQ(sent(), "");
}

TEST_F(Keyboard, TerminalSequences) {
    use_xterm_keys();
    const std::vector<KeyCase> cases = {
        {"\x1bOD", {KEY_LEFT}},   {"\x1bOC", {KEY_RIGHT}},  {"\x1bOA", {KEY_UP}},
        {"\x1bOB", {KEY_DOWN}},   {"\x1b[3~", {KEY_DELETE}}, {"\x1b[2~", {KEY_INSERT}},
        {"\x1b", {27}},           {"\x7f", {8}},             {"\b", {8}},
        {"\x1b[3~x", {KEY_DELETE, 'x'}},  // gathering stops at a whole sequence
        {"\x1bOD\x1bOD\x1bOA", {KEY_LEFT, KEY_LEFT, KEY_UP}},  // a repeating key
        // No such key (Page Up, F1, Home, F5): swallowed whole, never ESC
        // and then its letters.
        {"\x1b[5~z", {'z'}},      {"\x1bOPz", {'z'}},        {"\x1b[Hz", {'z'}},
        {"\x1b[15~z", {'z'}},
        {"\x1b" "x", {27}},        // ESC and a typed-ahead key: the key is lost
        {"\n", {10}},             {"\x10", {KEY_UP}},
    };
    expect_keys(cases);
    EXPECT_EQ(key_sequence_length, 4);
}

TEST_F(Keyboard, PcExtendedKeysWithIbmOption) {
    ibm_console = 1;
    const std::vector<KeyCase> cases = {
        {std::string("\0M", 2), {KEY_RIGHT}}, {std::string("\0H", 2), {KEY_UP}},
        {std::string("\0K", 2), {KEY_LEFT}},  {std::string("\0P", 2), {KEY_DOWN}},
        {std::string("\0R", 2), {KEY_INSERT}}, {std::string("\0S", 2), {KEY_DELETE}},
        {std::string("\0G", 2), {0}},         // Home
        {std::string("\0", 1), {0}},          // second byte not there yet
    };
    expect_keys(cases);
    // The terminal's own sequences become the PC pairs first.
    use_xterm_keys();
    console_set_pc_keys(true, nullptr, 0);
    const std::vector<KeyCase> terminal_cases = {
        {"\x1b[A", {KEY_UP}},      {"\x1bOD", {KEY_LEFT}}, {"\x1b[3~", {KEY_DELETE}},
        {"\x1b[2~", {KEY_INSERT}}, {"\x1b[15~", {0}},      {"\x1b", {27}},
    };
    expect_keys(terminal_cases);
}

TEST_F(Keyboard, NullSlotsDuringSetUpAreSkippedAndLengthWaits) {
    use_xterm_keys();
    capability_table[CAP_KL] = nullptr;
    capability_table[CAP_KDEL] = nullptr;
    EXPECT_EQ(keys_for("\x1bOC"), (std::vector<int>{KEY_RIGHT}));
    EXPECT_EQ(key_sequence_length, 0);
    capability_table[CAP_KL] = "\b";
    capability_table[CAP_KDEL] = "\x1b" "D";
    EXPECT_EQ(keys_for("\x1b[2~"), (std::vector<int>{KEY_INSERT}));
    EXPECT_EQ(key_sequence_length, 4);
}

TEST_F(Keyboard, OverlongSequenceLengthIsCut) {
    const std::string longest(40, '\x1b');
    capability_table[CAP_KU] = longest.c_str();
    // 32 bytes are gathered and match nothing, then the other 8: two ESCs.
    EXPECT_EQ(keys_for(longest), (std::vector<int>{27, 27}));
    EXPECT_EQ(key_sequence_length, 32);
}

TEST_F(Keyboard, DoubleByteCharacters) {
    console_select_charset(CONSOLE_CHARSET_SHIFT_JIS);
    type("\x82\xA0");
    EXPECT_EQ(read_key_dbcs(), 0x82A0);
    type("\xB1");
    EXPECT_EQ(read_key_dbcs(), 0xB1);
    type("\x82");
    EXPECT_EQ(read_key_dbcs(), 0x82);  // trail not there yet
    type("\xA0");
    EXPECT_EQ(read_key_dbcs(), 0xA0);
    // Typed as UTF-8 on a UTF-8 terminal, あ arrives as one pair.
    console_select_charset(CONSOLE_CHARSET_UTF8);
    type("\xE3\x81\x82z");
    EXPECT_EQ(read_key_dbcs(), 0x82A0);
    EXPECT_EQ(read_key_dbcs(), 'z');
}

TEST_F(Keyboard, FlushKeysDropsWhatIsWaiting) {
    flush_keys();  // nothing waiting: returns at once
    type("abc\x1bOA");
    flush_keys();
    EXPECT_EQ(is_key_ready(), 0);
    type("d");
    EXPECT_EQ(get_key(), 'd');
}

}  // namespace
}  // namespace zor
