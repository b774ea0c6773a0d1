// The file service: lookup, checked writes with injected failures, records
// at 64-bit offsets, replacement in place and DOS text output.
#include "platform/file_service.h"

#include "platform/syscalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/vterm_harness.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

class FileService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(directory_.path().empty());
        root_ = directory_.path();
    }
    void TearDown() override { reset_system_calls(); }
    std::string at(const std::string& name) const { return (root_ / name).string(); }
    static void write_file(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(root_), fs::directory_iterator()));
    }
    test::temp_dir directory_;
    fs::path root_;
};

// Injected failures.
int injected_errno = 0;
long failing_write(int, const void*, std::size_t) {
    errno = injected_errno;
    return -1;
}
long max_chunk = 0;
int write_calls = 0;
bool interrupt_next = false;
long chunked_write(int fd, const void* data, std::size_t size) {
    ++write_calls;
    if (interrupt_next) {
        interrupt_next = false;
        errno = EINTR;
        return -1;
    }
    interrupt_next = true;
    if (static_cast<long>(size) > max_chunk) size = static_cast<std::size_t>(max_chunk);
    return ::write(fd, data, size);
}

TEST_F(FileService, ExactNameFirstThenAnyCase) {
    write_file(at("COMET.DAT"), "upper");
    write_file(at("Comet.dat"), "mixed");
    write_file(at("mpla.dat"), "lower");
    // A double-byte character whose trail byte is 'A' (41H) is not the one
    // whose trail byte is 'a' (61H).
    write_file(at("\x83\x41.dat"), "kana");
    const struct {
        const char* asked;
        const char* found;  // "" when nothing opens
    } cases[] = {
        {"COMET.DAT", "COMET.DAT"},
        {"Comet.dat", "Comet.dat"},
        {"comet.dat", "COMET.DAT"},  // two matches: the first in byte order
        {"MPLA.DAT", "mpla.dat"},
        {"\x83\x41.DAT", "\x83\x41.dat"},
        {"\x83\x61.dat", ""},
        {"comet.da", ""},
    };
    for (const auto& c : cases) {
        const std::string want = *c.found ? at(c.found) : "";
        EXPECT_EQ(find_existing_file(at(c.asked)), want) << c.asked;
        platform_file file;
        const file_result r = file_open(at(c.asked), FILE_OPEN_READ, file);
        EXPECT_EQ(r.ok(), *c.found != '\0') << c.asked;
        EXPECT_EQ(file.path, r.ok() ? want : "") << c.asked;
    }
    // Only the last component is matched without case.
    fs::create_directories(root_ / "Dir");
    write_file(at("Dir/x"), "x");
    EXPECT_EQ(find_existing_file(at("dir/X")), "");
    EXPECT_EQ(find_existing_file(at("Dir/X")), at("Dir/x"));
    // A bare name is looked for in the working directory.
    const fs::path old = fs::current_path();
    fs::current_path(root_);
    EXPECT_EQ(find_existing_file("MPLA.dat"), "mpla.dat");
    fs::current_path(old);
}

TEST_F(FileService, OpenModes) {
    platform_file file;
    EXPECT_EQ(file_open(at("none"), FILE_OPEN_READ, file).status, FILE_MISSING);
    EXPECT_EQ(file_open(at("none"), FILE_OPEN_UPDATE, file).status, FILE_MISSING);
    EXPECT_EQ(file_open(at("no_dir/x"), FILE_OPEN_CREATE, file).status, FILE_MISSING);
    const file_result dir = file_open(root_.string(), FILE_OPEN_READ, file);
    EXPECT_EQ(dir.status, FILE_FAILED);
    EXPECT_EQ(dir.error, EISDIR);
    EXPECT_FALSE(file.is_open());

    // Append creates, then adds at the end whatever the offset says.
    ASSERT_TRUE(file_open(at("log"), FILE_OPEN_APPEND, file).ok());
    ASSERT_TRUE(file_write(file, "ab", 2).ok());
    ASSERT_TRUE(file_open(at("LOG"), FILE_OPEN_APPEND, file).ok());  // the same file
    EXPECT_EQ(file.path, at("log"));
    ASSERT_TRUE(file_write_at(file, 0, "cd", 2).ok());
    ASSERT_TRUE(file_close(file).ok());
    EXPECT_EQ(read_file(at("log")), "abcd");
    // Create empties an existing file found in any case.
    ASSERT_TRUE(file_open(at("Log"), FILE_OPEN_CREATE, file).ok());
    ASSERT_TRUE(file_close(file).ok());
    EXPECT_EQ(read_file(at("log")), "");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileService, OpenAlongADirectoryList) {
    fs::create_directories(root_ / "A");
    fs::create_directories(root_ / "B");
    write_file(at("A/zor.sys"), "a");
    write_file(at("B/ZOR.SYS"), "b");
    platform_file file;
    std::string path;
    // A's match in another case comes before B's exact name.
    const std::string list = ";" + at("A") + ";;" + at("B");
    ASSERT_TRUE(file_open_along(list, "ZOR.SYS", FILE_OPEN_READ, file, path).ok());
    EXPECT_EQ(path, at("A/zor.sys"));
    EXPECT_EQ(file.path, path);

    EXPECT_EQ(file_open_along(at("A") + ";" + at("B"), "NONE", FILE_OPEN_READ, file, path).status,
              FILE_MISSING);
    EXPECT_EQ(path, at("B/NONE"));  // the last path tried
    path = "kept";
    EXPECT_EQ(file_open_along(";;", "ZOR.SYS", FILE_OPEN_READ, file, path).status, FILE_MISSING);
    EXPECT_EQ(path, "kept");
}

