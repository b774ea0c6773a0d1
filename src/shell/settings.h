// The two global settings blocks (50 switches; 8 file names and 16 doubles),
// current_function, and the settings file ZOR.SYS looked up along the ZOR
// directory list. The file is the byte image of both blocks: the environment
// block (648 bytes) then the switch block (100 bytes), little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_service.h"

namespace zor {

// The 50 switches in their fixed file order; defaults in the initialiser of
// the global switch_block.
struct switch_block_t {
    int16_t fast_console_output;
    int16_t fixed_elements;
    int16_t ephemeris_stop_scroll;
    int16_t ident_stop_scroll;
    int16_t scan_direction;
    int16_t date_mode;
    int16_t step_mode;
    int16_t target;
    int16_t time_system;
    int16_t element_equinox;
    int16_t ephemeris_output_device;
    int16_t ephemeris_output_mode;
    int16_t ident_output_device;
    int16_t ident_output_mode;
    int16_t out_elements;
    int16_t out_comment;
    int16_t output_accuracy;
    int16_t out_b1950;
    int16_t out_j2000;
    int16_t out_of_date;
    int16_t out_delta;
    int16_t out_radius;
    int16_t out_daily_motion;
    int16_t out_m1;
    int16_t out_m2;
    int16_t out_v_b;
    int16_t out_elongation;
    int16_t out_alt_az;
    int16_t out_tail;
    int16_t out_phase;
    int16_t out_moon_age;
    int16_t out_moon_light;
    int16_t optimum_date_auto;
    int16_t optimum_time_auto;
    int16_t correct_parallax;
    int16_t tt_ut_manual;
    int16_t iauc_style;
    int16_t out_motion_pa;
    int16_t out_variation;
    int16_t out_metcalf;
    int16_t out_sun_b_l;
    int16_t simple_calculation;
    int16_t out_earth_tail_angle;
    int16_t date_jd;
    int16_t date_mjd;
    int16_t date_year_in_line;
    int16_t date_month_as_text;
    int16_t date_day;
    int16_t date_weekday;
    int16_t date_time_in_line;
};

inline constexpr std::size_t switch_count = 50;
inline constexpr std::size_t name_slot_size = 65;
inline constexpr std::size_t name_slot_count = 8;
inline constexpr std::size_t environment_double_count = 16;
inline constexpr std::size_t environment_image_size = 648;
inline constexpr std::size_t switch_image_size = 100;
inline constexpr std::size_t settings_image_size = 748;

// A file name slot: text, NUL, and whatever bytes the slot held behind it.
using name_slot = std::array<char, name_slot_size>;

struct environment_block_t {
    name_slot lib_comet_file;
    name_slot lib_minor_planet_file;
    name_slot comet_file;
    name_slot minor_planet_file;
    name_slot ephemeris_work_file;
    name_slot ident_work_file;
    name_slot tulo_script_file;
    name_slot tulo_marker_file;
    // observer_location
    double longitude;  // radians, east positive
    double latitude;   // radians
    double height;     // metres
    double current_date;        // JD, TT
    double current_date_tt_ut;  // days
    // date_range
    double range_start;  // JD, TT
    double tt_ut;        // TT-UT, days
    double range_end;    // JD, TT
    double range_step;   // days
    // current_range
    double centre_ra;      // radians
    double centre_dec;     // radians
    double search_radius;  // radians; 0 means no range entered
    double mag_limit;
    double min_altitude;  // radians
    double metcalf_parameter;
    double metcalf_scale;
};

extern switch_block_t switch_block;
extern environment_block_t environment_block;

enum : int16_t {
    FUNC_MAIN = 0,
    FUNC_EPHEMERIS = 1,
    FUNC_IDENTIFICATION = 2,
    FUNC_LIBRARY_SEARCH = 3,
    FUNC_FILER = 5,
};
extern int16_t current_function;

// Path of the settings file found, or the last path tried; empty at start.
extern std::string settings_path;

// ---------------------------------------------------------------------------
// Safe access for readers and writers of the blocks. The blocks hold whatever
// the settings file held: a switch may lie outside its labels and a name slot
// may lack its NUL. Code that indexes a table by a switch or reads a name goes
// through these.

// The text of a name slot: the bytes up to its NUL, at most 64 characters
// (a slot without a NUL among its first 64 bytes gives those 64 bytes).
std::string_view name_slot_text(const name_slot& slot);

// Stores text into a slot: at most 64 characters (cut at the first NUL of
// text, then at 64), followed by one NUL. The bytes behind that NUL are left
// as they were, so that an edit undone before exit leaves the slot byte for
// byte as it was read and brings no save question.
void set_name_slot_text(name_slot& slot, std::string_view text);

// A switch value as an index into a table of table_size entries: the value
// when it lies in 0 .. table_size - 1, 0 below, table_size - 1 above (so a
// two-valued switch holding 2 indexes the label of "on", as a truth test
// reads it). table_size 0 gives 0; the caller must not index an empty table.
std::size_t switch_index(int16_t value, std::size_t table_size);

// A switch read as a truth value: any value but 0 is on (a stored 2 or -1
// included). Every reader that tests a two-valued switch goes through this,
// so that a value outside the labels means the same everywhere.
constexpr bool switch_on(int16_t value) { return value != 0; }

// Switch k of the block in file order (0 .. 49); k outside gives 0 or does
// nothing.
int16_t get_switch(const switch_block_t& block, std::size_t k);
void set_switch(switch_block_t& block, std::size_t k, int16_t value);

// Double k of the environment block in file order (0 .. 15, longitude to
// metcalf_scale); k outside gives 0.0 or does nothing.
double get_environment_double(const environment_block_t& block, std::size_t k);
void set_environment_double(environment_block_t& block, std::size_t k, double value);

// The blocks as they are before any settings file is read.
switch_block_t default_switch_block();
environment_block_t default_environment_block();

// ---------------------------------------------------------------------------
// The settings file image: the environment block (648 bytes: 8 name slots of
// 65 bytes, then 16 little-endian IEEE binary64 doubles from offset 520) then
// the switch block (100 bytes: 50 little-endian int16 from offset 648). Every
// value is encoded byte by byte, whatever the host layout.

using settings_image = std::array<uint8_t, settings_image_size>;

void encode_environment_block(const environment_block_t& block,
                              std::span<uint8_t, environment_image_size> out);
void decode_environment_block(std::span<const uint8_t, environment_image_size> in,
                              environment_block_t& block);
void encode_switch_block(const switch_block_t& block,
                         std::span<uint8_t, switch_image_size> out);
void decode_switch_block(std::span<const uint8_t, switch_image_size> in,
                         switch_block_t& block);

// Both blocks as the 748 bytes of the settings file, and back.
settings_image encode_settings(const environment_block_t& environment,
                               const switch_block_t& switches);
void decode_settings(const settings_image& image, environment_block_t& environment,
                     switch_block_t& switches);

// True when the two blocks have the same bytes in the settings file image,
// bytes behind the names' NULs included (the exit comparison).
bool same_environment_image(const environment_block_t& a, const environment_block_t& b);
bool same_switch_image(const switch_block_t& a, const switch_block_t& b);

// ---------------------------------------------------------------------------
// The settings file "ZOR.SYS".

inline constexpr std::string_view settings_variable = "ZOR";
inline constexpr std::string_view settings_file_name = "ZOR.SYS";

// Opens file_name along the ';'-separated directory list held by the
// environment variable `variable` ("." when it is not set), with mode, by
// file_open_along (platform/file_service.h): in each directory the exact
// name, then a name differing only in case. Empty entries of the list are
// skipped. path holds the path opened, else the last path tried, and is left
// as it was when the list holds no directory (a variable set to an empty
// value).
file_result open_on_search_path(std::string_view variable, std::string_view file_name,
                                file_open_mode mode, platform_file& file, std::string& path);

// Looks up "ZOR.SYS" along ZOR into settings_path and reads it: the first 648
// bytes replace environment_block only when all of them came, the next 100
// replace switch_block only when all of them came. Values are taken as
// stored. Returns 1 when the switch block was read, else 0 (also when no file
// opens).
int16_t read_settings();

// Writes environment_block then switch_block, 748 bytes, as the new file at
// settings_path: written beside the old one, flushed to disk and renamed into
// place, so a failed save leaves the old file whole. Shows nothing. Returns 1
// when all of that worked, 0 when settings_path is empty or any step failed.
int16_t write_settings();

}  // namespace zor
