// The element entry form on a real terminal, through the form driver: the
// derived values a comet and a minor planet get while typing, the
// not-applicable marks, the fields dim per target, and the point cache and
// element state the form leaves.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "screen/screen_e2e.h"

namespace {

using namespace zor::test;

constexpr int value_column = 48;  // the numeric fields
constexpr int label_marker_column = 4;

// Screen row of form field i.
constexpr int field_row(int i) { return i + 2; }

enum field : int {
    designation = 0, provisional = 1, name = 2, epoch = 3, mean_anomaly = 4, perihelion_time = 5,
    arg_perihelion = 6, node = 7, inclination = 8, q = 9, e = 10, a = 11, n = 12, period = 13,
    h1 = 14, k1 = 15, h2 = 16, k2 = 17, slope_g = 18, tail = 19,
};

const std::string not_applicable = "     ------      ";
const std::string key_up = "\x05";

class ElementForm : public ::testing::Test {
protected:
    // Starts the driver; the editor waits on the first editable field.
    void start(const std::vector<std::string>& words, int first_field) {
        session_ = std::make_unique<pty_session>(driver_options("xterm"));
        ASSERT_TRUE(session_->start(driver_path("element_form_driver"), words));
        ASSERT_TRUE(on_field(first_field)) << session_->dump();
    }
    bool on_field(int i) {
        return session_->wait_until([&] { return session_->cursor_row() == field_row(i); });
    }
    // Types keys into the field under the cursor and moves on with CR; waits
    // until the editor stands on field next.
    void enter(const std::string& keys, int next) {
        for (char c : keys) {
            session_->type(std::string(1, c));
            session_->wait_quiet(20);
        }
        session_->type("\r");
        ASSERT_TRUE(on_field(next)) << session_->dump();
    }
    // CR through fields until the editor stands on field i.
    void skip_to(int i) {
        for (int guard = 0; guard < 25 && session_->cursor_row() != field_row(i); ++guard) {
            const int row = session_->cursor_row();
            session_->type("\r");
            session_->wait_until([&] { return session_->cursor_row() != row; });
        }
        ASSERT_EQ(session_->cursor_row(), field_row(i)) << session_->dump();
    }
    std::string value(int i, int width) const { return session_->text_at(field_row(i), value_column, width); }
    // Ends the form with key and reads the driver's report.
    void finish(const std::string& key) {
        session_->type(key);
        ASSERT_TRUE(session_->wait_for_text_at(7, 0, "done")) << session_->dump();
    }
    // Line `line` of the driver's report, without its trailing blanks.
    std::string report(int line) const {
        std::string text = session_->row_text(3 + line);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    void end() {
        session_->type(" ");
        ASSERT_TRUE(session_->wait_exit()) << session_->dump();
        EXPECT_EQ(session_->exit_code(), 0);
    }
    std::unique_ptr<pty_session> session_;
};

TEST_F(ElementForm, CometFromNothingDerivesAPAndNFromQAndE) {
    start({"target:0", "state:0", "timesys:2"}, designation);
    pty_session& s = *session_;
    // No element yet: a, n and P are not applicable, also after q is typed.
    for (int f : {a, n, period}) EXPECT_EQ(value(f, 17), not_applicable) << f;
    skip_to(name);
    enter("Test comet", epoch);
    skip_to(q);
    enter("1", e);
    EXPECT_EQ(value(q, 16), "       1.0000000");
    for (int f : {a, n, period}) EXPECT_EQ(value(f, 17), not_applicable) << f;
    enter("05", h1);
    EXPECT_EQ(value(a, 16), "       2.0000000");
    EXPECT_EQ(value(n, 17), "       0.34846493");
    EXPECT_EQ(value(period, 11), "       2.83");
    finish("\x1b");
    EXPECT_EQ(report(0).substr(0, 25), "state=1 cache=0 timesys=2");
    EXPECT_EQ(report(1), "q=1 e=0.5 a=2 n=0.3484649332 P=2.828427125");
    EXPECT_EQ(report(3), "name=[Test comet" + std::string(20, ' ') + "]");
    (void)s;
    end();
}

TEST_F(ElementForm, CometWithEOfOneOrMoreShowsNotApplicableAndKeepsTheStoredValues) {
    start({"target:0", "state:1", "name:Loaded", "q:1", "e:0.5", "a:2", "P:2.8284271", "n:0.3484649"},
          designation);
    EXPECT_EQ(value(a, 16), "       2.0000000");
    skip_to(e);
    enter("12", h1);  // e = 1.2
    for (int f : {a, n, period}) EXPECT_EQ(value(f, 17), not_applicable) << f;
    finish("\x1b");
    // Passing over q ran its hook with e = 0.5; e = 1.2 then leaves a, n, P.
    EXPECT_EQ(report(1), "q=1 e=1.2 a=2 n=0.3484649332 P=2.828427125");
    end();
}

TEST_F(ElementForm, CometQOfZeroStoresAAndPButRedrawsNothing) {
    start({"target:0", "state:1", "name:Loaded", "q:1", "e:0.5", "a:2", "P:2.8284271", "n:0.3484649"},
          designation);
    skip_to(q);
    enter("0", e);
    EXPECT_EQ(value(a, 16), "       2.0000000");  // not redrawn
    session_->type("\x1b");
    ASSERT_TRUE(session_->wait_for_text_at(7, 0, "done")) << session_->dump();
    EXPECT_EQ(report(1), "q=0 e=0.5 a=0 n=0.3484649 P=0");
    EXPECT_EQ(report(0).substr(0, 15), "state=1 cache=0");
    end();
}

TEST_F(ElementForm, CometEpochDoesNotMoveT) {
    start({"target:0", "state:1", "name:Loaded", "q:1", "e:0.5", "T:2451545.0", "epoch:2451545.0"}, designation);
    skip_to(epoch);
    enter("200101010", perihelion_time);
    finish("\x1b");
    EXPECT_EQ(report(2), "T=2451545 epoch=2451910.5 M=0");
    end();
}

TEST_F(ElementForm, MinorPlanetDerivesFromAAndMarksANegativeQ) {
    start({"target:1", "state:0", "name:Vesta", "epoch:2448622.5"}, provisional);
    skip_to(mean_anomaly);
    enter("10", arg_perihelion);  // n is 0: T becomes the epoch
    EXPECT_EQ(session_->text_at(field_row(perihelion_time), 45, 17), " 1992/01/01.00000");
    skip_to(a);
    enter("025", h2);
    EXPECT_EQ(value(q, 16), "       2.5000000");
    EXPECT_EQ(value(n, 17), "       0.24934121");
    EXPECT_EQ(value(period, 11), "       3.95");
    EXPECT_EQ(session_->text_at(field_row(perihelion_time), 45, 17), " 1991/11/21.89431");
    // e above 1 with a positive a: q turns negative and not applicable.
    session_->type(key_up);
    ASSERT_TRUE(on_field(a));
    session_->type(key_up);
    ASSERT_TRUE(on_field(e));
    enter("15", a);
    EXPECT_EQ(value(q, 17), not_applicable);
    finish("\x1b");
    EXPECT_EQ(report(1), "q=-1.25 e=1.5 a=2.5 n=0.2493412091 P=3.952847075");
    // A name and q not 0: loaded and unsaved; an edit empties the cache.
    EXPECT_EQ(report(0).substr(0, 25), "state=1 cache=0 timesys=0");
    end();
}

TEST_F(ElementForm, MinorPlanetAOfZeroKeepsTheDerivedValuesButRedrawsThem) {
    start({"target:1", "state:1", "name:Vesta", "a:2.5", "P:3.952847", "n:0.2493412", "q:2.5"}, provisional);
    skip_to(a);
    enter("000000000", h2);  // over both digits and every decimal
    finish("\x1b");
    EXPECT_EQ(report(1), "q=2.5 e=0 a=0 n=0.2493412 P=3.952847");
    end();
}

TEST_F(ElementForm, FieldsAreDimPerTarget) {
    struct row {
        const char* target;
        int first;
        std::vector<int> dim;
    };
    const row rows[] = {
        {"target:0", designation, {mean_anomaly, a, n, period, slope_g}},
        {"target:1", provisional, {designation, perihelion_time, q, n, period, h1, k1, k2, tail}},
    };
    for (const row& w : rows) {
        start({w.target, "state:1", "name:X", "q:1", "e:0.5", "a:2"}, w.first);
        for (int f = 0; f < 20; ++f) {
            const bool dim = std::find(w.dim.begin(), w.dim.end(), f) != w.dim.end();
            if (f == w.first) continue;  // the cursor's marker
            EXPECT_EQ(session_->text_at(field_row(f), label_marker_column, 1), dim ? "-" : " ")
                << w.target << " field " << f << "\n" << session_->dump();
            // A dim field's value is drawn between dim on (SGR 2) and off.
            const int column = f <= name ? 46 : (f == epoch || f == perihelion_time ? 45 : value_column);
            const std::string dim_value =
                "\x1b[" + std::to_string(field_row(f) + 1) + ";" + std::to_string(column + 1) + "H\x1b[2m";
            EXPECT_EQ(session_->output().find(dim_value) != std::string::npos, dim)
                << w.target << " field " << f;
        }
        finish("\x1b");
        end();
    }
}

TEST_F(ElementForm, CacheIsEmptiedOnlyWhenAFieldChanged) {
    // Passing over fields without typing changes nothing.
    start({"target:0", "state:9", "name:Saved", "q:1", "e:0.5", "a:2"}, designation);
    skip_to(h1);
    finish("\x1b");
    EXPECT_EQ(report(0).substr(0, 15), "state=1 cache=7");  // saved turns unsaved all the same
    end();

    // A change counts even when the field is visited again without one.
    start({"target:0", "state:1", "name:Saved", "q:1", "e:0.5"}, designation);
    enter("1999 A", provisional);
    session_->type(key_up);
    ASSERT_TRUE(on_field(designation));
    session_->type("\r");
    ASSERT_TRUE(on_field(provisional));
    finish("\x1b");
    EXPECT_EQ(report(0).substr(0, 15), "state=1 cache=0");
    end();
}

TEST_F(ElementForm, AnEmptyElementStaysEmptyAndCtrlCRestoresTheTimeSystem) {
    start({"target:0", "state:0", "timesys:3"}, designation);
    finish("\x03");
    EXPECT_EQ(report(0).substr(0, 25), "state=0 cache=7 timesys=3");
    end();
}

}  // namespace
