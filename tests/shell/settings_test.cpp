// The settings blocks, their byte image and the settings file lookup.
#include "shell/settings.h"

#include "platform/syscalls.h"
#include "support/saved_settings.h"
#include "support/vterm_harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace zor {
namespace {

namespace fs = std::filesystem;

// Each byte becomes two lower-case hex digits and a space, so when two byte runs differ the failed
// EXPECT_EQ prints both as readable text.
std::string hex_of(const uint8_t* bytes, std::size_t n) {
    std::string s;
    // Two digits, a space and the closing NUL fill these four bytes exactly.
    char piece[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(piece, sizeof piece, "%02x ", bytes[i]);
        s += piece;
    }
    return s;
}

// An image whose every byte is arbitrary: names without NUL, NaN payloads,
// switches far outside their labels.
settings_image random_image(unsigned seed) {
    // The seed alone decides the image. The standard fixes the output sequence of mt19937, so a
    // seed named in a failure message rebuilds the same bytes anywhere. The cast keeps the low 8
    // bits of each draw.
    std::mt19937 rng(seed);
    settings_image image{};
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    return image;
}

// Bytes to blocks and back must be lossless. It would fail if decoding clamped a switch, cleared
// the bytes behind a name's NUL or altered the bits of a double, because the re-encoded image
// would then differ.
TEST(SettingsImage, DecodeThenEncodeGivesTheSameBytes) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const settings_image image = random_image(seed);
        environment_block_t environment{};
        switch_block_t switches{};
        decode_settings(image, environment, switches);
        const settings_image again = encode_settings(environment, switches);
        // Comparing one offset at a time, and stopping at the first mismatch, puts the seed and
        // the offset in the message, and the offset leads to the field.
        for (std::size_t i = 0; i < image.size(); ++i)
            ASSERT_EQ(image[i], again[i]) << "seed " << seed << " offset " << i;
    }
}

// The opposite direction, with values chosen because they are easily lost: a full name slot, a
// negative zero, a NaN, and switches at -1 and at the int16_t maximum.
TEST(SettingsImage, EncodeThenDecodeGivesTheSameBlocks) {
    environment_block_t environment = default_environment_block();
    switch_block_t switches = default_switch_block();
    environment.comet_file.fill('x');  // a slot with no NUL at all
    // -0.0 == 0.0 is true, so an ordinary comparison would miss a lost sign; the signbit check
    // below looks at it directly.
    environment.longitude = -0.0;
    environment.current_date = 2448622.5;
    environment.search_radius = std::nan("");
    switches.target = -1;
    switches.time_system = 0x7fff;
    environment_block_t environment2{};
    switch_block_t switches2{};
    decode_settings(encode_settings(environment, switches), environment2, switches2);
    // The blocks are compared as images because a NaN is unequal to itself under ==, which would
    // make even a perfect copy look changed.
    EXPECT_TRUE(same_environment_image(environment, environment2));
    EXPECT_TRUE(same_switch_image(switches, switches2));
    EXPECT_EQ(std::signbit(environment2.longitude), true);
    EXPECT_TRUE(std::isnan(environment2.search_radius));
    EXPECT_EQ(switches2.target, -1);
    EXPECT_EQ(switches2.time_system, 0x7fff);
}

