// The element entry form through the form driver, for what the real program
// cannot show: the values stored at full precision (the screen shows them
// rounded), the fields a hook leaves undrawn, and the element state and time
// system the form leaves for a given state before it. The screen of the form
// as a user reaches it (derived values, not-applicable marks, dim lines, the
// point cache across Calculations) is tested on zor itself, in
// tests/shell/element_entry_e2e_test.cpp.
#include <memory>
#include <string>
#include <vector>

#include "screen/screen_e2e.h"

namespace {

using namespace zor::test;

constexpr int value_column = 48;  // the numeric fields

// Screen row of form field i.
constexpr int field_row(int i) { return i + 2; }

enum field : int {
    designation = 0, provisional = 1, name = 2, epoch = 3, mean_anomaly = 4, perihelion_time = 5,
    arg_perihelion = 6, node = 7, inclination = 8, q = 9, e = 10, a = 11, n = 12, period = 13,
    h1 = 14, k1 = 15, h2 = 16, k2 = 17, slope_g = 18, tail = 19,
};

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
        session_->wait_quiet(50);  // the field's editor reads keys once it has drawn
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

TEST_F(ElementForm, CometFromNothingStoresTheDerivedValuesAtFullPrecision) {
    start({"target:0", "state:0", "timesys:2"}, designation);
    skip_to(name);
    enter("Test comet", epoch);
    skip_to(q);
    enter("1", e);
    enter("05", h1);
    finish("\x1b");
    EXPECT_EQ(report(0).substr(0, 25), "state=1 cache=0 timesys=2");
    EXPECT_EQ(report(1), "q=1 e=0.5 a=2 n=0.3484649332 P=2.828427125");
    EXPECT_EQ(report(3), "name=[Test comet" + std::string(20, ' ') + "]");
    end();
}

TEST_F(ElementForm, CometWithEOfOneOrMoreKeepsTheStoredValues) {
    start({"target:0", "state:1", "name:Loaded", "q:1", "e:0.5", "a:2", "P:2.8284271", "n:0.3484649"},
          designation);
    EXPECT_EQ(value(a, 16), "       2.0000000");
    skip_to(e);
    enter("12", h1);  // e = 1.2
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

TEST_F(ElementForm, MinorPlanetWithEAboveOneStoresTheNegativeQ) {
    start({"target:1", "state:0", "name:Vesta", "epoch:2448622.5"}, provisional);
    skip_to(mean_anomaly);
    enter("10", arg_perihelion);
    skip_to(a);
    enter("025", h2);
    session_->type(key_up);
    ASSERT_TRUE(on_field(a));
    session_->type(key_up);
    ASSERT_TRUE(on_field(e));
    enter("15", a);
    finish("\x1b");
    EXPECT_EQ(report(1), "q=-1.25 e=1.5 a=2.5 n=0.2493412091 P=3.952847075");
    EXPECT_EQ(report(2), "T=2448582.394 epoch=2448622.5 M=10");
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

TEST_F(ElementForm, ASavedElementLeftWithoutAChangeTurnsUnsavedAndKeepsTheCache) {
    start({"target:0", "state:9", "name:Saved", "q:1", "e:0.5", "a:2"}, designation);
    skip_to(h1);
    finish("\x1b");
    EXPECT_EQ(report(0).substr(0, 15), "state=1 cache=7");
    end();
}

TEST_F(ElementForm, AnEmptyElementStaysEmptyAndCtrlCRestoresTheTimeSystem) {
    start({"target:0", "state:0", "timesys:3"}, designation);
    finish("\x03");
    EXPECT_EQ(report(0).substr(0, 25), "state=0 cache=7 timesys=3");
    end();
}

}  // namespace