TEST_F(FileService, ShortAndInterruptedWritesLoseNothing) {
    platform_file file;
    ASSERT_TRUE(file_open(at("f"), FILE_OPEN_CREATE, file).ok());
    std::string text;
    for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
    max_chunk = 7;
    write_calls = 0;
    interrupt_next = true;
    system_calls.write = chunked_write;
    ASSERT_TRUE(file_write(file, text.data(), text.size()).ok());
    EXPECT_EQ(write_calls, 30);  // 15 pieces, each after an interruption
    reset_system_calls();
    file_close(file);
    EXPECT_EQ(read_file(at("f")), text);
}

TEST_F(FileService, FailuresKeepTheirKindAndErrno) {
    const struct {
        int error;
        file_status status;
    } cases[] = {
        {ENOSPC, FILE_DISK_FULL}, {EDQUOT, FILE_DISK_FULL}, {EIO, FILE_FAILED},
        {EPIPE, FILE_FAILED},     {ENOENT, FILE_MISSING},
    };
    platform_file file;
    ASSERT_TRUE(file_open(at("f"), FILE_OPEN_CREATE, file).ok());
    for (const auto& c : cases) {
        injected_errno = c.error;
        system_calls.write = failing_write;
        const file_result r = file_write_at(file, 0, "x", 1);
        EXPECT_EQ(r.status, c.status) << c.error;
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(file_error_text(r), std::strerror(c.error));
    }
    system_calls.ftruncate = [](int, std::int64_t) { errno = EFBIG; return -1; };
    EXPECT_EQ(file_truncate(file, 10).error, EFBIG);
    system_calls.fsync = [](int) { errno = ENOSPC; return -1; };
    EXPECT_EQ(file_flush_to_disk(file).status, FILE_DISK_FULL);
    EXPECT_EQ(file_error_text({}), "");

    // A closed handle refuses every call.
    file_close(file);
    std::size_t got = 1;
    std::int64_t size = 1;
    EXPECT_EQ(file_read_at(file, 0, nullptr, 1, got).error, EBADF);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(file_size(file, size).error, EBADF);
    EXPECT_EQ(file_write(file, "x", 1).error, EBADF);
    EXPECT_TRUE(file_close(file).ok());
}

// Fixed-length records at offsets beyond 4 GiB (a sparse file), read back,
// cut and extended.
TEST_F(FileService, RecordsAtLargeOffsets) {
    platform_file file;
    ASSERT_TRUE(file_open(at("records"), FILE_OPEN_CREATE, file).ok());
    file_close(file);
    ASSERT_TRUE(file_open(at("RECORDS"), FILE_OPEN_UPDATE, file).ok());
    constexpr std::int64_t far = 5'000'000'000;
    const std::string record = "C/1995 O1 Hale-Bopp\r\n";
    ASSERT_TRUE(file_write_at(file, 0, record.data(), record.size()).ok());
    ASSERT_TRUE(file_write_at(file, far, record.data(), record.size()).ok());
    std::int64_t size = 0;
    ASSERT_TRUE(file_size(file, size).ok());
    EXPECT_EQ(size, far + static_cast<std::int64_t>(record.size()));

    std::string back(record.size(), '\0');
    std::size_t got = 0;
    ASSERT_TRUE(file_read_at(file, far, back.data(), back.size(), got).ok());
    EXPECT_EQ(got, record.size());
    EXPECT_EQ(back, record);
    // A read across the end gives what is there.
    ASSERT_TRUE(file_read_at(file, far + 10, back.data(), back.size(), got).ok());
    EXPECT_EQ(got, record.size() - 10);

    ASSERT_TRUE(file_truncate(file, static_cast<std::int64_t>(record.size())).ok());
    ASSERT_TRUE(file_size(file, size).ok());
    EXPECT_EQ(size, static_cast<std::int64_t>(record.size()));
    // Sequential reads after a seek.
    ASSERT_TRUE(file_seek(file, 2).ok());
    ASSERT_TRUE(file_read(file, back.data(), 4, got).ok());
    EXPECT_EQ(back.substr(0, got), "1995");
    EXPECT_EQ(file_seek(file, -1).error, EINVAL);
    ASSERT_TRUE(file_flush_to_disk(file).ok());
}