// Values placed by hand at the documented offsets of the file read back as
// the named fields.
TEST(SettingsImage, SwitchesLieAtTheirOffsets) {
    struct Case {
        std::size_t offset;
        int16_t switch_block_t::*field;
        const char* name;
    };
    // Each offset is 648 + 2 * k for switch index k: target is k = 7, giving 662, and
    // date_time_in_line is k = 49, giving 746. That last switch ends at byte 748, the size of the
    // whole image.
    const Case cases[] = {
        {648, &switch_block_t::fast_console_output, "fast_console_output"},
        {662, &switch_block_t::target, "target"},
        {664, &switch_block_t::time_system, "time_system"},
        {666, &switch_block_t::element_equinox, "element_equinox"},
        {680, &switch_block_t::output_accuracy, "output_accuracy"},
        {730, &switch_block_t::simple_calculation, "simple_calculation"},
        {746, &switch_block_t::date_time_in_line, "date_time_in_line"},
    };
    for (const Case& c : cases) {
        settings_image image{};
        image[c.offset] = 0x34;  // little-endian 0x1234
        image[c.offset + 1] = 0x12;
        environment_block_t environment{};
        switch_block_t switches{};
        decode_settings(image, environment, switches);
        EXPECT_EQ(switches.*c.field, 0x1234) << c.name;
        // Every other switch stays 0.
        int nonzero = 0;
        // A decoder that is off by one byte would spread 0x34 and 0x12 over two neighbouring
        // switches. Counting the nonzero ones over the whole table catches that, as well as a
        // value copied to a second place.
        for (std::size_t k = 0; k < switch_count; ++k) nonzero += get_switch(switches, k) != 0;
        EXPECT_EQ(nonzero, 1) << c.name;

        image[c.offset] = 0xFF;  // -1: signed
        image[c.offset + 1] = 0xFF;
        decode_settings(image, environment, switches);
        EXPECT_EQ(switches.*c.field, -1) << c.name;
    }
}

// Each field is tested both ways: the bytes of 10.0 are placed by hand and decoded, then a second
// value is encoded and its bytes inspected. A matching mistake in both directions would pass a
// round trip but not this.
TEST(SettingsImage, DoublesLieAtTheirOffsetsLittleEndian) {
    struct Case {
        std::size_t offset;
        double environment_block_t::*field;
        const char* name;
    };
    // Offsets are 520 + 8 * k, where 520 is the end of eight name slots of 65 bytes. So longitude
    // is k = 0, range_step k = 8 at 584, and metcalf_scale k = 15 at 640, ending at 648 where the
    // switches begin.
    const Case cases[] = {
        {520, &environment_block_t::longitude, "longitude"},
        {544, &environment_block_t::current_date, "current_date"},
        {560, &environment_block_t::range_start, "range_start"},
        {568, &environment_block_t::tt_ut, "tt_ut"},
        {576, &environment_block_t::range_end, "range_end"},
        {584, &environment_block_t::range_step, "range_step"},
        {608, &environment_block_t::search_radius, "search_radius"},
        {632, &environment_block_t::metcalf_parameter, "metcalf_parameter"},
        {640, &environment_block_t::metcalf_scale, "metcalf_scale"},
    };
    // 10.0 is 0x4024000000000000; 2448622.5 is 0x4142AE7740000000.
    const uint8_t ten[8] = {0, 0, 0, 0, 0, 0, 0x24, 0x40};
    for (const Case& c : cases) {
        settings_image image{};
        std::memcpy(image.data() + c.offset, ten, 8);
        environment_block_t environment{};
        switch_block_t switches{};
        decode_settings(image, environment, switches);
        EXPECT_EQ(environment.*c.field, 10.0) << c.name;

        // Clearing the block drops the decoded 10.0, so the bytes checked next can come only from
        // the value assigned here.
        environment = environment_block_t{};
        environment.*c.field = 2448622.5;
        const settings_image out = encode_settings(environment, switches);
        // 0x4142AE7740000000 with its lowest byte first. Unlike 10.0 it has five different nonzero
        // bytes, so a wrong byte order inside the double shows up.
        const uint8_t want[8] = {0, 0, 0, 0x40, 0x77, 0xAE, 0x42, 0x41};
        EXPECT_EQ(hex_of(out.data() + c.offset, 8), hex_of(want, 8)) << c.name;
    }
}

// Slot n starts at byte n * 65 whatever the length of the names, so the marker name in slot 7
// starts at 455 and its byte 40 is image byte 495. The string constructor stops at the first NUL,
// which is why 'Q' needs a check of its own.
TEST(SettingsImage, NameSlotsKeepEveryByte) {
    environment_block_t environment = default_environment_block();
    set_name_slot_text(environment.tulo_marker_file, "marker.mrk");
    environment.tulo_marker_file[40] = 'Q';  // a byte behind the NUL
    const settings_image image = encode_settings(environment, default_switch_block());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 0), "comet.dat");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 65), "mpla.dat");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 4 * 65), "$zor_out.zor");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 7 * 65), "marker.mrk");
    EXPECT_EQ(image[7 * 65 + 40], 'Q');

    // The exit comparison sees a change behind the NUL.
    environment_block_t changed = environment;
    EXPECT_TRUE(same_environment_image(environment, changed));
    changed.tulo_marker_file[40] = 'R';
    EXPECT_FALSE(same_environment_image(environment, changed));
}

