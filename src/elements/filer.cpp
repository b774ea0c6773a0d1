#include "elements/filer.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "elements/element_form.h"
#include "elements/point_cache_link.h"
#include "elements/record_browser.h"
#include "forms/file_name_field.h"
#include "forms/frame.h"
#include "platform/control_bytes.h"
#include "platform/file_service.h"
#include "screen/char_output.h"
#include "screen/line_editor.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor {

namespace {

constexpr int16_t filer_title = 11;
constexpr int16_t menu_key_help = 1;
constexpr int16_t comet_target = 0;

bool comet_target_set() { return switch_block.target == comet_target; }

uint16_t load_action(void* spec) { return browse_element_file(spec); }

// The work-file box of the save: the name is edited on row 15 from column 20.
constexpr int16_t save_box_x = 18;
constexpr int16_t save_box_y = 14;
constexpr int16_t save_box_right = 65;
constexpr int16_t save_box_bottom = 16;
constexpr int16_t save_field_x = 20;
constexpr int16_t save_field_y = 13;

// The messages of the pack stand at column 20 of row 15.
constexpr int16_t pack_x = 20;
constexpr int16_t pack_y = 15;

void end_pack_screen() {
    draw_key_help(menu_key_help);
    clear_to_eos(pack_x, pack_y);
}

// The end of a save once its box was drawn: the box goes, and the key
// help that the name field's question or a message took comes back.
void end_save_screen() {
    clear_to_eos(save_box_x, save_box_y);
    draw_key_help(menu_key_help);
}

void write_reverse_at(int16_t x, int16_t y, const char* text) {
    move_cursor(x, y);
    reverse_on();
    put_string(text);
    attributes_off();
}

// The length of the work form of the current target.
int16_t work_record_length() { return comet_target_set() ? 257 : 192; }

// Puts a file back to old_size after a failed append at offset: the bytes
// from offset on are cut, and a final Ctrl-Z that stood at offset is
// written back. Best effort: the caller reports the first failure.
void cut_back(element_file& file, long long offset, long long old_size) {
    cut_element_file(file, offset);
    if (old_size == offset + 1) {
        const char end = static_cast<char>(CTRL_Z);
        write_element_bytes(file, offset, &end, 1);
    }
    flush_element_file(file);
}

// Appends the record built in record_buffer after record last and closes
// the file; true when the record is on disk and the file closed. On a
// failure the file is back at its old size.
bool append_record(element_stream& file, int16_t length, int32_t last) {
    const long long old_size = element_file_size(*file);
    if (old_size < 0) return false;
    const long long offset = static_cast<long long>(last + 1) * length;
    if (!write_element_bytes(*file, offset, record_buffer.data(), static_cast<std::size_t>(length)) ||
        !flush_element_file(*file)) {
        cut_back(*file, offset, old_size);
        return false;
    }
    const std::string path = element_file_path(*file);
    if (close_element_file(file)) return true;
    // The close failed: open the file again to take the record back out.
    const int16_t function = current_function;
    current_function = FUNC_FILER;
    int16_t again_length = -1;
    element_stream again = open_element_file(&again_length);
    current_function = function;
    if (again && element_file_path(*again) == path) cut_back(*again, offset, old_size);
    return false;
}

// The column of the deletion mark of a record of length, -1 for a layout
// without one.
int mark_column(int16_t length) {
    if (comet_target_set()) return length == COMET_WORK_LENGTH ? 160 : -1;
    if (length == 162) return 116;
    if (length == MINOR_PLANET_WORK_LENGTH) return 104;
    return -1;
}

// The rewrite of the record just read, with its mark, in place.
int16_t mark_record(element_file& file, int32_t record, int16_t length, char mark,
                    const char* refusal) {
    const int column = mark_column(length);
    const char old_mark = column >= 0 ? record_buffer[static_cast<std::size_t>(column)] : ' ';
    if (set_deletion_mark(length, mark) != 0) {
        show_message(refusal);
        return 0;
    }
    const long long offset = static_cast<long long>(record) * length;
    if (!write_element_bytes(file, offset, record_buffer.data(), static_cast<std::size_t>(length)) ||
        !flush_element_file(file)) {
        // The record may now hold the new mark although the write was not
        // confirmed: the old one goes back, so the file says what the
        // message says.
        write_element_bytes(file, offset + column, &old_mark, 1);
        flush_element_file(file);
        show_message("Delete error !!");
        return 0;
    }
    return 1;
}

// A file of whole records, with at most one final Ctrl-Z, asked quietly.
bool whole_records(element_file& file, int16_t length) {
    const long long size = element_file_size(file);
    if (size < 0) return false;
    const long long rest = size % length;
    if (rest == 0) return true;
    if (rest != 1) return false;
    char last = 0;
    return read_element_bytes(file, size - 1, &last, 1) && last == CTRL_Z;
}

enum class pack_outcome { done, write_failed, read_failed };

// The packed records go to the new file in pieces of about this size.
constexpr std::size_t pack_piece_size = 1 << 16;

// Writes the active records of the work file, in order, to a new file
// beside it and renames that over the work file; the work file is closed
// before the rename, so no handle of the old file outlives the pack. Until
// the rename the work file stays byte for byte as it was, whatever fails
// or whenever the program is killed; after it, the work file is the packed
// one.
pack_outcome write_packed_file(element_stream& file, int16_t length) {
    file_replacement packed;
    if (!file_replace_begin(element_file_path(*file), packed).ok()) return pack_outcome::write_failed;
    std::string piece;
    piece.reserve(pack_piece_size + static_cast<std::size_t>(length));
    const auto write_piece = [&] {
        const bool written = file_write(packed.file, piece.data(), piece.size()).ok();
        piece.clear();
        return written;
    };
    for (int32_t s = 0;; ++s) {
        const int16_t code = read_element_record(*file, s, length, record_buffer.data());
        if (code == RECORD_AT_END) break;
        if (code != RECORD_OK) {
            file_replace_abandon(packed);
            return pack_outcome::read_failed;
        }
        if (is_record_active(orbit_element{}) == 0) continue;
        piece.append(record_buffer.data(), static_cast<std::size_t>(length));
        if (piece.size() >= pack_piece_size && !write_piece()) {
            file_replace_abandon(packed);
            return pack_outcome::write_failed;
        }
    }
    if (!piece.empty() && !write_piece()) {
        file_replace_abandon(packed);
        return pack_outcome::write_failed;
    }
    file.reset();
    return file_replace_commit(packed).ok() ? pack_outcome::done : pack_outcome::write_failed;
}

// The work-file name of the target, edited on row 15 from column 20 as an
// output file name; the name typed stays in the environment block. False
// when the edit was left with ESC or Ctrl-C.
bool edit_work_file_name() {
    name_slot& slot = comet_target_set() ? environment_block.comet_file
                                         : environment_block.minor_planet_file;
    file_name_field field{save_field_x, save_field_y, &slot, 1};
    move_cursor(save_field_x, save_field_y + 2);
    put_string(std::string(name_slot_text(slot)).c_str());
    return (edit_file_name_field(&field) & MENU_LEAVE) == 0;
}

// The current element as a work record in record_buffer: 0, or -1 when it
// does not fit.
int16_t format_work_record() {
    return comet_target_set()
               ? format_comet_record(record_buffer.data(), &element_buffer, &element_extra_buffer)
               : format_minor_planet_record(record_buffer.data(), &element_buffer,
                                            &element_extra_buffer);
}

}  // namespace

