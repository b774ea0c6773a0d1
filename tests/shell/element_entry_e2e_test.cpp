// The element entry form on the real program, reached as a user does (main
// menu, Ephemeris, Edit Orbit Element): the values a comet and a minor
// planet derive while typing, the not-applicable marks, the lines that are
// dim per target, the element the Calculation then uses, and the point
// cache that an unchanged visit keeps and a change empties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

enum field : int {
    designation = 0, provisional = 1, name = 2, epoch = 3, mean_anomaly = 4, perihelion_time = 5,
    arg_perihelion = 6, node = 7, inclination = 8, q = 9, e = 10, a = 11, n = 12, period = 13,
    h1 = 14, k1 = 15, h2 = 16, k2 = 17, slope_g = 18, tail = 19, upper_menu = 20,
};

constexpr int value_column = 48;  // the numeric fields
constexpr int marker_column = 4;  // the menu's '*' / '-' before a label
constexpr int field_row(int i) { return i + 2; }
int field_column(int i) { return i <= name ? 46 : (i == epoch || i == perihelion_time ? 45 : value_column); }

const std::string not_applicable = "     ------      ";
const std::string key_up = "\x05";  // Ctrl-E
const std::string escape = "\x1b";

// Three dates ten days apart from 1992/01/01.0 TT, which is also the time of
// perihelion of an element typed from nothing; dates shown on TT; no pager.
std::string settings_bytes(int16_t target) {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    switches.target = target;
    switches.time_system = 3;
    switches.date_mode = 0;
    switches.step_mode = 0;
    switches.ephemeris_stop_scroll = 0;
    switches.ephemeris_output_device = 0;
    switches.out_elements = 1;
    switches.out_delta = 1;
    switches.out_radius = 1;
    switches.simple_calculation = 0;
    switches.optimum_date_auto = 0;
    switches.optimum_time_auto = 0;
    environment.range_start = 2448622.5;
    environment.range_end = 2448642.5;
    environment.range_step = 10.0;
    const settings_image image = encode_settings(environment, switches);
    return std::string(image.begin(), image.end());
}

// The cursor address of the built-in sequences (TERM is unset), then dim on.
std::string dim_value_bytes(int f) {
    char text[32];
    std::snprintf(text, sizeof text, "\x1b[%02d;%02dH\x1b[35m", field_row(f) + 1, field_column(f) + 1);
    return text;
}

