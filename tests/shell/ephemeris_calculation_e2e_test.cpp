// The Calculation item of the Ephemeris menu on the real program: an element
// typed on the entry form or loaded from the comet work file, then its
// ephemeris on the screen, in the ephemeris output file and on the printer.
// Each test starts from a settings file built here, which puts the program
// straight into the state the test needs (date range, switches, devices).
// The point cache is watched through the build of zor that counts the
// points it computes (point_count_driver).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "astro/calendar.h"
#include "astro/time_scales.h"
#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

using env_list = std::vector<std::pair<std::string, std::optional<std::string>>>;

constexpr int element_form_q_row = 11;  // field 9 of the form, row 2 + 9
constexpr int menu_last_row = 14;       // "B/Back to Main Menu" of the Ephemeris menu
constexpr int count_row = 1;            // "Output N ephemerides"
constexpr int heading_row = 2;          // title line of a run without the element block
constexpr int pager_row = 24;           // "--- more ---"

std::string rstrip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string fixture(const std::string& name) {
    return std::string(ZOR_TEST_DATA_DIR) + "/elements/" + name;
}

double jd_1986(int month, int day) { return date_to_jd(1986, month, day, 0, 0, 0); }

// The state of a run: TT shown (the dates are the stored JDs), one day steps
// from 1986 January 1, the element block off, no stop at a full screen, the
// ephemeris to the console (to the file out.zor in the working directory
// when the device is File). Tests change what they need.
struct run_settings {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();

    run_settings() {
        switches.time_system = 3;
        switches.out_elements = 0;
        switches.ephemeris_stop_scroll = 0;
        switches.ephemeris_output_device = 0;
        environment.range_start = jd_1986(1, 1);
        environment.range_end = jd_1986(1, 5);
        environment.range_step = 1.0;
        set_name_slot_text(environment.ephemeris_work_file, "out.zor");
    }
    run_settings& range(double start, double end, double step) {
        environment.range_start = start;
        environment.range_end = end;
        environment.range_step = step;
        return *this;
    }
    std::string bytes() const {
        const settings_image image = encode_settings(environment, switches);
        return std::string(image.begin(), image.end());
    }
};

// Starts zor (or, counting, the build of it that counts the points it
// computes) on the settings, with the comet work file of the fixtures
// (active records 1 Halley, 3 Tempel 1, 5 Tempel-Tuttle) as comet.dat, and
// opens the Ephemeris menu.
::testing::AssertionResult open_ephemeris_menu(zor_session& s, const run_settings& settings,
                                               bool counting = false) {
    if (!s.write_file("ZOR.SYS", settings.bytes()) || !s.copy_in(fixture("comet_work.dat"), "comet.dat"))
        return ::testing::AssertionFailure() << "cannot write the fixtures";
    const bool started = counting ? s.pty_session::start(driver_path("point_count_driver")) : s.start();
    if (!started || !s.wait_for_text("Q/Quit")) return ::testing::AssertionFailure() << s.dump();
    s.press("e");
    if (!s.wait_for_text_at(menu_last_row, 27, "B/Back to Main Menu"))
        return ::testing::AssertionFailure() << s.dump();
    return ::testing::AssertionSuccess();
}