// Defaults of release 1.3a: switch k at offset 648 + 2 k.
TEST(SettingsDefaults, SwitchBlockInFileOrder) {
    // The adjacent literals join into one string of 50 digits, and digit k is the default of
    // switch k. For example digit 9, the last of the second group, is the 1 of element_equinox.
    const char* want = "10110" "00001" "00001" "00010" "11010" "01100" "00000" "00000" "00000" "01101";
    const settings_image image = encode_settings(default_environment_block(), default_switch_block());
    for (std::size_t k = 0; k < switch_count; ++k) {
        EXPECT_EQ(image[648 + 2 * k], want[k] - '0') << "switch " << k;
        // The high byte of the little-endian pair; it is 0 because the defaults are all 0 or 1.
        EXPECT_EQ(image[649 + 2 * k], 0) << "switch " << k;
    }
    // These read the live globals instead of a fresh default block, so they check the state the
    // program starts with. A test that changed the globals without restoring them could make this
    // one fail.
    EXPECT_EQ(switch_block.element_equinox, 1);
    EXPECT_EQ(switch_block.out_j2000, 1);
    EXPECT_EQ(current_function, FUNC_MAIN);
}

TEST(SettingsDefaults, EnvironmentBlock) {
    const environment_block_t e = default_environment_block();
    const struct {
        const name_slot& slot;
        const char* text;
    } names[] = {
        {e.lib_comet_file, "comet.dat"},          {e.lib_minor_planet_file, "mpla.dat"},
        {e.comet_file, "comet.dat"},              {e.minor_planet_file, "mpla.dat"},
        {e.ephemeris_work_file, "$zor_out.zor"},  {e.ident_work_file, "$id_out.zor"},
        {e.tulo_script_file, "ZOR2TuLO.scr"},     {e.tulo_marker_file, "ZOR2TuLO.mrk"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(name_slot_text(n.slot), n.text);
        // Starts at the NUL itself and runs to the end of the slot: for "comet.dat" from byte 9
        // on. The bytes behind a name are saved and compared too, so the defaults must have them
        // at 0.
        for (std::size_t i = std::strlen(n.text); i < name_slot_size; ++i) EXPECT_EQ(n.slot[i], 0);
    }
    // A tolerance of 0.0 demands the exact value. The two angles converted from degrees get 1e-15
    // for rounding; near 2.356, the longitude in radians, neighbouring doubles are about 4.4e-16
    // apart.
    const struct {
        double got, want, tolerance;
        const char* name;
    } values[] = {
        {e.longitude, 135.0 * std::numbers::pi / 180.0, 1e-15, "longitude"},
        {e.latitude, 35.0 * std::numbers::pi / 180.0, 1e-15, "latitude"},
        {e.height, 0.0, 0.0, "height"},
        {e.current_date, 0.0, 0.0, "current_date"},
        {e.range_start, 0.0, 0.0, "range_start"},
        {e.range_end, 0.0, 0.0, "range_end"},
        {e.range_step, 10.0, 0.0, "range_step"},
        {e.search_radius, std::numbers::pi, 0.0, "search_radius"},
        {e.mag_limit, 99.9, 0.0, "mag_limit"},
        {e.min_altitude, -std::numbers::pi / 2.0, 0.0, "min_altitude"},
        {e.metcalf_parameter, 1.0, 0.0, "metcalf_parameter"},
        {e.metcalf_scale, 0.001, 0.0, "metcalf_scale"},
    };
    for (const auto& v : values)
        EXPECT_NEAR(v.got, v.want, v.tolerance)
            << v.name << ": want " << testing::PrintToString(v.want) << " got "
            << testing::PrintToString(v.got);
    EXPECT_TRUE(same_environment_image(environment_block, e));
}

// A slot has 65 bytes and the last is kept for the NUL, so a slot filled to the brim yields 64
// characters and the reader stays inside the array. An earlier NUL ends the text sooner, and one
// at byte 0 gives an empty name.
TEST(NameSlot, ReadsAtMost64Characters) {
    name_slot slot;
    slot.fill('a');  // no NUL anywhere
    EXPECT_EQ(name_slot_text(slot).size(), 64u);
    slot[10] = '\0';
    EXPECT_EQ(name_slot_text(slot), std::string(10, 'a'));
    slot[0] = '\0';
    EXPECT_EQ(name_slot_text(slot), "");
}

// A write stores at most 64 characters and one NUL, and touches nothing after it. Code that edits
// a name therefore must not expect the rest of the slot to be cleared.
TEST(NameSlot, WriteTruncatesAndKeepsBytesBehindTheNul) {
    name_slot slot;
    slot.fill('z');
    set_name_slot_text(slot, std::string(70, 'b'));
    EXPECT_EQ(name_slot_text(slot), std::string(64, 'b'));
    EXPECT_EQ(slot[64], '\0');

    // Nine characters and a NUL take bytes 0 to 9, so byte 10 still holds a 'b' from the long name
    // before.
    set_name_slot_text(slot, "short.dat");
    EXPECT_EQ(name_slot_text(slot), "short.dat");
    EXPECT_EQ(slot[9], '\0');
    EXPECT_EQ(slot[10], 'b');  // left as it was

    // An edit and its undo give the slot back byte for byte.
    name_slot original = slot;
    // "other" and its NUL overwrite bytes 0 to 5 and leave "dat", the NUL and the 'b' bytes
    // behind. Writing "short.dat" again restores bytes 0 to 9, so the whole slot equals the copy.
    set_name_slot_text(slot, "other");
    set_name_slot_text(slot, "short.dat");
    EXPECT_EQ(slot, original);

    // The explicit length is needed to get the NUL into the view; without it the view would end at
    // "ab" by itself and the case would test nothing new.
    set_name_slot_text(slot, std::string_view("ab\0cd", 5));
    EXPECT_EQ(name_slot_text(slot), "ab");
}

// The switch value is clamped to 0 .. size - 1, because a settings file can hold any 16-bit
// number: -1 gives 0, and 4 in a table of 4 gives 3. A size of 0 also gives 0, which is not a
// valid index, so an empty table must not be read with it.
TEST(SwitchIndex, StaysInsideTheTable) {
    const struct {
        int16_t value;
        std::size_t size, want;
    } cases[] = {
        {0, 2, 0}, {1, 2, 1}, {2, 2, 1}, {-1, 2, 0}, {-32768, 4, 0},
        {32767, 4, 3}, {3, 4, 3}, {4, 4, 3}, {5, 1, 0}, {1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(switch_index(c.value, c.size), c.want) << c.value << " in " << c.size;
}

// Indexes follow the order in the file: switch 7 is target, at 648 + 14 = 662, and double 11 is
// search_radius, at 520 + 88 = 608. One past the end, 50 for switches and 16 for doubles, reads as
// zero.
TEST(SwitchAccess, ByFileIndex) {
    switch_block_t block = default_switch_block();
    set_switch(block, 7, 1);
    EXPECT_EQ(block.target, 1);
    EXPECT_EQ(get_switch(block, 9), block.element_equinox);
    set_switch(block, 50, 5);  // outside: ignored
    EXPECT_EQ(get_switch(block, 50), 0);
    environment_block_t environment = default_environment_block();
    set_environment_double(environment, 11, 0.5);
    EXPECT_EQ(environment.search_radius, 0.5);
    EXPECT_EQ(get_environment_double(environment, 8), 10.0);
    EXPECT_EQ(get_environment_double(environment, 16), 0.0);
}

// The settings file on disk: each test runs in its own temporary directory
// with ZOR and the working directory restored afterwards.
class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(directory_.path().empty());
        root_ = directory_.path();
        old_cwd_ = fs::current_path();
        // Unset and empty are kept apart because the lookup treats them differently: unset means
        // the working directory, empty means no directory. TearDown must bring back the right one
        // of the two.
        const char* zor = getenv("ZOR");
        had_zor_ = zor != nullptr;
        // The text is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (had_zor_) old_zor_ = zor;
        settings_path.clear();
    }
    void TearDown() override {
        // Puts the real system calls back first, so a failure injected by a test cannot reach the
        // next one. The working directory is left before directory_ is destroyed, which happens
        // after TearDown.
        reset_system_calls();
        fs::current_path(old_cwd_);
        if (had_zor_)
            setenv("ZOR", old_zor_.c_str(), 1);
        else
            unsetenv("ZOR");
    }
    static void reset_blocks() { test::saved_settings::use_defaults(); }
    std::string make_dir(const std::string& name) {
        const fs::path p = root_ / name;
        fs::create_directories(p);
        return p.string();
    }
    // Opening for output truncates an existing file, so n is the exact size afterwards, which the
    // short-file cases depend on. A relative path is taken from the current working directory.
    static void write_file(const std::string& path, const uint8_t* bytes, std::size_t n) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    }
    // A file that cannot be opened comes back as an empty vector, so callers notice it through the
    // size or the comparison.
    static std::vector<uint8_t> read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Blocks that differ from the defaults everywhere it matters.
    static settings_image sample_image() {
        environment_block_t environment = default_environment_block();
        switch_block_t switches = default_switch_block();
        set_name_slot_text(environment.comet_file, "/data/comets.257");
        // The name takes 16 characters, so byte 60 lies behind its NUL. A load that copied the
        // text instead of the whole slot would lose it and fail the image comparison.
        environment.comet_file[60] = 'T';
        environment.range_start = 2460000.5;
        environment.metcalf_scale = 0.002;
        switches.target = 1;
        switches.date_time_in_line = 0;
        return encode_settings(environment, switches);
    }
    static settings_image current_image() { return encode_settings(environment_block, switch_block); }
    // The file at path holds the current blocks.
    static void expect_saved(const fs::path& path) {
        const std::vector<uint8_t> written = read_file(path.string());
        const settings_image want = current_image();
        // The size must be asserted first: std::equal below runs over the length of the file, and
        // a longer one would read past the end of want.
        ASSERT_EQ(written.size(), settings_image_size) << path;
        EXPECT_TRUE(std::equal(written.begin(), written.end(), want.begin())) << path;
    }

    test::saved_settings settings_{test::saved_settings::from_defaults};
    test::temp_dir directory_;
    fs::path root_;
    fs::path old_cwd_;
    bool had_zor_ = false;
    std::string old_zor_;
};

