// The filer's writes on a work file of five comet records (records 1 and 3
// marked deleted), with keys typed into the console's pipe and the system
// calls failed on purpose: no failure may lose a record, change
// element_state, or pass for a success.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "elements/element_file.h"
#include "elements/filer.h"
#include "elements/record_browser.h"
#include "platform/syscalls.h"
#include "screen/console_capture.h"
#include "shell/settings.h"
#include "support/saved_settings.h"
#include "support/scratch_directory.h"

namespace {

using namespace zor;

constexpr int length = 257;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

const std::string& work_fixture() {
    static const std::string bytes = read_file(std::string(ZOR_TEST_DATA_DIR) + "/elements/comet_work.dat");
    return bytes;
}

// The names (columns 132-159, blanks cut) of the active records of a
// comet work file's bytes, in file order.
std::vector<std::string> active_names(const std::string& bytes) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at + length <= bytes.size(); at += length) {
        const std::string record = bytes.substr(at, length);
        if (record[160] != ' ' || record[255] != '\r') continue;
        std::string name = record.substr(132, 28);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        names.push_back(name);
    }
    return names;
}

// The injected failures: the nth call (from 1) of a system call fails with
// errno, every other goes to the real call. Offsets of the writes are kept.
struct injection {
    int write_fails_at = 0;
    int fsync_fails_at = 0;
    int ftruncate_fails_at = 0;
    int error = ENOSPC;
    int writes = 0;
    int fsyncs = 0;
    int ftruncates = 0;
    bool short_write = false;
    std::vector<long> write_offsets;
};
injection* active = nullptr;
system_call_table real;

