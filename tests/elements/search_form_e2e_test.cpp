// The search-condition form on a real terminal: its layout, which items are
// in force in which context and for which file, the ways it ends, and the
// conditions compiled when it ends.
#include <string>
#include <vector>

#include "screen/screen_e2e.h"

namespace {

using namespace zor::test;

// The menu column holds an item's marker: an asterisk on the current item, a dash on one not in
// force, otherwise a blank. The label starts two columns further right.
constexpr int menu_column = 4;
constexpr int text_column = 43;
// The fifteen conditions take rows 4 to 18, so these two items follow directly below them.
constexpr int scan_go_row = 19;
constexpr int upper_menu_row = 20;
const std::string key_up = "\x05";
const std::string escape = "\x1b";
const std::string ctrl_c = "\x03";

constexpr int item_row(int i) { return 4 + i; }

// Waits until the form is drawn with Scan Go as the current item, so that no key is sent too early
// and each test starts from the same item.
bool start_form(pty_session& s, const std::vector<std::string>& args) {
    return s.start(driver_path("search_form_driver"), args) &&
           s.wait_for_text_at(scan_go_row, menu_column, "* Scan Go");
}

// The flags of the conditions and whether 1P/Halley passes, as the driver
// writes them on row 23.
std::string flags_line(const std::vector<std::pair<int, std::string>>& set, bool halley) {
    // Must match the driver's output exactly: fifteen groups of four hexadecimal digits, each with
    // a blank after it, then m1 or m0. Conditions not named in the set are expected to be 0000.
    std::vector<std::string> flags(15, "0000");
    for (const auto& [i, f] : set) flags[static_cast<std::size_t>(i)] = f;
    std::string line;
    for (const std::string& f : flags) line += f + " ";
    return line + (halley ? "m1" : "m0");
}

::testing::AssertionResult ends_with(pty_session& s, const std::string& form, const std::string& flags) {
    // The form text includes the run number, so a result left on the screen by an earlier run does
    // not match.
    if (!s.wait_for_text_at(22, 0, form)) {
        return ::testing::AssertionFailure() << "want \"" << form << "\"\n" << s.dump();
    }
    if (s.text_at(23, 0, static_cast<int>(flags.size())) != flags) {
        return ::testing::AssertionFailure() << "want flags \"" << flags << "\"\n" << s.dump();
    }
    return ::testing::AssertionSuccess();
}

// The driver waits for a key after "done", so the blank lets it leave. Exit code 0 means it ran to
// its end; a failed terminal setup exits with 9. A failed ASSERT here returns from this helper
// only, not from the calling test.
void finish(pty_session& s) {
    ASSERT_TRUE(s.wait_for_text_at(24, 0, "done")) << s.dump();
    s.type(" ");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
}

TEST(SearchForm, OpensOnScanGoWithEveryConditionOfALibrarySearch) {
    pty_session s(driver_options("xterm"));
    ASSERT_TRUE(start_form(s, {"cond:2=Halley"}));
    EXPECT_NE(s.row_text(1).find("EDIT: >(=)value / min:max / <(=)value / regex"), std::string::npos);
    // The comparison covers 35 columns, so the padding and the type mark at the end of the label
    // are checked too.
    EXPECT_EQ(s.text_at(item_row(0), menu_column + 2, 35), "Roman numeral designation       [S]");
    EXPECT_EQ(s.text_at(item_row(10), menu_column + 2, 35), "Eccentricity             (  e  )[N]");
    EXPECT_EQ(s.text_at(item_row(14), menu_column + 2, 35), "Note                            [S]");
    EXPECT_EQ(s.text_at(upper_menu_row, menu_column + 2, 13), "To Upper Menu");
    EXPECT_EQ(s.text_at(item_row(2), text_column, 7), "Halley ");
    for (int i = 0; i < 15; ++i) EXPECT_EQ(s.text_at(item_row(i), menu_column, 1), " ") << i;
    EXPECT_TRUE(s.attributes_at(3, 2).reverse);  // the frame
    s.type("\r");
    ASSERT_TRUE(ends_with(s, "form 0x0000 run 1", flags_line({{2, "0808"}}, true)));
    finish(s);
}

TEST(SearchForm, TypedConditionsAreCompiledWhenTheFormEnds) {
    pty_session s(driver_options("xterm"));
    // The driver splits at the first equals sign after the index, so the rest, such as <0.5, is
    // the text of the condition.
    ASSERT_TRUE(start_form(s, {"cond:10=<0.5", "cond:7=270:90"}));
    s.type(key_up);  // to the Note field, which edits at once
    // The cursor on the field's first column shows that editing has begun; typing earlier could
    // send the letters to the menu instead.
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(14) && s.cursor_column() == text_column; }))
        << s.dump();
    // The driver's Halley has the note "periodic", so this condition passes, and the eccentricity
    // alone makes the whole match fail.
    s.type("peri\r");
    ASSERT_TRUE(s.wait_for_text_at(scan_go_row, menu_column, "*")) << s.dump();
    s.type("\r");
    // Halley's e of 0.967 fails "<0.5"; its node of 58 degrees passes 270:90.
    ASSERT_TRUE(ends_with(s, "form 0x0000 run 1", flags_line({{7, "0303"}, {10, "0100"}, {14, "0808"}}, false)));
    finish(s);
}

