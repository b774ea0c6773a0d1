// The ephemeris calculation end to end through the calculation driver in a
// pseudo-terminal, its screen read through the terminal emulator, and the
// files it writes: what the real program cannot set up as directly (the
// points a run computes at each step, a zero step past the point cache, an
// element given as bare numbers, a print command that stops reading, the
// IAUC and QIB forms). The Calculation item on the real program is tested in
// tests/shell/ephemeris_calculation_e2e_test.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/vterm_harness.h"

namespace zor::test {
namespace {

using env_list = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A comet near the Sun and the Earth in December 2026 (angles in degrees).
const std::string comet = "comet:2461316.0,0.9,0.995,70,40,150";
constexpr double start_jd = 2461376.5;  // 2026 December 2, 0 h TT

std::string calc_driver() { return driver_path("calculation_driver"); }

// The driver's session; a test that writes a file starts it in a directory
// of its own and names the file relative to it, since the file-name slot
// holds 64 characters and a temporary path may be longer.
pty_options calc_options(env_list extra = {}, const std::string& working_directory = {}) {
    pty_options o;
    o.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"ZOR_PRINTER", std::nullopt}};
    for (auto& e : extra) o.env.push_back(std::move(e));
    o.working_directory = working_directory;
    return o;
}

std::string jd_text(double jd) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", jd);
    return text;
}

