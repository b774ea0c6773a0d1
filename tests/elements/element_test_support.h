// Test helpers: element records built column by column from the layout
// tables, and comparisons that print want and got in full.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "elements/orbit_element.h"
#include "shell/settings.h"

namespace zor::test {

struct column_text {
    int column;
    std::string text;
};

// A record of length bytes: blanks, the texts at their columns, CR LF in
// the last two columns.
inline std::string make_record(int length, std::initializer_list<column_text> fields) {
    std::string record(static_cast<std::size_t>(length), ' ');
    for (const column_text& f : fields) {
        EXPECT_LE(f.column + static_cast<int>(f.text.size()), length - 2) << "field at " << f.column;
        record.replace(static_cast<std::size_t>(f.column), f.text.size(), f.text);
    }
    record[static_cast<std::size_t>(length - 2)] = '\r';
    record[static_cast<std::size_t>(length - 1)] = '\n';
    return record;
}

inline std::string want_got(double want, double got) {
    char text[96];
    std::snprintf(text, sizeof text, "want %.17g got %.17g", want, got);
    return text;
}

#define EXPECT_CLOSE(got, want, tolerance) \
    EXPECT_LE(std::fabs((got) - (want)), (tolerance)) << #got << ": " << ::zor::test::want_got((want), (got))

inline constexpr double deg = 0.017453292519943295;

inline void set_target(int16_t target) { switch_block.target = target; }

}  // namespace zor::test
