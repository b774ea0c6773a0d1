// The switch block, the environment block and the settings file "ZOR.SYS".
#include "shell/settings.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace zor {

namespace {

// The settings sit below the astronomy and take pi from the standard library
// (the same double as the astronomy's constant).
constexpr double pi = std::numbers::pi;

constexpr std::size_t name_text_max = name_slot_size - 1;  // 64 characters
constexpr std::size_t doubles_offset = name_slot_size * name_slot_count;  // 520

static_assert(doubles_offset + 8 * environment_double_count == environment_image_size);
static_assert(2 * switch_count == switch_image_size);
static_assert(environment_image_size + switch_image_size == settings_image_size);
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

// The switches in file order: switch k lies at offset 648 + 2 k.
constexpr std::array<int16_t switch_block_t::*, switch_count> switch_members = {
    &switch_block_t::fast_console_output,   // 0
    &switch_block_t::fixed_elements,
    &switch_block_t::ephemeris_stop_scroll,
    &switch_block_t::ident_stop_scroll,
    &switch_block_t::scan_direction,
    &switch_block_t::date_mode,  // 5
    &switch_block_t::step_mode,
    &switch_block_t::target,
    &switch_block_t::time_system,
    &switch_block_t::element_equinox,
    &switch_block_t::ephemeris_output_device,  // 10
    &switch_block_t::ephemeris_output_mode,
    &switch_block_t::ident_output_device,
    &switch_block_t::ident_output_mode,
    &switch_block_t::out_elements,
    &switch_block_t::out_comment,  // 15
    &switch_block_t::output_accuracy,
    &switch_block_t::out_b1950,
    &switch_block_t::out_j2000,
    &switch_block_t::out_of_date,
    &switch_block_t::out_delta,  // 20
    &switch_block_t::out_radius,
    &switch_block_t::out_daily_motion,
    &switch_block_t::out_m1,
    &switch_block_t::out_m2,
    &switch_block_t::out_v_b,  // 25
    &switch_block_t::out_elongation,
    &switch_block_t::out_alt_az,
    &switch_block_t::out_tail,
    &switch_block_t::out_phase,
    &switch_block_t::out_moon_age,  // 30
    &switch_block_t::out_moon_light,
    &switch_block_t::optimum_date_auto,
    &switch_block_t::optimum_time_auto,
    &switch_block_t::correct_parallax,
    &switch_block_t::tt_ut_manual,  // 35
    &switch_block_t::iauc_style,
    &switch_block_t::out_motion_pa,
    &switch_block_t::out_variation,
    &switch_block_t::out_metcalf,
    &switch_block_t::out_sun_b_l,  // 40
    &switch_block_t::simple_calculation,
    &switch_block_t::out_earth_tail_angle,
    &switch_block_t::date_jd,
    &switch_block_t::date_mjd,
    &switch_block_t::date_year_in_line,  // 45
    &switch_block_t::date_month_as_text,
    &switch_block_t::date_day,
    &switch_block_t::date_weekday,
    &switch_block_t::date_time_in_line,  // 49
};

// The name slots in file order: slot k lies at offset 65 k.
constexpr std::array<name_slot environment_block_t::*, name_slot_count> name_members = {
    &environment_block_t::lib_comet_file,
    &environment_block_t::lib_minor_planet_file,
    &environment_block_t::comet_file,
    &environment_block_t::minor_planet_file,
    &environment_block_t::ephemeris_work_file,
    &environment_block_t::ident_work_file,
    &environment_block_t::tulo_script_file,
    &environment_block_t::tulo_marker_file,
};

// The doubles in file order: double k lies at offset 520 + 8 k.
constexpr std::array<double environment_block_t::*, environment_double_count> double_members = {
    &environment_block_t::longitude,  // 520
    &environment_block_t::latitude,
    &environment_block_t::height,
    &environment_block_t::current_date,  // 544
    &environment_block_t::current_date_tt_ut,
    &environment_block_t::range_start,  // 560
    &environment_block_t::tt_ut,        // 568
    &environment_block_t::range_end,    // 576
    &environment_block_t::range_step,   // 584
    &environment_block_t::centre_ra,
    &environment_block_t::centre_dec,
    &environment_block_t::search_radius,  // 608
    &environment_block_t::mag_limit,
    &environment_block_t::min_altitude,
    &environment_block_t::metcalf_parameter,  // 632
    &environment_block_t::metcalf_scale,      // 640
};

// Every entry of a member table is named and none twice: a row left out
// would leave a null member where the size alone does not show it.
template <typename Member, std::size_t N>
constexpr bool members_named_once(const std::array<Member, N>& members) {
    for (std::size_t i = 0; i < N; ++i) {
        if (members[i] == nullptr) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (members[j] == members[i]) return false;
    }
    return true;
}
static_assert(members_named_once(switch_members));
static_assert(members_named_once(name_members));
static_assert(members_named_once(double_members));

// A slot holding text, NUL and zeros behind it.
constexpr name_slot make_name_slot(std::string_view text) {
    name_slot slot{};
    for (std::size_t i = 0; i < text.size() && i < name_text_max; ++i) slot[i] = text[i];
    return slot;
}

// Release 1.3a defaults, in file order.
constexpr switch_block_t switch_defaults = {
    1, 0, 1, 1, 0,  // fast_console_output .. scan_direction
    0, 0, 0, 0, 1,  // date_mode .. element_equinox (J2000)
    0, 0, 0, 0, 1,  // ephemeris_output_device .. out_elements
    0, 0, 0, 1, 0,  // out_comment .. out_of_date
    1, 1, 0, 1, 0,  // out_delta .. out_m2
    0, 1, 1, 0, 0,  // out_v_b .. out_phase
    0, 0, 0, 0, 0,  // out_moon_age .. correct_parallax
    0, 0, 0, 0, 0,  // tt_ut_manual .. out_metcalf
    0, 0, 0, 0, 0,  // out_sun_b_l .. date_mjd
    0, 1, 1, 0, 1,  // date_year_in_line .. date_time_in_line
};

constexpr environment_block_t environment_defaults = {
    make_name_slot("comet.dat"),
    make_name_slot("mpla.dat"),
    make_name_slot("comet.dat"),
    make_name_slot("mpla.dat"),
    make_name_slot("$zor_out.zor"),
    make_name_slot("$id_out.zor"),
    make_name_slot("ZOR2TuLO.scr"),
    make_name_slot("ZOR2TuLO.mrk"),
    3.0 * pi / 4.0,                // longitude, 135 degrees east
    35.0 * (pi / 180.0),           // latitude
    0.0,                           // height
    0.0,                           // current_date: set_default_dates
    0.0,                           // current_date_tt_ut
    0.0,                           // range_start
    0.0,                           // tt_ut
    0.0,                           // range_end
    10.0,                          // range_step
    0.0,                           // centre_ra
    0.0,                           // centre_dec
    pi,                            // search_radius
    99.9,                          // mag_limit
    -pi / 2.0,                     // min_altitude
    1.0,                           // metcalf_parameter
    0.001,                         // metcalf_scale
};

void put_int16(uint8_t* out, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    out[0] = static_cast<uint8_t>(bits & 0xFF);
    out[1] = static_cast<uint8_t>(bits >> 8);
}

int16_t get_int16(const uint8_t* in) {
    const auto bits = static_cast<uint16_t>(in[0] | (in[1] << 8));
    return static_cast<int16_t>(bits);
}

void put_double(uint8_t* out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double get_double(const uint8_t* in) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

}  // namespace

constinit switch_block_t switch_block = switch_defaults;
constinit environment_block_t environment_block = environment_defaults;
constinit int16_t current_function = FUNC_MAIN;
std::string settings_path;

switch_block_t default_switch_block() { return switch_defaults; }

environment_block_t default_environment_block() { return environment_defaults; }

std::string_view name_slot_text(const name_slot& slot) {
    std::size_t length = 0;
    while (length < name_text_max && slot[length] != '\0') ++length;
    return std::string_view(slot.data(), length);
}

void set_name_slot_text(name_slot& slot, std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    const std::size_t length = std::min(text.size(), name_text_max);
    std::copy_n(text.data(), length, slot.data());
    slot[length] = '\0';
}

std::size_t switch_index(int16_t value, std::size_t table_size) {
    if (table_size == 0 || value < 0) return 0;
    const auto index = static_cast<std::size_t>(value);
    return index < table_size ? index : table_size - 1;
}

int16_t get_switch(const switch_block_t& block, std::size_t k) {
    return k < switch_count ? block.*switch_members[k] : int16_t{0};
}

void set_switch(switch_block_t& block, std::size_t k, int16_t value) {
    if (k < switch_count) block.*switch_members[k] = value;
}

double get_environment_double(const environment_block_t& block, std::size_t k) {
    return k < environment_double_count ? block.*double_members[k] : 0.0;
}

void set_environment_double(environment_block_t& block, std::size_t k, double value) {
    if (k < environment_double_count) block.*double_members[k] = value;
}

void encode_environment_block(const environment_block_t& block,
                              std::span<uint8_t, environment_image_size> out) {
    for (std::size_t k = 0; k < name_slot_count; ++k) {
        const name_slot& slot = block.*name_members[k];
        for (std::size_t i = 0; i < name_slot_size; ++i)
            out[name_slot_size * k + i] = static_cast<uint8_t>(slot[i]);
    }
    for (std::size_t k = 0; k < environment_double_count; ++k)
        put_double(out.data() + doubles_offset + 8 * k, block.*double_members[k]);
}

void decode_environment_block(std::span<const uint8_t, environment_image_size> in,
                              environment_block_t& block) {
    for (std::size_t k = 0; k < name_slot_count; ++k) {
        name_slot& slot = block.*name_members[k];
        for (std::size_t i = 0; i < name_slot_size; ++i)
            slot[i] = static_cast<char>(in[name_slot_size * k + i]);
    }
    for (std::size_t k = 0; k < environment_double_count; ++k)
        block.*double_members[k] = get_double(in.data() + doubles_offset + 8 * k);
}

void encode_switch_block(const switch_block_t& block, std::span<uint8_t, switch_image_size> out) {
    for (std::size_t k = 0; k < switch_count; ++k)
        put_int16(out.data() + 2 * k, block.*switch_members[k]);
}

void decode_switch_block(std::span<const uint8_t, switch_image_size> in, switch_block_t& block) {
    for (std::size_t k = 0; k < switch_count; ++k)
        block.*switch_members[k] = get_int16(in.data() + 2 * k);
}

settings_image encode_settings(const environment_block_t& environment,
                               const switch_block_t& switches) {
    settings_image image{};
    std::span<uint8_t, settings_image_size> all(image);
    encode_environment_block(environment, all.first<environment_image_size>());
    encode_switch_block(switches, all.last<switch_image_size>());
    return image;
}

void decode_settings(const settings_image& image, environment_block_t& environment,
                     switch_block_t& switches) {
    std::span<const uint8_t, settings_image_size> all(image);
    decode_environment_block(all.first<environment_image_size>(), environment);
    decode_switch_block(all.last<switch_image_size>(), switches);
}

bool same_environment_image(const environment_block_t& a, const environment_block_t& b) {
    std::array<uint8_t, environment_image_size> image_a{}, image_b{};
    encode_environment_block(a, image_a);
    encode_environment_block(b, image_b);
    return image_a == image_b;
}

bool same_switch_image(const switch_block_t& a, const switch_block_t& b) {
    std::array<uint8_t, switch_image_size> image_a{}, image_b{};
    encode_switch_block(a, image_a);
    encode_switch_block(b, image_b);
    return image_a == image_b;
}

file_result open_on_search_path(std::string_view variable, std::string_view file_name,
                                file_open_mode mode, platform_file& file, std::string& path) {
    const std::string name(variable);
    const char* value = std::getenv(name.c_str());
    const std::string_view list = value != nullptr ? std::string_view(value) : ".";
    return file_open_along(list, file_name, mode, file, path);
}

int16_t read_settings() {
    platform_file file;
    if (!open_on_search_path(settings_variable, settings_file_name, FILE_OPEN_READ, file,
                             settings_path)
             .ok())
        return 0;
    std::array<uint8_t, environment_image_size> environment_bytes{};
    std::size_t got = 0;
    if (!file_read(file, environment_bytes.data(), environment_bytes.size(), got).ok() ||
        got != environment_bytes.size())
        return 0;
    decode_environment_block(environment_bytes, environment_block);
    std::array<uint8_t, switch_image_size> switch_bytes{};
    if (!file_read(file, switch_bytes.data(), switch_bytes.size(), got).ok() ||
        got != switch_bytes.size())
        return 0;
    decode_switch_block(switch_bytes, switch_block);
    return 1;
}

int16_t write_settings() {
    if (settings_path.empty()) return 0;
    const settings_image image = encode_settings(environment_block, switch_block);
    return file_replace_whole(settings_path, image.data(), image.size()).ok() ? 1 : 0;
}

}  // namespace zor
