// The stat-based look at a path: only a regular file counts as a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/file_status.h"
#include "support/vterm_harness.h"

namespace {

TEST(FileStatus, OnlyRegularFilesAreFiles) {
    zor::test::temp_dir dir;
    const std::string file = dir.path() + "/a.dat";
    std::ofstream(file) << "x";
    const std::string fifo = dir.path() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = dir.path() + "/link";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    EXPECT_TRUE(zor::is_regular_file(file.c_str()));
    EXPECT_TRUE(zor::is_regular_file(link.c_str()));  // followed
    EXPECT_FALSE(zor::is_regular_file(dir.path().c_str()));
    EXPECT_FALSE(zor::is_regular_file(fifo.c_str()));  // and opening it would wait
    EXPECT_FALSE(zor::is_regular_file((dir.path() + "/missing").c_str()));
    EXPECT_FALSE(zor::is_regular_file(""));
    EXPECT_FALSE(zor::is_regular_file(nullptr));
}

}  // namespace