// The file is accepted block by block: 648 bytes give the environment, 748 give the switches as
// well. The result is 1 only when both were read, so 648 to 747 bytes return 0 although the
// environment has changed. Bytes after 748 are ignored.
TEST_F(SettingsFile, ShortFilesSupplyOnlyWholeBlocks) {
    const settings_image sample = sample_image();
    const settings_image defaults = encode_settings(default_environment_block(), default_switch_block());
    const std::string dir = make_dir("d");
    setenv("ZOR", dir.c_str(), 1);
    const struct {
        std::size_t size;
        int16_t result;
        bool environment_read, switches_read;
    } cases[] = {
        {0, 0, false, false},   {647, 0, false, false}, {648, 0, true, false},
        {747, 0, true, false},  {748, 1, true, true},   {800, 1, true, true},
    };
    std::vector<uint8_t> bytes(sample.begin(), sample.end());
    // Extends the 748 image bytes with filler that is not part of the sample, for the case of an
    // overlong file.
    bytes.resize(800, 0xEE);
    for (const auto& c : cases) {
        // Without this the blocks of the previous case would remain: the environment read at 648
        // bytes would make the 747 case pass even if nothing had been read.
        reset_blocks();
        write_file(dir + "/ZOR.SYS", bytes.data(), c.size);
        EXPECT_EQ(read_settings(), c.result) << c.size << " bytes";
        // The path is recorded even when the file is too short to use, since a later save goes to
        // that path.
        EXPECT_EQ(settings_path, dir + "/ZOR.SYS");
        const settings_image got = current_image();
        const settings_image& want_environment = c.environment_read ? sample : defaults;
        const settings_image& want_switches = c.switches_read ? sample : defaults;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + 648, want_environment.begin()))
            << c.size << " bytes: environment block";
        EXPECT_TRUE(std::equal(got.begin() + 648, got.end(), want_switches.begin() + 648))
            << c.size << " bytes: switch block";
    }
}