// Loads record `number` of the comet work file with F: the scan from the
// condition form, N until the record shows, CR.
::testing::AssertionResult load_record(zor_session& s, int number) {
    s.press("f");
    if (!s.wait_for_text("Scan Go")) return ::testing::AssertionFailure() << s.dump();
    s.press("\r");
    const std::string want = "Rec.No:" + std::to_string(number) + " ";
    for (int guard = 0; guard < 5 && s.text_at(4, 10, static_cast<int>(want.size())) != want; ++guard) {
        if (!s.wait_for_text("Rec.No:")) return ::testing::AssertionFailure() << s.dump();
        if (s.text_at(4, 10, static_cast<int>(want.size())) == want) break;
        const std::string shown = s.row_text(4);
        s.press("n");
        s.wait_until([&] { return s.row_text(4) != shown; });
    }
    if (!s.wait_for_text_at(4, 10, want)) return ::testing::AssertionFailure() << s.dump();
    s.press("\r");
    // A second load asks before it replaces the element loaded before.
    s.wait_until([&] {
        return s.text_at(1, 0, 20) == "Break element buffer" ||
               s.text_at(menu_last_row, 27, 19) == "B/Back to Main Menu";
    });
    if (s.text_at(1, 0, 20) == "Break element buffer") s.press("y");
    if (!s.wait_for_text_at(menu_last_row, 27, "B/Back to Main Menu"))
        return ::testing::AssertionFailure() << s.dump();
    return ::testing::AssertionSuccess();
}

// Starts zor and loads record `number` (Halley unless told).
::testing::AssertionResult start_with_record(zor_session& s, const run_settings& settings, int number = 1,
                                             bool counting = false) {
    ::testing::AssertionResult opened = open_ephemeris_menu(s, settings, counting);
    if (!opened) return opened;
    return load_record(s, number);
}

// The points computed so far by the counting build (the file it rewrites
// each time the count grows).
long points_computed(const zor_session& s) {
    const std::optional<std::string> text = s.read_file("points.count");
    return text ? std::stol(*text) : 0;
}

// Waits for the count at the end of a run.
::testing::AssertionResult shows_count(zor_session& s, int rows) {
    const std::string want = "Output " + std::to_string(rows) + " ephemerides";
    if (s.wait_for_text_at(count_row, 0, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want \"" << want << "\"\n" << s.dump();
}

// Answers the count and waits for the menu to come back.
::testing::AssertionResult back_to_menu(zor_session& s) {
    s.press("\r");
    if (s.wait_for_text_at(menu_last_row, 27, "B/Back to Main Menu")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << s.dump();
}

// Presses C and waits for the count of a run that does not stop.
::testing::AssertionResult run_to_count(zor_session& s, int rows) {
    s.press("c");
    return shows_count(s, rows);
}

// The screen rows first .. last without their trailing blanks.
std::vector<std::string> screen_rows(const zor_session& s, int first, int last) {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) rows.push_back(rstrip(s.row_text(r)));
    return rows;
}

// The lines of a CR LF text, each without its CR LF and trailing blanks;
// false in ok when a line feed comes without its carriage return.
std::vector<std::string> dos_lines(const std::string& text, bool* ok) {
    std::vector<std::string> lines;
    *ok = true;
    std::string line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.empty() || line.back() != '\r') *ok = false;
        else line.pop_back();
        lines.push_back(rstrip(line));
        line.clear();
    }
    if (!line.empty()) lines.push_back(rstrip(line));
    return lines;
}

// The date cell of a row ("Jan.  1 ").
std::string date_cell(const zor_session& s, int row) { return s.text_at(row, 0, 8); }

TEST(EphemerisCalculationEndToEnd, RefusesWithoutAnElement) {
    zor_session s;
    ASSERT_TRUE(open_ephemeris_menu(s, run_settings()));
    s.press("c");
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Element NOT ready!")) << s.dump();
    s.press("\r");
    ASSERT_TRUE(s.wait_until([&] { return s.text_at(1, 0, 18) != "Element NOT ready!"; })) << s.dump();
    s.wait_quiet();
    EXPECT_EQ(s.row_text(0).find("CALC"), std::string::npos) << s.dump();
    EXPECT_FALSE(s.read_file("out.zor").has_value());
}

