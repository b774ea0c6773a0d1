// The filer and the library search on the real program: loading, saving,
// deleting, un-deleting and packing records of a comet work file, the end
// and top messages of a browse, the questions asked before an unsaved
// element is given up, and the element sheets of a library.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

constexpr int length = 257;

std::string fixture(const std::string& name) {
    return std::string(ZOR_TEST_DATA_DIR) + "/elements/" + name;
}

// Settings naming work.dat as the comet work file and comet.dat as the
// comet library, with the scan direction given.
std::string settings(int16_t scan_direction = 0) {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    set_name_slot_text(environment.comet_file, "work.dat");
    set_name_slot_text(environment.lib_comet_file, "comet.dat");
    switches.target = 0;
    switches.scan_direction = scan_direction;
    const settings_image image = encode_settings(environment, switches);
    return std::string(image.begin(), image.end());
}

bool on_screen(const zor_session& s, const std::string& text) {
    return s.screen_text().find(text) != std::string::npos;
}

// Types one key and waits until the screen no longer shows what it showed:
// the browser drops keys typed ahead of a shown record.
void type_one(zor_session& s, const std::string& key) {
    s.wait_quiet();
    s.type(key);
    s.wait_quiet();
}

struct filer_session {
    explicit filer_session(int16_t scan_direction = 0, zor_options options = {}) : s(options) {
        ok = s.write_file("ZOR.SYS", settings(scan_direction)) &&
             s.copy_in(fixture("comet_work.dat"), "work.dat") &&
             s.copy_in(fixture("comet_library.dat"), "comet.dat");
        work = s.read_file("work.dat").value_or("");
        ok = ok && s.start() && s.wait_for_text("Q/Quit");
        s.wait_quiet();
    }
    // Opens the filer from the main menu.
    bool open_filer() {
        type_one(s, "f");
        const bool shown = s.wait_for_text("B/Back to Main Menu");
        s.wait_quiet();
        return shown;
    }
    std::string record(const std::string& bytes, int i) const {
        return bytes.substr(static_cast<std::size_t>(i) * length, length);
    }
    zor_session s;
    std::string work;
    bool ok = false;
};

// Opens a browse with its key and starts the scan from the condition form,
// whose cursor rests on "Scan Go".
bool open_browse(zor_session& s, const std::string& key) {
    type_one(s, key);
    if (!s.wait_for_text("Scan Go")) return false;
    type_one(s, "\r");
    return true;
}

bool shows_record(zor_session& s, int number) {
    const std::string want = "          Rec.No:" + std::to_string(number);
    return s.wait_until([&] { return s.text_at(4, 0, static_cast<int>(want.size()) + 1) == want + " "; });
}

TEST(FilerEndToEnd, PackKeepsRecordsZeroTwoAndFour) {
    filer_session f;
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(f.open_filer()) << f.s.dump();
    type_one(f.s, "p");
    ASSERT_TRUE(f.s.wait_for_text("Pack file.Sure ?(y/n)")) << f.s.dump();
    type_one(f.s, "y");
    // A pack that has begun ends the filer menu.
    ASSERT_TRUE(f.s.wait_until([&] { return !on_screen(f.s, "Pack   Orbit file"); })) << f.s.dump();
    const std::string want = f.record(f.work, 0) + f.record(f.work, 2) + f.record(f.work, 4);
    EXPECT_TRUE(f.s.wait_until([&] { return f.s.read_file("work.dat").value_or("") == want; }))
        << f.s.read_file("work.dat").value_or("");
}

// The packed file is renamed into place, but its directory does not reach
// the disk: the real program tells the user, and the packed file stays.
TEST(FilerEndToEnd, PackWhoseDirectoryFlushFailsIsTold) {
    zor_options o;
    o.program = driver_path("failing_directory_flush_driver");
    o.env = {{"ZOR_TEST_DIRECTORY_FLUSH_ERRNO", "5"}};  // EIO
    filer_session f(0, o);
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(f.open_filer()) << f.s.dump();
    type_one(f.s, "p");
    ASSERT_TRUE(f.s.wait_for_text("Pack file.Sure ?(y/n)")) << f.s.dump();
    type_one(f.s, "y");
    ASSERT_TRUE(f.s.wait_for_text("Write error !!")) << f.s.dump();
    EXPECT_EQ(f.s.read_file("work.dat").value_or(""), f.record(f.work, 0) + f.record(f.work, 2) + f.record(f.work, 4));
    EXPECT_FALSE(f.s.read_file("work.dat.zor-new").has_value());
}