// With ZOR unset the path becomes "./ZOR.SYS" even though no such file exists yet and the read
// returns 0. That remembered path is what lets write_settings create the file.
TEST_F(SettingsFile, ZorUnsetLooksInTheWorkingDirectory) {
    unsetenv("ZOR");
    fs::current_path(make_dir("work"));
    EXPECT_EQ(read_settings(), 0);
    EXPECT_EQ(settings_path, "./ZOR.SYS");

    // The save at exit then creates the file in the working directory.
    switch_block.target = 1;
    EXPECT_EQ(write_settings(), 1);
    expect_saved(root_ / "work" / "ZOR.SYS");

    // Both the blocks and the path are cleared, so the target of 1 found afterwards must come from
    // the file; its default is 0.
    reset_blocks();
    settings_path.clear();
    EXPECT_EQ(read_settings(), 1);
    EXPECT_EQ(switch_block.target, 1);
}

// Directories are separated by semicolons and tried from left to right. A has no file, so the
// search moves on and settings_path names the file in B.
TEST_F(SettingsFile, SecondDirectoryOfTheList) {
    const std::string a = make_dir("A");
    const std::string b = make_dir("B");
    const settings_image sample = sample_image();
    write_file(b + "/ZOR.SYS", sample.data(), sample.size());
    setenv("ZOR", (a + ";" + b).c_str(), 1);
    EXPECT_EQ(read_settings(), 1);
    EXPECT_EQ(settings_path, b + "/ZOR.SYS");
    EXPECT_EQ(current_image(), sample);

    // Saved back where it was found, and nothing appears in A.
    environment_block.tt_ut = 0.0007;
    EXPECT_EQ(write_settings(), 1);
    EXPECT_FALSE(fs::exists(a + "/ZOR.SYS"));
    expect_saved(b + "/ZOR.SYS");
}

