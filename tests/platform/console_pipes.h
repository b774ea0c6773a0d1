// Test helper: the console on two pipes, so that a test types keys into one
// and reads the bytes sent to the terminal from the other.
#pragma once

#include "platform/console.h"
#include "platform/syscalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zor {

class ConsolePipes : public ::testing::Test {
protected:
    void SetUp() override {
        alarm(60);  // a read that waits for ever fails the test instead of hanging it
        ASSERT_EQ(pipe(in_), 0);
        ASSERT_EQ(pipe(out_), 0);
        fcntl(out_[0], F_SETFL, O_NONBLOCK);
        console_use_descriptors(in_[0], out_[1]);
        console_set_pc_keys(false, nullptr, 0);
        console_set_standard_keys(nullptr, 0);
        console_select_charset(CONSOLE_CHARSET_ASCII);
    }
    void TearDown() override {
        alarm(0);
        console_use_descriptors(0, 1);
        reset_system_calls();
        for (int fd : {in_[0], in_[1], out_[0], out_[1]}) close(fd);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(in_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything sent to the terminal since the last call.
    std::string sent() {
        console_flush();
        std::string got;
        char buf[4096];
        for (;;) {
            const ssize_t n = read(out_[0], buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    std::vector<int> read_all_waiting() {
        std::vector<int> got;
        while (console_key_waiting()) got.push_back(console_read_byte());
        return got;
    }
    void put_text(const std::string& s) {
        for (unsigned char c : s) console_put_text(c);
    }
    int in_[2];
    int out_[2];
};

}  // namespace zor
