#include "screen/screen_output.h"

#include "console_capture.h"

#include <functional>
#include <string>

namespace zor {
namespace {

using ScreenOutput = ConsoleCapture;

TEST_F(ScreenOutput, BuiltInSequences) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        std::string want;
    };
    const Case cases[] = {
        {"top left", [] { move_cursor(0, 0); }, "\x1b[01;01H"},
        {"bottom right", [] { move_cursor(79, 24); }, "\x1b[25;80H"},
        {"bottom line", [] { move_to_bottom_line(); }, "\x1b[25;01H"},
        {"scroll", [] { scroll_up_from(3, 2); }, "\x1b[s\x1b[04;01H\x1b[M\x1b[M\x1b[u\x1b[A\x1b[A"},
        {"clear line", [] { clear_to_eol(70); }, "\x1b[K"},
        {"clear rest", [] { clear_to_eos(5, 7); }, "\x1b[08;06H\x1b[0J"},
        {"reverse text", [] { reverse_on(); put_string("x"); attributes_off(); }, "\x1b[7mx\x1b[m"},
        {"bell", [] { ring_bell(); }, "\x07"},
        {"cursor", [] { hide_cursor(); show_cursor(); }, "\x1b[>5h\x1b[>5l"},
    };
    for (const Case& c : cases) {
        c.draw();
        const std::string got = sent();
        EXPECT_EQ(got, c.want) << c.what << ": got " << visible(got) << " want " << visible(c.want);
    }
}

TEST_F(ScreenOutput, MissingCapabilitiesSendNothing) {
    capability_table[CAP_CM] = nullptr;
    capability_table[CAP_MR] = nullptr;
    move_cursor(10, 10);
    reverse_on();
    EXPECT_EQ(sent(), "");
}

TEST_F(ScreenOutput, ClearToEndOfLineWithoutCeLeavesTheSavedCursorAlone) {
    capability_table[CAP_CE] = nullptr;
    // A terminal that wraps at the last cell: that cell is never written, so
    // the bottom line cannot scroll the screen.
    last_cell_wraps = 1;
    clear_to_eol(70);
    EXPECT_EQ(sent(), std::string(9, ' ') + std::string(9, '\b'));
    // The cursor stays in the last column after writing it: one move fewer.
    last_cell_wraps = 0;
    cursor_left_sequence = "\x1b[D";
    clear_to_eol(70);
    std::string want(10, ' ');
    for (int i = 0; i < 9; ++i) want += "\x1b[D";
    EXPECT_EQ(sent(), want);
    clear_to_eol(80);
    EXPECT_EQ(sent(), "");
    // With the row known the cursor goes back by its address.
    last_cell_wraps = 1;
    clear_to_eol(70, 24);
    EXPECT_EQ(sent(), std::string(9, ' ') + "\x1b[25;71H");
}

TEST_F(ScreenOutput, ClearScreenWithoutClOrCdGoesLineByLine) {
    capability_table[CAP_CL] = nullptr;
    capability_table[CAP_CD] = nullptr;
    capability_table[CAP_CE] = nullptr;
    last_cell_wraps = 0;
    clear_screen();
    // Each row: its address, 80 blanks and its address again (the clear goes
    // back by cursor address, the row being known).
    std::string want;
    for (int row = 0; row < 25; ++row) {
        char move[16];
        std::snprintf(move, sizeof move, "\x1b[%02d;01H", row + 1);
        want += move + std::string(80, ' ') + move;
    }
    want += "\x1b[01;01H";
    const std::string got = sent();
    EXPECT_EQ(got, want) << visible(got);
}

int write_calls = 0;
long counting_write(int fd, const void* data, std::size_t size) {
    ++write_calls;
    return ::write(fd, data, size);
}

TEST_F(ScreenOutput, AFullScreenCostsOneWrite) {
    write_calls = 0;
    system_calls.write = counting_write;
    clear_screen();
    const std::string row_text(80, '#');
    for (int row = 0; row < 25; ++row) {
        move_cursor(0, row);
        if (row % 2 == 0) reverse_on();
        put_string(row_text.c_str());
        attributes_off();
    }
    EXPECT_EQ(write_calls, 0);
    EXPECT_EQ(is_key_ready(), 0);
    EXPECT_EQ(write_calls, 1);
    EXPECT_GT(sent().size(), 2000u);
}

}  // namespace
}  // namespace zor