// Only the writes to regular files count: the console writes too.
bool regular_file(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

long failing_write(int fd, const void* data, std::size_t size) {
    if (!regular_file(fd)) return real.write(fd, data, size);
    active->write_offsets.push_back(static_cast<long>(lseek(fd, 0, SEEK_CUR)));
    const int n = ++active->writes;
    if (active->write_fails_at != 0 && n == active->write_fails_at && size > 1) {
        // A short write first, as a disk filling up gives it, then the
        // error on the rest.
        active->short_write = true;
        return real.write(fd, data, size / 2);
    }
    if (active->write_fails_at != 0 && (n == active->write_fails_at || active->short_write)) {
        active->short_write = false;
        errno = active->error;
        return -1;
    }
    return real.write(fd, data, size);
}
int failing_fsync(int fd) {
    if (++active->fsyncs == active->fsync_fails_at) {
        errno = EIO;
        return -1;
    }
    return real.fsync(fd);
}
int failing_ftruncate(int fd, std::int64_t size) {
    if (++active->ftruncates == active->ftruncate_fails_at) {
        errno = EIO;
        return -1;
    }
    return real.ftruncate(fd, size);
}

class Filer : public ConsoleCapture {
protected:
    void SetUp() override {
        ConsoleCapture::SetUp();
        ASSERT_TRUE(scratch_.ready());
        switch_block.target = 0;
        current_function = FUNC_FILER;
        set_name_slot_text(environment_block.comet_file, path_);
        saved_element_ = element_buffer;
        saved_extra_ = element_extra_buffer;
        saved_state_ = element_state;
    }
    void TearDown() override {
        reset_system_calls();
        active = nullptr;
        read_all_waiting();
        element_buffer = saved_element_;
        element_extra_buffer = saved_extra_;
        element_state = saved_state_;
        ConsoleCapture::TearDown();
    }
    void inject(injection& i) {
        reset_system_calls();
        real = system_calls;
        active = &i;
        system_calls.write = failing_write;
        system_calls.fsync = failing_fsync;
        system_calls.ftruncate = failing_ftruncate;
    }
    // Loads record of the work file into the current element, unsaved.
    void load_record(int32_t record) {
        int16_t l = -1;
        element_stream file = open_element_file(&l);
        ASSERT_TRUE(file);
        ASSERT_EQ(l, length);
        ASSERT_EQ(read_and_parse_record(*file, record, l, &element_buffer, &element_extra_buffer),
                  RECORD_OK);
        element_state = ELEMENT_UNSAVED;
    }
    // Runs a mark action on record after reading it, as the browser does.
    int16_t mark(int32_t record, bool remove) {
        int16_t l = -1;
        element_stream file = open_element_file(&l);
        EXPECT_TRUE(file);
        orbit_element e{};
        element_extra x{};
        EXPECT_EQ(read_and_parse_record(*file, record, l, &e, &x), RECORD_OK);
        return remove ? delete_record(*file, record, l, e, x) : undelete_record(*file, record, l, e, x);
    }
    test::saved_settings settings_;
    // The work file is named relative to it, as the user names it.
    test::scratch_directory scratch_;
    const std::string path_ = "work.dat";
    orbit_element saved_element_{};
    element_extra saved_extra_{};
    int16_t saved_state_ = 0;
};

TEST_F(Filer, SaveAppendsAfterTheLastRecordAndOverAFinalCtrlZ) {
    for (const std::string& tail : {std::string(), std::string("\x1a")}) {
        write_file(path_, work_fixture() + tail);
        load_record(0);
        type("\ry");  // keep the work-file name, overwrite it (the save appends)
        EXPECT_EQ(save_element_to_work_file(nullptr), 1);
        EXPECT_EQ(element_state, ELEMENT_SAVED);
        const std::string after = read_file(path_);
        ASSERT_EQ(after.size(), 6u * length) << "tail of " << tail.size();
        EXPECT_EQ(after.substr(0, 5 * length), work_fixture());
        EXPECT_EQ(active_names(after).back(), "Halley");
        sent();
        read_all_waiting();
    }
}

TEST_F(Filer, FailedSaveLeavesTheFileAndTheStateAsTheyWere) {
    struct failure {
        const char* what;
        int write_at;
        int fsync_at;
    };
    const failure failures[] = {{"write", 1, 0}, {"fsync", 0, 1}};
    for (const failure& f : failures) {
        for (const std::string& tail : {std::string(), std::string("\x1a")}) {
            const std::string before = work_fixture() + tail;
            write_file(path_, before);
            load_record(2);
            injection i;
            i.write_fails_at = f.write_at;
            i.fsync_fails_at = f.fsync_at;
            inject(i);
            type("\ry ");  // the name, its question, then the key for the message
            EXPECT_EQ(save_element_to_work_file(nullptr), 0) << f.what;
            reset_system_calls();
            EXPECT_EQ(element_state, ELEMENT_UNSAVED) << f.what;
            EXPECT_EQ(read_file(path_), before) << f.what << ", tail of " << tail.size();
            EXPECT_NE(sent().find("Write error !!"), std::string::npos) << f.what;
            read_all_waiting();
        }
    }
}

TEST_F(Filer, SaveRefusals) {
    write_file(path_, work_fixture());
    element_state = ELEMENT_EMPTY;
    type(" ");
    EXPECT_EQ(save_element_to_work_file(nullptr), 0);
    EXPECT_NE(sent().find("Element NOT ready!"), std::string::npos);

    load_record(0);
    element_state = ELEMENT_SAVED;
    type("n");
    EXPECT_EQ(save_element_to_work_file(nullptr), 0);
    EXPECT_NE(sent().find("Already saved.Append more?(y/n)"), std::string::npos);

    element_state = ELEMENT_UNSAVED;
    type("\x1b");  // ESC in the name field
    EXPECT_EQ(save_element_to_work_file(nullptr), 0);
    EXPECT_EQ(read_file(path_), work_fixture());
    EXPECT_EQ(element_state, ELEMENT_UNSAVED);

    write_file(path_, work_fixture() + "xy");  // not whole records
    type("\ry ");
    EXPECT_EQ(save_element_to_work_file(nullptr), 0);
    EXPECT_NE(sent().find("BAD file length !!"), std::string::npos);
    EXPECT_EQ(element_state, ELEMENT_UNSAVED);
}

TEST_F(Filer, DeleteAndUndeleteRewriteTheMarkInPlace) {
    write_file(path_, work_fixture());
    EXPECT_EQ(mark(2, true), 1);
    std::string after = read_file(path_);
    EXPECT_EQ(after[2 * length + 160], '*');
    EXPECT_EQ(active_names(after), (std::vector<std::string>{"Halley", "Tempel-Tuttle"}));
    EXPECT_EQ(mark(1, false), 1);
    EXPECT_EQ(mark(2, false), 1);
    after = read_file(path_);
    EXPECT_EQ(active_names(after),
              (std::vector<std::string>{"Halley", "Encke", "Tempel 1", "Tempel-Tuttle"}));
    EXPECT_EQ(after.size(), work_fixture().size());
}

TEST_F(Filer, FailedMarkIsReportedAndUndone) {
    struct failure {
        const char* what;
        int write_at;
        int fsync_at;
    };
    const failure failures[] = {{"write", 1, 0}, {"fsync", 0, 1}};
    for (const failure& f : failures) {
        for (const bool remove : {true, false}) {
            write_file(path_, work_fixture());
            injection i;
            i.write_fails_at = f.write_at;
            i.fsync_fails_at = f.fsync_at;
            inject(i);
            type(" ");
            EXPECT_EQ(mark(remove ? 2 : 1, remove), 0) << f.what;
            reset_system_calls();
            EXPECT_EQ(read_file(path_), work_fixture()) << f.what << (remove ? " delete" : " undelete");
            EXPECT_NE(sent().find("Delete error !!"), std::string::npos) << f.what;
            read_all_waiting();
        }
    }
}

// The packed form of the fixture: records 0, 2 and 4.
std::string packed(const std::string& fixture_copies) {
    const std::string& w = work_fixture();
    const std::string one = w.substr(0, length) + w.substr(2 * length, length) + w.substr(4 * length, length);
    std::string all;
    for (std::size_t k = 0; k < fixture_copies.size() / w.size(); ++k) all += one;
    return all;
}

// The fixture repeated until its packed form takes more than one write of
// the pack: 750 records, 450 of them active.
const std::string& long_work_file() {
    static const std::string bytes = [] {
        std::string all;
        for (int k = 0; k < 150; ++k) all += work_fixture();
        return all;
    }();
    return bytes;
}

// Equal bytes, or where they first differ (files of 190 kB print badly).
::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return ::testing::AssertionFailure() << "got " << got.size() << " bytes, want " << want.size()
                                         << "; first difference at byte " << at << " (record "
                                         << at / length << ", column " << at % length << ")";
}