TEST(FilerEndToEnd, CapitalNCancelsThePack) {
    filer_session f;
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(f.open_filer()) << f.s.dump();
    type_one(f.s, "p");
    ASSERT_TRUE(f.s.wait_for_text("Pack file.Sure ?(y/n)")) << f.s.dump();
    type_one(f.s, "N");
    f.s.wait_quiet();
    EXPECT_TRUE(f.s.wait_for_text("Pack   Orbit file")) << f.s.dump();
    EXPECT_EQ(f.s.read_file("work.dat").value_or(""), f.work);
}

TEST(FilerEndToEnd, DeleteThenUndelete) {
    filer_session f;
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(f.open_filer()) << f.s.dump();
    ASSERT_TRUE(open_browse(f.s, "d")) << f.s.dump();
    ASSERT_TRUE(shows_record(f.s, 1)) << f.s.dump();  // the first active record
    EXPECT_NE(f.s.row_text(0).find("Delete File records"), std::string::npos) << f.s.dump();
    type_one(f.s, "n");
    ASSERT_TRUE(shows_record(f.s, 3)) << f.s.dump();  // record 1 is deleted: passed over
    type_one(f.s, "\r");
    ASSERT_TRUE(f.s.wait_for_text("Pack   Orbit file")) << f.s.dump();
    std::string after = f.s.read_file("work.dat").value_or("");
    ASSERT_EQ(after.size(), f.work.size());
    EXPECT_EQ(after[2 * length + 160], '*');

    ASSERT_TRUE(open_browse(f.s, "u")) << f.s.dump();
    ASSERT_TRUE(shows_record(f.s, 2)) << f.s.dump();  // the first deleted record
    type_one(f.s, "\r");
    ASSERT_TRUE(f.s.wait_for_text("Pack   Orbit file")) << f.s.dump();
    after = f.s.read_file("work.dat").value_or("");
    EXPECT_EQ(after[1 * length + 160], ' ');
    EXPECT_EQ(after[2 * length + 160], '*');
    EXPECT_EQ(after[3 * length + 160], '*');
}

TEST(FilerEndToEnd, LoadThenSaveAppendsTheRecord) {
    filer_session f;
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(f.open_filer()) << f.s.dump();
    ASSERT_TRUE(open_browse(f.s, "l")) << f.s.dump();
    ASSERT_TRUE(shows_record(f.s, 1)) << f.s.dump();
    type_one(f.s, "n");
    ASSERT_TRUE(shows_record(f.s, 3)) << f.s.dump();
    type_one(f.s, "\r");  // loads Tempel 1
    ASSERT_TRUE(f.s.wait_for_text("Pack   Orbit file")) << f.s.dump();
    type_one(f.s, "s");
    ASSERT_TRUE(f.s.wait_for_text("work.dat")) << f.s.dump();
    type_one(f.s, "\r");
    ASSERT_TRUE(f.s.wait_for_text("Overwrite ?(y/n)")) << f.s.dump();
    type_one(f.s, "y");  // the save appends to the file it names
    ASSERT_TRUE(f.s.wait_for_text("Pack   Orbit file")) << f.s.dump();
    f.s.wait_quiet();
    const std::string after = f.s.read_file("work.dat").value_or("");
    ASSERT_EQ(after.size(), 6u * length) << f.s.dump();
    EXPECT_EQ(after.substr(0, 5 * length), f.work);
    EXPECT_EQ(after.substr(5 * length + 132, 8), "Tempel 1");

    // A second save asks first; 'n' appends nothing.
    type_one(f.s, "s");
    // The key help of the message line covers the message from column 28.
    ASSERT_TRUE(f.s.wait_for_text("Already saved.Append more?(y")) << f.s.dump();
    type_one(f.s, "n");
    f.s.wait_quiet();
    EXPECT_EQ(f.s.read_file("work.dat").value_or("").size(), 6u * length);
}

