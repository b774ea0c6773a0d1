// The shell reached with '!' from the main menu of the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "support/zor_session.h"

namespace zor::test {
namespace {

constexpr int quit_row = 8;

// A shell that writes down what it was given, then changes directory and
// ends, as a user's session might.
const char* const recording_shell =
    "#!/bin/sh\n"
    "{\n"
    "  echo \"argc=$#\"\n"
    "  echo \"arg0=$0\"\n"
    "  echo \"cwd=$(pwd)\"\n"
    "  echo \"prompt=[$PROMPT]\"\n"
    "  stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon -e echo -e -echo\n"
    "} > \"$RECORD\"\n"
    "cd /\n";

// The recording shell in a directory of its own; it writes to tools/record.
std::string install_shell(const temp_dir& tools) {
    const std::string path = tools.path() + "/recording-shell";
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return {};
    std::fputs(recording_shell, f);
    std::fclose(f);
    ::chmod(path.c_str(), 0755);
    return path;
}

std::optional<std::string> read_record(const temp_dir& tools) {
    FILE* f = std::fopen((tools.path() + "/record").c_str(), "r");
    if (f == nullptr) return std::nullopt;
    std::string text;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

TEST(CommandInterpreterEndToEnd, BangStartsTheShellFromALongDirectoryAndComesBackRaw) {
    temp_dir tools;
    const std::string shell = install_shell(tools);
    ASSERT_FALSE(shell.empty());
    zor_options o;
    o.start_in = std::string(50, 'a') + "/" + std::string(50, 'b') + "/" + std::string(50, 'c') +
                 "/" + std::string(50, 'd');
    // A DOS-style COMSPEC is passed over for SHELL.
    o.env = {{"COMSPEC", "C:\\COMMAND.COM"}, {"SHELL", shell}, {"RECORD", tools.path() + "/record"}};
    zor_session s(o);
    ASSERT_GE(s.start_dir().size(), 200u);

    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.clear_output();
    s.press("!");
    // Back from the shell: the main menu again, on the same item.
    ASSERT_TRUE(s.wait_until([&] { return read_record(tools).has_value(); })) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.wait_quiet();
    EXPECT_TRUE(s.attributes_at(5, 3).underline) << s.dump();
    EXPECT_NE(s.output().find("Type 'EXIT'  to return ZOR."), std::string::npos) << s.dump();

    const std::string record = read_record(tools).value_or("");
    EXPECT_NE(record.find("argc=0\n"), std::string::npos) << record;
    EXPECT_NE(record.find("arg0=" + shell + "\n"), std::string::npos) << record;
    EXPECT_NE(record.find("cwd=" + s.start_dir() + "\n"), std::string::npos) << record;
    EXPECT_NE(record.find("prompt=[[ZOR]$p$g ]\n"), std::string::npos) << record;
    // The shell had the terminal in its ordinary modes.
    EXPECT_NE(record.find("\nicanon\n"), std::string::npos) << record;
    EXPECT_NE(record.find("\necho\n"), std::string::npos) << record;

    // Raw mode again: one key moves the menu cursor without Enter.
    s.press(" ");
    ASSERT_TRUE(s.wait_until([&] { return s.attributes_at(6, 3).underline; })) << s.dump();

    // The shell's "cd /" did not move the program: a changed setting is
    // saved as ./ZOR.SYS in the long directory it started in.
    s.press("s");
    ASSERT_TRUE(s.wait_for_text("ZOR : System control")) << s.dump();
    s.press(" ");
    ASSERT_TRUE(s.wait_until([&] { return s.attributes_at(5, 46).reverse; })) << s.dump();
    s.press("\r");
    ASSERT_TRUE(s.wait_for_text_at(6, 5, "* Time system")) << s.dump();
    s.press("\x1b");
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.press("q");
    ASSERT_TRUE(s.wait_for_text("Save environment ? (y/n)")) << s.dump();
    s.press("y");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_EQ(s.read_file(o.start_in + "/ZOR.SYS").value_or("").size(), 748u);
    EXPECT_FALSE(s.read_file("ZOR.SYS").has_value());
}

TEST(CommandInterpreterEndToEnd, NoShellAnywhereSaysShellNotFound) {
    zor_options o;
    o.env = {{"SHELL", std::nullopt}, {"PATH", "bin:"}};
    zor_session s(o);
    ASSERT_TRUE(s.start()) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.press("!");
    ASSERT_TRUE(s.wait_for_text("Shell NOT found")) << s.dump();
    EXPECT_NE(s.row_text(0).find("ZOR : System utility"), std::string::npos) << s.dump();
    s.press("x");
    ASSERT_TRUE(s.wait_for_text_at(quit_row, 3, "Q/Quit")) << s.dump();
    s.press("q");
    ASSERT_TRUE(s.wait_exit()) << s.dump();
    EXPECT_EQ(s.exit_code(), 0);
}

}  // namespace
}  // namespace zor::test