std::vector<std::string> entries_of(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Filer, PackKeepsTheActiveRecordsInOrder) {
    // The work file as named, under another case, and behind a link: each
    // is replaced under the name it has on disk, with its permissions, and
    // nothing else is left in the directory.
    struct layout {
        const char* what;
        const char* on_disk;  // the file holding the records
        const char* link;     // a link named by the slot, or null
        std::string bytes;
    };
    const layout layouts[] = {
        {"as named", "work.dat", nullptr, work_fixture() + "\x1a"},
        {"other case", "WORK.DAT", nullptr, work_fixture()},
        {"through a link", "target.dat", "work.dat", work_fixture()},
        {"several writes", "work.dat", nullptr, long_work_file()},
    };
    for (const layout& l : layouts) {
        // The scratch directory is the working directory: empty it, keep it.
        for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
            std::filesystem::remove_all(entry.path());
        const std::string file = scratch_.path() + "/" + l.on_disk;
        write_file(file, l.bytes);
        ::chmod(file.c_str(), 0640);
        if (l.link != nullptr) std::filesystem::create_symlink(l.on_disk, scratch_.path() + "/" + l.link);
        type("y");
        EXPECT_EQ(pack_work_file(nullptr), 0x2800) << l.what;
        EXPECT_TRUE(same_bytes(read_file(file), packed(l.bytes.substr(0, l.bytes.size() - l.bytes.size() % length))))
            << l.what;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << l.what;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << l.what;
        std::vector<std::string> want = {l.on_disk};
        if (l.link != nullptr) {
            want.push_back(l.link);
            EXPECT_TRUE(std::filesystem::is_symlink(scratch_.path() + "/" + l.link)) << l.what;
        }
        std::sort(want.begin(), want.end());
        EXPECT_EQ(entries_of(scratch_.path()), want) << l.what;
        EXPECT_EQ(sent().find("error"), std::string::npos) << l.what;
        read_all_waiting();
    }
}

// The calls of the system-call table that reach a file or a directory, in
// order: the pack's failure tests fail or end the program at each in turn.
struct call_watch {
    int fail_at = 0;  // the call (from 1) that fails or ends the program; 0: none
    int error = EIO;
    bool short_write = false;  // the failing write takes 100 bytes, then the disk is full
    bool kill = false;         // the program ends at the call instead
    int calls = 0;
    bool renamed = false;      // a rename went through
    bool failed_after_rename = false;
    bool short_pending = false;
    std::vector<std::string> names;
};
call_watch* watch = nullptr;
constexpr int killed_status = 77;

