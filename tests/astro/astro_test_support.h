// Helpers shared by the astronomy and ephemeris tests (settings put back
// after a test come from support/saved_settings.h): %.17g texts, and the
// reader of the reference tables under tests/data/astro.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/orbit.h"
#include "shell/settings.h"
#include "support/saved_settings.h"
#include "support/test_orbits.h"

namespace zor::test {

// The Gauss vectors of an orbit, by value.
inline gauss_vectors gauss_of(const orbit_element& e) {
    gauss_vectors g{};
    compute_gauss_vectors(e, &g);
    return g;
}

inline std::string g17(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

inline std::string g17(vector3 v) {
    return "(" + g17(v.x) + ", " + g17(v.y) + ", " + g17(v.z) + ")";
}

// One line of a reference table: a leading text field, if any (quoted or
// not), and the numbers after it.
struct fixture_row {
    std::string text;
    std::vector<double> values;
};

// The rows of tests/data/astro/<name>, fields separated by commas or blanks.
// '#' lines are comments; a line without numbers (a header) is skipped.
inline std::vector<fixture_row> read_fixture_rows(const char* name) {
    std::vector<fixture_row> rows;
    const std::string path = std::string(ZOR_TEST_DATA_DIR) + "/astro/" + name;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) {
        ADD_FAILURE() << "cannot open fixture " << path;
        return rows;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (line[0] == '#') continue;
        fixture_row row;
        char* p = line;
        if (*p == '"') {
            char* end = std::strchr(p + 1, '"');
            if (end == nullptr) continue;
            row.text.assign(p + 1, end);
            p = end + 1;
        } else {
            char* end = nullptr;
            std::strtod(p, &end);
            if (end == p) {
                const std::size_t n = std::strcspn(p, ", \t\r\n");
                row.text.assign(p, n);
                p += n;
            }
        }
        for (;;) {
            while (*p == ',' || *p == ' ' || *p == '\t') ++p;
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            if (end == p) break;
            row.values.push_back(v);
            p = end;
        }
        if (!row.values.empty()) rows.push_back(row);
    }
    std::fclose(f);
    EXPECT_FALSE(rows.empty()) << "no rows in fixture " << name;
    return rows;
}

// The numbers of each row of a fixture without text fields; every row must
// have `columns` numbers when columns is not 0.
inline std::vector<std::vector<double>> read_fixture(const char* name, std::size_t columns = 0) {
    std::vector<std::vector<double>> rows;
    for (fixture_row& row : read_fixture_rows(name)) {
        if (columns != 0 && row.values.size() != columns) {
            ADD_FAILURE() << name << ": a row has " << row.values.size() << " numbers, want "
                          << columns;
            continue;
        }
        rows.push_back(std::move(row.values));
    }
    return rows;
}

}  // namespace zor::test
