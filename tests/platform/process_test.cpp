// Starting a program and waiting for it; the search for an executable; the
// return to the working directory.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/vterm_harness.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(directory_.path().empty());
        dir_ = directory_.path();
    }

    std::string make_file(const std::string& name, const std::string& text, bool executable) {
        const std::string path = dir_ + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    test::temp_dir directory_;
    std::string dir_;
};

TEST_F(ProcessTest, SearchTakesTheFirstAbsoluteDirectoryWithAnExecutableFile) {
    make_file("plain/sh", "", false);           // not executable
    fs::create_directories(dir_ + "/folder/sh");  // a directory
    make_file("good/sh", "#!/bin/sh\n", true);
    make_file("later/sh", "#!/bin/sh\n", true);
    const std::string list = "relative:" + dir_ + "/plain::" + dir_ + "/folder:" + dir_ + "/good/:" + dir_ + "/later";
    EXPECT_EQ(find_executable_on_path("sh", list), dir_ + "/good/sh");
    EXPECT_EQ(find_executable_on_path("sh", dir_ + "/plain"), "");
    EXPECT_EQ(find_executable_on_path("sh", ""), "");
}

TEST_F(ProcessTest, RelativeEntriesOfThePathAreNeverSearched) {
    make_file("sh", "#!/bin/sh\n", true);
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    EXPECT_EQ(find_executable_on_path("sh", ".:"), "");
    EXPECT_TRUE(is_executable_file("./sh"));
    fs::current_path(before);
}

TEST_F(ProcessTest, ChildGetsItsVariableAndTheDefaultBreakAndQuitKeys) {
    // The child reports its arguments, the variable and the signals it
    // ignores (the SigIgn mask of /proc: bit 1 SIGINT, bit 2 SIGQUIT).
    const std::string script = make_file(
        "report",
        "#!/bin/sh\n"
        "echo \"argc=$#\"\n"
        "echo \"prompt=$PROMPT\"\n"
        "echo \"other=$ZOR_PROCESS_TEST\"\n"
        "grep SigIgn /proc/$$/status\n",
        true);
    ::setenv("PROMPT", "old", 1);
    ::setenv("ZOR_PROCESS_TEST", "kept", 1);
    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);

    const std::string out = dir_ + "/out";
    const std::string command = script + " > " + out;  // run through sh -c only here, by the test
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    EXPECT_EQ(run_program_and_wait("/bin/sh", argv, "PROMPT=[ZOR]$p$g "), 0);

    const std::string report = read("out");
    EXPECT_NE(report.find("argc=0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("prompt=[ZOR]$p$g \n"), std::string::npos) << report;
    EXPECT_NE(report.find("other=kept\n"), std::string::npos) << report;
    const std::size_t at = report.find("SigIgn:");
    ASSERT_NE(at, std::string::npos) << report;
    const unsigned long long ignored = std::stoull(report.substr(at + 7), nullptr, 16);
    EXPECT_EQ(ignored & 0x6ULL, 0ULL) << report;

    // This process keeps its own variable and its own signal actions.
    EXPECT_STREQ(::getenv("PROMPT"), "old");
    struct sigaction now {};
    ::sigaction(SIGQUIT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    ::unsetenv("PROMPT");
    ::unsetenv("ZOR_PROCESS_TEST");
}

TEST_F(ProcessTest, StartFailuresGiveTheirErrorNumber) {
    const char* argv[] = {"missing", nullptr};
    EXPECT_EQ(run_program_and_wait((dir_ + "/missing").c_str(), argv, ""), ENOENT);
    const std::string plain = make_file("plain", "text\n", false);
    const char* argv2[] = {plain.c_str(), nullptr};
    EXPECT_EQ(run_program_and_wait(plain.c_str(), argv2, ""), EACCES);
}

TEST_F(ProcessTest, ReturnsToAWorkingDirectoryOfAnyLength) {
    // A path far longer than a short fixed buffer could hold.
    std::string deep = dir_;
    while (deep.size() < 400) deep += "/" + std::string(40, 'd');
    fs::create_directories(deep);
    const fs::path before = fs::current_path();
    fs::current_path(deep);
    const int handle = open_working_directory();
    ASSERT_GE(handle, 0);
    fs::current_path("/");
    EXPECT_EQ(return_to_working_directory(handle), 0);
    EXPECT_EQ(fs::current_path(), fs::path(deep));
    EXPECT_EQ(return_to_working_directory(-1), -1);
    fs::current_path(before);
}

}  // namespace
}  // namespace zor