// Counts the call; true when it is the one to fail.
bool fails_here(const char* name) {
    watch->names.push_back(name);
    if (++watch->calls != watch->fail_at) return false;
    if (watch->kill) _exit(killed_status);
    watch->failed_after_rename = watch->renamed;
    return true;
}
int watched_open(const char* path, int flags, int mode) {
    if (fails_here((flags & O_DIRECTORY) != 0 ? "open directory" : "open")) {
        errno = watch->error;
        return -1;
    }
    return real.open(path, flags, mode);
}
long watched_write(int fd, const void* data, std::size_t size) {
    if (!regular_file(fd)) return real.write(fd, data, size);
    if (watch->short_pending) {
        watch->short_pending = false;
        errno = ENOSPC;
        return -1;
    }
    if (!fails_here("write")) return real.write(fd, data, size);
    if (watch->short_write && size > 100) {
        watch->short_pending = true;
        return real.write(fd, data, 100);
    }
    errno = watch->error;
    return -1;
}
int watched_fsync(int fd) {
    struct stat st {};
    const bool directory = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (fails_here(directory ? "fsync directory" : "fsync")) {
        errno = watch->error;
        return -1;
    }
    return real.fsync(fd);
}
int watched_rename(const char* from, const char* to) {
    if (fails_here("rename")) {
        errno = watch->error;
        return -1;
    }
    const int r = real.rename(from, to);
    if (r == 0) watch->renamed = true;
    return r;
}
int watched_ftruncate(int fd, std::int64_t size) {
    if (fails_here("ftruncate")) {
        errno = watch->error;
        return -1;
    }
    return real.ftruncate(fd, size);
}

class FilerPack : public Filer {
protected:
    void watch_calls(call_watch& w) {
        reset_system_calls();
        real = system_calls;
        watch = &w;
        system_calls.open = watched_open;
        system_calls.write = watched_write;
        system_calls.fsync = watched_fsync;
        system_calls.rename = watched_rename;
        system_calls.ftruncate = watched_ftruncate;
    }
    void TearDown() override {
        watch = nullptr;
        Filer::TearDown();
    }
    // The calls of a pack of bytes that nothing fails.
    std::vector<std::string> calls_of_a_pack(const std::string& bytes) {
        write_file(path_, bytes);
        call_watch w;
        watch_calls(w);
        type("y");
        pack_work_file(nullptr);
        reset_system_calls();
        EXPECT_TRUE(same_bytes(read_file(path_), packed(bytes)));
        sent();
        read_all_waiting();
        return w.names;
    }
};

// Every call of a pack failed in turn, with an error and as a short write
// before a full disk: a failure up to the rename leaves the work file byte
// for byte, one after it (the directory's flush) leaves the packed file;
// either way the user is told, and no new file is left behind.
TEST_F(FilerPack, EveryFailedCallIsToldAndLosesNothing) {
    for (const std::string& bytes : {work_fixture(), long_work_file()}) {
        const std::vector<std::string> calls = calls_of_a_pack(bytes);
        EXPECT_GE(calls.size(), 6u);  // open, open new, write, fsync, rename, the directory
        EXPECT_NE(std::find(calls.begin(), calls.end(), "rename"), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), "fsync directory"), calls.end());
        for (std::size_t n = 1; n <= calls.size(); ++n) {
            for (const bool short_write : {false, true}) {
                if (short_write && calls[n - 1] != "write") continue;
                const std::string what = calls[n - 1] + " (call " + std::to_string(n) + ")" +
                                         (short_write ? ", short" : "") +
                                         (bytes.size() > work_fixture().size() ? ", long file" : "");
                write_file(path_, bytes);
                call_watch w;
                w.fail_at = static_cast<int>(n);
                w.short_write = short_write;
                watch_calls(w);
                type("y ");
                EXPECT_EQ(pack_work_file(nullptr), 0x2800) << what;
                reset_system_calls();
                EXPECT_TRUE(same_bytes(read_file(path_), w.failed_after_rename ? packed(bytes) : bytes)) << what;
                EXPECT_EQ(entries_of(scratch_.path()), std::vector<std::string>{"work.dat"}) << what;
                const char* message = n == 1 ? "Data file open error!!" : "Write error !!";
                EXPECT_NE(sent().find(message), std::string::npos) << what;
                read_all_waiting();
            }
        }
    }
}

// A file system that cannot flush a directory at all is no failure; any
// other failure of the directory's flush is told, the packed file in place.
TEST_F(FilerPack, DirectoryFlushFailureIsToldUnlessUnsupported) {
    const std::vector<std::string> calls = calls_of_a_pack(work_fixture());
    const struct {
        int error;
        bool told;
    } cases[] = {{EIO, true}, {ENOSPC, true}, {EINVAL, false}, {EROFS, false}};
    for (const std::string step : {"open directory", "fsync directory"}) {
        const auto at = std::find(calls.begin(), calls.end(), step);
        ASSERT_NE(at, calls.end()) << step;
        for (const auto& c : cases) {
            write_file(path_, work_fixture());
            call_watch w;
            w.fail_at = static_cast<int>(at - calls.begin()) + 1;
            w.error = c.error;
            watch_calls(w);
            type(c.told ? "y " : "y");
            EXPECT_EQ(pack_work_file(nullptr), 0x2800);
            reset_system_calls();
            EXPECT_TRUE(same_bytes(read_file(path_), packed(work_fixture()))) << step << " " << c.error;
            EXPECT_EQ(sent().find("Write error !!") != std::string::npos, c.told) << step << " " << c.error;
            read_all_waiting();
        }
    }
}

