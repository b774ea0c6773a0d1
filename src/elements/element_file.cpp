// Choosing, opening and reading element files; counting records; writing a
// record in place; deletion marks.
#include "elements/element_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "forms/frame.h"
#include "platform/control_bytes.h"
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

struct raw_file {
    std::FILE* stream = nullptr;
    std::string path;
};

// The file at path opened with an fopen mode; stream null when it failed.
raw_file raw_open(const std::string& path, const char* mode) {
    return raw_file{std::fopen(path.c_str(), mode), path};
}

void raw_close(raw_file& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
}

// Bytes read at offset: up to size, fewer at the end of the file; -1 when
// the position cannot be reached or the read fails.
long long raw_read_at(raw_file& file, long long offset, char* data, std::size_t size) {
    static_assert(sizeof(long) >= 8, "file offsets need 64 bits");
    if (offset < 0 || std::fseek(file.stream, static_cast<long>(offset), SEEK_SET) != 0) return -1;
    const std::size_t got = std::fread(data, 1, size, file.stream);
    if (got < size && std::ferror(file.stream)) {
        std::clearerr(file.stream);
        return -1;
    }
    std::clearerr(file.stream);
    return static_cast<long long>(got);
}

// True when all of data went to the file at offset and was pushed out.
bool raw_write_at(raw_file& file, long long offset, const char* data, std::size_t size) {
    if (offset < 0 || std::fseek(file.stream, static_cast<long>(offset), SEEK_SET) != 0) return false;
    const bool written = std::fwrite(data, 1, size, file.stream) == size;
    const bool flushed = std::fflush(file.stream) == 0;
    std::clearerr(file.stream);
    return written && flushed;
}

// Size in bytes, or -1.
long long raw_size(raw_file& file) {
    if (std::fseek(file.stream, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file.stream);
    return size < 0 ? -1 : size;
}

// True when the file now has length bytes.
bool raw_truncate(raw_file& file, long long length) {
    if (length < 0 || std::fflush(file.stream) != 0) return false;
    std::error_code error;
    std::filesystem::resize_file(file.path, static_cast<std::uintmax_t>(length), error);
    return !error;
}

// ---------------------------------------------------------------------------

// ASCII case folding, for the second look at a name.
bool same_name_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// The path of an existing file in the directory of path whose name matches
// path's name with case folded, the first in name order; empty when none.
std::string find_name_folded(const std::string& path) {
    const std::filesystem::path wanted(path);
    const std::filesystem::path directory =
        wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path(".");
    const std::string name = wanted.filename().string();
    std::vector<std::string> matches;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (same_name_folded(candidate, name)) matches.push_back(candidate);
    }
    if (matches.empty()) return {};
    std::sort(matches.begin(), matches.end());
    return (wanted.has_parent_path() ? (directory / matches.front()) : std::filesystem::path(matches.front()))
        .string();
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

std::string trimmed_name(const name_slot& slot) {
    std::string name(name_slot_text(slot));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace

// An open file with a window of its bytes, so that reading the records of
// a file in order costs one read of the file per window, not one per record.
struct element_file {
    raw_file raw;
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
    raw_close(file->raw);
    delete file;
}

element_stream open_element_file(int16_t* record_length) {
    *record_length = -1;
    const std::string name = trimmed_name(chosen_name_slot());
    const bool update = current_function == FUNC_FILER;
    const char* mode = update ? "r+b" : "rb";
    element_stream file(new element_file);
    file->raw = raw_open(name, mode);
    if (file->raw.stream == nullptr && !name.empty()) {
        const std::string folded = find_name_folded(name);
        if (!folded.empty()) file->raw = raw_open(folded, mode);
    }
    if (file->raw.stream == nullptr && update) file->raw = raw_open(name, "w+b");
    if (file->raw.stream == nullptr) return nullptr;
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

}  // namespace zor
