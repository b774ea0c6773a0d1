// The printer: the print command looked up on the absolute entries of PATH,
// and the file or device named by ZOR_PRINTER.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/printer.h"
#include "support/vterm_harness.h"

namespace zor {
namespace {

TEST(Printer, NamedFileIsAppendedTo) {
    test::temp_dir dir;
    const std::string path = dir.path() + "/lp";
    ::setenv(printer_variable, path.c_str(), 1);
    for (const char* text : {"one\r\n", "two\r\n"}) {
        printer_connection printer;
        ASSERT_EQ(open_printer(&printer), 1);
        EXPECT_EQ(printer.pid, -1);
        ASSERT_EQ(::write(printer.fd, text, 5), 5);
        EXPECT_EQ(close_printer(&printer), 1);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "one\r\ntwo\r\n");
    ::setenv(printer_variable, (dir.path() + "/no/such/dir/lp").c_str(), 1);
    printer_connection printer;
    EXPECT_EQ(open_printer(&printer), 0);
    ::unsetenv(printer_variable);
}

TEST(Printer, CommandExitStatusReachesTheClose) {
    test::temp_dir dir;
    const std::string command = dir.path() + "/lpr";
    std::ofstream(command) << "#!/bin/sh\n/bin/cat >/dev/null\nexit 3\n";
    ::chmod(command.c_str(), 0755);
    const char* saved = std::getenv("PATH");
    const std::string saved_path = saved != nullptr ? saved : "";
    ::unsetenv(printer_variable);
    ::setenv("PATH", dir.path().c_str(), 1);
    printer_connection printer;
    ASSERT_EQ(open_printer(&printer), 1);
    EXPECT_GT(printer.pid, 0);
    ASSERT_EQ(::write(printer.fd, "x\r\n", 3), 3);
    EXPECT_EQ(close_printer(&printer), 0);
    ::setenv("PATH", saved_path.c_str(), 1);
}

}  // namespace
}  // namespace zor