// Types q = 1 and e = 0.5 on the element entry form and leaves it.
::testing::AssertionResult type_element(zor_session& s) {
    s.press("e");
    if (!s.wait_for_text("Edit Orbital element")) return ::testing::AssertionFailure() << s.dump();
    for (int guard = 0; guard < 25 && s.cursor_row() != element_form_q_row; ++guard) {
        const int row = s.cursor_row();
        s.press("\r");
        s.wait_until([&] { return s.cursor_row() != row; });
    }
    if (s.cursor_row() != element_form_q_row) return ::testing::AssertionFailure() << s.dump();
    for (const char* keys : {"1", "\r", "0", "5", "\r"}) s.press(keys, 40);
    s.press("\x1b");
    if (!s.wait_for_text_at(menu_last_row, 27, "B/Back to Main Menu"))
        return ::testing::AssertionFailure() << s.dump();
    return ::testing::AssertionSuccess();
}

TEST(EphemerisCalculationEndToEnd, TypedElementGivesItsEphemerisOnScreenAndInTheFile) {
    run_settings settings;
    settings.switches.ephemeris_output_device = 2;
    settings.range(date_to_jd(1992, 1, 1, 0, 0, 0), date_to_jd(1992, 1, 5, 0, 0, 0), 1.0);
    zor_session s;
    ASSERT_TRUE(open_ephemeris_menu(s, settings));
    ASSERT_TRUE(type_element(s));
    std::string once;
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(run_to_count(s, 5));
        EXPECT_NE(s.row_text(0).find("Ephemeris  : CALC"), std::string::npos) << s.dump();
        // Title, units and five rows from row 2, as in the file with CR LF.
        const std::vector<std::string> shown = screen_rows(s, 2, 8);
        EXPECT_EQ(date_cell(s, 4), "Jan.  1 ") << s.dump();
        EXPECT_EQ(date_cell(s, 8), "Jan.  5 ") << s.dump();
        const std::optional<std::string> file = s.read_file("out.zor");
        ASSERT_TRUE(file.has_value());
        if (run == 1) {
            bool crlf = false;
            EXPECT_EQ(dos_lines(*file, &crlf), shown) << *file;
            EXPECT_TRUE(crlf) << *file;
            once = *file;
        } else {
            EXPECT_EQ(*file, once + once);  // the second run appends
        }
        ASSERT_TRUE(back_to_menu(s));
    }
}