menu_item filer_menu[] = {
    command_item('L', "Load Orbital Element", load_action, const_cast<scan_spec*>(&load_spec)),
    command_item('E', "Edit Orbital Element", edit_orbit_element_form),
    command_item('C', "Edit Comment field  ", edit_element_note),
    command_item('S', "Save   Orbit element", save_element_to_work_file),
    command_item('D', "Delete Orbit element", load_action, const_cast<scan_spec*>(&delete_spec)),
    command_item('U', "Undel  Orbit element", load_action, const_cast<scan_spec*>(&undelete_spec)),
    command_item('P', "Pack   Orbit file   ", pack_work_file),
    command_item('B', "Back to Main Menu   ", leave_menu),
    end_of_menu,
};

uint16_t run_filer_menu(void* /*argument*/) {
    const int16_t saved_function = current_function;
    current_function = FUNC_FILER;
    clear_to_eos(25, 7);
    run_command_menu(filer_menu, 25, 4, filer_title, menu_key_help, 0);
    current_function = saved_function;
    return leave_menu(nullptr);
}

uint16_t edit_element_note(void* /*argument*/) {
    const int16_t width = comet_target_set() ? 74 : 53;
    const int16_t x = static_cast<int16_t>((screen_columns - width) / 2);
    clear_to_eos(x - 2, 13);
    draw_box(static_cast<int16_t>(x - 2), 13, static_cast<int16_t>(x + width + 1), 15, 1);
    std::array<char, 100>& note = element_extra_buffer.note;
    note.back() = '\0';
    move_cursor(x, 14);
    put_string(note.data());
    // The editor needs width + 1 bytes; the note's array holds 100.
    const int16_t key = edit_text_line(x, 14, nullptr, note.data(), width);
    note.back() = '\0';
    clear_to_eos(x - 2, 13);
    return key == ESCAPE ? 0 : 1;
}

