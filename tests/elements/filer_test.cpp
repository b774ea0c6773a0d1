// The filer's writes on a work file of five comet records (records 1 and 3
// marked deleted), with keys typed into the console's pipe and the system
// calls failed on purpose: no failure may lose a record, change
// element_state, or pass for a success.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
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

TEST_F(Filer, PackKeepsTheActiveRecordsInOrder) {
    write_file(path_, work_fixture() + "\x1a");
    injection i;  // nothing fails; the writes are watched
    inject(i);
    type("y");
    EXPECT_EQ(pack_work_file(nullptr), 0x2800);
    const std::string after = read_file(path_);
    ASSERT_EQ(after.size(), 3u * length);
    EXPECT_EQ(active_names(after), (std::vector<std::string>{"Halley", "Tempel 1", "Tempel-Tuttle"}));
    EXPECT_EQ(after.substr(0, length), work_fixture().substr(0, length));
    EXPECT_EQ(after.substr(length, length), work_fixture().substr(2 * length, length));
    EXPECT_EQ(after.substr(2 * length, length), work_fixture().substr(4 * length, length));
    // Record 0 is never rewritten; records 2 and 4 move to 1 and 2.
    EXPECT_EQ(i.write_offsets, (std::vector<long>{length, 2 * length}));
}

TEST_F(Filer, FailedPackLosesNoActiveRecord) {
    struct failure {
        const char* what;
        int write_at;
        int fsync_at;
        int ftruncate_at;
        const char* message;
    };
    const failure failures[] = {
        {"first move", 1, 0, 0, "Write error !!"},
        {"second move", 2, 0, 0, "Write error !!"},
        {"flush", 0, 1, 0, "Write error !!"},
        {"cut", 0, 0, 1, "File trunc error!!"},
    };
    const std::set<std::string> kept = {"Halley", "Tempel 1", "Tempel-Tuttle"};
    for (const failure& f : failures) {
        write_file(path_, work_fixture());
        injection i;
        i.write_fails_at = f.write_at;
        i.fsync_fails_at = f.fsync_at;
        i.ftruncate_fails_at = f.ftruncate_at;
        inject(i);
        type("y ");
        EXPECT_EQ(pack_work_file(nullptr), 0x2800) << f.what;
        reset_system_calls();
        const std::string after = read_file(path_);
        const std::vector<std::string> names = active_names(after);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), kept) << f.what;
        if (f.ftruncate_at == 0) {
            EXPECT_EQ(after.size(), work_fixture().size()) << f.what << ": nothing cut";
        }
        EXPECT_NE(sent().find(f.message), std::string::npos) << f.what;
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
    for (const char* keep : {"n", "\x1b"}) {
        type(keep);
        EXPECT_EQ(load_record_into_buffer(*file, 2, l, e, x), 0);
        EXPECT_EQ(std::string(fixed_text(element_buffer.name)).substr(0, 6), "Halley");
    }
    type("N");  // only 'n' and ESC keep it
    EXPECT_EQ(load_record_into_buffer(*file, 2, l, e, x), 1);
    EXPECT_EQ(std::string(fixed_text(element_buffer.name)).substr(0, 8), "Tempel 1");
    EXPECT_EQ(element_state, ELEMENT_UNSAVED);
}

}  // namespace
