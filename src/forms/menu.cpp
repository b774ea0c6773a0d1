/*
 * Draws a table of items as a column of lines and lets the user walk over it until an action or a
 * key ends the menu. Each pass of run_menu highlights the current item, gets a key for it (typed,
 * or made up for fields and disabled items), turns a hot key into CR and then moves, leaves or
 * calls the item's action. One flags word carries the direction of travel and the action's answer
 * from pass to pass, and the index is packed beside it in the result. run_command_menu unpacks
 * that index to reopen the menu on the same item.
 */
#include "forms/menu.h"

#include <cstring>

#include "forms/frame.h"
#include "platform/control_bytes.h"
#include "screen/char_output.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"

namespace zor {

command_interpreter_routine command_interpreter_hook = nullptr;

namespace {

constexpr int shell_key = '!';

// Items of table up to its null label, at most max_menu_items.
int16_t count_items(const menu_item* table) {
    // The limit of 32 keeps the largest index at 31, and 31 << 5 is 0x03E0, just the bits that
    // MENU_ITEM_BITS leaves for the index.
    int16_t n = 0;
    while (n < max_menu_items && table[n].label != nullptr) ++n;
    return n;
}

bool has_enabled_item(const menu_item* table, int16_t count) {
    for (int16_t i = 0; i < count; ++i) {
        if (table[i].kind != ITEM_DISABLED) return true;
    }
    return false;
}

// The cursor back into the table after a move past either end; disabled
// items at that end are passed over.
int16_t wrap_index(const menu_item* table, int16_t current, int16_t count) {
    if (current < 0) {
        // With 5 items of which 3 and 4 are disabled, moving up from 0 gives -1, then 4, 3 and
        // stops at 2. The loop also stops at index 0 whatever its kind; key_for_item then moves on
        // from a disabled item.
        current = static_cast<int16_t>(count - 1);
        while (current > 0 && table[current].kind == ITEM_DISABLED) --current;
    } else if (current > count - 1) {
        current = 0;
        while (current < count - 1 && table[current].kind == ITEM_DISABLED) ++current;
    }
    return current;
}

// The key that drives the engine on the current item: disabled items keep
// the cursor moving the way it came, fields run at once, commands read a key.
int key_for_item(const menu_item& item, uint16_t flags) {
    // run_menu starts with MENU_NEXT, so a disabled start item sends the cursor down.
    if (item.kind == ITEM_DISABLED) return (flags & MENU_PREV) ? KEY_UP : KEY_DOWN;
    if (item.kind == ITEM_FIELD) return CARRIAGE_RETURN;
    return get_key();
}

void draw_item_at(const menu_item* table, int16_t x, int16_t y, int16_t index, int16_t highlight,
                  int16_t style) {
    move_cursor(x, y + index);
    draw_menu_item(table, index, highlight, style);
}

}  // namespace

void draw_menu_item(const menu_item* table, int16_t index, int16_t highlight, int16_t style) {
    const menu_item& item = table[index];
    if (style == MENU_STYLE_ERASE) {
        // The 6 covers the widest style: marker, blank, hot key, slash, closing blank and the
        // final reverse blank. "Quit" takes 10 cells; a field line is shorter and is covered too.
        put_spaces(static_cast<int16_t>(std::strlen(item.label) + 6));
        return;
    }
    char marker = ' ';
    if (item.kind == ITEM_DISABLED) {
        marker = '-';
        dim_on();
    } else if (highlight == 1) {
        marker = '*';
    }
    if (style == MENU_STYLE_COMMANDS || highlight == 1) reverse_on();
    put_char(marker);
    // Under the cursor only the marker stays reversed and the text is underlined, which sets the
    // item apart from the fully reversed bars of a command menu.
    if (highlight == 1) {
        attributes_off();
        underline_on();
    }
    if (style == MENU_STYLE_COMMANDS) {
        // An item without a hot key shows a blank in its place.
        print_formatted(" %c/%s ", item.hot_key != 0 ? item.hot_key : ' ', item.label);
    } else {
        print_formatted(" %s ", item.label);
    }
    if (highlight == 1) {
        underline_off();
    } else {
        attributes_off();
    }
    if (style == MENU_STYLE_COMMANDS) {
        reverse_on();
        put_char(' ');
        attributes_off();
    }
}

int16_t draw_menu(const menu_item* table, int16_t x, int16_t y, int16_t style) {
    const int16_t count = count_items(table);
    for (int16_t i = 0; i < count; ++i) draw_item_at(table, x, y, i, 0, style);
    return count;
}

int16_t find_hot_key(const menu_item* table, int key) {
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    int16_t i = 0;
    for (; i < max_menu_items && table[i].label != nullptr; ++i) {
        // The cast keeps a character above 127 from turning negative where char is signed, so it
        // can still equal key. With duplicate hot keys the first item wins.
        if (static_cast<unsigned char>(table[i].hot_key) == key) return i;
    }
    return i;
}

uint16_t run_menu(menu_item* table, int16_t x, int16_t y, int16_t style, int16_t start) {
    uint16_t flags = MENU_NEXT;
    save_cursor();
    const int16_t count = draw_menu(table, x, y, style);
    // This test must come before the loop: with only disabled items, key_for_item would make up
    // cursor moves forever without reading a key.
    if (!has_enabled_item(table, count)) {
        draw_menu(table, x, y, MENU_STYLE_ERASE);
        restore_cursor();
        return MENU_LEAVE;
    }
    int16_t current = (start >= 0 && start < count) ? start : 0;
    for (;;) {
        flush_keys();
        draw_item_at(table, x, y, current, 1, style);
        move_cursor(x, y + current);
        int key = key_for_item(table[current], flags);
        draw_item_at(table, x, y, current, 0, style);
        // Only a command item's key was typed by the user, so only that one is looked up. The
        // lookup precedes the switch, so a hot key wins over any meaning the key has there.
        if (table[current].kind == ITEM_COMMAND) {
            const int16_t h = find_hot_key(table, key);
            // A failed search returns the number of items, so h < count is what tells a hit from a
            // miss.
            if (h >= 0 && h < count) {
                current = h;
                key = CARRIAGE_RETURN;
            }
        }
        switch (key) {
            case shell_key:
                if (command_interpreter_hook != nullptr) command_interpreter_hook();
                // This return skips the erase and restore_cursor below. With no flags set,
                // run_command_menu draws its two top rows again and reopens the menu on the same
                // item.
                return static_cast<uint16_t>(current << menu_item_shift);
            case CTRL_C:
                flags |= style == MENU_STYLE_FIELDS ? MENU_QUIT : MENU_LEAVE;
                break;
            case KEY_RIGHT:
            case KEY_DOWN:
            case ' ':
                flags = MENU_NEXT;
                ++current;
                break;
            case KEY_UP:
            case BACKSPACE:
            case KEY_LEFT:
                flags = MENU_PREV;
                --current;
                break;
            case ESCAPE:
                flags |= MENU_LEAVE;
                break;
            case CARRIAGE_RETURN: {
                const menu_item& item = table[current];
                // The highlight was taken off after the key was read; it goes back on so that the
                // chosen item stays marked while its action runs.
                draw_item_at(table, x, y, current, 1, style);
                // A nested menu's result carries its own item index; that
                // index means nothing here.
                flags = item.action != nullptr ? item.action(item.argument) : 0;
                flags &= static_cast<uint16_t>(~MENU_ITEM_BITS);
                if (!(flags & MENU_NO_REDRAW)) draw_menu(table, x, y, style);
                // With MENU_NO_REDRAW nothing else would take the highlight off the item the
                // cursor is about to leave.
                if (flags & (MENU_NEXT | MENU_PREV)) draw_item_at(table, x, y, current, 0, style);
                if (flags & MENU_NEXT) ++current;
                if (flags & MENU_PREV) --current;
                break;
            }
            default:
                break;
        }
        // Wrapping comes before the exit test, so the returned index is in the table even if an
        // action answers with both a move and an end flag on the last item.
        current = wrap_index(table, current, count);
        if (flags & (MENU_QUIT | MENU_LEAVE)) break;
    }
    draw_menu(table, x, y, MENU_STYLE_ERASE);
    restore_cursor();
    // Item 3 left with ESC after a move down gives 0x0060 | 0x4000 | 0x2000 = 0x6060, from which
    // menu_item_index reads 3 again.
    return static_cast<uint16_t>((current << menu_item_shift) | flags);
}

uint16_t quit_menu(void*) { return MENU_QUIT; }

// No redraw is asked for because run_menu erases the items right after this result.
uint16_t leave_menu(void*) { return MENU_LEAVE | MENU_NO_REDRAW; }

uint16_t show_not_supported(void*) {
    show_message("Sorry, Not supported yet.");
    return MENU_LEAVE | MENU_NO_REDRAW;
}

uint16_t run_command_menu(menu_item* table, int16_t x, int16_t y, int16_t title, int16_t key_help,
                          int16_t start, uint16_t ends) {
    uint16_t result = 0;
    int16_t item = start;
    do {
        draw_header(title);
        draw_key_help(key_help);
        result = run_menu(table, x, y, MENU_STYLE_COMMANDS, item);
        // When ends is MENU_QUIT alone, a result with only MENU_LEAVE does not stop the loop, and
        // the menu comes up again on this item.
        item = menu_item_index(result);
    } while ((result & ends) == 0);
    return result;
}

}  // namespace zor
