// Trimming the blanks that the line editor pads a typed name with.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "forms/file_name_field.h"

namespace {

TEST(TrimTrailingBlanks, CountsTheBlanksPlusOne) {
    struct trim_case {
        const char* text;
        const char* trimmed;
        int result;
    };
    const std::vector<trim_case> cases = {
        {"comet.dat   ", "comet.dat", 4},
        {"comet.dat", "comet.dat", 1},
        {"  a b  ", "  a b", 3},
        {"    ", "", 5},  // blanks only: empty
        {"", "", 1},
    };
    for (const trim_case& k : cases) {
        std::array<char, 16> text{};
        std::strcpy(text.data(), k.text);
        text[15] = 'Z';  // nothing past the text's NUL is touched
        EXPECT_EQ(zor::trim_trailing_blanks(text.data()), k.result) << '"' << k.text << '"';
        EXPECT_STREQ(text.data(), k.trimmed);
        EXPECT_EQ(text[15], 'Z');
    }
}

}  // namespace