// Starts zor with Halley loaded, 100 dates from 1986 January 1, the stop at
// each full screen on and the element block as told; presses C and waits
// for the first "--- more ---".
::testing::AssertionResult first_page(zor_session& s, int16_t element_block) {
    run_settings settings;
    settings.switches.ephemeris_stop_scroll = 1;
    settings.switches.out_elements = element_block;
    settings.range(jd_1986(1, 1), jd_1986(1, 1) + 99, 1.0);
    ::testing::AssertionResult loaded = start_with_record(s, settings);
    if (!loaded) return loaded;
    s.press("c");
    if (s.wait_for_text_at(pager_row, 0, "--- more ---")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << s.dump();
}

TEST(EphemerisCalculationEndToEnd, RowsScrollUnderTheFixedHeadingAndStopAtEachScreen) {
    zor_session s;
    // Title and units on rows 2 and 3, then 20 one-line rows on rows 4 to 23
    // (January 1 to 20) and the pager on the last row.
    ASSERT_TRUE(first_page(s, 0));
    EXPECT_NE(s.row_text(0).find("Ephemeris  : CALC"), std::string::npos) << s.dump();
    EXPECT_NE(s.row_text(0).find("[Halley"), std::string::npos) << s.dump();
    const std::vector<std::string> heading = screen_rows(s, heading_row, heading_row + 1);
    EXPECT_EQ(heading[0].substr(0, 52), "  1986   (TT)   R.A.(2000) Decl.   Delta    r     m1") << s.dump();
    EXPECT_EQ(heading[1].substr(0, 30), "          h  m   h  m      o  ") << s.dump();
    EXPECT_EQ(date_cell(s, 4), "Jan.  1 ") << s.dump();
    EXPECT_EQ(date_cell(s, 23), "Jan. 20 ") << s.dump();
    const std::string january_20 = s.row_text(23);

    struct pager_step {
        const char* key;
        const char* first;  // date on row 4 afterwards
        const char* last;   // date on row 23 afterwards
    };
    const pager_step steps[] = {
        {"\r", "Jan.  2 ", "Jan. 21 "},  // one line more
        {" ", "Jan. 22 ", "Feb. 10 "},   // a page more
    };
    for (const pager_step& step : steps) {
        s.press(step.key);
        ASSERT_TRUE(s.wait_for_text_at(23, 0, step.last)) << s.dump();
        ASSERT_TRUE(s.wait_for_text_at(pager_row, 0, "--- more ---")) << s.dump();
        EXPECT_EQ(date_cell(s, 4), step.first) << s.dump();
        EXPECT_EQ(screen_rows(s, heading_row, heading_row + 1), heading) << s.dump();
    }
    // The rest without stopping: 100 rows, April 10 last.
    s.press("x");
    ASSERT_TRUE(shows_count(s, 100));
    EXPECT_EQ(date_cell(s, 23), "Apr. 10 ") << s.dump();
    EXPECT_EQ(date_cell(s, 4), "Mar. 22 ") << s.dump();
    EXPECT_EQ(screen_rows(s, heading_row, heading_row + 1), heading) << s.dump();
    EXPECT_EQ(rstrip(s.row_text(pager_row)), "") << s.dump();
    ASSERT_TRUE(back_to_menu(s));

    // The second run (its points from the cache) shows the same rows.
    s.press("c");
    ASSERT_TRUE(s.wait_for_text_at(pager_row, 0, "--- more ---")) << s.dump();
    EXPECT_EQ(s.row_text(23), january_20) << s.dump();
}

TEST(EphemerisCalculationEndToEnd, ElementBlockLeavesBeforeTheHeadingScrolls) {
    zor_session s;
    // The block (rows 2 to 12), the heading (13, 14), nine rows (15 to 23).
    ASSERT_TRUE(first_page(s, 1));
    EXPECT_EQ(rstrip(s.row_text(2)), "          Halley                       1986   1P   (1982i )") << s.dump();
    EXPECT_EQ(s.text_at(13, 0, 32), "  1986   (TT)   R.A.(2000) Decl.") << s.dump();
    EXPECT_EQ(date_cell(s, 15), "Jan.  1 ") << s.dump();
    EXPECT_EQ(date_cell(s, 23), "Jan.  9 ") << s.dump();
    // A page more: the block has scrolled away, the heading stands on rows
    // 2 and 3 and twenty rows follow.
    s.press(" ");
    ASSERT_TRUE(s.wait_for_text_at(23, 0, "Jan. 29 ")) << s.dump();
    EXPECT_EQ(s.text_at(heading_row, 0, 32), "  1986   (TT)   R.A.(2000) Decl.") << s.dump();
    EXPECT_EQ(date_cell(s, 4), "Jan. 10 ") << s.dump();
    s.press("q");
    ASSERT_TRUE(shows_count(s, 29));
    ASSERT_TRUE(back_to_menu(s));
}

TEST(EphemerisCalculationEndToEnd, EscapeEndsTheRun) {
    struct escape_case {
        const char* name;
        int16_t stop_scroll;
    };
    // A century of rows 0.01 day apart: far more than a test waits for.
    const escape_case cases[] = {
        {"at the pager", 1},
        {"while the rows scroll", 0},
    };
    for (const escape_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_settings settings;
        settings.switches.ephemeris_stop_scroll = c.stop_scroll;
        settings.range(jd_1986(1, 1), jd_1986(1, 1) + 36525, 0.01);
        zor_session s;
        ASSERT_TRUE(start_with_record(s, settings));
        s.press("c");
        if (c.stop_scroll != 0) {
            ASSERT_TRUE(s.wait_for_text_at(pager_row, 0, "--- more ---")) << s.dump();
            s.press("\x1b");
            ASSERT_TRUE(shows_count(s, 20));
        } else {
            // Keys typed while rows come are seen between rows: no wait for
            // a quiet screen here.
            ASSERT_TRUE(s.wait_until([&] { return date_cell(s, 23) != std::string(8, ' '); })) << s.dump();
            s.type("\x1b");
            ASSERT_TRUE(s.wait_for_text_at(count_row, 0, "Output ")) << s.dump();
            const int rows = std::atoi(s.text_at(count_row, 7, 10).c_str());
            EXPECT_GE(rows, 20) << s.dump();
            EXPECT_LT(rows, 3652500) << s.dump();
        }
        ASSERT_TRUE(back_to_menu(s));
    }
}

// A print command `lpr` in dir: a shell script that appends its input to
// the file printed.
std::string fake_print_command(const std::string& dir, const std::string& printed) {
    const std::string path = dir + "/bin/lpr";
    ::mkdir((dir + "/bin").c_str(), 0755);
    std::ofstream(path) << "#!/bin/sh\ncat >> '" << printed << "'\n";
    ::chmod(path.c_str(), 0755);
    return dir + "/bin";
}

TEST(EphemerisCalculationEndToEnd, PrinterGetsTheScreenTextWithCrLfAppendedRunByRun) {
    struct printer_case {
        const char* name;
        bool named;  // ZOR_PRINTER names the file; else lpr on PATH appends to it
    };
    for (const printer_case c : {printer_case{"ZOR_PRINTER", true}, printer_case{"lpr", false}}) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        const std::string printed = dir.path() + "/printed.txt";
        zor_options options;
        if (c.named) {
            options.env = {{"ZOR_PRINTER", printed}};
        } else {
            options.env = {{"ZOR_PRINTER", std::nullopt},
                           {"PATH", "relative/bin:" + fake_print_command(dir.path(), printed) + ":/usr/bin:/bin"}};
        }
        run_settings settings;
        settings.switches.ephemeris_output_device = 1;
        settings.switches.out_elements = 1;
        settings.range(jd_1986(1, 1), jd_1986(1, 3), 1.0);
        zor_session s(options);
        ASSERT_TRUE(start_with_record(s, settings));
        std::string once;
        for (int run = 1; run <= 2; ++run) {
            ASSERT_TRUE(run_to_count(s, 3));
            EXPECT_EQ(s.text_at(0, 28, 7), "Printer") << s.dump();
            // The element block (11 lines), the heading (2) and three rows.
            const std::vector<std::string> shown = screen_rows(s, 2, 17);
            EXPECT_EQ(date_cell(s, 17), "Jan.  3 ") << s.dump();
            ASSERT_TRUE(back_to_menu(s));
            std::string bytes;
            std::ifstream in(printed, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (run == 1) {
                bool crlf = false;
                EXPECT_EQ(dos_lines(bytes, &crlf), shown) << bytes;
                EXPECT_TRUE(crlf) << bytes;
                once = bytes;
            } else {
                EXPECT_EQ(bytes, once + once);
            }
        }
    }
}

TEST(EphemerisCalculationEndToEnd, CopyThatCannotBeWrittenIsReported) {
    struct failure_case {
        const char* name;
        int16_t device;
        const char* file;
        env_list env;
        bool falls_back;  // "Output to stderr" and a run on the console
    };
    const failure_case cases[] = {
        {"file in a missing directory", 2, "/nonexistent/dir/out.zor", {}, true},
        {"printer device in a missing directory", 1, "out.zor", {{"ZOR_PRINTER", "/nonexistent/dir/lp"}}, true},
        {"no print command", 1, "out.zor", {{"ZOR_PRINTER", std::nullopt}, {"PATH", "/nonexistent"}}, true},
        {"full disk", 2, "/dev/full", {}, false},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_settings settings;
        settings.switches.ephemeris_output_device = c.device;
        set_name_slot_text(settings.environment.ephemeris_work_file, c.file);
        zor_session s(zor_options{.env = c.env});
        ASSERT_TRUE(start_with_record(s, settings));
        s.press("c");
        if (c.falls_back) {
            ASSERT_TRUE(s.wait_for_text_at(1, 0, "Output to stderr")) << s.dump();
            s.press("\r");
            ASSERT_TRUE(shows_count(s, 5));
            EXPECT_EQ(s.text_at(0, 28, 7), "Console") << s.dump();  // the device now used
            EXPECT_EQ(date_cell(s, 8), "Jan.  5 ") << s.dump();
            ASSERT_TRUE(back_to_menu(s));
        } else {
            ASSERT_TRUE(shows_count(s, 5));
            s.press("\r");
            ASSERT_TRUE(s.wait_for_text_at(1, 0, "Write error !!")) << s.dump();
            ASSERT_TRUE(back_to_menu(s));
        }
    }
}

TEST(EphemerisCalculationEndToEnd, AccuracyMismatchAsksBeforeTheRun) {
    run_settings settings;
    settings.switches.simple_calculation = 1;
    settings.switches.output_accuracy = 1;
    settings.range(jd_1986(1, 1), jd_1986(1, 3), 1.0);
    zor_session s;
    ASSERT_TRUE(start_with_record(s, settings));
    struct answer_case {
        const char* key;
        bool runs;
    };
    const answer_case answers[] = {{"n", false}, {"N", false}, {"\x1b", false}, {"y", true}, {"\r", true}};
    for (const answer_case& a : answers) {
        SCOPED_TRACE(a.key[0] == '\x1b' ? "ESC" : a.key[0] == '\r' ? "CR" : a.key);
        s.clear_output();
        s.press("c");
        // The key help of the message line covers it from column 28 on.
        ASSERT_TRUE(s.wait_for_text_at(1, 0, "Mismatch accuracy. Continue?")) << s.dump();
        EXPECT_NE(s.output().find("Mismatch accuracy. Continue?(y/n)"), std::string::npos);
        s.clear_output();
        s.press(a.key);
        if (a.runs) {
            ASSERT_TRUE(shows_count(s, 3));
            // The Simple calculation prints the coarse form whatever the
            // output accuracy: minutes of time and of arc with a decimal.
            EXPECT_NE(s.row_text(3).find("   h  m      o  '   "), std::string::npos) << s.dump();
            EXPECT_EQ(date_cell(s, 6), "Jan.  3 ") << s.dump();
            ASSERT_TRUE(back_to_menu(s));
        } else {
            ASSERT_TRUE(s.wait_until([&] { return s.text_at(1, 0, 8) != "Mismatch"; })) << s.dump();
            s.wait_quiet(200);
            EXPECT_EQ(s.output().find("CALC"), std::string::npos) << s.dump();
            EXPECT_EQ(s.text_at(menu_last_row, 27, 19), "B/Back to Main Menu") << s.dump();
        }
    }
}

TEST(EphemerisCalculationEndToEnd, SingleDateModeAndTheDirectionOfTheStep) {
    struct range_case {
        const char* name;
        int16_t date_mode;  // 1: Single date
        double start, end, step;
        std::vector<std::string> dates;  // the date cells of the rows
    };
    const range_case cases[] = {
        {"forward", 0, jd_1986(1, 1), jd_1986(1, 6), 1.0,
         {"Jan.  1 ", "Jan.  2 ", "Jan.  3 ", "Jan.  4 ", "Jan.  5 ", "Jan.  6 "}},
        {"negative step", 0, jd_1986(1, 6), jd_1986(1, 1), -1.0,
         {"Jan.  6 ", "Jan.  5 ", "Jan.  4 ", "Jan.  3 ", "Jan.  2 ", "Jan.  1 "}},
        {"single date", 1, jd_1986(1, 1), jd_1986(1, 10), 1.0, {"Jan.  1 "}},
        {"single date, negative step", 1, jd_1986(1, 6), jd_1986(1, 1), -1.0, {"Jan.  6 "}},
        {"end before start", 0, jd_1986(1, 6), jd_1986(1, 1), 1.0, {}},
    };
    std::vector<std::string> forward;  // the rows of the first case
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_settings settings;
        settings.switches.date_mode = c.date_mode;
        settings.range(c.start, c.end, c.step);
        zor_session s;
        ASSERT_TRUE(start_with_record(s, settings));
        const int count = static_cast<int>(c.dates.size());
        ASSERT_TRUE(run_to_count(s, count));
        const std::vector<std::string> rows = screen_rows(s, 4, 4 + count);
        for (int k = 0; k < count; ++k) EXPECT_EQ(rows[k].substr(0, 8), c.dates[k]) << s.dump();
        EXPECT_EQ(rows[count], "") << s.dump();
        if (forward.empty()) forward.assign(rows.begin(), rows.end() - 1);
        // Every row is the row of its date in the forward run.
        for (int k = 0; k < count; ++k) {
            const auto same_date = std::find_if(forward.begin(), forward.end(), [&](const std::string& f) {
                return f.substr(0, 8) == c.dates[k];
            });
            ASSERT_NE(same_date, forward.end());
            EXPECT_EQ(rows[k], *same_date);
        }
        ASSERT_TRUE(back_to_menu(s));
    }
}