class ElementEntry : public ::testing::Test {
protected:
    // Starts zor (or the point-counting build of it) on settings for the
    // target and opens the Ephemeris menu.
    void start(int16_t target, bool counting = false) {
        ASSERT_TRUE(s_.write_file("ZOR.SYS", settings_bytes(target)));
        if (counting) {
            ASSERT_TRUE(s_.pty_session::start(driver_path("point_count_driver")));
        } else {
            ASSERT_TRUE(s_.start());
        }
        ASSERT_TRUE(s_.wait_for_text("Q/Quit")) << s_.dump();
        s_.press("e");
        ASSERT_TRUE(s_.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s_.dump();
    }
    // Opens the form from the Ephemeris menu; the cursor stands on first.
    void open_form(int first) {
        s_.press("e");
        ASSERT_TRUE(s_.wait_for_text_at(0, 0, "Edit Orbital element")) << s_.dump();
        ASSERT_TRUE(on_field(first)) << s_.dump();
    }
    // The cursor visits other rows while a hook redraws fields: a row
    // counts once the output has stopped with the cursor on it.
    int settled_row() {
        s_.wait_quiet(30);
        return s_.cursor_row();
    }
    bool on_field(int i) {
        return s_.wait_until([&] { return s_.cursor_row() == field_row(i) && settled_row() == field_row(i); });
    }
    // Types CR and waits until the cursor has settled on another row.
    bool next_field() {
        const int row = settled_row();
        s_.type("\r");
        return s_.wait_until([&] { return s_.cursor_row() != row && settled_row() != row; });
    }
    // Types keys into the field under the cursor and moves on with CR; waits
    // until the cursor stands on field next.
    void enter(const std::string& keys, int next) {
        for (char c : keys) s_.press(std::string(1, c), 20);
        s_.press("\r", 20);
        ASSERT_TRUE(on_field(next)) << s_.dump();
    }
    // CR through fields until the cursor stands on field i.
    void skip_to(int i) {
        for (int guard = 0; guard < 25 && settled_row() != field_row(i); ++guard) next_field();
        ASSERT_EQ(s_.cursor_row(), field_row(i)) << s_.dump();
    }
    void up_to(int i) {
        s_.press(key_up, 20);
        ASSERT_TRUE(on_field(i)) << s_.dump();
    }
    std::string value(int i, int width) const { return s_.text_at(field_row(i), value_column, width); }
    // Leaves the form with ESC; the Ephemeris menu is drawn again.
    void leave_form() {
        s_.press(escape);
        ASSERT_TRUE(s_.wait_for_text_at(0, 0, "ZOR:Ephemeris")) << s_.dump();
        ASSERT_TRUE(s_.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s_.dump();
    }
    // Runs the Calculation and waits for its closing line; the screen keeps
    // the report until a key is typed.
    void calculate(int rows) {
        s_.press("c");
        ASSERT_TRUE(s_.wait_for_text("Output " + std::to_string(rows) + " ephemerides")) << s_.dump();
    }
    void back_from_calculation() {
        s_.press(" ");
        ASSERT_TRUE(s_.wait_for_text_at(14, 27, "B/Back to Main Menu")) << s_.dump();
    }
    // Opens the form and checks which of the twenty lines are dim; then
    // walks every line with CR, which must pass over exactly the dim ones.
    void expect_dim_fields(int first, const std::vector<int>& dim) {
        s_.wait_quiet();
        s_.clear_output();
        open_form(first);
        s_.wait_quiet();
        for (int f = 0; f < 20; ++f) {
            const bool is_dim = std::find(dim.begin(), dim.end(), f) != dim.end();
            if (f != first) {
                EXPECT_EQ(s_.text_at(field_row(f), marker_column, 1), is_dim ? "-" : " ") << "field " << f;
            }
            EXPECT_EQ(s_.output().find(dim_value_bytes(f)) != std::string::npos, is_dim) << "field " << f;
        }
        std::vector<int> visited{first};
        while (settled_row() != field_row(upper_menu) && visited.size() < 25) {
            ASSERT_TRUE(next_field()) << s_.dump();
            visited.push_back(settled_row() - 2);
        }
        for (int f = 0; f < 20; ++f) {
            const bool is_dim = std::find(dim.begin(), dim.end(), f) != dim.end();
            const bool was_visited = std::find(visited.begin(), visited.end(), f) != visited.end();
            EXPECT_NE(is_dim, was_visited) << "field " << f;
        }
        s_.press("\r");
        ASSERT_TRUE(s_.wait_for_text_at(0, 0, "ZOR:Ephemeris")) << s_.dump();
    }
    // The points computed so far by the counting build.
    long points_computed() const {
        const std::optional<std::string> text = s_.read_file("points.count");
        return text ? std::stol(*text) : 0;
    }
    // The row of the report that starts with text, or -1.
    int report_row(const std::string& text) const {
        for (int row = 2; row < s_.rows(); ++row)
            if (s_.row_text(row).rfind(text, 0) == 0) return row;
        return -1;
    }
    zor_session s_;
};

TEST_F(ElementEntry, CometTypedFromNothingDerivesAPAndNAndIsWhatTheCalculationUses) {
    start(0);
    open_form(designation);
    // No element yet: a, n and P are not applicable, also after q is typed.
    for (int f : {a, n, period}) EXPECT_EQ(value(f, 17), not_applicable) << f << "\n" << s_.dump();
    skip_to(name);
    enter("Test comet", epoch);
    skip_to(q);
    enter("1", e);
    EXPECT_EQ(value(q, 16), "       1.0000000");
    for (int f : {a, n, period}) EXPECT_EQ(value(f, 17), not_applicable) << f;
    enter("05", h1);
    EXPECT_EQ(value(a, 16), "       2.0000000") << s_.dump();
    EXPECT_EQ(value(n, 17), "       0.34846493");
    EXPECT_EQ(value(period, 11), "       2.83");
    // While the form is open the header keeps the time system it found.
    EXPECT_EQ(s_.text_at(0, 35, 3), "TT ");
    leave_form();

    // The menu's header shows the new element, loaded and unsaved (the
    // target underlined, not reversed).
    EXPECT_EQ(s_.text_at(0, 47, 12), "[Test comet ") << s_.dump();
    EXPECT_TRUE(s_.attributes_at(0, 39).underline);
    EXPECT_FALSE(s_.attributes_at(0, 39).reverse);
    // The form worked on ET and gave the time system back.
    EXPECT_EQ(s_.text_at(0, 35, 3), "TT ");

    calculate(3);
    const std::string report = s_.screen_text();
    EXPECT_NE(report.find("          Test comet"), std::string::npos) << s_.dump();
    EXPECT_NE(report.find("e =   0.5000000"), std::string::npos) << s_.dump();
    EXPECT_NE(report.find("a =   2.0000000 AU"), std::string::npos) << s_.dump();
    EXPECT_NE(report.find("q     =   1.0000000 AU           P =   2.83 years"), std::string::npos)
        << s_.dump();
    // The first date is the time of perihelion: r is q.
    const int title = report_row("  1992");
    const int first = report_row("Jan.  1 00 00");
    ASSERT_GE(title, 0) << s_.dump();
    ASSERT_GE(first, 0) << s_.dump();
    const std::size_t r_header = s_.row_text(title).find("    r ");
    ASSERT_NE(r_header, std::string::npos) << s_.dump();
    EXPECT_EQ(s_.text_at(first, static_cast<int>(r_header) + 2, 5), "1.000") << s_.dump();
    EXPECT_GE(report_row("Jan. 21 00 00"), 0) << s_.dump();
    back_from_calculation();
}

TEST_F(ElementEntry, CometWithEOfOneOrMoreMarksAPAndNNotApplicable) {
    start(0);
    open_form(designation);
    skip_to(name);
    enter("Parabola", epoch);
    skip_to(q);
    enter("1", e);
    enter("05", h1);
    EXPECT_EQ(value(a, 16), "       2.0000000");
    up_to(e);
    enter("12", h1);  // e = 1.2
    for (int f : {a, n, period}) EXPECT_EQ(value(f, 17), not_applicable) << f << "\n" << s_.dump();
    leave_form();
    // The element block of a comet with e above 1 prints no a, n and P.
    calculate(3);
    const std::string report = s_.screen_text();
    EXPECT_NE(report.find("e =   1.2000000"), std::string::npos) << s_.dump();
    EXPECT_EQ(report.find("a = "), std::string::npos) << s_.dump();
    back_from_calculation();
    // Opened again, the marks are set afresh from e.
    open_form(designation);
    for (int f : {a, n, period}) EXPECT_EQ(value(f, 17), not_applicable) << f << "\n" << s_.dump();
    leave_form();
}

TEST_F(ElementEntry, MinorPlanetDerivesFromAAndMarksANegativeQ) {
    start(1);
    open_form(provisional);
    skip_to(name);
    enter("Vesta", epoch);
    skip_to(mean_anomaly);
    enter("10", arg_perihelion);  // n is still 0: T becomes the epoch
    EXPECT_EQ(s_.text_at(field_row(perihelion_time), 45, 17), " 1992/01/01.00000") << s_.dump();
    skip_to(a);
    enter("025", h2);
    EXPECT_EQ(value(q, 16), "       2.5000000") << s_.dump();
    EXPECT_EQ(value(n, 17), "       0.24934121");
    EXPECT_EQ(value(period, 11), "       3.95");
    EXPECT_EQ(s_.text_at(field_row(perihelion_time), 45, 17), " 1991/11/21.89431");
    leave_form();

    calculate(3);
    const std::string report = s_.screen_text();
    EXPECT_NE(report.find("Vesta"), std::string::npos) << s_.dump();
    EXPECT_NE(report.find("M     =  10.00000                P =   3.95 years"), std::string::npos)
        << s_.dump();
    EXPECT_NE(report.find("a =   2.5000000 AU"), std::string::npos) << s_.dump();
    EXPECT_GE(report_row("Jan. 11 00 00"), 0) << s_.dump();
    back_from_calculation();

    // e above 1 with a positive a: q turns negative and not applicable.
    open_form(provisional);
    skip_to(e);
    enter("15", a);
    EXPECT_EQ(value(q, 17), not_applicable) << s_.dump();
    leave_form();
}

// The lines a target may not edit show a '-' marker and a dim value; the
// cursor skips them.
TEST_F(ElementEntry, FieldsAreDimForAComet) {
    start(0);
    expect_dim_fields(designation, {mean_anomaly, a, n, period, slope_g});
}

TEST_F(ElementEntry, FieldsAreDimForAMinorPlanet) {
    start(1);
    expect_dim_fields(provisional, {designation, perihelion_time, q, n, period, h1, k1, k2, tail});
}

TEST_F(ElementEntry, LeavingUnchangedKeepsThePointCacheAndAChangeEmptiesIt) {
    start(0, true);
    open_form(designation);
    skip_to(name);
    enter("Test comet", epoch);
    skip_to(q);
    enter("1", e);
    enter("05", h1);
    leave_form();
    // Three rows: their dates and the step after the last.
    calculate(3);
    const std::string first_report = s_.screen_text();
    EXPECT_EQ(points_computed(), 4);
    back_from_calculation();

    // Passing over every field without typing changes nothing: the second
    // run takes every point from the cache and prints the same table.
    open_form(designation);
    skip_to(upper_menu);
    s_.press("\r");
    ASSERT_TRUE(s_.wait_for_text_at(0, 0, "ZOR:Ephemeris")) << s_.dump();
    calculate(3);
    EXPECT_EQ(points_computed(), 4);
    EXPECT_EQ(s_.screen_text(), first_report);
    back_from_calculation();

    // A changed field empties the cache, also when it is visited again
    // without a change before the form is left.
    open_form(designation);
    enter("1992 A", provisional);
    up_to(designation);
    enter("", provisional);
    leave_form();
    calculate(3);
    EXPECT_EQ(points_computed(), 8);
    back_from_calculation();

    // Leaving at once with ESC keeps it too.
    open_form(designation);
    leave_form();
    calculate(3);
    EXPECT_EQ(points_computed(), 8);
}

}  // namespace
}  // namespace zor::test
