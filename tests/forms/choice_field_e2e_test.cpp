// Choice, output-device and file-name fields on a real terminal: moving
// over the labels and storing, the output file's box, and the questions of
// the existence checks, with regular files, directories and FIFOs.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "forms/forms_e2e.h"

namespace {

using namespace zor::test;

// Drives the choices form of the test driver through a pseudo-terminal and checks what the screen
// shows and what each field logs. A test picks the first item and its values with argument words,
// waits until the field shows that it reads keys, types, and then waits for the field's line at
// log_base plus the item number. In the logged results 0x4800 goes on to the next item, 0x8800
// back to the previous one, and 0x2800 leaves the form. Each test ends by leaving the form and
// then the driver.
constexpr int log_base = 14;
constexpr int result_row = 22;
// These rows and columns repeat the layout in forms_driver.cpp, where the form starts at row 3
// with one item per row. A change there must be made here too.
constexpr int choice_row = 3;
constexpr int device_row = 4;
constexpr int input_row = 5;
constexpr int output_row = 6;
constexpr int name_column = 20;

const std::string escape = "\x1b";
const std::string ctrl_c = "\x03";
const std::string key_up = "\x05";

// Wide enough for the log lines of 64-character names. Tests of existing
// files start the driver in a directory of their own and name the files
// relative to it, since a name slot holds 64 characters and a temporary
// path may be longer.
pty_options wide_terminal(const std::string& working_directory = {}) {
    pty_options o = driver_options("xterm", 25, 132);
    o.working_directory = working_directory;
    return o;
}

// Row comes first here, while wait_cursor_on and the driver's move_cursor take the column first.
bool is_reverse(const pty_session& s, int row, int column) { return s.attributes_at(row, column).reverse; }

// Waits until label text at (column, row) is the one shown in reverse.
::testing::AssertionResult wait_reverse(pty_session& s, int row, int column) {
    // The fields draw their labels only once they are ready, so this wait also tells that keys
    // typed next will be read. Only the cell at the given column is looked at, not the whole
    // label.
    if (s.wait_until([&] { return is_reverse(s, row, column); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no reverse label at row " << row << " column " << column << "\n"
                                         << s.dump();
}

::testing::AssertionResult wait_editor(pty_session& s, int row, int column) {
    if (s.wait_until([&] { return s.cursor_visible() && s.cursor_row() == row && s.cursor_column() == column; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no editor at row " << row << " column " << column << "\n"
                                         << s.dump();
}

void write_file(const std::string& path) { std::ofstream(path) << "x\n"; }

// The start value is the item the form begins with: 0 choice, 1 device, 2 input, 3 output. The
// driver applies the words in order, so a later word overrides an earlier one of the same name.
std::vector<std::string> choices(int start, std::vector<std::string> words = {}) {
    std::vector<std::string> args = {"choices", "start:" + std::to_string(start)};
    args.insert(args.end(), words.begin(), words.end());
    return args;
}

// Ends the form with ESC in the file-name field that runs after the one
// under test, once its editor waits for keys (the engine drops keys typed
// before), then ends the driver.
void end_form(pty_session& s) {
    // Two rows are accepted because the next field differs: device leads to input, input leads to
    // output, and KEY_UP from output leads back to input.
    ASSERT_TRUE(s.wait_until([&] {
        return s.cursor_visible() && (s.cursor_row() == input_row || s.cursor_row() == output_row);
    })) << s.dump();
    s.type(escape);
    ASSERT_TRUE(wait_log(s, result_row, "menu"));
    finish_driver(s, result_row + 1);
}

// Ends the form with CR on its Upper-Menu line, where the cursor went.
void leave_through_upper_menu(pty_session& s) {
    // CR in the output field, the last one, leads to the Upper-Menu line at column 2, row 7, where
    // no editor opens. The form's result holds the item in steps of 0x20: item 4 adds 0x80 to
    // 0x2800.
    ASSERT_TRUE(wait_cursor_on(s, 2, 7));
    s.type("\r");
    ASSERT_TRUE(wait_log(s, result_row, "menu 0x2880"));
    finish_driver(s, result_row + 1);
}

TEST(ChoiceField, LabelsWrapAndOnlyCrOrTheUpAndDownKeysStore) {
    pty_session s(wide_terminal());
    ASSERT_TRUE(start_forms_driver(s, choices(0, {"choice:0"})));
    const int one = name_column;
    const int two = name_column + 8;
    const int three = name_column + 16;
    ASSERT_TRUE(wait_reverse(s, choice_row, one));
    EXPECT_EQ(s.text_at(choice_row, one, 21), "One     Two     Three");
    // Each move starts where the one before it ended, so the order of the entries matters.
    const std::vector<std::pair<std::string, int>> moves = {
        {" ", two}, {"\t", three}, {" ", one},  // from the last label back to the first
        {"\b", three},                          // and from the first to the last
        {"\x1bOD", two}, {"\x1bOC", three},
    };
    for (const auto& [key, column] : moves) {
        s.type(key);
        ASSERT_TRUE(wait_reverse(s, choice_row, column));
        for (int c : {one, two, three}) {
            if (c != column) {
                EXPECT_FALSE(is_reverse(s, choice_row, c)) << c;
            }
        }
    }
    const int bells = s.bell_count();
    s.type("z");  // not a key of the field
    ASSERT_TRUE(s.wait_until([&] { return s.bell_count() == bells + 1; })) << s.dump();
    // ESC: nothing stored, the old value shown in reverse again.
    s.type(escape);
    // The highlight had reached the third label, but the stored value is still 0: moving changes
    // only the screen until a storing key is pressed.
    ASSERT_TRUE(wait_log(s, log_base, "field 0 0x2800 value 0"));
    EXPECT_TRUE(is_reverse(s, choice_row, one));
    EXPECT_FALSE(is_reverse(s, choice_row, three));
    ASSERT_TRUE(wait_log(s, result_row, "menu 0x2800"));
    finish_driver(s, result_row + 1);
}

TEST(ChoiceField, EndingKeysGiveTheirResults) {
    struct ending {
        std::string keys;
        std::string log;
    };
    // Each space moves one label on from the first, so one space gives value 1 and two give 2.
    // Ctrl-C ends the field like ESC and drops the move.
    const std::vector<ending> endings = {
        {" \r", "field 0 0x4800 value 1"},
        {"  \x18", "field 0 0x4800 value 2"},  // KEY_DOWN stores
        {" " + key_up, "field 0 0x8800 value 1"},
        {" " + ctrl_c, "field 0 0x2800 value 0"},
    };
    for (const ending& e : endings) {
        pty_session s(wide_terminal());
        ASSERT_TRUE(start_forms_driver(s, choices(0, {"device:0"})));
        ASSERT_TRUE(wait_reverse(s, choice_row, name_column));
        s.type(e.keys);
        ASSERT_TRUE(wait_log(s, log_base, e.log));
        // Where the form stands now depends on the result, and it must be left from there. After
        // 0x2800 it has already ended, so nothing more is typed.
        if (e.log.find("0x4800") != std::string::npos) {
            // The device field runs next; its labels show once it reads keys.
            ASSERT_TRUE(wait_reverse(s, device_row, 30));
            s.type(escape);
        } else if (e.log.find("0x8800") != std::string::npos) {
            // Back from the first item to the last, Upper-Menu.
            ASSERT_TRUE(wait_cursor_on(s, 2, 7));
            s.type(escape);
        }
        ASSERT_TRUE(wait_log(s, result_row, "menu"));
        finish_driver(s, result_row + 1);
    }
}

TEST(OutputDeviceField, FileOpensABoxForTheNameOfTheFunctionsOutputFile) {
    temp_dir dir;
    const std::string name = "eph.out";
    pty_session s(wide_terminal(dir.path()));
    ASSERT_TRUE(start_forms_driver(s, choices(1, {"func:1", "device:0", "ephemeris:", "identwork:id.out",
                                                  "marker:tulo.mrk", "comet:comet.dat"})));
    ASSERT_TRUE(wait_reverse(s, device_row, 30));
    EXPECT_EQ(s.text_at(device_row, 30, 22), "Console  Printer  File");
    s.type("  \r");
    // The box: rows 8 to 10, columns 8 to 52; the name edited from (10, 9).
    ASSERT_TRUE(wait_editor(s, 9, 10));
    for (int c = 8; c <= 52; ++c) EXPECT_TRUE(is_reverse(s, 8, c)) << c;
    EXPECT_TRUE(is_reverse(s, 9, 8));
    EXPECT_TRUE(is_reverse(s, 9, 52));
    EXPECT_FALSE(is_reverse(s, 9, 30));
    s.type(name + "\r");  // a new file: no question
    ASSERT_TRUE(wait_log(s, log_base + 1, "field 1 0x4800 device 2 [" + name + "][id.out][tulo.mrk][comet.dat]"));
    // The box is gone.
    EXPECT_FALSE(is_reverse(s, 8, 30));
    EXPECT_EQ(s.text_at(9, 8, 45), std::string(45, ' '));
    end_form(s);
}

TEST(OutputDeviceField, EscOpensNoBoxAndOtherFunctionsEditTheirOwnSlot) {
    {
        pty_session s(wide_terminal());
        ASSERT_TRUE(start_forms_driver(s, choices(1, {"func:1", "device:2"})));
        ASSERT_TRUE(wait_reverse(s, device_row, 48));
        s.type(escape);
        ASSERT_TRUE(wait_log(s, log_base + 1, "field 1 0x2800 device 2"));
        EXPECT_FALSE(is_reverse(s, 8, 30));
        ASSERT_TRUE(wait_log(s, result_row, "menu"));
        finish_driver(s, result_row + 1);
    }
    struct slot_case {
        std::vector<std::string> words;
        std::string log;
    };
    // Function 2 edits the marker file with identmode 3 and the ident work file with identmode 1;
    // function 0 with target 0 edits the comet file. The slot under test must be the last word of
    // its case, because the old name is taken from there below.
    const std::vector<slot_case> cases = {
        {{"func:2", "identmode:3", "marker:old.mrk"}, "[$zor_eph.zor][$zor_id.zor][old.mrkX][comet.dat]"},
        {{"func:2", "identmode:1", "identwork:old.id"}, "[$zor_eph.zor][old.idX][$tulo.mrk][comet.dat]"},
        {{"func:0", "target:0", "comet:old.dat"}, "[$zor_eph.zor][$zor_id.zor][$tulo.mrk][old.datX]"},
    };
    for (const slot_case& k : cases) {
        std::vector<std::string> words = {"device:2", "ephemeris:$zor_eph.zor", "identwork:$zor_id.zor",
                                          "marker:$tulo.mrk", "comet:comet.dat"};
        words.insert(words.end(), k.words.begin(), k.words.end());
        pty_session s(wide_terminal());
        ASSERT_TRUE(start_forms_driver(s, choices(1, words)));
        ASSERT_TRUE(wait_reverse(s, device_row, 48));
        s.type("\r");
        ASSERT_TRUE(wait_editor(s, 9, 10));
        // The cursor starts on the first character: typed text goes in front
        // of the name; End of the name reached with the right key.
        const std::string& old = k.words.back();
        // For marker:old.mrk the size is 14 and the colon is at 6, so 14 - 6 - 1 = 7 right keys
        // pass the seven characters of old.mrk and X lands behind them.
        s.type(std::string(old.size() - old.find(':') - 1, '\x06') + "X\r");
        ASSERT_TRUE(s.wait_for_text_at(log_base + 1, 0, "field 1 0x4800 device 2 " + k.log)) << s.dump();
        end_form(s);
    }
}

TEST(OutputDeviceField, AFunctionWithoutAnOutputFileIsAnInternalError) {
    pty_session s(wide_terminal());
    ASSERT_TRUE(start_forms_driver(s, choices(1, {"func:3", "device:2"})));
    ASSERT_TRUE(wait_reverse(s, device_row, 48));
    s.type("\r");
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Internal error!!")) << s.dump();
    // The message waits for a key. The field then ends with 0x2800, as on ESC, and leaves the
    // device value as it was.
    s.type(" ");
    ASSERT_TRUE(wait_log(s, log_base + 1, "field 1 0x2800 device 2"));
    ASSERT_TRUE(wait_log(s, result_row, "menu"));
    finish_driver(s, result_row + 1);
}

// File-name fields.

TEST(FileNameField, AnExistingInputFilePassesAndAMissingOneAsks) {
    temp_dir dir;
    const std::string present = "comet.lib";
    write_file(dir.path() + "/" + present);
    {
        pty_session s(wide_terminal(dir.path()));
        ASSERT_TRUE(start_forms_driver(s, choices(2, {"input:" + present})));
        ASSERT_TRUE(wait_editor(s, input_row, name_column));
        s.type("\r");
        ASSERT_TRUE(wait_log(s, log_base + 2, "field 2 0x4800 [" + present + "]"));
        end_form(s);
    }
    const std::string missing = "nothing.lib";
    pty_session s(wide_terminal(dir.path()));
    ASSERT_TRUE(start_forms_driver(s, choices(2, {"input:" + missing})));
    ASSERT_TRUE(wait_editor(s, input_row, name_column));
    s.type("\r");
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "No such file:Ignore ?(y/n)")) << s.dump();
    EXPECT_GE(s.bell_count(), 1);
    s.type("n");  // back to the editor with the same name
    ASSERT_TRUE(wait_editor(s, input_row, name_column));
    EXPECT_EQ(s.text_at(input_row, name_column, static_cast<int>(missing.size())), missing);
    s.type("\r");
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "No such file:Ignore ?(y/n)")) << s.dump();
    s.type("Y");
    ASSERT_TRUE(wait_log(s, log_base + 2, "field 2 0x4800 [" + missing + "]"));
    end_form(s);
}

TEST(FileNameField, AnExistingOutputFileAsksBeforeItIsOverwritten) {
    temp_dir dir;
    const std::string present = "tulo.scr";
    write_file(dir.path() + "/" + present);
    pty_session s(wide_terminal(dir.path()));
    ASSERT_TRUE(start_forms_driver(s, choices(3, {"output:" + present})));
    ASSERT_TRUE(wait_editor(s, output_row, name_column));
    s.type(key_up);
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Overwrite ?(y/n)")) << s.dump();
    s.type(escape);  // no
    ASSERT_TRUE(wait_editor(s, output_row, name_column));
    s.type(key_up);
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Overwrite ?(y/n)")) << s.dump();
    s.type("\r");  // yes
    ASSERT_TRUE(wait_log(s, log_base + 3, "field 3 0x8800 [" + present + "]"));
    // KEY_UP went back to the input field.
    ASSERT_TRUE(wait_editor(s, input_row, name_column));
    end_form(s);
}

TEST(FileNameField, DirectoriesAndFifosAreNotFilesAndNeverBlock) {
    temp_dir dir;
    ASSERT_EQ(mkdir((dir.path() + "/folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((dir.path() + "/pipe").c_str(), 0600), 0);
    for (const std::string name : {"folder", "pipe"}) {
        // An output name: not an existing file, so no question.
        {
            pty_session s(wide_terminal(dir.path()));
            ASSERT_TRUE(start_forms_driver(s, choices(3, {"output:" + name})));
            ASSERT_TRUE(wait_editor(s, output_row, name_column));
            s.type("\r");
            ASSERT_TRUE(wait_log(s, log_base + 3, "field 3 0x4800 [" + name + "]"));
            leave_through_upper_menu(s);
        }
        // An input name: it does not pass without the question.
        pty_session s(wide_terminal(dir.path()));
        ASSERT_TRUE(start_forms_driver(s, choices(2, {"input:" + name})));
        ASSERT_TRUE(wait_editor(s, input_row, name_column));
        s.type("\r");
        ASSERT_TRUE(s.wait_for_text_at(1, 0, "No such file:Ignore ?(y/n)")) << name << "\n" << s.dump();
        s.type("y");
        ASSERT_TRUE(wait_log(s, log_base + 2, "field 2 0x4800 [" + name + "]"));
        end_form(s);
    }
}

TEST(FileNameField, ALongNameStaysWholeWhenNothingIsTyped) {
    // 64 characters: the field shows 40 of them.
    const std::string long_name = "/very/long/directory/name/for/the/library/files/comets-1992.lib";
    ASSERT_EQ(long_name.size(), 63u);
    const std::string name64 = long_name + "x";
    pty_session s(wide_terminal());
    ASSERT_TRUE(start_forms_driver(s, choices(3, {"output:" + name64})));
    ASSERT_TRUE(wait_editor(s, output_row, name_column));
    s.type("\r");
    // The log line is 16 characters, the 64 of the name and a bracket, 81 in all: one more than an
    // 80-column screen holds, hence the wide terminal.
    ASSERT_TRUE(wait_log(s, log_base + 3, "field 3 0x4800 [" + name64 + "]"));
    leave_through_upper_menu(s);
}

TEST(FileNameField, EscKeepsTheTypedNamePaddedAndUnchecked) {
    pty_session s(wide_terminal());
    ASSERT_TRUE(start_forms_driver(s, choices(2, {"input:"})));
    ASSERT_TRUE(wait_editor(s, input_row, name_column));
    // ESC skips the existence check, so no question appears. The name keeps the full edit width, 3
    // + 37 = 40 characters, and item 2 adds 0x40 to the form's result.
    s.type("abc" + escape);
    ASSERT_TRUE(wait_log(s, log_base + 2, "field 2 0x2800 [abc" + std::string(37, ' ') + "]"));
    ASSERT_TRUE(wait_log(s, result_row, "menu 0x2840"));
    finish_driver(s, result_row + 1);
}

TEST(FileNameField, ABlankNameIsEmptyAndAnInputFieldAsksAboutIt) {
    pty_session s(wide_terminal());
    // CR turns the four blanks into an empty name. The question comes for it as for a missing
    // file, and a second CR answers yes.
    ASSERT_TRUE(start_forms_driver(s, choices(2, {"input:    "})));
    ASSERT_TRUE(wait_editor(s, input_row, name_column));
    s.type("\r");
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "No such file:Ignore ?(y/n)")) << s.dump();
    s.type("\r");
    ASSERT_TRUE(wait_log(s, log_base + 2, "field 2 0x4800 []"));
    end_form(s);
}

}  // namespace
