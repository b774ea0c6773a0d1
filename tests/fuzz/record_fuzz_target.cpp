// libFuzzer target: reads arbitrary bytes as an element record of each of
// the six layouts, and checks what must hold whatever the bytes:
//
// - the identification scan's reader gives the element-file reader's
//   orbit bit for bit;
// - when the work-form writer accepts the orbit, the record it writes has
//   its length, an active mark and CR LF, and reads back to the same
//   element values, each within half a unit of the last digit written
//   (the writer's columns hold fewer digits than a double), texts padded to
//   their columns.
//
// Input: byte 0 chooses the layout (comet 162, 257; minor planet 118, 162,
// 106, 192), the rest are the record's bytes, cut to its length or filled
// with blanks. Built and run by tools/run-fuzz.sh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "astro/calendar.h"
#include "astro/constants.h"
#include "elements/element_file.h"
#include "ephemeris/identification_list.h"
#include "ephemeris/library_record_parser.h"
#include "shell/settings.h"

namespace {

using namespace zor;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

struct layout {
    int16_t target;
    int16_t length;
};
constexpr layout layouts[] = {
    {TARGET_COMET, 162}, {TARGET_COMET, 257}, {TARGET_MINOR_PLANET, 118},
    {TARGET_MINOR_PLANET, 162}, {TARGET_MINOR_PLANET, 106}, {TARGET_MINOR_PLANET, 192},
};

// |got - want| within half a unit of the decimals written, and the
// rounding of the conversions on either side.
void require_close(double got, double want, int decimals) {
    const double half_unit = 0.5 * std::pow(10.0, -decimals);
    require(std::fabs(got - want) <= half_unit * (1 + 1e-9) + 4e-16 * std::fabs(want));
}

// An angle written in degrees, compared in degrees.
void require_close_angle(double got, double want, int decimals) {
    require_close(got * degrees_per_radian, want * degrees_per_radian, decimals);
}

template <std::size_t N>
std::string padded(const std::array<char, N>& field, std::size_t width) {
    std::string text(fixed_text(field));
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// One work form: its writer, its reader, its length and mark column.
struct work_form {
    int16_t (*format)(char*, const orbit_element*, const element_extra*);
    int16_t (*parse)(const char*, int16_t, orbit_element*, element_extra*);
    int16_t length;
    int mark_column;
};
constexpr work_form comet_work = {format_comet_record, parse_comet_record, COMET_WORK_LENGTH, 160};
constexpr work_form minor_planet_work = {format_minor_planet_record, parse_minor_planet_record,
                                         MINOR_PLANET_WORK_LENGTH, 104};

// The record the writer makes of e and x, read back into back; false when
// the writer refuses. A written record has its length, CR LF and a blank
// mark column.
struct written_record {
    char text[MAX_RECORD_LENGTH + 1];
    orbit_element back{};
    element_extra back_extra{};
};
bool write_and_read_back(const work_form& form, const orbit_element& e, const element_extra& x,
                         written_record& w) {
    if (form.format(w.text, &e, &x) != 0) return false;
    require(std::strlen(w.text) == static_cast<std::size_t>(form.length));
    require(w.text[form.length - 2] == '\r' && w.text[form.length - 1] == '\n');
    require(w.text[form.mark_column] == ' ');
    form.parse(w.text, form.length, &w.back, &w.back_extra);
    return true;
}

void check_comet(const orbit_element& e, const element_extra& x) {
    written_record w;
    if (!write_and_read_back(comet_work, e, x, w)) return;
    const orbit_element& back = w.back;
    const element_extra& back_extra = w.back_extra;
    const char* written = w.text;

    // T to 1e-5 day, less the centiseconds the reader cuts.
    require(std::fabs(back.perihelion_time - e.perihelion_time) <= 0.6e-5 + 1e-9 * std::fabs(e.perihelion_time));
    // The epoch is written as its day rounded to a whole number, and reads
    // back with the century of T: it comes back within half a day, once
    // moved by that whole number of centuries (a day more for a 29 February
    // that the other century does not have).
    calendar_date epoch{}, back_epoch{};
    jd_to_date(e.epoch, &epoch);
    jd_to_date(back.epoch, &back_epoch);
    const int centuries = static_cast<int>(std::lround((back_epoch.year - epoch.year) / 100.0));
    double moved = e.epoch;
    if (centuries != 0) {
        moved = date_to_jd(static_cast<int16_t>(epoch.year + 100 * centuries), epoch.month, epoch.day,
                           epoch.hour, epoch.minute, epoch.centisecond);
    }
    require(std::fabs(back.epoch - moved) <= (centuries == 0 ? 0.5 : 1.5) + 1e-9 * std::fabs(e.epoch));
    require_close(back.perihelion_distance, e.perihelion_distance, 7);
    require_close(back.eccentricity, e.eccentricity, e.eccentricity < 0 ? 6 : 7);
    require_close_angle(back.arg_perihelion, e.arg_perihelion, 5);
    require_close_angle(back.node, e.node, 5);
    require_close_angle(back.inclination, e.inclination, 5);
    // An H1 written as 0.00 reads back as the defaults.
    if (std::fabs(e.h1) >= 0.0051) {
        require_close(back.h1, e.h1, 2);
        require_close(back.k1, e.k1, 2);
        require_close(back.h2, e.h2, 2);
        require_close(back.k2, e.k2, 2);
    }
    require(back_extra.observations == x.observations);
    require(back_extra.planets == x.planets);
    require(padded(back_extra.arc, 23) == padded(x.arc, 23));
    require(padded(back.name, 28) == padded(e.name, 28));
    require(padded(back_extra.note, 73) == padded(x.note, 73));
    // The designation's first four columns take the year of T.
    const std::string designation(fixed_text(e.designation));
    require(padded(back.designation, 11).substr(4) ==
            (designation.size() < 4 ? std::string(7, ' ') : padded(e.designation, 11).substr(4)));
    // The provisional tail after the year (its characters 3 to 5 when it
    // has six) comes back after the prefix the reader takes from the year
    // of T, unless column 130, its second character, is blank: then the
    // record has none.
    const std::string provisional(fixed_text(e.provisional));
    const std::string back_provisional(fixed_text(back.provisional));
    if (provisional.size() == 6 && written[130] != ' ') {
        require(back_provisional.size() >= 3);
        require(back_provisional.substr(back_provisional.size() - 3) == provisional.substr(3));
    }
}

void check_minor_planet(const orbit_element& e, const element_extra& x) {
    written_record w;
    if (!write_and_read_back(minor_planet_work, e, x, w)) return;
    const orbit_element& back = w.back;
    const element_extra& back_extra = w.back_extra;

    // The epoch is written as the date of its whole day.
    const double cut = e.epoch - back.epoch;
    require(cut >= -1e-9 * std::fabs(e.epoch) && cut < 1 + 1e-9 * std::fabs(e.epoch));
    require_close(back.h2, e.h2, 4);
    require_close(back.slope_g, e.slope_g, 2);
    require_close_angle(back.mean_anomaly, e.mean_anomaly, 5);
    require_close_angle(back.arg_perihelion, e.arg_perihelion, 5);
    require_close_angle(back.node, e.node, 5);
    require_close_angle(back.inclination, e.inclination, 5);
    require_close(back.eccentricity, e.eccentricity, 7);
    require_close(back.semi_major_axis, e.semi_major_axis, 7);
    // An n written as 0 reads back as the n derived from a.
    if (std::fabs(e.mean_motion * degrees_per_radian) >= 0.51e-8) {
        require_close_angle(back.mean_motion, e.mean_motion, 8);
    }
    require(padded(back.name, 30) == padded(e.name, 30));
    require(padded(back_extra.note, 53) == padded(x.note, 53));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const layout& l = layouts[data[0] % 6];
    library_record record{};
    std::memset(record.data(), ' ', record.size());
    const std::size_t count = size - 1 < static_cast<std::size_t>(l.length) ? size - 1 : l.length;
    std::memcpy(record.data(), data + 1, count);
    switch_block.target = l.target;

    orbit_element e{};
    element_extra x{};
    if (l.target == TARGET_COMET) {
        parse_comet_record(record.data(), l.length, &e, &x);
    } else {
        parse_minor_planet_record(record.data(), l.length, &e, &x);
    }

    orbit_element scanned{};
    element_extra scanned_extra{};
    parse_library_orbit(record, l.length, &scanned, &scanned_extra);
    require(std::memcmp(&scanned, &e, sizeof e) == 0);

    if (l.target == TARGET_COMET) {
        check_comet(e, x);
    } else {
        check_minor_planet(e, x);
    }
    return 0;
}
