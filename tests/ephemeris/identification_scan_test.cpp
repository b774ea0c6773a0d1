// The identification scan on fixture libraries: the four modes' files, the
// deletion mark, a bad record in the middle, the inclusive limits, a library
// of 40,000 records, empty and unknown files, the refusals and their
// messages, ESC, and positions against an independent computation.
#include "ephemeris/identification_scan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/orbit.h"
#include "elements/element_file.h"
#include "ephemeris/identification_list.h"
#include "ephemeris/identification_position.h"
#include "ephemeris/library_record_parser.h"
#include "platform/console.h"
#include "platform/control_bytes.h"
#include "screen/char_output.h"
#include "screen/terminal.h"
#include "support/saved_settings.h"
#include "support/scratch_directory.h"

namespace zor {
namespace {

std::string captured;
int capture(int c) {
    captured += static_cast<char>(c);
    return c;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string dos_lines(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The first minor planets of the bundled library (118-byte layout A), as
// 162-byte records: the deletion-mark column, a note, CR LF.
std::vector<std::string> sample_records(int count) {
    const std::string library = read_bytes(std::string(ZOR_TEST_DATA_DIR) + "/../../samples/mpla_lib.dat");
    std::vector<std::string> records;
    for (int k = 0; k < count && (k + 1) * 118 <= static_cast<int>(library.size()); ++k) {
        std::string record = library.substr(static_cast<std::size_t>(k) * 118, 116);
        record += ' ';
        record += std::string("fixture record ") + std::to_string(k);
        record.resize(160, ' ');
        record += "\r\n";
        records.push_back(record);
    }
    return records;
}

std::string joined(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& r : records) out += r;
    return out;
}

class IdentificationScan : public ::testing::Test {
protected:
    void SetUp() override {
        alarm(60);
        ASSERT_EQ(pipe(keys_), 0);
        nowhere_ = open("/dev/null", O_WRONLY);
        console_use_descriptors(keys_[0], nowhere_);
        saved_output_ = char_output_routine;
        char_output_routine = capture;
        captured.clear();
        screen_columns = 80;
        screen_lines = 25;
        switch_block = default_switch_block();
        environment_block = default_environment_block();
        switch_block.target = TARGET_MINOR_PLANET;
        switch_block.element_equinox = 1;
        switch_block.ident_stop_scroll = 0;
        current_function = FUNC_IDENTIFICATION;
        environment_block.current_date = 2459800.5;
        environment_block.longitude = 139.7 * radians_per_degree;
        environment_block.latitude = 35.7 * radians_per_degree;
        environment_block.height = 40.0;
        ASSERT_TRUE(scratch_.ready());
        set_name_slot_text(environment_block.lib_minor_planet_file, library_);
        set_name_slot_text(environment_block.ident_work_file, "ident.out");
        set_name_slot_text(environment_block.tulo_marker_file, "tulo.mrk");
        set_name_slot_text(environment_block.tulo_script_file, "tulo.scr");
    }
    void TearDown() override {
        alarm(0);
        char_output_routine = saved_output_;
        console_use_descriptors(0, 1);
        close(keys_[0]);
        close(keys_[1]);
        close(nowhere_);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(keys_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The scan to a file of the current mode; returns the file's bytes.
    std::string scan_to_file(identification_outcome* outcome) {
        const std::string path(name_slot_text(switch_block.ident_output_mode == IDENT_MODE_TULO
                                                  ? environment_block.tulo_marker_file
                                                  : environment_block.ident_work_file));
        report_output* stream = nullptr;
        EXPECT_EQ(open_report_output(REPORT_DEVICE_FILE, path, REPORT_FILE_REPLACE, &stream), 1);
        *outcome = list_identified_objects(stream);
        EXPECT_EQ(close_report_output(stream), 1);
        return read_bytes(path);
    }
    identification_outcome scan_to_screen() { return list_identified_objects(console_stream); }

    // What the scan's tests find for record (no limits but the settings').
    bool identify(const std::string& record, identified_object* found, orbit_element* element) {
        library_record buffer{};
        record.copy(buffer.data(), record.size());
        element_extra extra{};
        parse_library_orbit(buffer, static_cast<int16_t>(record.size()), element, &extra);
        const environment_block_t& env = environment_block;
        identification_sky sky{};
        prepare_identification_sky(env.current_date, env.longitude, env.latitude, env.height,
                                   env.centre_ra, env.centre_dec, env.search_radius, &sky);
        gauss_vectors gauss{};
        compute_gauss_vectors(*element, &gauss);
        object_position position{};
        compute_identification_position(sky, *element, gauss, &position.object, &position.delta,
                                        &position.r);
        return test_identified_object(sky, *element, position, found);
    }

    // The files are named relative to it, as the user names them.
    test::scratch_directory scratch_;
    const std::string library_ = "mpla_lib.dat";
    int keys_[2] = {-1, -1};
    int nowhere_ = -1;

private:
    char_output_function saved_output_ = nullptr;
    test::saved_settings settings_;
};


// Every mode over a library whose second record is marked deleted: the
// heading, every object in record order (the deleted one too), the trailer,
// in DOS lines.
TEST_F(IdentificationScan, EveryModeListsEveryObjectInRecordOrder) {
    std::vector<std::string> records = sample_records(6);
    records[1][116] = DELETED_MARK;
    write_bytes(library_, joined(records));
    std::vector<identified_object> found(records.size());
    std::vector<orbit_element> elements(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        ASSERT_TRUE(identify(records[k], &found[k], &elements[k])) << k;
    }
    for (int16_t mode : {IDENT_MODE_H_A, IDENT_MODE_O_C, IDENT_MODE_QIB, IDENT_MODE_TULO}) {
        switch_block.ident_output_mode = mode;
        std::string want = format_identification_header(environment_block.current_date);
        for (std::size_t k = 0; k < records.size(); ++k) {
            const orbit_element& e = elements[k];
            const identified_object& f = found[k];
            const char* d = e.designation.data();
            const char* p = e.provisional.data();
            const char* n = e.name.data();
            if (mode == IDENT_MODE_H_A) {
                want += format_identified_h_a(d, p, n, f.ra, f.dec, f.azimuth, f.altitude, f.magnitude);
            } else if (mode == IDENT_MODE_O_C) {
                want += format_identified_o_c(d, p, n, f.dra, f.ddec, f.separation, f.magnitude);
            } else if (mode == IDENT_MODE_TULO) {
                want += format_identified_marker(p, n, f.ra, f.dec, f.magnitude);
            }
        }
        want += format_identification_trailer();
        identification_outcome outcome{};
        const std::string file = scan_to_file(&outcome);
        EXPECT_TRUE(outcome.library_opened);
        EXPECT_EQ(outcome.listed, 6);
        EXPECT_FALSE(outcome.bad_record);
        EXPECT_EQ(outcome.stopped_at, 6);
        if (mode == IDENT_MODE_QIB) {
            // The QIB rows carry the daily rates: the first 41 columns are
            // the number, the position and the magnitude.
            std::istringstream lines(file);
            std::string line;
            std::vector<std::string> rows;
            while (std::getline(lines, line)) rows.push_back(line);
            ASSERT_EQ(rows.size(), 6u + 6u);
            EXPECT_EQ(file.substr(0, 35), "Minor Planets Data for QIB ver0.99\r");
            for (std::size_t k = 0; k < records.size(); ++k) {
                const std::string row = format_identified_qib(
                    "", elements[k].provisional.data(), elements[k].name.data(), found[k].ra,
                    found[k].dec, 0.0, 0.0, found[k].magnitude);
                EXPECT_EQ(rows[6 + k].substr(0, 33), row.substr(0, 33)) << k;
                EXPECT_EQ(rows[6 + k].size(), 53u) << rows[6 + k];  // with its CR
            }
        } else {
            EXPECT_EQ(file, dos_lines(want)) << "mode " << mode;
        }
    }
    // The TuLO mode also wrote its script.
    EXPECT_EQ(read_bytes("tulo.scr").substr(0, 16), "%  ZOR -> TuLO\r\n");
}

// TuLO to the console: the marker lines on the screen only, the script
// written all the same.
TEST_F(IdentificationScan, TuloOnTheConsoleStillWritesTheScript) {
    write_bytes(library_, joined(sample_records(2)));
    switch_block.ident_output_mode = IDENT_MODE_TULO;
    const identification_outcome outcome = scan_to_screen();
    EXPECT_EQ(outcome.listed, 2);
    EXPECT_NE(captured.find("%ZOR(Identification)->TuLO"), std::string::npos);
    EXPECT_NE(captured.find(",    1 Ceres"), std::string::npos) << captured;
    EXPECT_FALSE(std::filesystem::exists("tulo.mrk"));
    EXPECT_TRUE(std::filesystem::exists("tulo.scr"));
}

// A record without its CR LF in the middle ends the scan there, naming it;
// the end of the file and a final Ctrl-Z end it silently.
TEST_F(IdentificationScan, ABadRecordEndsTheScanWhereTheEndOfFileEndsItSilently) {
    std::vector<std::string> records = sample_records(8);
    records[4][160] = ' ';
    write_bytes(library_, joined(records));
    identification_outcome outcome = scan_to_screen();
    EXPECT_TRUE(outcome.bad_record);
    EXPECT_EQ(outcome.stopped_at, 4);
    EXPECT_EQ(outcome.listed, 4);

    records[4][160] = '\r';
    write_bytes(library_, joined(records) + std::string(1, CTRL_Z));
    outcome = scan_to_screen();
    EXPECT_FALSE(outcome.bad_record);
    EXPECT_EQ(outcome.stopped_at, 8);
    EXPECT_EQ(outcome.listed, 8);
}

// Objects exactly at the radius, the altitude limit and the magnitude limit
// are listed; a hair beyond each, not.
TEST_F(IdentificationScan, TheThreeLimitsAreInclusive) {
    const std::string record = sample_records(3)[2];
    write_bytes(library_, record);
    environment_block.centre_ra = 1.0;
    environment_block.centre_dec = 0.2;
    identified_object f{};
    orbit_element e{};
    ASSERT_TRUE(identify(record, &f, &e));
    struct limit_case {
        double* setting;
        double at;
        double beyond;
    };
    const limit_case cases[] = {
        {&environment_block.search_radius, f.separation, std::nextafter(f.separation, 0.0)},
        {&environment_block.min_altitude, f.altitude, std::nextafter(f.altitude, 2.0)},
        {&environment_block.mag_limit, f.magnitude, std::nextafter(f.magnitude, 0.0)},
    };
    for (const limit_case& c : cases) {
        const double saved = *c.setting;
        *c.setting = c.at;
        EXPECT_EQ(scan_to_screen().listed, 1) << "at " << c.at;
        *c.setting = c.beyond;
        EXPECT_EQ(scan_to_screen().listed, 0) << "beyond " << c.beyond;
        *c.setting = saved;
    }
}

// 40,000 records (past any 16-bit count) are scanned to their end: a tiny
// field around the first object lists each of its copies.
TEST_F(IdentificationScan, FortyThousandRecordsAreScannedToTheEnd) {
    const std::vector<std::string> records = sample_records(8);
    std::string library;
    for (int k = 0; k < 5000; ++k) library += joined(records);
    write_bytes(library_, library);
    identified_object f{};
    orbit_element e{};
    ASSERT_TRUE(identify(records[0], &f, &e));
    environment_block.centre_ra = f.ra;
    environment_block.centre_dec = f.dec;
    environment_block.search_radius = 1e-6;
    // On the scan's thread alone, and with workers computing ahead (one
    // begins further on in the file, four at its start): the same list,
    // byte for byte.
    std::string lists[3];
    for (int workers : {0, 1, 4}) {
        identification_worker_count = workers;
        switch_block.ident_output_mode = IDENT_MODE_O_C;
        identification_outcome outcome{};
        lists[workers == 0 ? 0 : workers == 1 ? 1 : 2] = scan_to_file(&outcome);
        EXPECT_FALSE(outcome.bad_record);
        EXPECT_EQ(outcome.stopped_at, 40000);
        EXPECT_EQ(outcome.listed, 5000);
    }
    identification_worker_count = -1;
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_EQ(lists[0], lists[2]);
    EXPECT_GT(lists[0].size(), 5000u * 79u);
}

// An empty library lists nothing without complaint; a file of no known
// layout stops at its first record.
TEST_F(IdentificationScan, EmptyAndUnknownFiles) {
    write_bytes(library_, "");
    identification_outcome outcome = scan_to_screen();
    EXPECT_TRUE(outcome.library_opened);
    EXPECT_FALSE(outcome.bad_record);
    EXPECT_EQ(outcome.listed, 0);
    EXPECT_NE(captured.find("Identified Object Name"), std::string::npos);

    write_bytes(library_, std::string(50, 'x'));
    outcome = scan_to_screen();
    EXPECT_TRUE(outcome.bad_record);
    EXPECT_EQ(outcome.stopped_at, 0);
}

// ESC waiting before a record ends the scan there; another key is dropped.
TEST_F(IdentificationScan, EscapeEndsTheScanAndOtherKeysAreDropped) {
    write_bytes(library_, joined(sample_records(4)));
    type("a");
    identification_outcome outcome = scan_to_screen();
    EXPECT_EQ(outcome.listed, 4);
    type(std::string(1, ESCAPE));
    outcome = scan_to_screen();
    EXPECT_EQ(outcome.listed, 0);
    EXPECT_EQ(outcome.stopped_at, 0);
}

// The refusals: no range; an output file that is the library; a library
// that cannot be opened, after the output file was emptied.
TEST_F(IdentificationScan, RefusalsAndTheirMessages) {
    write_bytes(library_, joined(sample_records(2)));
    const std::string output = "ident.out";
    write_bytes(output, "old list");
    switch_block.ident_output_device = REPORT_DEVICE_FILE;

    environment_block.search_radius = 0.0;
    type("x");
    EXPECT_EQ(run_identification(), 0);
    EXPECT_NE(captured.find(identification_no_range_text), std::string::npos);
    EXPECT_EQ(read_bytes(output), "old list");

    environment_block.search_radius = pi;
    set_name_slot_text(environment_block.ident_work_file, "./mpla_lib.dat");
    captured.clear();
    type("x");
    EXPECT_EQ(run_identification(), 0);
    EXPECT_NE(captured.find(identification_same_file_text), std::string::npos);
    EXPECT_EQ(read_bytes(library_), joined(sample_records(2)));

    set_name_slot_text(environment_block.ident_work_file, output);
    set_name_slot_text(environment_block.lib_minor_planet_file, "missing.dat");
    captured.clear();
    type("x");
    EXPECT_EQ(run_identification(), 0);
    EXPECT_NE(captured.find(identification_input_open_error_text), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_EQ(read_bytes(output), "");
    EXPECT_EQ(switch_block.ident_output_device, REPORT_DEVICE_FILE);
}

// The positions of real minor planets against the fixture computed with
// ERFA (light time, geocentric): within the observer's parallax and the
// difference of the two Sun models.
TEST_F(IdentificationScan, PositionsAgreeWithAnIndependentComputation) {
    std::ifstream in(std::string(ZOR_TEST_DATA_DIR) + "/astro/orbit_positions_j2000.csv");
    std::string line;
    int compared = 0;
    environment_block.longitude = 0.0;
    environment_block.latitude = 0.0;
    environment_block.height = 0.0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name", 0) == 0) continue;
        const std::size_t quote = line.find('"', 1);
        const std::string name = line.substr(1, quote - 1);
        std::vector<double> v;
        std::stringstream fields(line.substr(quote + 2));
        std::string field;
        while (std::getline(fields, field, ',')) v.push_back(std::stod(field));
        // 0 T, 1 q, 2 e, 3 a, 4 n, 5 i, 6 node, 7 w, 8 jd, 9-11 sun, 12 ra, 13 dec, 14 delta, 15 r
        if (!(v[1] > 0.0) || !(v[2] < 0.95) || !(v[3] > 0.0) || name.find('/') != std::string::npos) continue;
        // The epoch at a tenth of a day, with the mean anomaly that puts the
        // perihelion at T.
        const double epoch = std::round(v[0] * 10.0) / 10.0;
        const double mean_anomaly = v[4] * degrees_per_radian * (epoch - v[0]);
        char record[200];
        std::snprintf(record, sizeof record,
                      "%6.6s%-16.16s%10.1f %6.2f%5.2f%10.5f%10.5f%10.5f%10.5f%10.7f%11.8f%11.7f",
                      "", name.substr(0, 16).c_str(), epoch, 10.0, 0.15, mean_anomaly,
                      v[7] * degrees_per_radian, v[6] * degrees_per_radian,
                      v[5] * degrees_per_radian, v[2], v[4] * degrees_per_radian, v[3]);
        std::string r(record);
        r.resize(116, ' ');
        r += "\r\n";
        ASSERT_EQ(r.size(), 118u);
        environment_block.current_date = v[8];
        identified_object f{};
        orbit_element e{};
        ASSERT_TRUE(identify(r, &f, &e));
        const double tolerance = (5.0 + 8.8 / v[14]) * radians_per_degree / 3600.0;
        double separation = 0.0, angle = 0.0;
        compute_separation_and_pa(v[12], v[13], f.ra, f.dec, &separation, &angle);
        EXPECT_LE(separation, tolerance) << name << " at " << v[8] << ": " << separation * 206264.8 << "\"";
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

}  // namespace
}  // namespace zor
