// Helpers of the end-to-end tests: a program (a driver or zor itself) in a
// pseudo-terminal with the terminal type and locale a test names, the checks
// on terminal modes that every exit path must restore, and a fixture part
// that runs one script per test and ends it.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/vterm_harness.h"

namespace zor::test {

using env_list = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A session of rows by columns with TERM set to term (empty: unset) and a
// plain C locale unless env says otherwise.
inline pty_options driver_options(const std::string& term, int rows = 25, int columns = 80,
                                  env_list env = {}) {
    pty_options o;
    o.rows = rows;
    o.columns = columns;
    o.env = {{"LANG", "C"}, {"LC_ALL", "C"}};
    if (!term.empty()) o.env.push_back({"TERM", term});
    for (auto& e : env) o.env.push_back(std::move(e));
    return o;
}

// The modes the program switches off in raw mode are back as they were.
inline void expect_modes_restored(const pty_session& s) {
    termios now{};
    ASSERT_TRUE(s.terminal_modes(now));
    const termios& before = s.initial_modes();
    const tcflag_t lflags = ECHO | ICANON | ISIG | IEXTEN;
    const tcflag_t iflags = ICRNL | IXON | ISTRIP | INLCR | IGNCR;
    EXPECT_EQ(now.c_lflag & lflags, before.c_lflag & lflags);
    EXPECT_EQ(now.c_iflag & iflags, before.c_iflag & iflags);
    EXPECT_EQ(now.c_oflag & OPOST, before.c_oflag & OPOST);
    EXPECT_EQ(now.c_cflag & CSIZE, before.c_cflag & CSIZE);
    EXPECT_EQ(now.c_cc[VMIN], before.c_cc[VMIN]);
}

// Types key and waits until the log row shows want (followed by a blank, so
// "key 1" does not pass for "key 19").
inline ::testing::AssertionResult type_and_expect(pty_session& s, const std::string& key,
                                                  int log_row, const std::string& want) {
    s.type(key);
    if (s.wait_for_text_at(log_row, 0, want + " ")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want \"" << want << "\" on row " << log_row
                                         << ", got \"" << s.row_text(log_row) << "\"\n"
                                         << s.dump();
}

// One scripted run per test: start() runs program with the words before,
// the test's script and the words after; finish() types the key that ends
// the script's last wait and expects a clean exit.
class scripted_run {
protected:
    pty_session& start_script(const std::string& program, pty_options options,
                              const std::vector<std::string>& before,
                              const std::vector<std::string>& script,
                              const std::vector<std::string>& after) {
        session_ = std::make_unique<pty_session>(std::move(options));
        std::vector<std::string> words = before;
        words.insert(words.end(), script.begin(), script.end());
        words.insert(words.end(), after.begin(), after.end());
        EXPECT_TRUE(session_->start(program, words));
        return *session_;
    }
    void finish(const std::string& key = " ") {
        session_->type(key);
        ASSERT_TRUE(session_->wait_exit()) << session_->dump();
        EXPECT_EQ(session_->exit_code(), 0);
    }
    pty_session& session() { return *session_; }

private:
    std::unique_ptr<pty_session> session_;
};

}  // namespace zor::test