TEST(FilerEndToEnd, EndAndTopOfFile) {
    filer_session f;
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(f.open_filer()) << f.s.dump();
    ASSERT_TRUE(open_browse(f.s, "l")) << f.s.dump();
    ASSERT_TRUE(shows_record(f.s, 1)) << f.s.dump();
    type_one(f.s, "n");
    ASSERT_TRUE(shows_record(f.s, 3)) << f.s.dump();
    type_one(f.s, "N");  // upper case acts as lower
    ASSERT_TRUE(shows_record(f.s, 5)) << f.s.dump();
    type_one(f.s, "n");
    ASSERT_TRUE(f.s.wait_for_text("Exceed end of file")) << f.s.dump();
    type_one(f.s, "n");  // any key but ESC shows the last record again
    ASSERT_TRUE(f.s.wait_until([&] { return !on_screen(f.s, "Exceed end of file"); })) << f.s.dump();
    ASSERT_TRUE(shows_record(f.s, 5)) << f.s.dump();
    type_one(f.s, "p");
    ASSERT_TRUE(shows_record(f.s, 3)) << f.s.dump();
    type_one(f.s, "p");
    ASSERT_TRUE(shows_record(f.s, 1)) << f.s.dump();
    type_one(f.s, "p");
    ASSERT_TRUE(f.s.wait_for_text("Exceed top of file")) << f.s.dump();
    type_one(f.s, "x");
    ASSERT_TRUE(f.s.wait_until([&] { return !on_screen(f.s, "Exceed top of file"); })) << f.s.dump();
    f.s.wait_quiet();
    ASSERT_TRUE(shows_record(f.s, 1)) << f.s.dump();
    const int bells = f.s.bell_count();
    type_one(f.s, "\x05");  // KEY_UP rings the bell, the record stays
    ASSERT_TRUE(f.s.wait_until([&] { return f.s.bell_count() > bells; })) << f.s.dump();
    EXPECT_TRUE(shows_record(f.s, 1));
    type_one(f.s, "\x1b");
    ASSERT_TRUE(f.s.wait_for_text("Pack   Orbit file")) << f.s.dump();
    EXPECT_EQ(f.s.read_file("work.dat").value_or(""), f.work);
}

TEST(FilerEndToEnd, BackwardLoadStartsAtTheLastRecord) {
    filer_session f(1);
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(f.open_filer()) << f.s.dump();
    ASSERT_TRUE(open_browse(f.s, "l")) << f.s.dump();
    ASSERT_TRUE(shows_record(f.s, 5)) << f.s.dump();
    type_one(f.s, "p");
    ASSERT_TRUE(shows_record(f.s, 3)) << f.s.dump();
    type_one(f.s, "\x1b");
    ASSERT_TRUE(f.s.wait_for_text("Pack   Orbit file")) << f.s.dump();
}

TEST(FilerEndToEnd, BackwardLoadOfABadLengthEndsTheBrowse) {
    filer_session f(1);
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(f.s.write_file("work.dat", f.work + "xy"));
    ASSERT_TRUE(f.open_filer()) << f.s.dump();
    ASSERT_TRUE(open_browse(f.s, "l")) << f.s.dump();
    ASSERT_TRUE(f.s.wait_for_text("BAD file length !!")) << f.s.dump();
    type_one(f.s, " ");
    // The browse ends with a file error, which ends the filer menu too,
    // instead of an endless "Exceed top of file".
    ASSERT_TRUE(f.s.wait_until([&] { return !on_screen(f.s, "Pack   Orbit file"); })) << f.s.dump();
    f.s.wait_quiet();
    EXPECT_FALSE(on_screen(f.s, "Exceed top of file")) << f.s.dump();
    EXPECT_TRUE(on_screen(f.s, "F/Filer")) << f.s.dump();
}

// Whether the current element is the one named: in the Ephemeris menu,
// the element form opened and left with ESC draws the menu's header, which
// names the element.
bool element_is(zor_session& s, const std::string& name) {
    type_one(s, "e");
    if (!s.wait_until([&] { return s.row_text(0).find("Edit Orbital element") != std::string::npos; }))
        return false;
    type_one(s, "\x1b");
    if (!s.wait_until([&] { return s.row_text(0).find("ZOR:Ephemeris") != std::string::npos; })) return false;
    return s.row_text(0).find("[" + name + " ") != std::string::npos;
}

// From the Ephemeris menu: opens the load browse, steps with 'n' to Rec.No
// number and types CR on it.
bool load_from_ephemeris_menu(zor_session& s, int number) {
    if (!open_browse(s, "f") || !shows_record(s, 1)) return false;
    for (int shown = 1; shown < number; shown += 2) {  // records 2 and 4 are deleted
        type_one(s, "n");
        if (!shows_record(s, shown + 2)) return false;
    }
    type_one(s, "\r");
    return true;
}

// Opens the Ephemeris menu and loads Halley (Rec.No 1), which leaves the
// element unsaved.
bool halley_loaded(filer_session& f) {
    type_one(f.s, "e");
    return f.s.wait_for_text("X/Invoke QIB") && load_from_ephemeris_menu(f.s, 1) &&
           f.s.wait_for_text("X/Invoke QIB") && element_is(f.s, "Halley");
}