// The words that set a range of `rows` dates from start_jd, one day apart.
std::vector<std::string> range_words(int rows, double step = 1.0) {
    return {"start:" + jd_text(start_jd), "end:" + jd_text(start_jd + (rows - 1) * step),
            "step:" + jd_text(step)};
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string rstrip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The lines of a CR LF text, each without its CR LF and trailing blanks;
// false in ok when a line feed comes without its carriage return.
std::vector<std::string> dos_lines(const std::string& text, bool* ok) {
    std::vector<std::string> lines;
    *ok = true;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (line.empty() || line.back() != '\r') *ok = false;
            else line.pop_back();
            lines.push_back(rstrip(line));
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(rstrip(line));
    return lines;
}

// Waits for the count at the end of a run, checks it, and answers it.
::testing::AssertionResult finish_run(pty_session& s, int rows) {
    const std::string want = "Output " + std::to_string(rows) + " ephemerides";
    if (!s.wait_for_text_at(1, 0, want))
        return ::testing::AssertionFailure() << "want \"" << want << "\"\n" << s.dump();
    s.type("\r");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult logged(pty_session& s, const std::string& text) {
    if (s.wait_for_text_at(23, 0, text + " ")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want \"" << text << "\" on row 23\n" << s.dump();
}

TEST(EphemerisCalculation, RowsScrollUnderTheHeadingAndThePagerStopsEachScreen) {
    pty_session s(calc_options());
    ASSERT_TRUE(s.start(calc_driver(), join({comet, "sw:elements=0", "sw:stop=1"},
                                            join(range_words(100), {"run"}))));
    ASSERT_TRUE(s.wait_for_text_at(24, 0, "--- more ---")) << s.dump();
    EXPECT_EQ(s.text_at(0, 0, 17), "Ephemeris  : CALC");
    EXPECT_NE(s.row_text(2).find(" R.A.(2000) Decl.   Delta    r     m1   Elong.    h/A"),
              std::string::npos)
        << s.dump();
    EXPECT_NE(s.row_text(3).find("  h  m      o  '"), std::string::npos) << s.dump();
    // 20 one-line rows on rows 4 to 23: December 2 to 21.
    EXPECT_EQ(s.text_at(4, 0, 8), "Dec.  2 ") << s.dump();
    EXPECT_EQ(s.text_at(23, 0, 8), "Dec. 21 ") << s.dump();
    s.type(" ");  // a page more: the rows scroll, the heading stays
    ASSERT_TRUE(s.wait_for_text_at(23, 0, "Jan. 10 ")) << s.dump();
    ASSERT_TRUE(s.wait_for_text_at(24, 0, "--- more ---")) << s.dump();
    EXPECT_EQ(s.text_at(4, 0, 8), "Dec. 22 ") << s.dump();
    EXPECT_NE(s.row_text(2).find(" R.A.(2000) Decl. "), std::string::npos) << s.dump();
    s.type("\x1b");  // quit at the pager
    ASSERT_TRUE(finish_run(s, 40));
    // 40 rows and the next step of the last: 41 points.
    EXPECT_TRUE(logged(s, "points 41 device 0"));
    ASSERT_TRUE(s.wait_exit());
    EXPECT_EQ(s.exit_code(), 0);
}

TEST(EphemerisCalculation, EscapeStopsARunOfAZeroStep) {
    // Start and end alike with a zero step repeat the start date until ESC;
    // indexes past the point cache are computed, never stored.
    pty_session s(calc_options());
    ASSERT_TRUE(s.start(calc_driver(), {comet, "sw:elements=0", "sw:stop=0",
                                        "start:" + jd_text(start_jd), "end:" + jd_text(start_jd),
                                        "step:0", "run"}));
    ASSERT_TRUE(s.wait_until([&] { return s.text_at(23, 0, 8) == "Dec.  2 "; })) << s.dump();
    s.wait_quiet(200);
    s.type("\x1b");
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Output ")) << s.dump();
    const int rows = std::atoi(s.text_at(1, 7, 10).c_str());
    EXPECT_GT(rows, 150) << s.dump();
    s.type("\r");
    ASSERT_TRUE(s.wait_exit(20000));
    EXPECT_EQ(s.exit_code(), 0);
}

// The report text of the screen rows first .. last, trailing blanks cut.
std::vector<std::string> screen_rows(const pty_session& s, int first, int last) {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) rows.push_back(rstrip(s.row_text(r)));
    return rows;
}

TEST(EphemerisCalculation, FileCopyEqualsTheScreenAndIsAppendedTo) {
    temp_dir dir;
    const std::string path = dir.path() + "/out.zor";
    pty_session s(calc_options({}, dir.path()));
    ASSERT_TRUE(s.start(calc_driver(),
                        join({comet, "file:out.zor", "sw:device=2"},
                             join(range_words(5), {"run", "wait", "run"}))));
    // The element block (11 lines), the heading (2) and 5 rows: rows 2-19.
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Output 5 ephemerides")) << s.dump();
    const std::vector<std::string> shown = screen_rows(s, 2, 19);
    EXPECT_EQ(shown[0], "          Test comet  ()") << s.dump();
    s.type("\r");
    ASSERT_TRUE(logged(s, "points 6 device 2"));
    bool crlf = false;
    const std::string once = read_file(path);
    const std::vector<std::string> lines = dos_lines(once, &crlf);
    EXPECT_TRUE(crlf) << once;
    ASSERT_EQ(lines.size(), shown.size()) << once;
    EXPECT_EQ(lines, shown);
    // The second run takes every point from the cache and appends.
    s.type("\r");
    ASSERT_TRUE(finish_run(s, 5));
    ASSERT_TRUE(logged(s, "points 0 device 2"));
    EXPECT_EQ(read_file(path), once + once);
    ASSERT_TRUE(s.wait_exit());
}

// A print command in dir: a shell script with body.
std::string fake_print_command(const temp_dir& dir, const std::string& body) {
    const std::string path = dir.path() + "/lpr";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return dir.path();
}

TEST(EphemerisCalculation, PrintCommandThatStopsReadingGivesAWriteError) {
    temp_dir dir;
    const std::string bin = fake_print_command(dir, "exit 0");
    pty_session s(calc_options({{"PATH", bin}}));
    // Enough rows to fill the pipe after the command has gone.
    ASSERT_TRUE(s.start(calc_driver(), join({comet, "sw:device=1", "sw:stop=0", "sw:jd=1",
                                             "sw:mjd=1", "sw:b1950=1", "sw:date=1"},
                                            join(range_words(1500, 0.01), {"run"}))));
    ASSERT_TRUE(finish_run(s, 1500));
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Write error !!")) << s.dump();
    s.type("\r");
    EXPECT_TRUE(s.wait_until([&] { return s.row_text(23).find(" device 1 ") != std::string::npos; }))
        << s.dump();
    ASSERT_TRUE(s.wait_exit());
    EXPECT_EQ(s.exit_code(), 0);  // not ended by SIGPIPE
}

TEST(EphemerisCalculation, ElementBlockScrollsAwayUnlessFixed) {
    for (const char* fixed : {"sw:fixed=0", "sw:fixed=1"}) {
        pty_session s(calc_options());
        ASSERT_TRUE(s.start(calc_driver(), join({comet, fixed, "sw:stop=0"},
                                                join(range_words(30), {"run"}))));
        ASSERT_TRUE(s.wait_for_text_at(1, 0, "Output 30 ephemerides")) << s.dump();
        const bool is_fixed = std::string(fixed) == "sw:fixed=1";
        if (is_fixed) {
            // Block (11 lines) and heading stay on rows 2-14; the rows scroll below.
            EXPECT_EQ(rstrip(s.row_text(2)), "          Test comet  ()") << s.dump();
            EXPECT_NE(s.row_text(13).find("R.A.(2000)"), std::string::npos) << s.dump();
            EXPECT_EQ(s.text_at(15, 0, 8), "Dec. 23 ") << s.dump();
            EXPECT_EQ(s.text_at(23, 0, 8), "Dec. 31 ") << s.dump();
        } else {
            // The block has gone; the heading stands on rows 2 and 3.
            EXPECT_NE(s.row_text(2).find("R.A.(2000)"), std::string::npos) << s.dump();
            EXPECT_EQ(s.text_at(4, 0, 8), "Dec. 12 ") << s.dump();
            EXPECT_EQ(s.text_at(23, 0, 8), "Dec. 31 ") << s.dump();
        }
        s.type("\r");
        ASSERT_TRUE(s.wait_exit());
    }
}

// Positions printed for real objects against an independent two-body
// computation (tools/fixtures/ephemeris_positions.py).
struct reference_row {
    std::string kind;
    std::vector<double> values;  // T,q,e,epoch,M,a,n,i,node,w,start,step,count,jd,ra,dec,delta
};

std::map<std::string, std::vector<reference_row>> read_positions() {
    std::map<std::string, std::vector<reference_row>> out;
    std::ifstream in(std::string(ZOR_TEST_DATA_DIR) + "/ephemeris/positions_j2000.csv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '"') continue;
        const std::size_t close = line.find('"', 1);
        const std::string name = line.substr(1, close - 1);
        std::stringstream rest(line.substr(close + 2));
        reference_row row;
        std::getline(rest, row.kind, ',');
        std::string field;
        while (std::getline(rest, field, ',')) row.values.push_back(std::stod(field));
        out[name].push_back(row);
    }
    return out;
}

// R.A. and Decl. (radians) of a precise cell " HH MM SS.ss +DD MM SS.s ".
bool parse_cell(const std::string& cell, double* ra, double* dec) {
    int h = 0, m = 0, d = 0, am = 0;
    double s = 0.0, as = 0.0;
    char sign = 0;
    if (std::sscanf(cell.c_str(), " %d %d %lf %c%d %d %lf", &h, &m, &s, &sign, &d, &am, &as) != 7)
        return false;
    *ra = (h + m / 60.0 + s / 3600.0) * 15.0 * M_PI / 180.0;
    *dec = (sign == '-' ? -1.0 : 1.0) * (d + am / 60.0 + as / 3600.0) * M_PI / 180.0;
    return true;
}

TEST(EphemerisCalculation, PositionsOfRealObjectsAgreeWithAnIndependentComputation) {
    const auto objects = read_positions();
    ASSERT_GE(objects.size(), 5u);
    int compared = 0;
    for (const auto& [name, rows] : objects) {
        const std::vector<double>& v = rows.front().values;
        std::vector<std::string> words;
        char text[256];
        if (rows.front().kind == "comet") {
            std::snprintf(text, sizeof text, "comet:%.17g,%.17g,%.17g,%.17g,%.17g,%.17g", v[0], v[1],
                          v[2], v[7], v[8], v[9]);
        } else {
            std::snprintf(text, sizeof text, "minor:%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g",
                          v[3], v[4], v[5], v[2], v[6], v[7], v[8], v[9]);
            words.push_back("sw:target=1");
        }
        words.push_back(text);
        const double start = v[10], step = v[11];
        const int count = static_cast<int>(v[12]);
        temp_dir dir;
        const std::string path = dir.path() + "/positions.zor";
        for (const char* off : {"sw:monthtext=0", "sw:day=0", "sw:timeinline=0", "sw:delta=0",
                                "sw:radius=0", "sw:m1=0", "sw:elong=0", "sw:altaz=0",
                                "sw:elements=0", "sw:stop=0"})
            words.push_back(off);
        for (const std::string& w : {std::string("sw:jd=1"), std::string("sw:accuracy=1"),
                                     std::string("sw:device=2"), std::string("file:positions.zor"),
                                     "start:" + jd_text(start),
                                     "end:" + jd_text(start + (count - 1) * step),
                                     "step:" + jd_text(step), std::string("run")})
            words.push_back(w);
        pty_session s(calc_options({}, dir.path()));
        ASSERT_TRUE(s.start(calc_driver(), words));
        ASSERT_TRUE(finish_run(s, count)) << name;
        ASSERT_TRUE(s.wait_exit());
        bool crlf = false;
        const std::vector<std::string> lines = dos_lines(read_file(path), &crlf);
        ASSERT_EQ(lines.size(), rows.size() + 2) << name;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const std::string& line = lines[k + 2];
            const std::vector<double>& want = rows[k].values;
            ASSERT_GE(line.size(), 14u + 24) << line;
            EXPECT_NEAR(std::stod(line.substr(0, 13)), want[13], 1e-5) << name << " " << line;
            double ra = 0.0, dec = 0.0;
            ASSERT_TRUE(parse_cell(line.substr(14), &ra, &dec)) << line;
            if (want[16] < 1.0) continue;
            const double dra = std::remainder(ra - want[14], 2.0 * M_PI) * std::cos(want[15]);
            const double arcsec = 180.0 / M_PI * 3600.0;
            EXPECT_LT(std::fabs(dra) * arcsec, 1.0) << name << " " << line;
            EXPECT_LT(std::fabs(dec - want[15]) * arcsec, 1.0) << name << " " << line;
            ++compared;
        }
    }
    EXPECT_GE(compared, 30);
}

TEST(EphemerisCalculation, IaucRowsScrollUnderTheHeadingThatStays) {
    // Even rows take two lines, odd rows one; the element block scrolls off
    // first, then the rows scroll under the four heading lines.
    pty_session s(calc_options());
    ASSERT_TRUE(s.start(calc_driver(), join({comet, "sw:iauc=1", "sw:motion=1", "sw:tail=1",
                                             "sw:stop=0"},
                                            join(range_words(31), {"run"}))));
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Output 31 ephemerides")) << s.dump();
    EXPECT_EQ(s.text_at(2, 0, 15), "  2026/27(TT)  ") << s.dump();
    EXPECT_EQ(s.text_at(3, 0, 4), "Tail") << s.dump();
    EXPECT_EQ(s.text_at(4, 0, 10), "          ") << s.dump();
    EXPECT_NE(s.row_text(4).find("h  m"), std::string::npos) << s.dump();
    // The last row (row 30, even: two lines) ends on the last row above the
    // pager line.
    EXPECT_EQ(s.text_at(22, 0, 8), "Jan.  1 ") << s.dump();
    EXPECT_EQ(s.text_at(21, 0, 8), "Dec. 31 ") << s.dump();
    s.type("\r");
    ASSERT_TRUE(s.wait_exit());
}

TEST(EphemerisCalculation, QibModeWritesTheQibFileAndShowsTheNormalBlock) {
    temp_dir dir;
    const std::string path = dir.path() + "/qib.dat";
    pty_session s(calc_options({}, dir.path()));
    ASSERT_TRUE(s.start(calc_driver(), join({comet, "sw:mode=1", "sw:device=2", "file:qib.dat"},
                                            join(range_words(2), {"run"}))));
    ASSERT_TRUE(s.wait_for_text_at(1, 0, "Output 2 ephemerides")) << s.dump();
    EXPECT_EQ(rstrip(s.row_text(2)), "Comet Data for QIB ver0.99") << s.dump();
    s.type("\r");
    ASSERT_TRUE(s.wait_exit());
    bool crlf = false;
    const std::vector<std::string> lines = dos_lines(read_file(path), &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Comet Data for QIB ver0.99");
    EXPECT_EQ(lines[1], "Calculated by ZOR ver1.3a");
    EXPECT_EQ(lines[2], "Test comet  ()");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Date          (TT)    R.A.   (2000)   Decl.     m1");
    EXPECT_EQ(lines[5], "             h  m  s   h  m  s      o  '  \"");
    EXPECT_EQ(lines[6].substr(0, 20), "2026 12/ 2 00 00 00 ");
    EXPECT_EQ(lines[6].size(), 20u + 25 + 6);
}

}  // namespace
}  // namespace zor::test