// When no directory has the file, the path keeps the last one tried, so the save creates it in B,
// not in A.
TEST_F(SettingsFile, FileInNeitherDirectorySavesToTheLastTried) {
    const std::string a = make_dir("A");
    const std::string b = make_dir("B");
    setenv("ZOR", (a + ";" + b).c_str(), 1);
    EXPECT_EQ(read_settings(), 0);
    EXPECT_EQ(settings_path, b + "/ZOR.SYS");
    EXPECT_EQ(write_settings(), 1);
    EXPECT_TRUE(fs::exists(b + "/ZOR.SYS"));
    EXPECT_FALSE(fs::exists(a + "/ZOR.SYS"));
}

// An empty ZOR is not the same as an unset one: the working directory is not searched, the path
// stays empty and the blocks keep their defaults. The valid ZOR.SYS placed there would change them
// if it were read.
TEST_F(SettingsFile, EmptyZorTriesNothing) {
    fs::current_path(make_dir("work"));
    const settings_image sample = sample_image();
    write_file("ZOR.SYS", sample.data(), sample.size());  // not looked at
    setenv("ZOR", "", 1);
    EXPECT_EQ(read_settings(), 0);
    EXPECT_EQ(settings_path, "");
    EXPECT_EQ(current_image(), encode_settings(default_environment_block(), default_switch_block()));
    EXPECT_EQ(write_settings(), 0);  // fails silently

    // A list of separators only holds no directory either: the path is kept.
    setenv("ZOR", ";;", 1);
    settings_path = "kept";
    std::string path = "kept";
    platform_file file;
    // With no directory to try, the status is FILE_MISSING and the caller's path is left
    // untouched, so code that uses the path must look at the status first.
    EXPECT_EQ(open_on_search_path("ZOR", "ZOR.SYS", FILE_OPEN_READ, file, path).status,
              FILE_MISSING);
    EXPECT_EQ(path, "kept");
}