int16_t load_record_into_buffer(element_file& /*file*/, int32_t /*record*/, int16_t /*length*/,
                                orbit_element element, element_extra extra) {
    if (element_state == ELEMENT_UNSAVED && show_question("Break element buffer ? (y/n)") == 'n') {
        return 0;
    }
    element_buffer = element;
    element_extra_buffer = extra;
    empty_point_cache();
    element_state = ELEMENT_UNSAVED;
    return 1;
}

int16_t delete_record(element_file& file, int32_t record, int16_t length, orbit_element /*element*/,
                      element_extra /*extra*/) {
    return mark_record(file, record, length, DELETED_MARK, "Can't delete Library!!");
}

int16_t undelete_record(element_file& file, int32_t record, int16_t length,
                        orbit_element /*element*/, element_extra /*extra*/) {
    return mark_record(file, record, length, ' ', "Can't Un-delete Library!!");
}

uint16_t save_element_to_work_file(void* /*argument*/) {
    if (element_state == ELEMENT_EMPTY) {
        show_message("Element NOT ready!");
        draw_key_help(menu_key_help);
        return 0;
    }
    if (element_state == ELEMENT_SAVED) {
        const int16_t answer = show_message("Already saved.Append more?(y/n)");
        if (answer != 'y' && answer != 'Y') {
            draw_key_help(menu_key_help);
            return 0;
        }
    }
    draw_box(save_box_x, save_box_y, save_box_right, save_box_bottom, 1);
    if (!edit_work_file_name()) {
        end_save_screen();
        return 0;
    }

    int16_t length = -1;
    element_stream file = open_element_file(&length);
    if (!file) {
        show_message("Output file open error!!");
        end_save_screen();
        return MENU_LEAVE;
    }
    uint16_t result = 0;
    if (length != work_record_length()) {
        show_message("Not work file!");
        result = MENU_LEAVE;
    } else if (format_work_record() != 0) {
        show_message("Value set error !!");
        result = SAVE_VALUE_ERROR;
    } else {
        const int32_t last = get_last_record_index(*file, length);
        if (last != BAD_FILE_LENGTH) {
            if (append_record(file, length, last)) {
                element_state = ELEMENT_SAVED;
                result = 1;
            } else {
                show_message("Write error !!");
            }
        }
    }
    file.reset();
    end_save_screen();
    return result;
}

uint16_t pack_work_file(void* /*argument*/) {
    const int16_t answer = show_message("Pack file.Sure ?(y/n)");
    if (answer == 'n' || answer == 'N') {
        end_pack_screen();
        return 0;
    }
    clear_to_eos(pack_x, pack_y);
    write_reverse_at(pack_x, pack_y, "Checking File structure ....");

    int16_t length = -1;
    element_stream file = open_element_file(&length);
    if (!file || length < 0) {
        file.reset();
        ask_yes_no("Data file open error!!");
        return leave_menu(nullptr);
    }

    int32_t deleted = 0;
    int16_t code = RECORD_OK;
    for (int32_t i = 0; code == RECORD_OK; ++i) {
        code = read_element_record(*file, i, length, record_buffer.data());
        if (code == RECORD_OK && is_record_deleted(orbit_element{}) != 0) ++deleted;
    }
    clear_to_eos(pack_x, pack_y);
    if (deleted == 0 || code != RECORD_AT_END || !whole_records(*file, length)) {
        show_message(deleted == 0 ? "No deleted record." : "Bad file structure. Sorry.");
        file.reset();
        end_pack_screen();
        return leave_menu(nullptr);
    }

    write_reverse_at(pack_x, pack_y, "Now pack start. Wait a moments ...");
    const pack_outcome packed = write_packed_file(file, length);
    if (packed == pack_outcome::read_failed) {
        show_message("Bad file structure. Sorry.");
    } else if (packed == pack_outcome::write_failed) {
        show_message("Write error !!");
    }
    file.reset();
    end_pack_screen();
    return leave_menu(nullptr);
}

}  // namespace zor