TEST(EphemerisCalculationEndToEnd, SameRunTakesItsPointsFromTheCacheAndAChangeComputesThemAfresh) {
    // The build that counts the points computed: three rows take four (their
    // dates and the step after the last).
    run_settings settings;
    settings.range(jd_1986(1, 1), jd_1986(1, 3), 1.0);
    zor_session s;
    ASSERT_TRUE(start_with_record(s, settings, 1, true));
    ASSERT_TRUE(run_to_count(s, 3));
    const std::vector<std::string> halley = screen_rows(s, 4, 6);
    EXPECT_EQ(points_computed(s), 4);
    ASSERT_TRUE(back_to_menu(s));

    // The same run again computes nothing and prints the same rows.
    ASSERT_TRUE(run_to_count(s, 3));
    EXPECT_EQ(screen_rows(s, 4, 6), halley) << s.dump();
    EXPECT_EQ(points_computed(s), 4);
    ASSERT_TRUE(back_to_menu(s));

    // Tempel 1: its own positions, although the cache held Halley's.
    ASSERT_TRUE(load_record(s, 3));
    ASSERT_TRUE(run_to_count(s, 3));
    EXPECT_NE(s.row_text(0).find("[Tempel 1"), std::string::npos) << s.dump();
    EXPECT_EQ(points_computed(s), 8);
    const std::vector<std::string> tempel = screen_rows(s, 4, 6);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(tempel[k].substr(0, 8), halley[k].substr(0, 8));
        EXPECT_NE(tempel[k], halley[k]);
    }
    ASSERT_TRUE(back_to_menu(s));

    // Halley again, then a start date two days later on the date range
    // form: the rows of January 3 to 5, the first the third of before.
    ASSERT_TRUE(load_record(s, 1));
    ASSERT_TRUE(run_to_count(s, 3));
    EXPECT_EQ(screen_rows(s, 4, 6), halley) << s.dump();
    EXPECT_EQ(points_computed(s), 12);
    ASSERT_TRUE(back_to_menu(s));
    s.press("r");
    ASSERT_TRUE(s.wait_for_text_at(18, 27, "Upper-Menu")) << s.dump();
    s.press("19860103000000\r");
    ASSERT_TRUE(s.wait_for_text_at(15, 39, " 1986/01/03 00:00:00")) << s.dump();
    s.press("19860105000000\r");
    ASSERT_TRUE(s.wait_for_text_at(16, 39, " 1986/01/05 00:00:00")) << s.dump();
    s.press("\x1b");
    ASSERT_TRUE(s.wait_for_text_at(menu_last_row, 27, "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(run_to_count(s, 3));
    EXPECT_EQ(date_cell(s, 4), "Jan.  3 ") << s.dump();
    EXPECT_EQ(date_cell(s, 6), "Jan.  5 ") << s.dump();
    EXPECT_EQ(rstrip(s.row_text(4)), halley[2]) << s.dump();
    EXPECT_EQ(points_computed(s), 16);
    ASSERT_TRUE(back_to_menu(s));

    // A later end date alone keeps the cache: only the two new dates and
    // the step after them are computed.
    s.press("r");
    ASSERT_TRUE(s.wait_for_text_at(18, 27, "Upper-Menu")) << s.dump();
    s.press("\r");
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == 16; })) << s.dump();
    s.press("19860107000000\r");
    ASSERT_TRUE(s.wait_for_text_at(16, 39, " 1986/01/07 00:00:00")) << s.dump();
    s.press("\x1b");
    ASSERT_TRUE(s.wait_for_text_at(menu_last_row, 27, "B/Back to Main Menu")) << s.dump();
    ASSERT_TRUE(run_to_count(s, 5));
    EXPECT_EQ(date_cell(s, 8), "Jan.  7 ") << s.dump();
    EXPECT_EQ(points_computed(s), 18);
    ASSERT_TRUE(back_to_menu(s));
}

