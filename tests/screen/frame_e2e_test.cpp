// The screen frame on a real terminal: the title and status line, the
// key-help line, the message and yes/no prompts, and frames of blanks.
#include <string>
#include <vector>

#include "screen/screen_e2e.h"

namespace {

using namespace zor::test;

struct span_check {
    int column;
    std::string text;
    bool reverse;
    bool underline;
};

void expect_spans(const pty_session& s, int row, const std::vector<span_check>& spans) {
    for (const span_check& c : spans) {
        EXPECT_EQ(s.text_at(row, c.column, static_cast<int>(c.text.size())), c.text)
            << "row " << row << " column " << c.column << "\n" << s.dump();
        for (int i = 0; i < static_cast<int>(c.text.size()); ++i) {
            const cell_attributes a = s.attributes_at(row, c.column + i);
            EXPECT_EQ(a.reverse, c.reverse) << "reverse at row " << row << " column " << c.column + i;
            EXPECT_EQ(a.underline, c.underline) << "underline at row " << row << " column " << c.column + i;
        }
    }
}

void expect_blank_reverse_row(const pty_session& s, int row, int from = 0) {
    EXPECT_EQ(s.text_at(row, from), std::string(static_cast<std::size_t>(80 - from), ' ')) << s.dump();
    for (int c = from; c < 80; ++c) EXPECT_TRUE(s.attributes_at(row, c).reverse) << "row " << row << " column " << c;
}

// The bracketed name part of the header: 31 characters between brackets.
std::string bracketed(const std::string& name) {
    return "[" + name + std::string(31 - name.size(), ' ') + "]";
}

class Frame : public ::testing::TestWithParam<const char*>, protected scripted_run {
protected:
    pty_session& start(const std::vector<std::string>& script) {
        return start_script(screen_driver(), driver_options(GetParam()), {"clear"}, script,
                            {"ready", "wait"});
    }
};

TEST_P(Frame, MainMenuHeader) {
    pty_session& s = start({"func:0", "timesys:0", "target:0", "state:0", "header:0"});
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "ready")) << s.dump();
    expect_spans(s, 0, {
                           {0, "ZOR Ver1.3a Jorn/Pelis", false, true},
                           {22, "      ", true, false},
                           {28, "ver1.3a", false, true},
                           {35, "JST", true, false},
                           {38, " Comet   ", true, false},
                           {47, bracketed(""), true, false},
                       });
    // The blank after "]" falls past the last column, onto row 1, which
    // then becomes the blank reverse bar.
    expect_blank_reverse_row(s, 1);
    EXPECT_EQ(s.bell_count(), 0);
    finish();
}

TEST_P(Frame, CalculationHeadersShowDeviceAndName) {
    pty_session& s = start({"func:1", "device:2", "timesys:3", "target:1", "state:1", "name:C/2020 F3 (NEOWISE)",
                            "header:6", "ready", "wait", "func:2", "identdevice:1", "timesys:9", "target:0",
                            "libfile:COMET.LIB", "header:9", "ready", "wait", "func:5", "workfile:MY.CMT",
                            "header:11"});
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "ready")) << s.dump();
    expect_spans(s, 0, {
                           {0, "Ephemeris  : CALC", false, true},
                           {28, "File   ", false, true},
                           {35, "TT ", true, false},
                           {38, "Mi.Planet", false, true},  // an element is loaded: underlined
                           {47, bracketed("C/2020 F3 (NEOWISE)"), true, false},
                       });
    s.type(" ");
    ASSERT_TRUE(s.wait_for_text_at(21, 0, "ready")) << s.dump();
    expect_spans(s, 0, {
                           {0, "Identification : CALC", false, true},
                           {28, "Printer", false, true},
                           {35, "???", true, false},
                           {38, " Comet   ", false, true},
                           {47, bracketed("COMET.LIB"), true, false},
                       });
    s.type(" ");
    ASSERT_TRUE(s.wait_for_text_at(22, 0, "ready")) << s.dump();
    expect_spans(s, 0, {
                           {0, "ZOR : System filer", false, true},
                           {28, "ver1.3a", false, true},
                           {47, bracketed("MY.CMT"), true, false},
                       });
    finish();
}

TEST_P(Frame, UnknownTitleNumbersRingTheBell) {
    for (const char* n : {"18", "-1"}) {
        SCOPED_TRACE(n);
        pty_session& s = start({std::string("header:") + n});
        ASSERT_TRUE(s.wait_for_text_at(20, 0, "ready")) << s.dump();
        expect_spans(s, 0, {{0, "ZOR : System error", false, true}, {28, "ver1.3a", false, true}});
        EXPECT_EQ(s.bell_count(), 1);
        finish();
    }
}

TEST_P(Frame, KeyHelpLeavesTheMessageAreaAlone) {
    pty_session& s = start({"put:0,1,KEEP THIS", "help:9", "ready", "wait", "help:42"});
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "ready")) << s.dump();
    expect_spans(s, 1, {
                           {0, "KEEP THIS", false, false},
                           {28, "MORE: Line(CR) : Page(SPACE) : All(x) Q)uit", false, true},
                           {71, "         ", true, false},
                       });
    s.type(" ");
    ASSERT_TRUE(s.wait_for_text_at(21, 0, "ready")) << s.dump();
    expect_spans(s, 1, {{28, "Select(SPACE/BS) : Go(CR) : Upper-Menu(ESC)", false, true}});
    finish();
}