TEST_F(FileService, KindsOfPaths) {
    write_file(at("plain"), "x");
    fs::create_symlink(at("plain"), at("link"));
    fs::create_directories(root_ / "dir");
    EXPECT_EQ(file_kind(at("plain")), FILE_KIND_REGULAR);
    EXPECT_EQ(file_kind(at("link")), FILE_KIND_REGULAR);
    EXPECT_EQ(file_kind(at("dir")), FILE_KIND_DIRECTORY);
    EXPECT_EQ(file_kind("/dev/null"), FILE_KIND_OTHER);
    EXPECT_EQ(file_kind(at("none")), FILE_KIND_MISSING);
    EXPECT_EQ(file_kind(""), FILE_KIND_MISSING);
}

TEST_F(FileService, ReplaceWholeKeepsModeAndLinks) {
    write_file(at("target"), "old contents");
    ::chmod(at("target").c_str(), 0640);
    write_file(at("target.new"), "someone's file");  // not the new file's name: left alone
    ASSERT_TRUE(file_replace_whole(at("target"), "new", 3).ok());
    EXPECT_EQ(read_file(at("target")), "new");
    EXPECT_EQ(read_file(at("target.new")), "someone's file");
    EXPECT_EQ(fs::status(at("target")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), 2u);

    // Through a link: the file it points to changes and the link stays.
    fs::create_symlink(at("target"), at("link"));
    ASSERT_TRUE(file_replace_whole(at("link"), "via link", 8).ok());
    EXPECT_TRUE(fs::is_symlink(at("link")));
    EXPECT_EQ(read_file(at("target")), "via link");

    // A missing target is created; one in another case is replaced.
    ASSERT_TRUE(file_replace_whole(at("fresh"), "f", 1).ok());
    EXPECT_EQ(read_file(at("fresh")), "f");
    ASSERT_TRUE(file_replace_whole(at("FRESH"), "g", 1).ok());
    EXPECT_EQ(read_file(at("fresh")), "g");
    EXPECT_FALSE(fs::exists(at("FRESH")));
    EXPECT_EQ(entries(), 4u);
}

TEST_F(FileService, FailedReplaceLeavesTheOldFile) {
    const struct {
        const char* what;
        void (*inject)();
        file_status status;
    } cases[] = {
        {"disk full", [] { injected_errno = ENOSPC; system_calls.write = failing_write; },
         FILE_DISK_FULL},
        {"quota", [] { injected_errno = EDQUOT; system_calls.write = failing_write; },
         FILE_DISK_FULL},
        {"fsync", [] { system_calls.fsync = [](int) { errno = EIO; return -1; }; }, FILE_FAILED},
        {"rename",
         [] {
             system_calls.rename = [](const char*, const char*) {
                 errno = EACCES;
                 return -1;
             };
         },
         FILE_FAILED},
    };
    for (const auto& c : cases) {
        write_file(at("target"), "old contents");
        c.inject();
        const file_result r = file_replace_whole(at("target"), "new", 3);
        reset_system_calls();
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_NE(r.error, 0) << c.what;
        EXPECT_EQ(read_file(at("target")), "old contents") << c.what;
        EXPECT_EQ(entries(), 1u) << c.what;
    }
    // An unwritable directory: nothing is created.
    EXPECT_EQ(file_replace_whole(at("no_dir/target"), "x", 1).status, FILE_MISSING);
}

// The flush of the directory comes after the rename: its failure is
// returned with the new file in place and nothing left beside it, unless
// the file system cannot flush a directory at all (EINVAL, EROFS).
int directory_errno = 0;
int failing_directory_fsync(int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = directory_errno;
        return -1;
    }
    return ::fsync(fd);
}
int failing_directory_open(const char* path, int flags, int mode) {
    if ((flags & O_DIRECTORY) != 0) {
        errno = directory_errno;
        return -1;
    }
    return ::open(path, flags, static_cast<mode_t>(mode));
}

TEST_F(FileService, FailedDirectoryFlushIsReturnedAfterTheRename) {
    const struct {
        bool at_open;
        int error;
        bool fails;
    } cases[] = {
        {false, EIO, true}, {false, ENOSPC, true}, {false, EINVAL, false}, {false, EROFS, false},
        {true, EACCES, true}, {true, EROFS, false},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.at_open ? "open " : "fsync ") + std::strerror(c.error);
        write_file(at("target"), "old contents");
        directory_errno = c.error;
        if (c.at_open)
            system_calls.open = failing_directory_open;
        else
            system_calls.fsync = failing_directory_fsync;
        const file_result r = file_replace_whole(at("target"), "new", 3);
        reset_system_calls();
        EXPECT_EQ(r.ok(), !c.fails) << what;
        if (c.fails) {
            EXPECT_EQ(r.error, c.error) << what;
        }
        EXPECT_EQ(read_file(at("target")), "new") << what;
        EXPECT_EQ(entries(), 1u) << what;
    }
}

