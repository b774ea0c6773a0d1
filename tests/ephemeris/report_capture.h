// Test helper of the report formatters: the screen output taken from
// put_char into a string (line feeds as the screen gets them, CR LF), with
// the switch and environment blocks, the element and the screen size put back
// to their defaults around each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "elements/orbit_element.h"
#include "ephemeris/ephemeris_point.h"
#include "ephemeris/report_stream.h"
#include "screen/char_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor::test {

inline std::string captured_screen;

inline int capture_char(int c) {
    captured_screen += static_cast<char>(c);
    return c;
}

class ReportCapture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_output_ = char_output_routine;
        char_output_routine = capture_char;
        captured_screen.clear();
        switch_block = default_switch_block();
        environment_block = default_environment_block();
        element_buffer = make_empty_element();
        element_extra_buffer = make_empty_extra();
        screen_columns = 80;
        screen_lines = 25;
        report_stream = console_stream;
    }
    void TearDown() override {
        char_output_routine = saved_output_;
        switch_block = default_switch_block();
        environment_block = default_environment_block();
        element_buffer = make_empty_element();
    }
    // What the screen got since the last take, with CR LF turned back into LF.
    static std::string take() {
        std::string out;
        for (std::size_t i = 0; i < captured_screen.size(); ++i) {
            if (captured_screen[i] == '\r' && i + 1 < captured_screen.size() &&
                captured_screen[i + 1] == '\n')
                continue;
            out += captured_screen[i];
        }
        captured_screen.clear();
        return out;
    }

private:
    char_output_function saved_output_ = nullptr;
};

}  // namespace zor::test