TEST_P(Frame, ShowMessage) {
    // 31 characters: only the first 28 stay visible; the key-help bar covers
    // the rest from column 28.
    const std::string text = "Data file open error!! 12345678";
    ASSERT_EQ(text.size(), 31u);
    pty_session& s = start({"log:2", "message:" + text, "message:", "message:", "message:"});
    ASSERT_TRUE(s.wait_until([&] { return s.bell_count() == 1; })) << s.dump();
    EXPECT_EQ(s.text_at(1, 0, 28), text.substr(0, 28)) << s.dump();
    EXPECT_TRUE(s.attributes_at(1, 0).blink);
    expect_blank_reverse_row(s, 1, 28);
    ASSERT_TRUE(type_and_expect(s, "Y", 2, "message 89"));  // not folded
    expect_blank_reverse_row(s, 1);
    // An empty message still rings and waits.
    ASSERT_TRUE(s.wait_until([&] { return s.bell_count() == 2; })) << s.dump();
    ASSERT_TRUE(type_and_expect(s, "\r", 3, "message 121"));
    ASSERT_TRUE(type_and_expect(s, "\x1b", 4, "message 110"));
    ASSERT_TRUE(type_and_expect(s, "n", 5, "message 110"));
    ASSERT_TRUE(s.wait_for_text_at(6, 0, "ready")) << s.dump();
    finish();
}

// A question shown as a message (bell, blinking, the key-help area blanked)
// whose answer folds capitals as ask_yes_no does.
TEST_P(Frame, ShowQuestion) {
    pty_session& s = start({"log:2", "question:Break element buffer ? (y/n)", "question:", "question:",
                            "question:", "question:", "question:"});
    ASSERT_TRUE(s.wait_until([&] { return s.bell_count() == 1; })) << s.dump();
    EXPECT_EQ(s.text_at(1, 0, 28), "Break element buffer ? (y/n)") << s.dump();
    EXPECT_TRUE(s.attributes_at(1, 0).blink);
    expect_blank_reverse_row(s, 1, 28);
    const std::pair<const char*, const char*> answers[] = {
        {"N", "question 110"}, {"Y", "question 121"}, {"\r", "question 121"},
        {"\x1b", "question 110"}, {"n", "question 110"}, {"Q", "question 113"},
    };
    int row = 2;
    for (const auto& [key, want] : answers) ASSERT_TRUE(type_and_expect(s, key, row++, want));
    expect_blank_reverse_row(s, 1);
    finish();
}

TEST_P(Frame, AskYesNo) {
    pty_session& s = start({"log:2", "help:8", "yesno:Save environment ? (y/n)", "yesno:", "yesno:", "yesno:",
                            "yesno:", "yesno:"});
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Save environment ? (y/n)")) << s.dump();
    EXPECT_TRUE(s.attributes_at(1, 0).blink);
    expect_spans(s, 1, {{28, "Yes(Y/y/CR) : No(N/n/ESCAPE)", false, true}});
    EXPECT_EQ(s.bell_count(), 0);
    ASSERT_TRUE(type_and_expect(s, "Y", 2, "yesno 121"));
    expect_blank_reverse_row(s, 1);
    ASSERT_TRUE(type_and_expect(s, "\r", 3, "yesno 121"));
    ASSERT_TRUE(type_and_expect(s, "N", 4, "yesno 110"));
    ASSERT_TRUE(type_and_expect(s, "\x1b", 5, "yesno 110"));
    ASSERT_TRUE(type_and_expect(s, "Q", 6, "yesno 113"));
    ASSERT_TRUE(type_and_expect(s, "y", 7, "yesno 121"));
    EXPECT_EQ(s.bell_count(), 0);
    finish();
}

TEST_P(Frame, BoxesOfBlanks) {
    pty_session& s = start({"put:0,10,##################", "put:0,11,##################", "put:0,12,##################",
                            "put:0,13,##################", "box:2,10,12,13,1", "box:20,5,30,6,1", "ready", "wait",
                            "box:2,10,12,13,0"});
    ASSERT_TRUE(s.wait_for_text_at(20, 0, "ready")) << s.dump();
    // Top and bottom rows whole, the sides one cell each, the inside kept.
    for (int row : {10, 13}) {
        EXPECT_EQ(s.text_at(row, 0, 15), "##           ##") << s.dump();
        for (int c = 2; c <= 12; ++c) EXPECT_TRUE(s.attributes_at(row, c).reverse);
    }
    for (int row : {11, 12}) {
        EXPECT_EQ(s.text_at(row, 0, 15), "## ######### ##") << s.dump();
        EXPECT_TRUE(s.attributes_at(row, 2).reverse);
        EXPECT_FALSE(s.attributes_at(row, 3).reverse);
        EXPECT_TRUE(s.attributes_at(row, 12).reverse);
    }
    // Two rows apart by one: top and bottom only.
    for (int row : {5, 6}) {
        EXPECT_EQ(s.text_at(row, 20, 11), std::string(11, ' '));
        EXPECT_TRUE(s.attributes_at(row, 20).reverse);
        EXPECT_TRUE(s.attributes_at(row, 30).reverse);
    }
    s.type(" ");
    ASSERT_TRUE(s.wait_for_text_at(21, 0, "ready")) << s.dump();
    // Drawn again without reverse, the frame is erased.
    EXPECT_EQ(s.text_at(10, 0, 15), "##           ##");
    for (int c = 2; c <= 12; ++c) EXPECT_FALSE(s.attributes_at(10, c).reverse);
    EXPECT_FALSE(s.attributes_at(11, 2).reverse);
    finish();
}

INSTANTIATE_TEST_SUITE_P(Terminals, Frame, ::testing::Values("", "xterm"),
                         [](const auto& info) { return std::string(*info.param ? "xterm" : "unset"); });

}  // namespace