// A new file left by a replacement killed before its rename is removed by
// the next replacement of the same target, and never found as the target.
TEST_F(FileService, LeftoverOfAKilledReplacementIsReplaced) {
    write_file(at("work.dat"), "old");
    write_file(at("work.dat.zor-new"), "half of a killed replacement");
    EXPECT_EQ(find_existing_file(at("WORK.DAT")), at("work.dat"));
    ASSERT_TRUE(file_replace_whole(at("WORK.DAT"), "new", 3).ok());
    EXPECT_EQ(read_file(at("work.dat")), "new");
    EXPECT_EQ(entries(), 1u);
    // A link laid in the new file's place is removed, not followed.
    write_file(at("elsewhere"), "keep");
    fs::create_symlink(at("elsewhere"), at("work.dat.zor-new"));
    ASSERT_TRUE(file_replace_whole(at("work.dat"), "newer", 5).ok());
    EXPECT_EQ(read_file(at("work.dat")), "newer");
    EXPECT_EQ(read_file(at("elsewhere")), "keep");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(FileService, ReplaceInSteps) {
    write_file(at("lib"), "old");
    file_replacement replacement;
    ASSERT_TRUE(file_replace_begin(at("lib"), replacement).ok());
    ASSERT_TRUE(file_write(replacement.file, "rec1", 4).ok());
    ASSERT_TRUE(file_write(replacement.file, "rec2", 4).ok());
    EXPECT_EQ(read_file(at("lib")), "old");  // untouched until the commit
    ASSERT_TRUE(file_replace_commit(replacement).ok());
    EXPECT_EQ(read_file(at("lib")), "rec1rec2");
    EXPECT_EQ(entries(), 1u);

    ASSERT_TRUE(file_replace_begin(at("lib"), replacement).ok());
    ASSERT_TRUE(file_write(replacement.file, "x", 1).ok());
    file_replace_abandon(replacement);
    EXPECT_EQ(read_file(at("lib")), "rec1rec2");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileService, DosTextWriterTranslatesLineFeeds) {
    dos_text_writer out;
    ASSERT_TRUE(out.open(at("report.txt"), false).ok());
    out.put("one\ntwo\r\n");
    out.put_char('\n');
    out.put(std::string(5000, 'x'));  // more than one buffer
    ASSERT_TRUE(out.close().ok());
    EXPECT_EQ(read_file(at("report.txt")), "one\r\ntwo\r\r\n\r\n" + std::string(5000, 'x'));

    ASSERT_TRUE(out.open(at("REPORT.TXT"), true).ok());  // append to the same file
    EXPECT_EQ(out.path(), at("report.txt"));
    out.put("end\n");
    ASSERT_TRUE(out.close().ok());
    EXPECT_EQ(read_file(at("report.txt")).substr(13 + 5000), "end\r\n");

    EXPECT_EQ(out.open(at("no_dir/r"), false).status, FILE_MISSING);
    EXPECT_TRUE(out.failed());
}

TEST_F(FileService, DosTextWriterFailureStays) {
    dos_text_writer out;
    ASSERT_TRUE(out.open(at("r"), false).ok());
    out.put("kept\n");
    ASSERT_TRUE(out.flush().ok());
    injected_errno = ENOSPC;
    system_calls.write = failing_write;
    out.put("lost\n");
    EXPECT_FALSE(out.failed());  // still in the buffer
    EXPECT_EQ(out.flush().status, FILE_DISK_FULL);
    reset_system_calls();
    out.put("after\n");  // dropped: the report is already incomplete
    EXPECT_TRUE(out.failed());
    const file_result r = out.close();
    EXPECT_EQ(r.status, FILE_DISK_FULL);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(read_file(at("r")), "kept\r\n");
}

TEST_F(FileService, DosTextWriterOnAPipe) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    dos_text_writer out;
    out.attach(p[1], true);
    out.put("a\nb");
    ASSERT_TRUE(out.close().ok());  // closes the write end
    std::string got;
    char buf[16];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    close(p[0]);
    EXPECT_EQ(got, "a\r\nb");

    // A reader that went away.
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);
    out.attach(p[1], false);
    out.put("x");
    const file_result r = out.close();  // alive: SIGPIPE never reached the process
    EXPECT_EQ(r.error, EPIPE);
    EXPECT_TRUE(out.failed());
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    close(p[1]);
}

}  // namespace
}  // namespace zor
