// Saving on the real program an element that does not fit the work record:
// a comet whose provisional designation is longer than its columns is
// refused with "Value set error !!" and the work file keeps its bytes,
// where it was once saved cut ("2005abcdef" read back as "2005ab").
#include <gtest/gtest.h>

#include <string>

#include "shell/settings.h"
#include "support/zor_session.h"

namespace zor::test {
namespace {

constexpr int provisional_row = 3;  // row of the form's second field
constexpr int name_row = 4;
constexpr int q_row = 11;
constexpr int e_row = 12;

std::string settings_bytes() {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    set_name_slot_text(environment.comet_file, "work.dat");
    switches.target = 0;
    const settings_image image = encode_settings(environment, switches);
    return std::string(image.begin(), image.end());
}

class WorkRecordSave : public ::testing::Test {
protected:
    // The row of the cursor once the output has stopped.
    int settled_row() {
        s_.wait_quiet(30);
        return s_.cursor_row();
    }
    // CR through the form until the cursor stands on row.
    void skip_to(int row) {
        for (int guard = 0; guard < 25 && settled_row() != row; ++guard) {
            const int from = s_.cursor_row();
            s_.press("\r", 20);
            s_.wait_until([&] { return s_.cursor_row() != from && settled_row() != from; });
        }
        ASSERT_EQ(s_.cursor_row(), row) << s_.dump();
    }
    void enter(const std::string& keys) {
        const int row = s_.cursor_row();
        for (char c : keys) s_.press(std::string(1, c), 20);
        s_.press("\r", 20);
        ASSERT_TRUE(s_.wait_until([&] { return s_.cursor_row() != row; })) << s_.dump();
    }
    zor_session s_;
};

TEST_F(WorkRecordSave, AProvisionalDesignationLongerThanItsColumnsIsRefused) {
    ASSERT_TRUE(s_.write_file("ZOR.SYS", settings_bytes()));
    ASSERT_TRUE(s_.write_file("work.dat", ""));
    ASSERT_TRUE(s_.start());
    ASSERT_TRUE(s_.wait_for_text("Q/Quit")) << s_.dump();

    // Main menu, Ephemeris, Edit Orbit Element.
    s_.press("e");
    ASSERT_TRUE(s_.wait_for_text("B/Back to Main Menu")) << s_.dump();
    s_.press("e");
    ASSERT_TRUE(s_.wait_for_text_at(0, 0, "Edit Orbital element")) << s_.dump();
    skip_to(provisional_row);
    enter("2005abcdef");
    EXPECT_EQ(s_.text_at(provisional_row, 46, 10), "2005abcdef") << s_.dump();
    skip_to(name_row);
    enter("Test comet");
    skip_to(q_row);
    enter("1");
    skip_to(e_row);
    enter("05");
    s_.press("\x1b");
    ASSERT_TRUE(s_.wait_for_text_at(0, 0, "ZOR:Ephemeris")) << s_.dump();
    s_.press("b");
    ASSERT_TRUE(s_.wait_for_text("Q/Quit")) << s_.dump();

    // Filer, Save, the work file's name as it stands.
    s_.press("f");
    ASSERT_TRUE(s_.wait_for_text("Pack   Orbit file")) << s_.dump();
    s_.press("s");
    ASSERT_TRUE(s_.wait_for_text("work.dat")) << s_.dump();
    s_.press("\r");
    ASSERT_TRUE(s_.wait_for_text("Overwrite ?(y/n)")) << s_.dump();
    s_.press("y");
    ASSERT_TRUE(s_.wait_for_text("Value set error !!")) << s_.dump();
    EXPECT_EQ(s_.read_file("work.dat").value_or("missing"), "");
    s_.press(" ");
    // The refusal ends the filer menu; the element stays unsaved.
    ASSERT_TRUE(s_.wait_for_text("Q/Quit")) << s_.dump();
    EXPECT_EQ(s_.read_file("work.dat").value_or("missing"), "");
}

}  // namespace
}  // namespace zor::test
