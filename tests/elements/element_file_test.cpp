// Element files on disk: the choice of file by function and target, the
// record length from the first record, record reads and their codes, the
// record count with a final Ctrl-Z, writing in place, deletion marks, and a
// file longer than 16-bit record numbers reach.
#include "elements/element_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "element_test_support.h"
#include "platform/syscalls.h"
#include "screen/console_capture.h"
#include "support/saved_settings.h"
#include "support/scratch_directory.h"

namespace zor {
namespace {

using test::make_record;

std::string comet_library_record(const std::string& name) {
    return make_record(162, {{0, "1986 III"}, {11, "86"}, {14, "Feb. "}, {19, " 9.45891"},
                             {27, " 0.5871047"}, {38, "0.9672760"}, {132, name}});
}

std::string comet_work_record(const std::string& name, char mark = ' ') {
    std::string r = make_record(257, {{0, "1986 III"}, {11, "86"}, {14, "Feb. "}, {19, " 9.45891"},
                                      {27, " 0.5871047"}, {38, "0.9672760"}, {132, name}});
    r[160] = mark;
    return r;
}

std::string minor_planet_work_record(const std::string& name, char mark = ' ') {
    std::string r = make_record(192, {{0, "  433"}, {71, "  2.5000000"}, {88, "  920101"}, {107, name}});
    r[104] = mark;
    return r;
}

class ElementFile : public ConsoleCapture {
protected:
    void SetUp() override {
        ConsoleCapture::SetUp();
        ASSERT_TRUE(scratch_.ready());
        name_files("comet.dat", "mpla.dat", "comet_lib.dat", "mpla_lib.dat");
        test::set_target(0);
        current_function = FUNC_EPHEMERIS;
    }
    void name_files(const std::string& comet, const std::string& minor_planet, const std::string& lib_comet,
                    const std::string& lib_minor_planet) {
        set_name_slot_text(environment_block.comet_file, comet);
        set_name_slot_text(environment_block.minor_planet_file, minor_planet);
        set_name_slot_text(environment_block.lib_comet_file, lib_comet);
        set_name_slot_text(environment_block.lib_minor_planet_file, lib_minor_planet);
    }
    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream out(name, std::ios::binary);
        out << bytes;
    }
    std::string file_bytes(const std::string& name) const {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    element_stream open(int16_t& length) { return open_element_file(&length); }

    // The files are named relative to it, as the user names them.
    test::scratch_directory scratch_;
    test::saved_settings settings_;
};

TEST_F(ElementFile, TheFunctionAndTargetChooseTheFile) {
    write_file("comet.dat", comet_work_record("work comet"));
    write_file("mpla.dat", minor_planet_work_record("work minor planet"));
    write_file("comet_lib.dat", comet_library_record("library comet"));
    write_file("mpla_lib.dat", make_record(118, {{6, "library mp"}}));
    struct row {
        int16_t function;
        int16_t target;
        int16_t want_length;
        const char* want_name;
    };
    const row rows[] = {
        {FUNC_EPHEMERIS, 0, 257, "work comet"},
        {FUNC_FILER, 0, 257, "work comet"},
        {FUNC_IDENTIFICATION, 0, 162, "library comet"},
        {FUNC_LIBRARY_SEARCH, 0, 162, "library comet"},
        {FUNC_MAIN, 0, 162, "library comet"},
        {FUNC_EPHEMERIS, 1, 192, "work minor planet"},
        {FUNC_FILER, 1, 192, "work minor planet"},
        {FUNC_IDENTIFICATION, 1, 118, "library mp"},
    };
    for (const row& w : rows) {
        current_function = w.function;
        test::set_target(w.target);
        int16_t length = 0;
        element_stream file = open(length);
        ASSERT_TRUE(file) << w.function << " " << w.target;
        EXPECT_EQ(length, w.want_length) << w.function << " " << w.target;
        orbit_element e{};
        element_extra x{};
        ASSERT_EQ(read_and_parse_record(*file, 0, length, &e, &x), RECORD_OK);
        EXPECT_EQ(fixed_text(e.name).substr(0, std::string(w.want_name).size()), w.want_name);
    }
}

TEST_F(ElementFile, NameIsTrimmedAndFoundWithCaseFolded) {
    write_file("COMET.DAT", comet_work_record("upper case"));
    set_name_slot_text(environment_block.comet_file, "comet.dat   ");
    int16_t length = 0;
    element_stream file = open(length);
    ASSERT_TRUE(file);
    EXPECT_EQ(length, 257);
    EXPECT_EQ(name_slot_text(environment_block.comet_file), "comet.dat   ");
}

TEST_F(ElementFile, MissingFilesOpenOnlyInTheFilerWhichCreatesAnEmptyWorkFile) {
    int16_t length = 0;
    EXPECT_FALSE(open(length));
    EXPECT_EQ(length, -1);

    current_function = FUNC_FILER;
    {
        element_stream file = open(length);
        ASSERT_TRUE(file);
        EXPECT_EQ(length, 257);
        EXPECT_EQ(get_last_record_index(*file, length), -1);
    }
    EXPECT_TRUE(std::filesystem::exists("comet.dat"));

    current_function = FUNC_EPHEMERIS;
    element_stream again = open(length);
    EXPECT_TRUE(again);
    EXPECT_EQ(length, -1);  // an empty file outside the filer has no length
}

TEST_F(ElementFile, OnlyAnEmptyFileOrALoneCtrlZIsANewWorkFile) {
    current_function = FUNC_FILER;
    struct row {
        int16_t target;
        std::string bytes;
        int16_t want;
    };
    const row rows[] = {
        {0, "", 257},
        {0, "\x1a", 257},
        {1, "\x1a", 192},
        {0, "\x1a\x1a", -1},
        {0, "some text that is no record\r\n", -1},
        {1, std::string(100, 'x'), -1},
        {1, make_record(106, {}), 106},
        {1, make_record(162, {}), 162},
    };
    for (const row& w : rows) {
        test::set_target(w.target);
        write_file(w.target == 0 ? "comet.dat" : "mpla.dat", w.bytes);
        int16_t length = 0;
        element_stream file = open(length);
        ASSERT_TRUE(file);
        EXPECT_EQ(length, w.want) << w.bytes.size() << " bytes";
    }
}

TEST_F(ElementFile, TheFirstRecordDecidesTheLength) {
    write_file("comet.dat", comet_library_record("first") + comet_work_record("second"));
    int16_t length = 0;
    element_stream file = open(length);
    ASSERT_TRUE(file);
    EXPECT_EQ(length, 162);
    char buffer[300];
    EXPECT_EQ(read_element_record(*file, 0, length, buffer), RECORD_OK);
    EXPECT_EQ(read_element_record(*file, 1, length, buffer), RECORD_BAD);
}

TEST_F(ElementFile, ReadCodes) {
    write_file("comet.dat", comet_work_record("a") + comet_work_record("b") + "\x1a");
    int16_t length = 0;
    element_stream file = open(length);
    ASSERT_TRUE(file);
    char buffer[300];
    EXPECT_EQ(read_element_record(*file, 1, 257, buffer), RECORD_OK);
    EXPECT_EQ(read_element_record(*file, 2, 257, buffer), RECORD_AT_END);  // the Ctrl-Z
    EXPECT_EQ(read_element_record(*file, -1, 257, buffer), RECORD_BEFORE_START);
    EXPECT_EQ(read_element_record(*file, 0, 301, buffer), RECORD_TOO_LONG);
    EXPECT_EQ(read_element_record(*file, 0, 256, buffer), RECORD_BAD);
    EXPECT_EQ(read_element_record(*file, 2000000000, 257, buffer), RECORD_AT_END);

    orbit_element e = make_empty_element();
    set_fixed_text(e.name, "kept");
    element_extra x = make_empty_extra();
    EXPECT_EQ(read_and_parse_record(*file, 5, 257, &e, &x), RECORD_AT_END);
    EXPECT_EQ(fixed_text(e.name), "kept");
}

TEST_F(ElementFile, RecordCountWithAFinalCtrlZ) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += comet_work_record("r" + std::to_string(i));
    struct row {
        std::string tail;
        int32_t want;
    };
    const row rows[] = {{"", 9}, {"\x1a", 9}, {"\x1a\x1a", BAD_FILE_LENGTH}, {"x", BAD_FILE_LENGTH},
                        {"\r\n", BAD_FILE_LENGTH}};
    for (const row& w : rows) {
        write_file("comet.dat", ten + w.tail);
        int16_t length = 0;
        element_stream file = open(length);
        ASSERT_TRUE(file);
        if (w.want == BAD_FILE_LENGTH) type(" ");
        sent();
        EXPECT_EQ(get_last_record_index(*file, length), w.want) << w.tail.size();
        const std::string shown = sent();
        EXPECT_EQ(shown.find("BAD file length !!") != std::string::npos, w.want == BAD_FILE_LENGTH)
            << test::want_got(w.want, 0) << visible(shown);
    }
}

TEST_F(ElementFile, AppendingOverTheCtrlZAndMarkingInPlace) {
    current_function = FUNC_FILER;
    write_file("comet.dat", comet_work_record("zero") + "\x1a");
    int16_t length = 0;
    element_stream file = open(length);
    ASSERT_TRUE(file);
    const int32_t last = get_last_record_index(*file, length);
    ASSERT_EQ(last, 0);
    const std::string one = comet_work_record("one");
    ASSERT_EQ(write_element_record(*file, last + 1, length, one.c_str()), 1);

    char buffer[300];
    ASSERT_EQ(read_element_record(*file, 0, length, record_buffer.data()), RECORD_OK);
    ASSERT_EQ(set_deletion_mark(length, DELETED_MARK), 0);
    ASSERT_EQ(write_element_record(*file, 0, length, record_buffer.data()), 1);
    EXPECT_EQ(get_last_record_index(*file, length), 1);
    ASSERT_EQ(read_element_record(*file, 0, length, buffer), RECORD_OK);
    EXPECT_EQ(buffer[160], '*');
    file.reset();
    EXPECT_EQ(file_bytes("comet.dat"), comet_work_record("zero", '*') + one);
}

TEST_F(ElementFile, TruncateCutsToWholeRecords) {
    current_function = FUNC_FILER;
    write_file("comet.dat", comet_work_record("a") + comet_work_record("b") + "\x1a");
    int16_t length = 0;
    element_stream file = open(length);
    ASSERT_TRUE(file);
    EXPECT_EQ(truncate_element_file(*file, 1, length), 0);
    EXPECT_EQ(get_last_record_index(*file, length), 0);
    file.reset();
    EXPECT_EQ(file_bytes("comet.dat"), comet_work_record("a"));
}

TEST_F(ElementFile, AFullDiskOrAFailedCutIsReportedAndTheFileKeepsItsRecords) {
    current_function = FUNC_FILER;
    write_file("comet.dat", comet_work_record("a"));
    int16_t length = 0;
    element_stream file = open(length);
    ASSERT_TRUE(file);
    system_calls.write = [](int, const void*, std::size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    system_calls.ftruncate = [](int, std::int64_t) -> int {
        errno = EIO;
        return -1;
    };
    const std::string b = comet_work_record("b");
    EXPECT_EQ(write_element_record(*file, 1, length, b.c_str()), 0);
    EXPECT_EQ(truncate_element_file(*file, 0, length), -1);
    reset_system_calls();
    EXPECT_EQ(get_last_record_index(*file, length), 0);
    file.reset();
    EXPECT_EQ(file_bytes("comet.dat"), comet_work_record("a"));
}

TEST_F(ElementFile, DeletionMarksByLayout) {
    struct row {
        int16_t target;
        std::string record;
        int16_t want_active;
    };
    const row rows[] = {
        {0, comet_library_record("lib"), 1},
        {0, comet_work_record("active"), 1},
        {0, comet_work_record("deleted", '*'), 0},
        {0, comet_work_record("other mark", 'x'), 0},
        {0, std::string(257, 'x'), 0},
        {1, make_record(118, {}), 1},
        {1, make_record(106, {}), 1},
        {1, make_record(162, {}), 1},
        {1, [] { std::string r = make_record(162, {}); r[116] = '*'; return r; }(), 0},
        {1, minor_planet_work_record("active"), 1},
        {1, minor_planet_work_record("deleted", '*'), 0},
        {1, std::string(192, 'x'), 0},
    };
    for (const row& w : rows) {
        test::set_target(w.target);
        record_buffer.fill('y');
        std::copy(w.record.begin(), w.record.end(), record_buffer.begin());
        EXPECT_EQ(is_record_buffer_active(), w.want_active) << w.target << " " << w.record.size();
    }

    struct mark_row {
        int16_t target;
        int16_t length;
        int column;  // -1: no mark column
    };
    const mark_row marks[] = {{0, 162, -1}, {0, 257, 160}, {1, 118, -1}, {1, 106, -1}, {1, 162, 116}, {1, 192, 104}};
    for (const mark_row& m : marks) {
        test::set_target(m.target);
        record_buffer.fill(' ');
        EXPECT_EQ(set_deletion_mark(m.length, DELETED_MARK), m.column < 0 ? -1 : 0) << m.length;
        for (int c = 0; c < MAX_RECORD_LENGTH; ++c) {
            EXPECT_EQ(record_buffer[c], c == m.column ? '*' : ' ') << m.length << " column " << c;
        }
    }
}

// Beyond 32,767 and 65,535 records: record numbers and offsets must not wrap.
TEST_F(ElementFile, SeventyThousandRecordsAppendAndReadToTheEnd) {
    current_function = FUNC_FILER;
    test::set_target(1);
    constexpr int32_t count = 70000;
    {
        int16_t length = 0;
        element_stream file = open(length);
        ASSERT_TRUE(file);
        ASSERT_EQ(length, 192);
        std::string all;
        for (int32_t i = 0; i < count - 1; ++i) all += minor_planet_work_record("#" + std::to_string(i));
        file.reset();
        write_file("mpla.dat", all);
        file = open(length);
        ASSERT_EQ(get_last_record_index(*file, length), count - 2);
        const std::string final_record = minor_planet_work_record("#" + std::to_string(count - 1));
        ASSERT_EQ(write_element_record(*file, count - 1, length, final_record.c_str()), 1);
    }
    current_function = FUNC_IDENTIFICATION;
    set_name_slot_text(environment_block.lib_minor_planet_file, "mpla.dat");
    int16_t length = 0;
    element_stream file = open(length);
    ASSERT_TRUE(file);
    EXPECT_EQ(get_last_record_index(*file, length), count - 1);
    orbit_element e{};
    element_extra x{};
    int32_t read = 0;
    int32_t misplaced = 0;
    while (read_and_parse_record(*file, read, length, &e, &x) == RECORD_OK) {
        const std::string want = "#" + std::to_string(read) + " ";
        if (fixed_text(e.name).substr(0, want.size()) != want) ++misplaced;
        ++read;
    }
    EXPECT_EQ(read, count);
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(fixed_text(e.name).substr(0, 6), "#69999");
    ASSERT_EQ(read_and_parse_record(*file, 65536, length, &e, &x), RECORD_OK);
    EXPECT_EQ(fixed_text(e.name).substr(0, 7), "#65536 ");
    ASSERT_EQ(read_and_parse_record(*file, 32768, length, &e, &x), RECORD_OK);
    EXPECT_EQ(fixed_text(e.name).substr(0, 7), "#32768 ");
}

}  // namespace
}  // namespace zor