// The program ended at each call of a pack (in a child process): before
// the rename the work file is byte for byte the old one, from it on the
// packed one; a new file left behind is never taken for the work file, and
// the next pack replaces it.
TEST_F(FilerPack, KilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
    const std::vector<std::string> calls = calls_of_a_pack(long_work_file());
    const std::size_t rename_call =
        static_cast<std::size_t>(std::find(calls.begin(), calls.end(), "rename") - calls.begin()) + 1;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        const std::string what = calls[n - 1] + " (call " + std::to_string(n) + ")";
        write_file(path_, long_work_file());
        type("y");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            call_watch w;
            w.fail_at = static_cast<int>(n);
            w.kill = true;
            watch_calls(w);
            pack_work_file(nullptr);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << what;
        EXPECT_EQ(WEXITSTATUS(status), killed_status) << what;
        sent();
        const bool before_rename = n <= rename_call;
        EXPECT_TRUE(same_bytes(read_file(path_), before_rename ? long_work_file() : packed(long_work_file())))
            << what;
        if (before_rename) {
            // The work file still opens as itself, and the next pack runs
            // over whatever the killed one left.
            int16_t l = -1;
            EXPECT_TRUE(open_element_file(&l)) << what;
            EXPECT_EQ(l, length) << what;
            type("y");
            EXPECT_EQ(pack_work_file(nullptr), 0x2800) << what;
            EXPECT_TRUE(same_bytes(read_file(path_), packed(long_work_file()))) << what;
            EXPECT_EQ(sent().find("error"), std::string::npos) << what;
        }
        EXPECT_EQ(entries_of(scratch_.path()), std::vector<std::string>{"work.dat"}) << what;
        read_all_waiting();
    }
}

TEST_F(Filer, PackRefusals) {
    struct refusal {
        const char* what;
        std::string bytes;
        std::string keys;
        uint16_t result;
        const char* message;
    };
    const std::string clean = work_fixture().substr(0, length) + work_fixture().substr(2 * length, length);
    const refusal refusals[] = {
        {"n", work_fixture(), "n", 0, "Pack file.Sure ?(y/n)"},
        {"N", work_fixture(), "N", 0, "Pack file.Sure ?(y/n)"},
        {"ESC", work_fixture(), "\x1b", 0, "Pack file.Sure ?(y/n)"},
        {"nothing deleted", clean, "y ", 0x2800, "No deleted record."},
        {"partial last record", work_fixture() + "half a record", "y ", 0x2800, "Bad file structure. Sorry."},
        {"bad record", work_fixture().substr(0, 3 * length) + std::string(length, 'x') +
                           work_fixture().substr(4 * length), "y ", 0x2800, "Bad file structure. Sorry."},
    };
    for (const refusal& r : refusals) {
        write_file(path_, r.bytes);
        type(r.keys);
        EXPECT_EQ(pack_work_file(nullptr), r.result) << r.what;
        EXPECT_EQ(read_file(path_), r.bytes) << r.what;
        EXPECT_NE(sent().find(r.message), std::string::npos) << r.what;
        read_all_waiting();
    }
}

TEST_F(Filer, LoadAsksBeforeReplacingAnUnsavedElement) {
    write_file(path_, work_fixture());
    load_record(0);
    int16_t l = -1;
    element_stream file = open_element_file(&l);
    ASSERT_TRUE(file);
    orbit_element e{};
    element_extra x{};
    ASSERT_EQ(read_and_parse_record(*file, 2, l, &e, &x), RECORD_OK);
    for (const char* keep : {"n", "N", "\x1b"}) {
        type(keep);
        EXPECT_EQ(load_record_into_buffer(*file, 2, l, e, x), 0) << "answer " << keep;
        EXPECT_EQ(std::string(fixed_text(element_buffer.name)).substr(0, 6), "Halley");
    }
    type("Y");  // 'n', 'N' and ESC keep it; any other key loads
    EXPECT_EQ(load_record_into_buffer(*file, 2, l, e, x), 1);
    EXPECT_EQ(std::string(fixed_text(element_buffer.name)).substr(0, 8), "Tempel 1");
    EXPECT_EQ(element_state, ELEMENT_UNSAVED);
}

}  // namespace