TEST(SearchForm, OutsideTheLibrarySearchOnlyTextConditionsCount) {
    pty_session s(driver_options("xterm"));
    // The driver starts in the library search by default; function:1 replaces that context before
    // the form opens.
    ASSERT_TRUE(start_form(s, {"function:1", "cond:8=<20", "cond:2=Hal"}));
    EXPECT_EQ(s.text_at(item_row(8), menu_column, 1), "-");
    EXPECT_EQ(s.text_at(item_row(3), menu_column, 1), "-");
    EXPECT_EQ(s.text_at(item_row(2), menu_column, 1), " ");
    EXPECT_EQ(s.text_at(item_row(8), text_column, 4), "<20 ");  // drawn, though not in force
    s.type("\r");
    // Halley's inclination of 162 degrees would fail <20, so m1 together with 0000 at index 8
    // shows that the bound does not count.
    ASSERT_TRUE(ends_with(s, "form 0x0000 run 1", flags_line({{2, "0808"}}, true)));
    finish(s);
}

TEST(SearchForm, TheNoteConditionNeedsAFileWithNotes) {
    struct note_case {
        const char* target;
        const char* length;
        const char* marker;
    };
    // The record length alone does not decide: 162 has no note for a comet file but has one for a
    // minor planet file.
    for (const note_case& c : {note_case{"target:0", "length:257", " "}, note_case{"target:0", "length:162", "-"},
                               note_case{"target:1", "length:192", " "}, note_case{"target:1", "length:162", " "},
                               note_case{"target:1", "length:118", "-"}, note_case{"target:1", "length:106", "-"}}) {
        pty_session s(driver_options("xterm"));
        ASSERT_TRUE(start_form(s, {c.target, c.length, "cond:14=zzz"}));
        EXPECT_EQ(s.text_at(item_row(14), menu_column, 1), c.marker) << c.target << " " << c.length;
        s.type("\r");
        const bool in_force = std::string(c.marker) == " ";
        // No note of the driver's Halley contains zzz, so the comet fails where the condition is
        // in force and passes where it is ignored. That is why the expected match is the opposite
        // of in_force.
        ASSERT_TRUE(ends_with(s, "form 0x0000 run 1", flags_line({{14, in_force ? "0808" : "0000"}}, !in_force)));
        finish(s);
    }
}

TEST(SearchForm, EscAndUpperMenuEndWithoutScanningCtrlCScans) {
    struct end_case {
        std::vector<std::string> keys;
        const char* form;
    };
    const std::vector<end_case> cases = {
        {{key_up, escape}, "form 0x29c0 run 1"},  // ESC in the Note field
        {{" ", "\r"}, "form 0x2a00 run 1"},     // on to "To Upper Menu", CR
        {{key_up, ctrl_c}, "form 0x0000 run 1"},  // Ctrl-C in a field scans
    };
    for (const end_case& c : cases) {
        pty_session s(driver_options("xterm"));
        // The pattern opens a group and never closes it, so it cannot compile. With nothing else
        // set, Halley passes and all flags are zero.
        ASSERT_TRUE(start_form(s, {"cond:14=x\\("}));
        for (const std::string& key : c.keys) {
            s.type(key);
            // Gives the form time to act on one key before the next is sent. The result is not
            // used, since ends_with checks the outcome.
            s.wait_quiet(50);
        }
        // The pattern that does not compile is dropped and emptied.
        ASSERT_TRUE(ends_with(s, c.form, flags_line({}, true))) << c.form;
        finish(s);
    }
}

TEST(SearchForm, TextsStayForTheNextForm) {
    pty_session s(driver_options("xterm"));
    // Both runs take place in one driver process, so the second form sees the condition table as
    // the first one left it.
    ASSERT_TRUE(start_form(s, {"runs:2"}));
    s.type(key_up);
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_row() == item_row(14) && s.cursor_column() == text_column; }))
        << s.dump();
    s.type("zzz\r");
    ASSERT_TRUE(s.wait_for_text_at(scan_go_row, menu_column, "*")) << s.dump();
    s.type("\r");
    ASSERT_TRUE(ends_with(s, "form 0x0000 run 1", flags_line({{14, "0808"}}, false)));
    // Between runs the driver stops at "next" and waits for a key; the blank below opens the
    // second form.
    ASSERT_TRUE(s.wait_for_text_at(24, 0, "next")) << s.dump();
    s.type(" ");
    // The second form shows the text again; CR at once repeats the search.
    ASSERT_TRUE(s.wait_for_text_at(scan_go_row, menu_column, "* Scan Go")) << s.dump();
    EXPECT_EQ(s.text_at(item_row(14), text_column, 4), "zzz ");
    s.type("\r");
    // No text was typed in the second form, so the same flags and the same m0 must come from the
    // kept zzz, compiled again.
    ASSERT_TRUE(ends_with(s, "form 0x0000 run 2", flags_line({{14, "0808"}}, false)));
    finish(s);
}

}  // namespace
