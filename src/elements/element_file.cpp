// Choosing, opening and reading element files; counting records; writing a
// record in place; deletion marks.
#include "elements/element_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "forms/file_name_field.h"
#include "forms/frame.h"
#include "platform/control_bytes.h"
#include "platform/file_service.h"
#include "shell/settings.h"

namespace zor {

std::array<char, MAX_RECORD_LENGTH> record_buffer{};

const std::array<record_length_pair, 4> record_length_candidates = {{
    {162, 118},
    {257, 162},
    {257, 106},
    {257, 192},
}};

namespace {

bool target_is_comet() { return switch_block.target == 0; }

// ---------------------------------------------------------------------------
// The file underneath: open, positioned read and write, size, cut. Every
// other routine of this module goes through these few.

// Opens the file at path for reading, or for update; a name that opens
// nothing as given is looked for with case folded. In the filer a missing
// file is created empty first; an existing file is never emptied.
bool raw_open(const std::string& path, bool update, platform_file& file) {
    if (path.empty()) return false;
    const file_result opened = file_open(path, update ? FILE_OPEN_UPDATE : FILE_OPEN_READ, file);
    if (opened.ok()) return true;
    if (!update || opened.status != FILE_MISSING) return false;
    platform_file created;
    if (!file_open(path, FILE_OPEN_APPEND, created).ok() || !file_close(created).ok()) return false;
    return file_open(path, FILE_OPEN_UPDATE, file).ok();
}

// Bytes read at offset: up to size, fewer at the end of the file; -1 when
// the read fails.
long long raw_read_at(const platform_file& file, long long offset, char* data, std::size_t size) {
    std::size_t got = 0;
    if (offset < 0 || !file_read_at(file, offset, data, size, got).ok()) return -1;
    return static_cast<long long>(got);
}

// True when all of data went to the file at offset.
bool raw_write_at(const platform_file& file, long long offset, const char* data, std::size_t size) {
    return offset >= 0 && file_write_at(file, offset, data, size).ok();
}

// Size in bytes, or -1.
long long raw_size(const platform_file& file) {
    std::int64_t size = 0;
    return file_size(file, size).ok() ? size : -1;
}

// True when the file now has length bytes.
bool raw_truncate(const platform_file& file, long long length) {
    return length >= 0 && file_truncate(file, length).ok();
}

// The file name slot for the target and the current function.
const name_slot& chosen_name_slot() {
    const bool comet = target_is_comet();
    switch (current_function) {
    case FUNC_EPHEMERIS:
    case FUNC_FILER:
        return comet ? environment_block.comet_file : environment_block.minor_planet_file;
    default:
        return comet ? environment_block.lib_comet_file : environment_block.lib_minor_planet_file;
    }
}

// A copy of the slot's name with its trailing blanks cut; the slot keeps
// them.
std::string trimmed_name(const name_slot& slot) {
    std::array<char, name_slot_size> name{};
    const std::string_view text = name_slot_text(slot);
    std::memcpy(name.data(), text.data(), text.size());
    trim_trailing_blanks(name.data());
    return std::string(name.data());
}

}  // namespace

// An open file with a window of its bytes, so that reading the records of
// a file in order costs one read of the file per window, not one per record.
struct element_file {
    platform_file raw;
    static constexpr std::size_t window_size = 1 << 16;
    std::vector<char> window = std::vector<char>(window_size);
    long long window_offset = 0;
    std::size_t window_length = 0;  // bytes of the file held from window_offset
    bool window_valid = false;

