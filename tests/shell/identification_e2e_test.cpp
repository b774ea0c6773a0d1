// The Identification menu, its output control, the calculation in every
// mode to the screen and to a file, ESC in a long scan, the messages of a
// scan that cannot run or ends badly, QIB with and without a qib.exe on
// PATH, and the Utility menu's shell, on the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <optional>
#include <string>

#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

constexpr int library_records = 300;

std::string sample_library() {
    std::FILE* f = std::fopen((std::string(ZOR_TEST_DATA_DIR) + "/../../samples/mpla_lib.dat").c_str(), "rb");
    std::string bytes;
    if (f == nullptr) return bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

using settings_change = std::function<void(switch_block_t&, environment_block_t&)>;

// A settings file for a search over the sample library: minor planets on
// 2022 Aug 9.0 TT, the whole sky, no paging, to the screen.
std::string settings_bytes(const settings_change& change = {}) {
    switch_block_t s = default_switch_block();
    environment_block_t e = default_environment_block();
    s.target = 1;
    s.element_equinox = 1;
    s.ident_stop_scroll = 0;
    s.ident_output_device = 0;
    set_name_slot_text(e.lib_minor_planet_file, "mpla_lib.dat");
    e.current_date = 2459800.5;
    e.range_start = 2459800.5;
    e.range_end = 2459810.5;
    e.range_step = 1.0;
    if (change) change(s, e);
    const settings_image image = encode_settings(e, s);
    return std::string(image.begin(), image.end());
}

// A session in a directory holding the library and the settings.
bool start_with(zor_session& s, const settings_change& change = {},
                const std::string& library = sample_library()) {
    return s.write_file("mpla_lib.dat", library) && s.write_file("ZOR.SYS", settings_bytes(change)) &&
           s.start();
}

// Types keys once the program has drawn all it had to draw: menus and
// fields drop keys typed ahead while they draw.
void press(zor_session& s, std::string_view keys) {
    s.wait_quiet(150);
    s.type(keys);
}

bool open_identification_menu(zor_session& s) {
    if (!s.wait_for_text("Q/Quit")) return false;
    press(s, "i");
    return s.wait_for_text("ZOR:Identification") && s.wait_for_text("Calculation");
}

// From the Identification menu: back to the main menu, quit, save, and
// decode the settings file the program wrote.
::testing::AssertionResult quit_and_read_saved(zor_session& s, environment_block_t& e, switch_block_t& sw) {
    press(s, "b");
    if (!s.wait_for_text("Q/Quit")) return ::testing::AssertionFailure() << s.dump();
    press(s, "q");
    if (!s.wait_for_text("Save environment ? (y/n)")) return ::testing::AssertionFailure() << s.dump();
    press(s, "y");
    if (!s.wait_exit()) return ::testing::AssertionFailure() << s.dump();
    const std::optional<std::string> saved = s.read_file("ZOR.SYS");
    if (!saved || saved->size() != settings_image_size)
        return ::testing::AssertionFailure() << "no whole settings file saved";
    settings_image image{};
    std::copy(saved->begin(), saved->end(), image.begin());
    decode_settings(image, e, sw);
    return ::testing::AssertionSuccess();
}

int count_lines(const std::string& text) {
    int lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

TEST(IdentificationEndToEnd, OutputControlSetsModeScrollAndDevice) {
    zor_session s;
    ASSERT_TRUE(start_with(s)) << s.dump();
    ASSERT_TRUE(open_identification_menu(s)) << s.dump();
    press(s, "o");
    ASSERT_TRUE(s.wait_for_text("Identification Output ctl")) << s.dump();
    ASSERT_TRUE(s.wait_for_text("TuLO")) << s.dump();
    EXPECT_NE(s.row_text(14).find("Output mode"), std::string::npos) << s.dump();
    EXPECT_NE(s.row_text(16).find("Console  Printer  File"), std::string::npos) << s.dump();
    // h/A -> O-C -> QIB, stored; the scroll stop from No to Yes; ESC on the
    // device leaves the screen at once.
    for (const char* key : {" ", " ", "\r", " ", "\r", "\x1b"}) press(s, key);
    // The box goes; the sub-menu takes the keys again.
    ASSERT_TRUE(s.wait_until([&] { return s.row_text(14).find("Output mode") == std::string::npos; }))
        << s.dump();
    environment_block_t e{};
    switch_block_t sw{};
    ASSERT_TRUE(quit_and_read_saved(s, e, sw));
    EXPECT_EQ(sw.ident_output_mode, 2);
    EXPECT_EQ(sw.ident_stop_scroll, 1);
    EXPECT_EQ(sw.ident_output_device, 0);
}

// The date, range and location items open their forms, and ESC brings the
// sub-menu back.
TEST(IdentificationEndToEnd, TheMenuOpensTheDateRangeAndLocationForms) {
    zor_session s;
    ASSERT_TRUE(start_with(s)) << s.dump();
    ASSERT_TRUE(open_identification_menu(s)) << s.dump();
    struct form_case {
        const char* key;
        const char* title;
    };
    for (const form_case& f : {form_case{"d", "Edit Current Date"}, form_case{"r", "Edit Current Range"},
                               form_case{"l", "Edit Current Obs. Location"}}) {
        press(s, f.key);
        ASSERT_TRUE(s.wait_until([&] { return s.row_text(0).find(f.title) == 0; })) << f.key << "\n" << s.dump();
        ASSERT_TRUE(s.wait_until([&] { return s.row_text(1).find("Main-Menu(ESC)") == std::string::npos; }))
            << f.key << "\n" << s.dump();
        press(s, "\x1b");
        // The form's title stays until the sub-menu draws again; its key
        // help is back at once.
        ASSERT_TRUE(s.wait_until([&] { return s.row_text(1).find("Main-Menu(ESC)") != std::string::npos; }))
            << f.key << "\n" << s.dump();
    }
    press(s, "b");
    ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
}

// A centre typed just below zero keeps its sign on the range form: the
// R.A. "-0h 30m" and the Decl. "-0" (a negative zero) show a minus sign in
// front, pass after pass, and are saved negative.
TEST(IdentificationEndToEnd, RangeFormShowsTheSignOfANegativeCentreBelowOneUnit) {
    constexpr int ra_row = 14;
    constexpr int dec_row = 15;
    constexpr int value_column = 41;
    zor_session s;
    ASSERT_TRUE(start_with(s, [](switch_block_t&, environment_block_t& e) {
        e.centre_ra = 0.0;
        e.centre_dec = 0.0;
    })) << s.dump();
    ASSERT_TRUE(open_identification_menu(s)) << s.dump();
    press(s, "r");
    ASSERT_TRUE(s.wait_for_text_at(19, 27, "Upper-Menu")) << s.dump();
    EXPECT_EQ(s.text_at(dec_row, value_column, 15), " +0d 00' 00.0 \"") << s.dump();
    press(s, "-030\r");
    press(s, "-0\r");
    s.wait_quiet(150);
    EXPECT_EQ(s.text_at(ra_row, value_column, 15), " -0h 30m 00.00s") << s.dump();
    EXPECT_EQ(s.text_at(dec_row, value_column, 15), " -0d 00' 00.0 \"") << s.dump();
    // Up to the R.A. and down again twice, nothing typed.
    for (const char* key : {"\x05", "\x05", "\r", "\r", "\x05", "\x05", "\r", "\r"}) press(s, key);
    s.wait_quiet(150);
    EXPECT_EQ(s.text_at(ra_row, value_column, 15), " -0h 30m 00.00s") << s.dump();
    EXPECT_EQ(s.text_at(dec_row, value_column, 15), " -0d 00' 00.0 \"") << s.dump();
    press(s, "\x1b");
    environment_block_t e{};
    switch_block_t sw{};
    ASSERT_TRUE(quit_and_read_saved(s, e, sw));
    EXPECT_NEAR(e.centre_ra, -0.5 * 15.0 * 0.017453292519943295, 1e-15);
    EXPECT_EQ(e.centre_dec, 0.0);
    EXPECT_TRUE(std::signbit(e.centre_dec));
}

TEST(IdentificationEndToEnd, CalculationToTheScreenListsTheWholeLibrary) {
    zor_session s;
    ASSERT_TRUE(start_with(s)) << s.dump();
    ASSERT_TRUE(open_identification_menu(s)) << s.dump();
    press(s, "c");
    ASSERT_TRUE(s.wait_for_text("Output 300 Astroids")) << s.dump();
    // The last rows of the list stand above the trailer's rule.
    EXPECT_NE(s.dump().find("---------------"), std::string::npos);
    press(s, "x");
    ASSERT_TRUE(s.wait_for_text("Calculation")) << s.dump();
    EXPECT_EQ(s.row_text(0).find("Output 300"), std::string::npos);
}

TEST(IdentificationEndToEnd, EveryModeToAFile) {
    struct mode_case {
        int16_t mode;
        const char* file;
        const char* first_line;
        int lines;
    };
    const mode_case cases[] = {
        {0, "$id_out.zor", std::string(79, '-').c_str(), 4 + library_records + 1},
        {1, "$id_out.zor", std::string(79, '-').c_str(), 6 + library_records + 1},
        {2, "$id_out.zor", "Minor Planets Data for QIB ver0.99", 6 + library_records},
        {3, "ZOR2TuLO.mrk", "%ZOR(Identification)->TuLO", 2 + library_records},
    };
    for (const mode_case& c : cases) {
        const std::string first_line = c.mode <= 1 ? std::string(79, '-') : c.first_line;
        zor_session s;
        ASSERT_TRUE(start_with(s, [&](switch_block_t& sw, environment_block_t&) {
            sw.ident_output_mode = c.mode;
            sw.ident_output_device = 2;
        })) << s.dump();
        ASSERT_TRUE(open_identification_menu(s)) << s.dump();
        press(s, "c");
        ASSERT_TRUE(s.wait_for_text("Output 300 Astroids")) << "mode " << c.mode << "\n" << s.dump();
        const std::optional<std::string> list = s.read_file(c.file);
        ASSERT_TRUE(list.has_value()) << c.file;
        EXPECT_EQ(list->substr(0, first_line.size() + 2), first_line + "\r\n") << "mode " << c.mode;
        EXPECT_EQ(count_lines(*list), c.lines) << "mode " << c.mode;
        if (c.mode == 3) {
            const std::optional<std::string> script = s.read_file("ZOR2TuLO.scr");
            ASSERT_TRUE(script.has_value());
            EXPECT_NE(script->find("set marker 1, ZOR2TuLO.mrk\r\n"), std::string::npos) << *script;
        }
        press(s, "x");
        ASSERT_TRUE(s.wait_for_text("Calculation")) << s.dump();
    }
}

TEST(IdentificationEndToEnd, EscapeEndsALongScan) {
    std::string library;
    const std::string sample = sample_library();
    for (int k = 0; k < 134; ++k) library += sample;  // 40,200 records
    zor_session s;
    ASSERT_TRUE(start_with(s, {}, library)) << s.dump();
    ASSERT_TRUE(open_identification_menu(s)) << s.dump();
    // Without reading the screen for a while the program soon waits for the
    // terminal with its list half written; the ESC typed meanwhile must end
    // the scan at the next record once it goes on.
    press(s, "c");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.type("\x1b");
    ASSERT_TRUE(s.wait_for_text(" Astroids", 20000)) << s.dump();
    const std::string row = s.row_text(1);
    const std::size_t at = row.find("Output ");
    ASSERT_NE(at, std::string::npos) << row;
    const long count = std::strtol(row.c_str() + at + 7, nullptr, 10);
    EXPECT_LT(count, 40200) << row;
    press(s, "x");
    ASSERT_TRUE(s.wait_for_text("Calculation")) << s.dump();
}

TEST(IdentificationEndToEnd, MessagesOfScansThatCannotRunOrEndBadly) {
    {
        zor_session s;
        ASSERT_TRUE(start_with(s, [](switch_block_t&, environment_block_t& e) { e.search_radius = 0.0; }))
            << s.dump();
        ASSERT_TRUE(open_identification_menu(s)) << s.dump();
        press(s, "c");
        ASSERT_TRUE(s.wait_for_text("Please enter range.")) << s.dump();
        press(s, "x");
    }
    {
        // A TuLO script that cannot be written is told; the marker file is
        // written all the same.
        zor_session s;
        ASSERT_TRUE(start_with(s, [](switch_block_t& sw, environment_block_t& e) {
            sw.ident_output_mode = 3;
            sw.ident_output_device = 2;
            set_name_slot_text(e.tulo_script_file, "missing/ZOR2TuLO.scr");
        })) << s.dump();
        ASSERT_TRUE(open_identification_menu(s)) << s.dump();
        press(s, "c");
        ASSERT_TRUE(s.wait_for_text(".SCR file open error!!")) << s.dump();
        press(s, "x");
        ASSERT_TRUE(s.wait_for_text("Output 300 Astroids")) << s.dump();
        const std::optional<std::string> markers = s.read_file("ZOR2TuLO.mrk");
        ASSERT_TRUE(markers.has_value());
        EXPECT_EQ(markers->substr(0, 28), "%ZOR(Identification)->TuLO\r\n");
        EXPECT_EQ(count_lines(*markers), 2 + library_records);
        press(s, "x");
        ASSERT_TRUE(s.wait_for_text("Calculation")) << s.dump();
    }
    {
        // A write failure of the output file, told after the count.
        zor_session s;
        ASSERT_TRUE(start_with(s, [](switch_block_t& sw, environment_block_t& e) {
            sw.ident_output_device = 2;
            set_name_slot_text(e.ident_work_file, "/dev/full");
        })) << s.dump();
        ASSERT_TRUE(open_identification_menu(s)) << s.dump();
        press(s, "c");
        ASSERT_TRUE(s.wait_for_text("Output 300 Astroids")) << s.dump();
        press(s, "x");
        ASSERT_TRUE(s.wait_for_text("Write error !!")) << s.dump();
        press(s, "x");
        ASSERT_TRUE(s.wait_for_text("Calculation")) << s.dump();
    }
    {
        // A broken record in the middle: the count of what came before it,
        // then the record named.
        std::string library = sample_library();
        library[5 * 118 + 116] = ' ';
        zor_session s;
        ASSERT_TRUE(start_with(s, {}, library)) << s.dump();
        ASSERT_TRUE(open_identification_menu(s)) << s.dump();
        press(s, "c");
        ASSERT_TRUE(s.wait_for_text("Output 5 Astroids")) << s.dump();
        press(s, "x");
        ASSERT_TRUE(s.wait_for_text("Bad record 6 !!")) << s.dump();
        press(s, "x");
        ASSERT_TRUE(s.wait_for_text("Calculation")) << s.dump();
    }
}

// qib.exe (a stub that writes down its arguments) in a directory named by
// an absolute PATH entry.
void install_qib_stub(const temp_dir& tools) {
    const std::string qib = tools.path() + "/qib.exe";
    std::FILE* in = std::fopen((std::string(ZOR_BINARY_DIR) + "/drivers/qib_stub_driver").c_str(), "rb");
    std::FILE* out = std::fopen(qib.c_str(), "wb");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
    std::fclose(in);
    std::fclose(out);
    ::chmod(qib.c_str(), 0755);
}

std::optional<std::string> qib_record(const temp_dir& tools) {
    std::FILE* f = std::fopen((tools.path() + "/record").c_str(), "r");
    if (f == nullptr) return std::nullopt;
    char text[256] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    return std::string(text, n);
}

// Asks question with key, answers no (the question goes and nothing
// happens), then asks again and leaves the question open.
void ask_answering_no_then_again(zor_session& s, const char* key, const std::string& question) {
    press(s, key);
    ASSERT_TRUE(s.wait_for_text(question)) << s.dump();
    press(s, "n");
    ASSERT_TRUE(s.wait_until([&] { return s.row_text(1).find(question) == std::string::npos; }))
        << s.dump();
    press(s, key);
    ASSERT_TRUE(s.wait_for_text(question)) << s.dump();
}

TEST(IdentificationEndToEnd, QibReplacesTheProgram) {
    temp_dir tools;
    ASSERT_NO_FATAL_FAILURE(install_qib_stub(tools));
    zor_options o;
    o.env = {{"PATH", "relative/bin:" + tools.path()}, {"QIB_RECORD", tools.path() + "/record"}};
    zor_session s(o);
    ASSERT_TRUE(start_with(s)) << s.dump();
    ASSERT_TRUE(open_identification_menu(s)) << s.dump();
    press(s, "x");
    ASSERT_TRUE(s.wait_for_text("Execute QIB(y/n).")) << s.dump();
    press(s, "y");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_EQ(qib_record(tools), "argc=1\nargv[0]=qib.exe\n");
}

// From the Ephemeris menu with an element loaded and not saved, the question
// is "Discard Element?(y/n)"; yes starts QIB at once, nothing saved.
TEST(IdentificationEndToEnd, QibFromTheEphemerisMenuDiscardsAnUnsavedElement) {
    temp_dir tools;
    ASSERT_NO_FATAL_FAILURE(install_qib_stub(tools));
    zor_options o;
    o.env = {{"PATH", tools.path()}, {"QIB_RECORD", tools.path() + "/record"}};
    zor_session s(o);
    ASSERT_TRUE(s.write_file("mpla.dat", sample_library()));
    ASSERT_TRUE(start_with(s, [](switch_block_t&, environment_block_t& e) {
        set_name_slot_text(e.minor_planet_file, "mpla.dat");
    })) << s.dump();
    ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
    press(s, "e");
    ASSERT_TRUE(s.wait_for_text("Load elem. from File")) << s.dump();
    press(s, "f");
    ASSERT_TRUE(s.wait_for_text("Scan Go")) << s.dump();
    press(s, "\r");
    ASSERT_TRUE(s.wait_for_text("Rec.No:1")) << s.dump();
    press(s, "\r");
    ASSERT_TRUE(s.wait_for_text("Invoke QIB")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(ask_answering_no_then_again(s, "x", "Discard Element?(y/n)"));
    press(s, "Y");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(qib_record(tools), "argc=1\nargv[0]=qib.exe\n");
    EXPECT_EQ(s.read_file("mpla.dat"), sample_library());
}

// No qib.exe on the absolute PATH entries: one planted in the working
// directory and in a relative entry is not started; the program goes on.
TEST(IdentificationEndToEnd, QibNotFoundAndPlantedFilesNotRun) {
    zor_options o;
    o.env = {{"PATH", ".:bin:/nonexistent"}};
    zor_session s(o);
    ASSERT_TRUE(s.write_file("qib.exe", "#!/bin/sh\ntouch planted-ran\n"));
    ASSERT_TRUE(s.write_file("bin/qib.exe", "#!/bin/sh\ntouch planted-ran\n"));
    ::chmod(s.path("qib.exe").c_str(), 0755);
    ::chmod(s.path("bin/qib.exe").c_str(), 0755);
    ASSERT_TRUE(start_with(s)) << s.dump();
    ASSERT_TRUE(open_identification_menu(s)) << s.dump();
    press(s, "x");
    ASSERT_TRUE(s.wait_for_text("Execute QIB(y/n).")) << s.dump();
    press(s, "\r");
    ASSERT_TRUE(s.wait_for_text("Program NOT found")) << s.dump();
    press(s, "x");
    // A no for the question leaves everything as it was.
    press(s, "x");
    ASSERT_TRUE(s.wait_for_text("Execute QIB(y/n).")) << s.dump();
    press(s, "n");
    ASSERT_TRUE(s.wait_until([&] { return s.row_text(1).find("Execute QIB") == std::string::npos; }))
        << s.dump();
    press(s, "b");
    ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
    EXPECT_FALSE(s.read_file("planted-ran").has_value());
    press(s, "q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
}

// On a terminal whose set-up switches to a screen of its own (xterm's
// alternate screen), a QIB that does not start leaves the menu on the
// screen: not found, nothing is handed over; found but not startable, the
// menu is drawn again after the message.
TEST(IdentificationEndToEnd, QibThatDoesNotStartLeavesTheMenuOnTheScreen) {
    temp_dir tools;
    {
        // Executable but no program: the start fails after the hand-over.
        std::FILE* f = std::fopen((tools.path() + "/qib.exe").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("not a program\n", f);
        std::fclose(f);
        ::chmod((tools.path() + "/qib.exe").c_str(), 0755);
    }
    struct qib_case {
        std::string path;
        const char* message;
    };
    for (const qib_case& c : {qib_case{"/nonexistent", "Program NOT found"},
                              qib_case{tools.path(), "Unknown error"}}) {
        zor_options o;
        o.env = {{"TERM", "xterm"}, {"PATH", c.path}};
        zor_session s(o);
        ASSERT_TRUE(start_with(s)) << s.dump();
        ASSERT_TRUE(open_identification_menu(s)) << s.dump();
        press(s, "x");
        ASSERT_TRUE(s.wait_for_text("Execute QIB(y/n).")) << s.dump();
        press(s, "y");
        ASSERT_TRUE(s.wait_for_text(c.message)) << s.dump();
        press(s, "x");
        ASSERT_TRUE(s.wait_until([&] {
            return s.row_text(0).find("ZOR:Identification") == 0 &&
                   s.row_text(1).find("Main-Menu(ESC)") != std::string::npos &&
                   s.row_text(8).find("C/Calculation") != std::string::npos &&
                   s.row_text(10).find("X/Invoke QIB") != std::string::npos;
        })) << c.message << "\n" << s.dump();
        // The menu still takes its keys.
        press(s, "b");
        ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
        press(s, "q");
        ASSERT_TRUE(s.wait_exit()) << s.dump();
    }
}

// The Utility menu starts the shell after its question and ends after it.
TEST(IdentificationEndToEnd, UtilityMenuCallsTheShell) {
    temp_dir tools;
    const std::string shell = tools.path() + "/shell";
    {
        std::FILE* f = std::fopen(shell.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("#!/bin/sh\necho ran > \"$RECORD\"\n", f);
        std::fclose(f);
        ::chmod(shell.c_str(), 0755);
    }
    zor_options o;
    o.env = {{"SHELL", shell}, {"RECORD", tools.path() + "/record"}};
    zor_session s(o);
    ASSERT_TRUE(start_with(s)) << s.dump();
    ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
    press(s, "u");
    ASSERT_TRUE(s.wait_for_text("ZOR : System utility")) << s.dump();
    ASSERT_TRUE(s.wait_for_text("DOS Shell call")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(ask_answering_no_then_again(s, "d", "Call DOS shell(y/n)."));
    press(s, "y");
    // After the shell the Utility menu ends: the main menu's header is back.
    ASSERT_TRUE(s.wait_for_text("ZOR Ver1.3a")) << s.dump();
    ASSERT_TRUE(s.wait_for_text("Q/Quit")) << s.dump();
    std::FILE* f = std::fopen((tools.path() + "/record").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    press(s, "q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
}

}  // namespace
}  // namespace zor::test
