// The bundled sample files: each opens under the settings' default names,
// reads to its end through the record readers, holds known objects, and its
// work records are what the save writes for the elements they hold.
#include "elements/element_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "element_test_support.h"
#include "support/saved_settings.h"
#include "support/scratch_directory.h"

namespace zor {
namespace {

using test::deg;

// Two levels up from this file's own folder, tests/elements, and into samples. The path comes from
// the compiled-in __FILE__, so the source tree must still be there when the test runs.
const std::filesystem::path samples_directory =
    std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "samples";

// A target of 0 reads the file as comets, 1 as minor planets; length is the record length that
// opening the file must report.
struct sample {
    const char* file;
    int16_t target;
    int16_t length;
};
// The tests pick entries by index, so the order matters: 0 and 2 are the work forms, 1 and 3 the
// library forms of the same objects.
constexpr sample samples[] = {
    {"comet.dat", 0, 257},
    {"comet_lib.dat", 0, 162},
    {"mpla.dat", 1, 192},
    {"mpla_lib.dat", 1, 118},
};

class SampleFiles : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no sample is copied unless the
    // scratch directory is ready.
    void SetUp() override {
        current_function = FUNC_IDENTIFICATION;
        ASSERT_TRUE(scratch_.ready());
    }
    // Opens a copy of a sample, under its own name in the working directory,
    // as the library of its target (the source tree may lie deeper than a
    // name slot reaches).
    element_stream open_sample(const sample& s, int16_t& length) {
        // The target is set before the open and also chooses the name slot filled below; the two
        // must agree.
        test::set_target(s.target);
        // With an error_code a failed copy becomes a test failure naming the file instead of an
        // exception.
        std::error_code error;
        std::filesystem::copy_file(samples_directory / s.file, s.file,
                                   std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << s.file << ": " << error.message();
        set_name_slot_text(s.target == 0 ? environment_block.lib_comet_file : environment_block.lib_minor_planet_file,
                           s.file);
        return open_element_file(&length);
    }
    // Every record of the sample, parsed.
    std::vector<std::pair<orbit_element, element_extra>> read_all(const sample& s) {
        // An unopened file gives an empty vector and a non-fatal failure, so callers must check
        // for empty before they use front().
        int16_t length = 0;
        element_stream file = open_sample(s, length);
        std::vector<std::pair<orbit_element, element_extra>> records;
        if (!file) {
            ADD_FAILURE() << s.file << " does not open";
            return records;
        }
        EXPECT_EQ(length, s.length) << s.file;
        const int32_t last = get_last_record_index(*file, length);
        orbit_element e{};
        element_extra x{};
        int16_t code = RECORD_OK;
        // Any code but RECORD_OK ends the loop. The check after it tells a real end of file from a
        // record that failed to parse.
        for (int32_t i = 0; (code = read_and_parse_record(*file, i, length, &e, &x)) == RECORD_OK; ++i) {
            EXPECT_EQ(is_record_buffer_active(), 1) << s.file << " record " << i;
            records.emplace_back(e, x);
        }
        EXPECT_EQ(code, RECORD_AT_END) << s.file;
        // The last index counts from 0, so a file of 200 records has last = 199 and must yield 200
        // entries.
        EXPECT_EQ(static_cast<int32_t>(records.size()), last + 1) << s.file;
        return records;
    }
    // Members are destroyed in reverse order, so scratch_ goes before settings_.
    test::saved_settings settings_;
    test::scratch_directory scratch_;
};

TEST_F(SampleFiles, EveryFileReadsToItsEndWithAFewHundredObjects) {
    for (const sample& s : samples) {
        const auto records = read_all(s);
        EXPECT_GE(records.size(), 200u) << s.file;
    }
}

TEST_F(SampleFiles, BothCometFormsHoldHalley) {
    for (const sample& s : {samples[0], samples[1]}) {
        const auto records = read_all(s);
        ASSERT_FALSE(records.empty());
        const orbit_element& halley = records.front().first;
        // Only the first nine characters are compared, which leaves out whatever follows the name
        // in its field.
        EXPECT_EQ(fixed_text(halley.name).substr(0, 9), "1P/Halley") << s.file;
        EXPECT_EQ(fixed_text(halley.designation).substr(0, 7), "1986 1P") << s.file;
        EXPECT_EQ(halley.perihelion_distance, 0.5859781) << s.file;
        EXPECT_EQ(halley.eccentricity, 0.9671429) << s.file;
        // Julian days begin at noon, so 1986 Feb. 5.0 is 2446466.5; adding 0.89532 gives
        // 2446467.39532, within the tolerance of the value here.
        EXPECT_CLOSE(halley.perihelion_time, 2446467.395317, 1e-5);  // 1986 Feb. 5.89532
        EXPECT_CLOSE(halley.epoch, 2449400.5, 1e-5);                  // 1994 Feb. 17
        // Angles are held in radians, so they get a tolerance for the conversion from degrees,
        // while q and e above must match exactly.
        EXPECT_CLOSE(halley.inclination, 162.26269 * deg, 1e-12);
        EXPECT_CLOSE(halley.node, 58.42008 * deg, 1e-12);
        EXPECT_CLOSE(halley.arg_perihelion, 111.33249 * deg, 1e-12);
    }
}

TEST_F(SampleFiles, BothMinorPlanetFormsHoldCeres) {
    for (const sample& s : {samples[2], samples[3]}) {
        const auto records = read_all(s);
        ASSERT_FALSE(records.empty());
        const orbit_element& ceres = records.front().first;
        // The blank after the name is part of the check: a longer name that merely starts with
        // Ceres would fail.
        EXPECT_EQ(fixed_text(ceres.name).substr(0, 6), "Ceres ") << s.file;
        EXPECT_EQ(parse_record_int(fixed_text(ceres.provisional)), 1) << s.file;
        EXPECT_EQ(ceres.epoch, 2459800.5) << s.file;  // 2022 Aug. 9
        EXPECT_EQ(ceres.semi_major_axis, 2.766619) << s.file;
        EXPECT_EQ(ceres.eccentricity, 0.0786358) << s.file;
        EXPECT_CLOSE(ceres.mean_motion, 0.21418055 * deg, 1e-15);
        EXPECT_CLOSE(ceres.mean_anomaly, 334.32717 * deg, 1e-12);
        EXPECT_EQ(ceres.h2, 3.33) << s.file;
        EXPECT_EQ(ceres.slope_g, 0.12) << s.file;
    }
}

TEST_F(SampleFiles, LibraryAndWorkFormsHoldTheSameOrbits) {
    for (const auto& [work_sample, library_sample] : {std::pair{samples[0], samples[1]}, std::pair{samples[2], samples[3]}}) {
        const auto work = read_all(work_sample);
        const auto library = read_all(library_sample);
        // Equal sizes must hold before the loop, since one index walks both vectors.
        ASSERT_EQ(work.size(), library.size());
        for (std::size_t i = 0; i < work.size(); ++i) {
            const orbit_element& w = work[i].first;
            const orbit_element& l = library[i].first;
            // The comparison is exact, with no tolerance: both forms must give the same double for
            // each value, so a digit dropped in one form shows up here.
            EXPECT_EQ(w.eccentricity, l.eccentricity) << work_sample.file << " " << i;
            EXPECT_EQ(w.perihelion_distance, l.perihelion_distance) << work_sample.file << " " << i;
            EXPECT_EQ(w.perihelion_time, l.perihelion_time) << work_sample.file << " " << i;
            EXPECT_EQ(w.epoch, l.epoch) << work_sample.file << " " << i;
            EXPECT_EQ(w.inclination, l.inclination) << work_sample.file << " " << i;
            EXPECT_EQ(w.node, l.node) << work_sample.file << " " << i;
            EXPECT_EQ(w.arg_perihelion, l.arg_perihelion) << work_sample.file << " " << i;
            EXPECT_EQ(w.mean_anomaly, l.mean_anomaly) << work_sample.file << " " << i;
        }
    }
}

TEST_F(SampleFiles, WorkRecordsAreWhatTheSaveWrites) {
    for (const sample& s : {samples[0], samples[2]}) {
        int16_t length = 0;
        element_stream file = open_sample(s, length);
        ASSERT_TRUE(file);
        orbit_element e{};
        element_extra x{};
        for (int32_t i = 0; read_and_parse_record(*file, i, length, &e, &x) == RECORD_OK; ++i) {
            // The raw bytes of the record just read are in the shared record_buffer; they are
            // copied out before the formatter runs, so the comparison has its own copy.
            const std::string read(record_buffer.data(), static_cast<std::size_t>(length));
            char written[MAX_RECORD_LENGTH + 1];
            const int16_t result = s.target == 0 ? format_comet_record(written, &e, &x)
                                                 : format_minor_planet_record(written, &e, &x);
            // Fatal, because written starts uninitialised and is worth comparing only after the
            // formatter reports success.
            ASSERT_EQ(result, 0) << s.file << " record " << i;
            // Both strings are built with an explicit length, so the full record is compared,
            // trailing blanks included, and a NUL inside would not cut it short.
            EXPECT_EQ(std::string(written, static_cast<std::size_t>(length)), read) << s.file << " record " << i;
        }
    }
}

}  // namespace
}  // namespace zor