// A pass over a date-range field re-reads its shown text and so can move
// the stored value without a key typed: a start date with a fraction of a
// second goes to the whole second, a step with more digits than shown to
// the shown ones. The grid of dates then moves, and the cached points of the
// old grid must not come back.
TEST(EphemerisCalculationEndToEnd, DateRangeMovedByAPassWithoutTypingComputesThePointsAfresh) {
    run_settings settings;
    settings.range(jd_1986(1, 1) + 0.4 / 86400.0, jd_1986(1, 3) + 0.5, 1.000004);
    // TT-UT as the table gives it for the start, so that only the dates move.
    settings.environment.tt_ut = lookup_delta_t(settings.environment.range_start);
    zor_session s;
    ASSERT_TRUE(start_with_record(s, settings, 1, true));
    ASSERT_TRUE(run_to_count(s, 3));
    EXPECT_EQ(points_computed(s), 4);
    ASSERT_TRUE(back_to_menu(s));
    ASSERT_TRUE(run_to_count(s, 3));
    EXPECT_EQ(points_computed(s), 4);  // all from the cache
    ASSERT_TRUE(back_to_menu(s));

    struct pass_case {
        const char* name;
        const char* keys;  // CR over each field up to and past the one moved
        long computed;     // the count after the run that follows
    };
    const pass_case cases[] = {
        {"start date to the whole second", "\r", 8},
        {"step to five decimals", "\r\r\r", 12},
        {"nothing left to move: the cache stays", "\r\r\r", 12},
    };
    for (const pass_case& k : cases) {
        SCOPED_TRACE(k.name);
        s.press("r");
        ASSERT_TRUE(s.wait_for_text_at(18, 27, "Upper-Menu")) << s.dump();
        for (const char* key = k.keys; *key != '\0'; ++key) {
            const int row = s.cursor_row();
            s.press(std::string(1, *key));
            ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() != row; })) << s.dump();
        }
        s.press("\x1b");
        ASSERT_TRUE(s.wait_for_text_at(menu_last_row, 27, "B/Back to Main Menu")) << s.dump();
        ASSERT_TRUE(run_to_count(s, 3));
        EXPECT_EQ(points_computed(s), k.computed) << s.dump();
        ASSERT_TRUE(back_to_menu(s));
    }
}

}  // namespace
}  // namespace zor::test