    // Bytes read at offset into data: up to size, fewer at the end; -1 on a
    // failed positioning or read.
    long long read_at(long long offset, char* data, std::size_t size) {
        if (size > window_size) return raw_read_at(raw, offset, data, size);
        if (!window_valid || offset < window_offset ||
            offset + static_cast<long long>(size) > window_offset + static_cast<long long>(window_length)) {
            const long long got = raw_read_at(raw, offset, window.data(), window_size);
            if (got < 0) {
                window_valid = false;
                return -1;
            }
            window_offset = offset;
            window_length = static_cast<std::size_t>(got);
            window_valid = true;
        }
        const long long start = offset - window_offset;
        const long long available = static_cast<long long>(window_length) - start;
        const std::size_t count = available < static_cast<long long>(size) ? static_cast<std::size_t>(available) : size;
        std::memcpy(data, window.data() + start, count);
        return static_cast<long long>(count);
    }
};

void element_file_closer::operator()(element_file* file) const {
    if (file == nullptr) return;
    file_close(file->raw);
    delete file;
}

element_stream open_element_file(int16_t* record_length) {
    *record_length = -1;
    element_stream file(new element_file);
    if (!raw_open(trimmed_name(chosen_name_slot()), current_function == FUNC_FILER, file->raw)) return nullptr;
    *record_length = detect_record_length(*file);
    return file;
}

int16_t detect_record_length(element_file& file) {
    const bool comet = target_is_comet();
    for (const record_length_pair& row : record_length_candidates) {
        const int16_t length = comet ? row.comet : row.minor_planet;
        if (read_element_record(file, 0, length, record_buffer.data()) == RECORD_OK) return length;
    }
    if (current_function != FUNC_FILER) return -1;
    const long long size = raw_size(file.raw);
    char first = 0;
    const bool new_file =
        size == 0 || (size == 1 && file.read_at(0, &first, 1) == 1 && first == CTRL_Z);
    if (!new_file) return -1;
    return comet ? COMET_WORK_LENGTH : MINOR_PLANET_WORK_LENGTH;
}

int16_t read_element_record(element_file& file, int32_t record_number, int16_t record_length,
                            char* buffer) {
    if (record_length > MAX_RECORD_LENGTH) return RECORD_TOO_LONG;
    if (record_number < 0) return RECORD_BEFORE_START;
    if (record_length < 2) return RECORD_BAD;
    const long long offset = static_cast<long long>(record_number) * record_length;
    const long long got = file.read_at(offset, buffer, static_cast<std::size_t>(record_length));
    if (got < 0) return RECORD_BAD;
    if (got < record_length) return RECORD_AT_END;
    if (buffer[record_length - 2] != CARRIAGE_RETURN || buffer[record_length - 1] != LINE_FEED) {
        return RECORD_BAD;
    }
    return RECORD_OK;
}

int32_t get_last_record_index(element_file& file, int16_t record_length) {
    const long long size = raw_size(file.raw);
    if (record_length > 0 && size >= 0) {
        const long long remainder = size % record_length;
        long long records = -1;
        if (remainder == 0) {
            records = size / record_length;
        } else if (remainder == 1) {
            char last = 0;
            if (file.read_at(size - 1, &last, 1) == 1 && last == CTRL_Z) records = size / record_length;
        }
        if (records >= 0 && records <= INT32_MAX) return static_cast<int32_t>(records - 1);
    }
    show_message("BAD file length !!");
    return BAD_FILE_LENGTH;
}

int16_t read_and_parse_record(element_file& file, int32_t record_number, int16_t record_length,
                              orbit_element* element, element_extra* extra) {
    const int16_t code = read_element_record(file, record_number, record_length, record_buffer.data());
    if (code != RECORD_OK) return code;
    if (target_is_comet()) {
        parse_comet_record(record_buffer.data(), record_length, element, extra);
    } else {
        parse_minor_planet_record(record_buffer.data(), record_length, element, extra);
    }
    return code;
}

int16_t write_element_record(element_file& file, int32_t record_number, int16_t record_length,
                             const char* record) {
    if (record_number < 0 || record_length <= 0 || record_length > MAX_RECORD_LENGTH) return 0;
    file.window_valid = false;
    const long long offset = static_cast<long long>(record_number) * record_length;
    return raw_write_at(file.raw, offset, record, static_cast<std::size_t>(record_length)) ? 1 : 0;
}

int16_t truncate_element_file(element_file& file, int32_t record_count, int16_t record_length) {
    if (record_count < 0 || record_length <= 0) return -1;
    file.window_valid = false;
    return raw_truncate(file.raw, static_cast<long long>(record_count) * record_length) ? 0 : -1;
}

int16_t is_record_buffer_active() {
    const auto cr_at = [](int column) { return record_buffer[column] == CARRIAGE_RETURN; };
    const auto blank_at = [](int column) { return record_buffer[column] == ACTIVE_MARK; };
    if (target_is_comet()) {
        if (cr_at(160)) return 1;
        if (cr_at(255)) return blank_at(160) ? 1 : 0;
        return 0;
    }
    if (cr_at(116) || cr_at(104)) return 1;
    if (cr_at(160)) return blank_at(116) ? 1 : 0;
    if (cr_at(190)) return blank_at(104) ? 1 : 0;
    return 0;
}

int16_t set_deletion_mark(int16_t record_length, char mark) {
    int column = -1;
    if (target_is_comet()) {
        if (record_length == COMET_WORK_LENGTH) column = 160;
    } else if (record_length == 162) {
        column = 116;
    } else if (record_length == MINOR_PLANET_WORK_LENGTH) {
        column = 104;
    }
    if (column < 0) return -1;
    record_buffer[column] = mark;
    return 0;
}

// ---------------------------------------------------------------------------
// Checked writes.

long long element_file_size(element_file& file) { return raw_size(file.raw); }

bool read_element_bytes(element_file& file, long long offset, char* data, std::size_t size) {
    return file.read_at(offset, data, size) == static_cast<long long>(size);
}

bool write_element_bytes(element_file& file, long long offset, const char* data, std::size_t size) {
    file.window_valid = false;
    return raw_write_at(file.raw, offset, data, size);
}

bool cut_element_file(element_file& file, long long length) {
    file.window_valid = false;
    return raw_truncate(file.raw, length);
}

bool flush_element_file(element_file& file) { return file_flush_to_disk(file.raw).ok(); }

std::string element_file_path(const element_file& file) { return file.raw.path; }

bool close_element_file(element_stream& stream) {
    if (!stream) return true;
    const bool closed = file_close(stream->raw).ok();
    stream.reset();
    return closed;
}

}  // namespace zor