TEST(UnsavedElementQuestionsEndToEnd, CapitalNToTheLoadQuestionKeepsTheElementAndYLoads) {
    filer_session f;
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(halley_loaded(f)) << f.s.dump();
    for (const char* keep : {"n", "N", "\x1b"}) {
        ASSERT_TRUE(load_from_ephemeris_menu(f.s, 3)) << f.s.dump();
        ASSERT_TRUE(f.s.wait_for_text("Break element buffer ? (y/n)")) << f.s.dump();
        type_one(f.s, keep);
        // Not loaded: the browse steps on to the next record.
        ASSERT_TRUE(shows_record(f.s, 5)) << "answer " << keep << "\n" << f.s.dump();
        type_one(f.s, "\x1b");
        ASSERT_TRUE(f.s.wait_for_text("X/Invoke QIB")) << f.s.dump();
        EXPECT_TRUE(element_is(f.s, "Halley")) << "answer " << keep << "\n" << f.s.dump();
    }
    ASSERT_TRUE(load_from_ephemeris_menu(f.s, 3)) << f.s.dump();
    ASSERT_TRUE(f.s.wait_for_text("Break element buffer ? (y/n)")) << f.s.dump();
    type_one(f.s, "Y");
    ASSERT_TRUE(f.s.wait_for_text("X/Invoke QIB")) << f.s.dump();
    EXPECT_TRUE(element_is(f.s, "Tempel 1")) << f.s.dump();
}

// Types key, waits for the question it asks and types answer.
bool answer_question(zor_session& s, const std::string& key, const std::string& question,
                     const std::string& answer) {
    type_one(s, key);
    if (!s.wait_for_text(question)) return false;
    s.wait_quiet();
    s.type(answer);
    return true;
}

// The System control question (a change of target there discards the
// element) and the quit question take Y and N as y and n.
TEST(UnsavedElementQuestionsEndToEnd, CapitalLettersAnswerTheSystemControlAndQuitQuestions) {
    const std::string system_control_question = "Break Element buffer ? (y/n)";
    const std::string quit_question = "NOT SAVED ELEMENT !! Quit OK ? (y/n)";
    filer_session f;
    ASSERT_TRUE(f.ok) << f.s.dump();
    ASSERT_TRUE(halley_loaded(f)) << f.s.dump();
    type_one(f.s, "b");
    ASSERT_TRUE(f.s.wait_for_text("Q/Quit")) << f.s.dump();
    for (const char* stay : {"n", "N"}) {
        ASSERT_TRUE(answer_question(f.s, "s", system_control_question, stay)) << f.s.dump();
        f.s.wait_quiet();
        EXPECT_FALSE(on_screen(f.s, "ZOR : System control")) << "answer " << stay << "\n" << f.s.dump();
        EXPECT_TRUE(on_screen(f.s, "Q/Quit")) << f.s.dump();
    }
    ASSERT_TRUE(answer_question(f.s, "s", system_control_question, "Y")) << f.s.dump();
    ASSERT_TRUE(f.s.wait_for_text("ZOR : System control")) << f.s.dump();
    type_one(f.s, "\x1b");
    ASSERT_TRUE(f.s.wait_for_text("Q/Quit")) << f.s.dump();

    for (const char* stay : {"n", "N"}) {
        ASSERT_TRUE(answer_question(f.s, "q", quit_question, stay)) << f.s.dump();
        f.s.wait_quiet();
        EXPECT_FALSE(on_screen(f.s, "Quit OK")) << f.s.dump();
        EXPECT_TRUE(f.s.running()) << "answer " << stay;
    }
    ASSERT_TRUE(answer_question(f.s, "q", quit_question, "Y")) << f.s.dump();
    ASSERT_TRUE(f.s.wait_exit()) << f.s.dump();
    EXPECT_EQ(f.s.exit_code(), 0);
    EXPECT_EQ(f.s.read_file("work.dat").value_or(""), f.work);
}

