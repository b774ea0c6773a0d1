// The scan's record reader against the element-file readers: bit for bit
// over the bundled libraries, and on the fields where a number is not a
// plain decimal.
#include "ephemeris/library_record_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "elements/element_file.h"
#include "elements/record_text.h"
#include "ephemeris/identification_list.h"
#include "support/saved_settings.h"

namespace zor {
namespace {

std::string sample(const char* name) {
    std::ifstream in(std::string(ZOR_TEST_DATA_DIR) + "/../../samples/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

library_record buffer_of(const std::string& record) {
    library_record buffer{};
    record.copy(buffer.data(), record.size());
    return buffer;
}

bool same_orbit(const orbit_element& a, const orbit_element& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Parses record both ways; true when the orbits are the same bytes.
bool parses_alike(const std::string& record) {
    const library_record buffer = buffer_of(record);
    const int16_t length = static_cast<int16_t>(record.size());
    orbit_element fast{};
    orbit_element reference{};
    element_extra extra{};
    parse_library_orbit(buffer, length, &fast, &extra);
    if (switch_block.target == TARGET_COMET) {
        parse_comet_record(buffer.data(), length, &reference, &extra);
    } else {
        parse_minor_planet_record(buffer.data(), length, &reference, &extra);
    }
    return same_orbit(fast, reference);
}

class LibraryRecordParser : public ::testing::Test {
protected:
    void SetUp() override { switch_block.target = TARGET_MINOR_PLANET; }

private:
    test::saved_settings settings_;
};

TEST_F(LibraryRecordParser, EveryBundledRecordReadsAsTheElementFileReaderReadsIt) {
    const std::string library = sample("mpla_lib.dat");
    ASSERT_GE(library.size(), 118u * 100);
    int records = 0;
    for (std::size_t at = 0; at + 118 <= library.size(); at += 118) {
        const std::string record = library.substr(at, 118);
        EXPECT_TRUE(parses_alike(record)) << "record " << at / 118;
        // The same record in the 162-byte form, marked deleted.
        std::string long_form = record.substr(0, 116) + "*" + std::string(43, 'n') + "\r\n";
        EXPECT_TRUE(parses_alike(long_form)) << "record " << at / 118 << " (162)";
        ++records;
    }
    EXPECT_GE(records, 100);
    // Layout B and the comet layouts go to the element-file readers.
    const std::string work = sample("mpla.dat");
    for (std::size_t at = 0; at + 192 <= work.size() && at < 192 * 20; at += 192) {
        EXPECT_TRUE(parses_alike(work.substr(at, 192)));
    }
    switch_block.target = TARGET_COMET;
    const std::string comets = sample("comet_lib.dat");
    for (std::size_t at = 0; at + 162 <= comets.size() && at < 162 * 20; at += 162) {
        EXPECT_TRUE(parses_alike(comets.substr(at, 162)));
    }
}

// Fields that are plain decimals come out as parse_record_real gives them;
// the others are left to it.
TEST_F(LibraryRecordParser, PlainDecimalsAndWhatIsLeftToTheReader) {
    struct field_case {
        const char* text;
        bool plain;
    };
    const field_case cases[] = {
        {"  3.33", true},          {"-0.5000", true},        {"+12.25", true},
        {" 334.32717", true},      {"0.0786358 ", true},     {"-0", true},
        {"123456789012345", true}, {"0.000000000000001", false},
        {"1234567890123456", false}, {"1e5", false},         {"2.5E-3", false},
        {"      ", false},         {"12.", false},           {".5", false},
        {"\t5", false},            {"-", false},             {"1.2.3", true},
        {"12a", true},             {"7 8", true},            {"99999999.9999999", true},
        {"0.1", true},             {"0.3", true},            {"2459800.5", true},
    };
    for (const field_case& c : cases) {
        const int width = static_cast<int>(std::strlen(c.text));
        double value = -12345.0;
        const bool plain = parse_plain_decimal(c.text, width, &value);
        EXPECT_EQ(plain, c.plain) << "[" << c.text << "]";
        if (plain) {
            const double want = parse_record_real(std::string_view(c.text, static_cast<std::size_t>(width)));
            EXPECT_EQ(std::memcmp(&value, &want, sizeof value), 0)
                << "[" << c.text << "] want " << want << " got " << value;
        }
    }
}

// A record holding a NUL byte, or numbers the word-wise reader leaves alone,
// still reads as the element-file reader reads it.
TEST_F(LibraryRecordParser, OddRecordsReadAsTheElementFileReaderReadsThem) {
    const std::string record = sample("mpla_lib.dat").substr(0, 118);
    std::string with_nul = record;
    with_nul[40] = '\0';
    EXPECT_TRUE(parses_alike(with_nul));
    std::string with_exponent = record;
    with_exponent.replace(84, 10, "  7.86e-02");
    EXPECT_TRUE(parses_alike(with_exponent));
    std::string with_tab = record;
    with_tab[22] = '\t';
    EXPECT_TRUE(parses_alike(with_tab));
    std::string digits_touching = record;
    digits_touching.replace(94, 22, "12345678901.2345678901");
    EXPECT_TRUE(parses_alike(digits_touching));
}

}  // namespace
}  // namespace zor