TEST_F(SettingsFile, EmptyEntriesAreSkippedAndLongPathsWork) {
    // A directory far beyond the 57 characters and a list beyond 200 bytes.
    const std::string deep = make_dir(std::string(90, 'd') + "/" + std::string(90, 'e'));
    // This directory is not created, so the search also has to get past an entry that does not
    // exist before it reaches the real one.
    const std::string missing = (root_ / std::string(120, 'm')).string();
    const settings_image sample = sample_image();
    write_file(deep + "/ZOR.SYS", sample.data(), sample.size());
    // Empty entries stand at the front, in the middle and at the end. The two long names alone
    // bring the list above 300 bytes.
    setenv("ZOR", (";" + missing + ";;" + deep + ";").c_str(), 1);
    EXPECT_EQ(read_settings(), 1);
    EXPECT_EQ(settings_path, deep + "/ZOR.SYS");
    EXPECT_EQ(current_image(), sample);
}

// The variable name, file name and mode are all parameters, so the search also serves for creating
// a file: in create mode the missing new.bin is made in the listed directory and its full path
// handed back.
TEST_F(SettingsFile, OpenOnSearchPathUsesTheMode) {
    const std::string a = make_dir("A");
    setenv("ZOR_TEST_LIST", a.c_str(), 1);
    std::string path;
    platform_file file;
    ASSERT_TRUE(open_on_search_path("ZOR_TEST_LIST", "new.bin", FILE_OPEN_CREATE, file, path).ok());
    EXPECT_EQ(path, a + "/new.bin");
    EXPECT_TRUE(fs::exists(path));
    unsetenv("ZOR_TEST_LIST");
}

// The lookup matches the name without regard to case and records the spelling found on disk. The
// save then replaces zor.sys itself; keeping the requested spelling would leave two settings files
// in the directory.
TEST_F(SettingsFile, NameInAnotherCaseIsFoundAndSavedInPlace) {
    const std::string dir = make_dir("d");
    const settings_image sample = sample_image();
    write_file(dir + "/zor.sys", sample.data(), sample.size());
    setenv("ZOR", dir.c_str(), 1);
    EXPECT_EQ(read_settings(), 1);
    EXPECT_EQ(settings_path, dir + "/zor.sys");
    switch_block.target = 2;
    EXPECT_EQ(write_settings(), 1);
    EXPECT_FALSE(fs::exists(dir + "/ZOR.SYS"));
    expect_saved(dir + "/zor.sys");
}

// A save that fails at any step reports 0 and leaves the old file whole,
// with no new file left beside it.
TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
    const std::string dir = make_dir("d");
    const settings_image sample = sample_image();
    // Each entry replaces one function in the system_calls table with a stub that sets errno and
    // returns -1, as the real call does on failure. The lambdas capture nothing, so they convert
    // to plain function pointers.
    const struct {
        const char* what;
        void (*inject)();
    } cases[] = {
        {"disk full", [] { system_calls.write = [](int, const void*, std::size_t) -> long {
                               errno = ENOSPC;
                               return -1;
                           }; }},
        {"fsync fails", [] { system_calls.fsync = [](int) { errno = EIO; return -1; }; }},
        {"rename fails", [] { system_calls.rename = [](const char*, const char*) {
                                  errno = EXDEV;
                                  return -1;
                              }; }},
    };
    for (const auto& c : cases) {
        // The old file is written again for each case through a stream and before the injection,
        // so the stubbed calls do not affect it.
        write_file(dir + "/ZOR.SYS", sample.data(), sample.size());
        settings_path = dir + "/ZOR.SYS";
        // The sample has target 1, so a save that got through in spite of the failure would leave
        // a file that differs from it.
        switch_block.target = 2;
        c.inject();
        EXPECT_EQ(write_settings(), 0) << c.what;
        reset_system_calls();
        const std::vector<uint8_t> kept = read_file(dir + "/ZOR.SYS");
        // The form with four iterators compares the lengths as well, so a truncated old file fails
        // too.
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), sample.begin(), sample.end())) << c.what;
        // Counts the directory entries: one is the old file, and a leftover new file would make it
        // two.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << c.what;
    }
}

// The parent directory does not exist. The save must return 0 and must not create the missing
// directory to make room for the file.
TEST_F(SettingsFile, UnwritablePathReportsFailure) {
    settings_path = (root_ / "no_such_dir" / "ZOR.SYS").string();
    EXPECT_EQ(write_settings(), 0);
    EXPECT_FALSE(fs::exists(settings_path));
}

}  // namespace
}  // namespace zor