TEST(LibrarySearchEndToEnd, SheetsOfTheLibraryInFileOrder) {
    filer_session f(0, zor_options{.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}});
    ASSERT_TRUE(f.ok) << f.s.dump();
    zor_session& s = f.s;
    type_one(s, "l");
    ASSERT_TRUE(s.wait_for_text("Back to Main Menu")) << s.dump();
    ASSERT_TRUE(open_browse(s, "s")) << s.dump();
    ASSERT_TRUE(s.wait_for_text("[Note]")) << s.dump();
    EXPECT_NE(s.row_text(0).find("ZOR : Library search"), std::string::npos) << s.dump();
    EXPECT_EQ(s.text_at(2, 0, 11), "Rec.No:   1");
    EXPECT_EQ(s.text_at(3, 0, 6), "Halley");
    const std::pair<int, std::string> rows[] = {
        {4, "Perihelion time                    (T): 1986 Feb.  5.89532 TT"},
        {5, "Perihelion distance                (q):   0.5859781 AU           Px="},
        {6, "Eccentricity                       (e):   0.9671429              Py="},
        // P from a^1.5 of the library record's q and e
        {7, "Revolution period                  (P):  75.31 years             Pz="},
        {8, "Argument of perihelion         (Peri.): 111.33249                Qx="},
        {16, "Longitude of perihelion            (L): 306.13"},
        {17, "Latitude of perihelion             (B): +16.49"},
        // A library record carries the magnitude defaults.
        {20, "Magnitude parameters                H1:10.00  K1:10.00  H2:15.00  K2: 5.00"},
        {21, "Number of observations:1234  Arc:1990-2020"},
    };
    for (const auto& [row, want] : rows) {
        EXPECT_EQ(s.text_at(row, 0, static_cast<int>(want.size())), want) << s.dump();
    }
    for (int i = 2; i <= 5; ++i) {
        type_one(s, "n");
        ASSERT_TRUE(s.wait_for_text("Rec.No:   " + std::to_string(i))) << s.dump();
    }
    EXPECT_EQ(s.text_at(3, 0, 10), "ヒャクタケ") << s.dump();
    EXPECT_EQ(s.text_at(12, 40, 15), "2123.8330258 AU") << s.dump();
    type_one(s, "\r");  // no action in a library search: steps on
    ASSERT_TRUE(s.wait_for_text("Rec.No:   6")) << s.dump();
    EXPECT_EQ(s.text_at(3, 0, 7), "NEOWISE");
    type_one(s, "\x1b");
    ASSERT_TRUE(s.wait_for_text("Back to Main Menu")) << s.dump();
}

// Opens the library search's condition form.
bool open_condition_form(zor_session& s) {
    type_one(s, "l");
    if (!s.wait_for_text("Back to Main Menu")) return false;
    type_one(s, "s");
    return s.wait_for_text("Scan Go");
}

TEST(LibrarySearchEndToEnd, TextConditionFindsAShiftJisName) {
    filer_session f(0, zor_options{.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}});
    ASSERT_TRUE(f.ok) << f.s.dump();
    zor_session& s = f.s;
    ASSERT_TRUE(open_condition_form(s)) << s.dump();
    type_one(s, "\x18");  // KEY_DOWN: "To Upper Menu"
    type_one(s, "\x18");  // and round to the first condition
    type_one(s, "\r");    // the provisional designation
    type_one(s, "\r");    // the name
    type_one(s, "ャク");
    type_one(s, "\r");
    type_one(s, "\x03");  // Ctrl-C in a condition field starts the scan
    ASSERT_TRUE(s.wait_for_text("[Note]")) << s.dump();
    EXPECT_EQ(s.text_at(2, 0, 11), "Rec.No:   5") << s.dump();
    EXPECT_EQ(s.text_at(3, 0, 10), "ヒャクタケ") << s.dump();
    type_one(s, "n");
    EXPECT_TRUE(s.wait_for_text("Exceed end of file")) << s.dump();
    type_one(s, "\x1b");
    ASSERT_TRUE(s.wait_for_text("Back to Main Menu")) << s.dump();
}

TEST(LibrarySearchEndToEnd, NumberRangeOfThePerihelionDistance) {
    filer_session f;
    ASSERT_TRUE(f.ok) << f.s.dump();
    zor_session& s = f.s;
    ASSERT_TRUE(open_condition_form(s)) << s.dump();
    // KEY_UP from "Scan Go" passes over the Note (a library record has
    // none) to the period, then up to the perihelion distance.
    for (int i = 0; i < 5; ++i) type_one(s, "\x05");
    type_one(s, "0.5:1.0");
    type_one(s, "\r");
    type_one(s, "\x03");
    ASSERT_TRUE(s.wait_for_text("[Note]")) << s.dump();
    EXPECT_EQ(s.text_at(2, 0, 11), "Rec.No:   1") << s.dump();  // Halley, q 0.586
    type_one(s, "n");
    ASSERT_TRUE(s.wait_for_text("Rec.No:   4")) << s.dump();   // Hale-Bopp, q 0.917
    EXPECT_EQ(s.text_at(3, 0, 9), "Hale-Bopp");
    type_one(s, "n");
    EXPECT_TRUE(s.wait_for_text("Exceed end of file")) << s.dump();
    type_one(s, "\x1b");
    ASSERT_TRUE(s.wait_for_text("Back to Main Menu")) << s.dump();
}

}  // namespace
}  // namespace zor::test
