// Test helper: the console on two pipes, so that a test types keys into one
// and reads the bytes sent to the terminal from the other. Puts the
// terminal description back to the built-in one around each test.
#pragma once

#include "platform/console_pipes.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"
#include "support/terminal_globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zor {

class ConsoleCapture : public ConsolePipes {
protected:
    void SetUp() override {
        ConsolePipes::SetUp();
        reset_terminal_description();
    }
    void TearDown() override {
        reset_terminal_description();
        ConsolePipes::TearDown();
    }
    static void reset_terminal_description() { test::reset_terminal_globals(); }
};

// Bytes shown readably in failure messages: ESC as \E, other controls as ^X.
inline std::string visible(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == 0x1b) {
            out += "\\E";
        } else if (c < 0x20) {
            out += '^';
            out += static_cast<char>(c + '@');
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace zor
