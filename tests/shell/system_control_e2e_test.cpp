// The System control form and the exit save, on the real program and on the
// form's driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

constexpr int quit_row = 8;
constexpr int form_row = 5;       // row of the form's item 0
constexpr int choice_column = 34;  // first choice label

std::string settings_bytes(const environment_block_t& environment, const switch_block_t& switches) {
    const settings_image image = encode_settings(environment, switches);
    return std::string(image.begin(), image.end());
}

int16_t switch_at(const std::string& file, std::size_t k) {
    const std::size_t at = environment_image_size + 2 * k;
    return static_cast<int16_t>(static_cast<uint8_t>(file[at]) | (static_cast<uint8_t>(file[at + 1]) << 8));
}

// Waits until the main menu's cursor is drawn: the menu then waits for a
// key (keys typed before it are dropped).
::testing::AssertionResult wait_for_main_menu(zor_session& s) {
    if (s.wait_until([&] {
            for (int row = 2; row <= quit_row; ++row)
                if (s.text_at(row, 1, 1) == "*") return true;
            return false;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << s.dump();
}

// From the main menu: open the form, make the target a minor planet, leave
// the form, quit, and answer the save question with answer.
void change_target_and_quit(zor_session& s, const char* answer) {
    ASSERT_TRUE(wait_for_main_menu(s));
    s.press("s");
    ASSERT_TRUE(s.wait_for_text("ZOR : System control")) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(form_row, 7, "Target")) << s.dump();
    // Every menu and field drops keys typed ahead, so each key waits for
    // the screen to answer the one before.
    s.press(" ");
    ASSERT_TRUE(s.wait_until([&] { return s.attributes_at(form_row, choice_column + 12).reverse; })) << s.dump();
    s.press("\r");
    ASSERT_TRUE(s.wait_for_text_at(form_row + 1, 5, "* Time system")) << s.dump();
    s.press("\x1b");
    ASSERT_TRUE(wait_for_main_menu(s));
    s.press("q");
    ASSERT_TRUE(s.wait_for_text("Save environment ? (y/n)")) << s.dump();
    EXPECT_NE(s.row_text(1).find("Yes(Y/y/CR) : No(N/n/ESCAPE)"), std::string::npos) << s.dump();
    s.press(answer);
}

TEST(SystemControlEndToEnd, ChangedSwitchIsSavedAndReadBackNextRun) {
    std::string saved;
    {
        zor_session s;
        ASSERT_TRUE(s.start()) << s.dump();
        ASSERT_NO_FATAL_FAILURE(change_target_and_quit(s, "y"));
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s.exit_code(), 0);
        saved = s.read_file("ZOR.SYS").value_or("");
    }
    ASSERT_EQ(saved.size(), settings_image_size);
    // The target at offset 662, and the magnitude columns of a minor planet.
    EXPECT_EQ(saved[662], 1);
    EXPECT_EQ(switch_at(saved, 7), 1);
    EXPECT_EQ(switch_at(saved, 23), 0);  // m1
    EXPECT_EQ(switch_at(saved, 24), 0);  // m2
    EXPECT_EQ(switch_at(saved, 25), 1);  // V/B
    const switch_block_t defaults = default_switch_block();
    for (std::size_t k = 0; k < switch_count; ++k) {
        if (k == 7 || k == 23 || k == 24 || k == 25) continue;
        EXPECT_EQ(switch_at(saved, k), get_switch(defaults, k)) << "switch " << k;
    }

    // The second run reads it back: it opens on Ephemeris with the minor
    // planet in the header, and Quit asks nothing.
    zor_session s;
    ASSERT_TRUE(s.write_file("ZOR.SYS", saved));
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.wait_quiet();
    EXPECT_TRUE(s.attributes_at(2, 3).underline) << s.dump();
    EXPECT_NE(s.row_text(0).find("Mi.Planet"), std::string::npos) << s.dump();
    s.press("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.read_file("ZOR.SYS"), saved);
}

TEST(SystemControlEndToEnd, AnswerNoLeavesNoFile) {
    zor_session s;
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_NO_FATAL_FAILURE(change_target_and_quit(s, "n"));
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_FALSE(s.read_file("ZOR.SYS").has_value());
}

TEST(SystemControlEndToEnd, SettingsAlongTwoDirectoriesAreReadAndSavedWhereFound) {
    // The file only in the second directory: read from there, saved there.
    {
        zor_session s0;
        const std::string a = s0.path("a"), b = s0.path("b");
        ::mkdir(a.c_str(), 0755);
        const std::string old = settings_bytes(default_environment_block(), default_switch_block());
        ASSERT_TRUE(s0.write_file("b/ZOR.SYS", old));
        zor_options o;
        o.env = {{"ZOR", a + ";" + b}};
        zor_session s(o);
        ASSERT_TRUE(s.start()) << s.dump();
        ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
        s.wait_quiet();
        EXPECT_TRUE(s.attributes_at(2, 3).underline) << "read from b\n" << s.dump();
        ASSERT_NO_FATAL_FAILURE(change_target_and_quit(s, "y"));
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        const std::string now = s0.read_file("b/ZOR.SYS").value_or("");
        ASSERT_EQ(now.size(), settings_image_size);
        EXPECT_EQ(switch_at(now, 7), 1);
        EXPECT_FALSE(s0.read_file("a/ZOR.SYS").has_value());
    }
    // In neither: the save goes to the last directory tried.
    {
        zor_session s0;
        const std::string a = s0.path("a"), b = s0.path("b");
        ::mkdir(a.c_str(), 0755);
        ::mkdir(b.c_str(), 0755);
        zor_options o;
        o.env = {{"ZOR", a + ";" + b}};
        zor_session s(o);
        ASSERT_TRUE(s.start()) << s.dump();
        ASSERT_NO_FATAL_FAILURE(change_target_and_quit(s, "y"));
        ASSERT_TRUE(s.wait_exit()) << s.dump();
        EXPECT_EQ(s0.read_file("b/ZOR.SYS").value_or("").size(), settings_image_size);
        EXPECT_FALSE(s0.read_file("a/ZOR.SYS").has_value());
    }
}

TEST(SystemControlEndToEnd, FailedSaveIsToldAndTheOldFileStays) {
    // The settings live in a directory the program may not write. A test
    // run as root runs the program as an ordinary user, for whom the
    // directory is read-only as well.
    zor_options o;
    if (::geteuid() == 0) {
        o.user_id = 65534;
        o.group_id = 65534;
    }
    zor_session probe(o);
    const std::string locked = probe.path("locked");
    const std::string old = settings_bytes(default_environment_block(), default_switch_block());
    ASSERT_TRUE(probe.write_file("locked/ZOR.SYS", old));
    ::chmod((locked + "/ZOR.SYS").c_str(), 0644);
    ::chmod(locked.c_str(), 0555);
    o.env = {{"ZOR", locked}};
    zor_session s(o);
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_NO_FATAL_FAILURE(change_target_and_quit(s, "y"));
    ASSERT_TRUE(s.wait_for_text("Write error !!")) << s.dump();
    EXPECT_TRUE(s.running());
    EXPECT_EQ(probe.read_file("locked/ZOR.SYS"), old);
    s.press("\r");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_EQ(probe.read_file("locked/ZOR.SYS"), old);
    ::chmod(locked.c_str(), 0755);
}

// The save's rename went through but the directory did not reach the disk:
// the user is told, unless the file system cannot flush a directory at all.
TEST(SystemControlEndToEnd, FailedDirectoryFlushOfTheSaveIsTold) {
    const struct {
        int error;
        bool told;
    } cases[] = {{EIO, true}, {ENOSPC, true}, {EINVAL, false}, {EROFS, false}};
    for (const auto& c : cases) {
        zor_options o;
        o.program = driver_path("failing_directory_flush_driver");
        o.env = {{"ZOR_TEST_DIRECTORY_FLUSH_ERRNO", std::to_string(c.error)}};
        zor_session s(o);
        ASSERT_TRUE(s.start()) << s.dump();
        ASSERT_NO_FATAL_FAILURE(change_target_and_quit(s, "y"));
        if (c.told) {
            ASSERT_TRUE(s.wait_for_text("Write error !!")) << c.error << "\n" << s.dump();
            EXPECT_TRUE(s.running()) << c.error;
            s.press("\r");
        }
        ASSERT_TRUE(s.wait_exit()) << c.error << "\n" << s.dump();
        EXPECT_EQ(s.exit_code(), 0) << c.error;
        EXPECT_EQ(s.read_file("ZOR.SYS").value_or("").size(), settings_image_size) << c.error;
        EXPECT_FALSE(s.read_file("ZOR.SYS.zor-new").has_value()) << c.error;
    }
}

// From the main menu: opens the form and moves its cursor down to item
// with CR (through the choices and the Metcalf number).
void open_form_at_item(zor_session& s, int item) {
    ASSERT_TRUE(wait_for_main_menu(s));
    s.press("s");
    ASSERT_TRUE(s.wait_for_text_at(form_row, 7, "Target")) << s.dump();
    for (int i = 1; i <= item; ++i) {
        s.press("\r");
        ASSERT_TRUE(s.wait_for_text_at(form_row + i, 5, "*")) << i << "\n" << s.dump();
    }
}

// Leaves the form with ESC, quits with the save, and reads the saved file
// into saved.
void leave_form_and_save(zor_session& s, std::string& saved) {
    s.press("\x1b");
    ASSERT_TRUE(wait_for_main_menu(s));
    s.press("q");
    ASSERT_TRUE(s.wait_for_text("Save environment ? (y/n)")) << s.dump();
    s.press("\r");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    saved = s.read_file("ZOR.SYS").value_or("");
    ASSERT_EQ(saved.size(), settings_image_size);
}

// Types name into the file-name field of item, answers its question no
// (back to the editor, the name as typed), then yes after CR; the cursor
// goes on to the next item.
void refuse_then_accept(zor_session& s, int item, const std::string& name, const std::string& question) {
    s.press(name + "\t");
    ASSERT_TRUE(s.wait_for_text(question)) << s.dump();
    s.press("n");
    ASSERT_TRUE(s.wait_until([&] { return s.row_text(1).find(question) == std::string::npos; })) << s.dump();
    EXPECT_EQ(s.text_at(form_row + item, choice_column, static_cast<int>(name.size()) + 2), name + "  ")
        << s.dump();
    s.press("\r");
    ASSERT_TRUE(s.wait_for_text(question)) << s.dump();
    s.press("y");
    ASSERT_TRUE(s.wait_for_text_at(form_row + item + 1, 5, "*")) << s.dump();
}

// The form's file-name fields check the file at once: a library name that
// does not exist and a work file name that does both ask first.
TEST(SystemControlEndToEnd, FileNameFieldsAskAboutMissingAndExistingFiles) {
    zor_session s;
    ASSERT_TRUE(s.write_file("exists.dat", "x"));
    ASSERT_TRUE(s.start()) << s.dump();
    // Down to "Lib. elem. File(C)" (item 7): CR on six choices and the number.
    ASSERT_NO_FATAL_FAILURE(open_form_at_item(s, 7));
    ASSERT_NO_FATAL_FAILURE(refuse_then_accept(s, 7, "nosuch.dat", "No such file:Ignore ?(y/n)"));
    // "Lib. elem. File(M)": mpla.dat is not there either; Enter is yes.
    s.press("\r");
    ASSERT_TRUE(s.wait_for_text("No such file:Ignore ?(y/n)")) << s.dump();
    s.press("\r");
    // "ZOR  elem. File(C)" (item 9), an output file, named after one that exists.
    ASSERT_TRUE(s.wait_for_text_at(form_row + 9, 5, "*")) << s.dump();
    s.press("exists.dat\t");
    ASSERT_TRUE(s.wait_for_text("Overwrite ?(y/n)")) << s.dump();
    s.press("Y");
    ASSERT_TRUE(s.wait_for_text_at(form_row + 10, 5, "*")) << s.dump();
    std::string saved;
    ASSERT_NO_FATAL_FAILURE(leave_form_and_save(s, saved));
    EXPECT_EQ(std::string(saved.c_str() + 0 * name_slot_size), "nosuch.dat");
    EXPECT_EQ(std::string(saved.c_str() + 2 * name_slot_size), "exists.dat");
}

// The fields find a file as it will be opened: the exact name, else one in
// another case. A library typed in capitals opens, so nothing is asked; an
// output file typed in capitals would be emptied, so it asks first.
TEST(SystemControlEndToEnd, FileNameFieldsFindNamesInAnotherCase) {
    zor_session s;
    ASSERT_TRUE(s.write_file("comet_lib.dat", "x"));
    ASSERT_TRUE(s.write_file("Keep.txt", "keep me"));
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_NO_FATAL_FAILURE(open_form_at_item(s, 7));
    // "Lib. elem. File(C)": no question, the cursor goes on to the next item.
    s.press("COMET_LIB.DAT\t");
    ASSERT_TRUE(s.wait_for_text_at(form_row + 8, 5, "*")) << s.dump();
    EXPECT_EQ(s.row_text(1).find("No such file"), std::string::npos) << s.dump();
    // "Lib. elem. File(M)": mpla.dat is missing in every case.
    s.press("\r");
    ASSERT_TRUE(s.wait_for_text("No such file:Ignore ?(y/n)")) << s.dump();
    s.press("y");
    // On through the work files, the scan direction and the ephemeris file.
    for (int item = 9; item <= 12; ++item) {
        ASSERT_TRUE(s.wait_for_text_at(form_row + item, 5, "*")) << item << "\n" << s.dump();
        s.press("\r");
    }
    // "Work IdentOut File" typed as KEEP.TXT names Keep.txt.
    ASSERT_TRUE(s.wait_for_text_at(form_row + 13, 5, "*")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(refuse_then_accept(s, 13, "KEEP.TXT", "Overwrite ?(y/n)"));
    std::string saved;
    ASSERT_NO_FATAL_FAILURE(leave_form_and_save(s, saved));
    EXPECT_EQ(std::string(saved.c_str() + 0 * name_slot_size), "COMET_LIB.DAT");
    EXPECT_EQ(std::string(saved.c_str() + 5 * name_slot_size), "KEEP.TXT");
    EXPECT_EQ(s.read_file("Keep.txt"), "keep me");
}

// The form run by its driver with an element and cached points in place.
class SystemControlDriver : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& args) {
        pty_options o;
        o.env = {{"LANG", "C"}, {"LC_ALL", "C"}};
        o.working_directory = dir_.path();
        session_ = std::make_unique<pty_session>(o);
        ASSERT_TRUE(session_->start(driver_path("system_control_driver"), args));
    }
    pty_session& s() { return *session_; }
    void press(std::string_view keys) {
        s().wait_quiet();
        s().type(keys);
    }
    // Leaves the form and waits for the driver's report.
    ::testing::AssertionResult report_is(const std::string& want) {
        if (!s().wait_for_text_at(23, 0, "done")) return ::testing::AssertionFailure() << s().dump();
        const std::string got = s().text_at(23, 0, static_cast<int>(want.size()));
        if (got != want) return ::testing::AssertionFailure() << "want \"" << want << "\"\ngot  \"" << got << "\"";
        return ::testing::AssertionSuccess();
    }
    void open_form() {
        ASSERT_TRUE(s().wait_for_text_at(form_row, 7, "Target")) << s().dump();
    }

    temp_dir dir_;
    std::unique_ptr<pty_session> session_;
};

TEST_F(SystemControlDriver, UnsavedElementAsksFirstAndOnlyYesOrEnterOpens) {
    for (const char* answer : {"n", "\x1b", "N"}) {
        start({"unsaved"});
        ASSERT_TRUE(s().wait_for_text("Break Element buffer ? (y/n)")) << s().dump();
        press(answer);
        EXPECT_TRUE(report_is("done state 1 target 0 m1 1 m2 0 vb 0 cache 3")) << "answer " << answer;
        EXPECT_EQ(s().row_text(0).find("System control"), std::string::npos) << s().dump();
        press("x");
        ASSERT_TRUE(s().wait_exit());
    }
}

TEST_F(SystemControlDriver, YesWithoutATargetChangeKeepsTheElement) {
    for (const char* answer : {"\r", "Y"}) {
        start({"unsaved"});
        ASSERT_TRUE(s().wait_for_text("Break Element buffer ? (y/n)")) << s().dump();
        press(answer);
        open_form();
        press("\x1b");
        EXPECT_TRUE(report_is("done state 1 target 0 m1 1 m2 0 vb 0 cache 3")) << "answer " << answer;
        press("x");
        ASSERT_TRUE(s().wait_exit());
    }
}

TEST_F(SystemControlDriver, TargetChangeDiscardsTheElementAndSetsTheMagnitudeColumns) {
    // Comet to minor planet: the element and the cache go; V/B alone.
    start({"unsaved", "m2"});
    ASSERT_TRUE(s().wait_for_text("Break Element buffer ? (y/n)")) << s().dump();
    press("y");
    open_form();
    press(" ");
    ASSERT_TRUE(s().wait_until([&] { return s().attributes_at(form_row, choice_column + 12).reverse; }));
    press("\r");
    ASSERT_TRUE(s().wait_for_text_at(form_row + 1, 5, "*")) << s().dump();
    press("\x1b");
    EXPECT_TRUE(report_is("done state 0 target 1 m1 0 m2 0 vb 1 cache 0"));
}

TEST_F(SystemControlDriver, MinorPlanetToCometTurnsM1OnAndLeavesM2) {
    start({"minor", "m2"});
    open_form();
    press(" ");
    ASSERT_TRUE(s().wait_until([&] { return s().attributes_at(form_row, choice_column).reverse; }));
    press("\r");
    ASSERT_TRUE(s().wait_for_text_at(form_row + 1, 5, "*")) << s().dump();
    press("\x1b");
    EXPECT_TRUE(report_is("done state 0 target 0 m1 1 m2 1 vb 0 cache 0"));
}

TEST_F(SystemControlDriver, TargetChangedAndBackChangesNothing) {
    start({"unsaved"});
    ASSERT_TRUE(s().wait_for_text("Break Element buffer ? (y/n)")) << s().dump();
    press("y");
    open_form();
    press(" ");
    ASSERT_TRUE(s().wait_until([&] { return s().attributes_at(form_row, choice_column + 12).reverse; }));
    press("\r");  // stored: minor planet
    ASSERT_TRUE(s().wait_for_text_at(form_row + 1, 5, "*")) << s().dump();
    press("\x05");  // KEY_UP (Ctrl-E) back to Target
    ASSERT_TRUE(s().wait_for_text_at(form_row, 5, "*")) << s().dump();
    press(" ");
    ASSERT_TRUE(s().wait_until([&] { return s().attributes_at(form_row, choice_column).reverse; }));
    press("\r");  // stored: comet again
    ASSERT_TRUE(s().wait_for_text_at(form_row + 1, 5, "*")) << s().dump();
    press("\x1b");
    EXPECT_TRUE(report_is("done state 1 target 0 m1 1 m2 0 vb 0 cache 3"));
}

TEST_F(SystemControlDriver, EquinoxChangeEmptiesOnlyTheCache) {
    start({"unsaved"});
    ASSERT_TRUE(s().wait_for_text("Break Element buffer ? (y/n)")) << s().dump();
    press("y");
    open_form();
    for (int item = 1; item <= 3; ++item) {
        press("\r");
        ASSERT_TRUE(s().wait_for_text_at(form_row + item, 5, "*")) << s().dump();
    }
    press(" ");  // J2000 to B1950
    ASSERT_TRUE(s().wait_until([&] { return s().attributes_at(form_row + 3, choice_column).reverse; }));
    press("\r");
    ASSERT_TRUE(s().wait_for_text_at(form_row + 4, 5, "*")) << s().dump();
    press("\x1b");
    EXPECT_TRUE(report_is("done state 1 target 0 m1 1 m2 0 vb 0 cache 0"));
}

}  // namespace
}  // namespace zor::test
