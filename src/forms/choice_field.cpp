/*
 * Runs the menu fields that set a switch by choosing among labels in a row, and the device field
 * that may also ask for a file name. The row is painted from the switch; the editor then moves a
 * local index along it and writes the switch when the field is left by CR, up or down, so leaving
 * by ESC keeps the old value. The device field runs that editor first and, if the switch then
 * stands on the file device, picks a name slot by the current function and hands it to the
 * file-name editor. The returned flags tell the menu where to go next.
 */
#include "forms/choice_field.h"

#include <string>

#include "forms/file_name_field.h"
#include "forms/frame.h"
#include "platform/control_bytes.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "shell/settings.h"

namespace zor {

namespace {

// The switch stores a label index, so "File" has to stay the third label of a device field, in
// step with REPORT_DEVICE_FILE.
constexpr int16_t device_file = 2;
constexpr int16_t ident_mode_tulo = 3;
// The box of the output file's name: 22 columns either side of the field's
// column, rows y + 6 to y + 8, the name at y + 7 from 20 columns left.
constexpr int16_t box_half_width = 22;
constexpr int16_t box_inside_width = 42;
// The 40 columns of the name run from cx - 20 to cx + 19, inside the box edges at cx - 22 and cx +
// 22.
constexpr int16_t name_offset = 20;

// The limit is tested before the label, so a full list of ten without a closing null is not read
// past its end.
int16_t count_labels(const choice_field& field) {
    int16_t n = 0;
    while (n < max_choice_labels && field.labels[static_cast<std::size_t>(n)] != nullptr) ++n;
    return n;
}

// The label index of the switch's value: a value outside the labels (from a
// damaged settings file) shows the nearest end.
int16_t current_label(const choice_field& field, int16_t count) {
    // Needs a count above 0; both callers return early when there are no labels.
    return static_cast<int16_t>(switch_index(*field.value, static_cast<std::size_t>(count)));
}

// The file-name slot that the output file box edits, or null where the
// current function has none.
name_slot* output_file_slot() {
    environment_block_t& e = environment_block;
    switch (current_function) {
        case FUNC_EPHEMERIS:
            return &e.ephemeris_work_file;
        case FUNC_IDENTIFICATION:
            return switch_block.ident_output_mode == ident_mode_tulo ? &e.tulo_marker_file : &e.ident_work_file;
        case FUNC_MAIN:
            return switch_index(switch_block.target, 2) == 1 ? &e.minor_planet_file : &e.comet_file;
        default:
            return nullptr;
    }
}

void blank_box_inside(int16_t cx, int16_t cy) {
    move_cursor(cx - box_half_width + 1, cy + 7);
    put_spaces(box_inside_width);
}

}  // namespace

void draw_choice(const choice_field* field, int16_t index, int16_t reverse_off) {
    // With x = 20 and a stride of 12, label 1 starts at column 32. The index is not checked here,
    // so it must be below the label count.
    move_cursor(field->x + index * field->stride, field->y + 2);
    if (reverse_off == 0) reverse_on();
    put_string(field->labels[static_cast<std::size_t>(index)]);
    if (reverse_off == 0) attributes_off();
}

int16_t draw_choices(const choice_field* field) {
    const int16_t count = count_labels(*field);
    if (count == 0) return 0;
    const int16_t chosen = current_label(*field, count);
    for (int16_t i = 0; i < count; ++i) draw_choice(field, i, i == chosen ? 0 : 1);
    return count;
}

uint16_t edit_choice_field(void* argument) {
    choice_field& field = *static_cast<choice_field*>(argument);
    save_cursor();
    flush_keys();
    const int16_t count = draw_choices(&field);
    // Without labels the field is passed over and its switch left alone; the remainders by count
    // below would also divide by zero.
    if (count == 0) {
        restore_cursor();
        return MENU_NEXT | MENU_NO_REDRAW;
    }
    int16_t current = current_label(field, count);
    uint16_t result = 0;
    while (result == 0) {
        draw_choice(&field, current, 0);
        const int key = get_key();
        // The label is drawn plainly again before the key acts, so a move does not leave two
        // labels in reverse.
        draw_choice(&field, current, 1);
        switch (key) {
            case ' ':
            case TAB:
            case KEY_RIGHT:
                current = static_cast<int16_t>((current + 1) % count);
                break;
            case BACKSPACE:
            case KEY_LEFT:
                // Adding count first keeps the left side from going negative: with three labels, 0
                // goes to (0 + 3 - 1) % 3 = 2, where -1 % 3 would give -1.
                current = static_cast<int16_t>((current + count - 1) % count);
                break;
            case CARRIAGE_RETURN:
            case KEY_DOWN:
                *field.value = current;
                result = MENU_NEXT | MENU_NO_REDRAW;
                break;
            case KEY_UP:
                *field.value = current;
                result = MENU_PREV | MENU_NO_REDRAW;
                break;
            case ESCAPE:
            case CTRL_C:
                result = MENU_LEAVE | MENU_NO_REDRAW;
                break;
            default:
                ring_bell();
                break;
        }
    }
    // Redraws from the switch, not from the local index, so after ESC the mark returns to the
    // label that is still stored.
    draw_choices(&field);
    restore_cursor();
    return result;
}

uint16_t edit_output_device_field(void* argument) {
    choice_field& field = *static_cast<choice_field*>(argument);
    const uint16_t r = edit_choice_field(&field);
    // The leave flag has to be tested as well, because after ESC the switch may still hold "File"
    // from before.
    if ((r & MENU_LEAVE) || *field.value != device_file) return r;
    const int16_t cx = field.x;
    const int16_t cy = field.y;
    draw_box(cx - box_half_width, cy + 6, cx + box_half_width, cy + 8, 1);
    blank_box_inside(cx, cy);
    name_slot* slot = output_file_slot();
    if (slot == nullptr) {
        show_message("Internal error!!");
        return MENU_LEAVE | MENU_NO_REDRAW;
    }
    // The name as far as the box shows it; the editor shows the same columns.
    move_cursor(cx - name_offset, cy + 7);
    // The cut view has no NUL at its end, so it is copied into a string before put_string gets it.
    put_string(std::string(name_slot_text(*slot).substr(0, file_name_edit_width)).c_str());
    // The name editor works on row y + 2 of its field, so cy + 5 puts it on the box's middle row,
    // cy + 7. The final 1 marks an output file, which makes the editor ask before overwriting.
    file_name_field name_field{static_cast<int16_t>(cx - name_offset), static_cast<int16_t>(cy + 5), slot, 1};
    // The device was stored before the name was asked for, so ESC in this field leaves the menu
    // with the switch on "File".
    const uint16_t result = edit_file_name_field(&name_field);
    // The same box drawn without reverse overwrites the frame with plain blanks and so erases it.
    draw_box(cx - box_half_width, cy + 6, cx + box_half_width, cy + 8, 0);
    blank_box_inside(cx, cy);
    return result;
}

}  // namespace zor
