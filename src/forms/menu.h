// The menu engine: every menu and every form is a static table of items,
// drawn as a column of lines; run_menu moves a cursor over it, reads keys and
// calls the action stored in the current item. Actions answer with a menu
// result code that tells the engine whether to redraw, move, leave or quit.
//
// A command menu:
//
//   uint16_t open_ephemeris(void*);
//   menu_item main_menu[] = {
//       command_item('E', "Ephemeris", open_ephemeris),
//       command_item('Q', "Quit", quit_menu),
//       end_of_menu,
//   };
//   uint16_t r = 0;
//   do {
//       draw_header(0);
//       draw_key_help(0);
//       r = run_menu(main_menu, 2, 3, MENU_STYLE_COMMANDS, menu_item_index(r));
//   } while (!(r & (MENU_QUIT | MENU_LEAVE)));
//
// A form is the same with MENU_STYLE_FIELDS, field items (forms/value_field.h,
// forms/choice_field.h) and one command item "Upper-Menu" with leave_menu.
#pragma once

#include <cstdint>

namespace zor {

// Menu result codes: bits that actions return and run_menu passes on.
// Bits 5 to 9 of run_menu's result hold the index of the current item.
enum : uint16_t {
    MENU_NO_REDRAW = 0x0800,  // do not redraw the item list after the action
    MENU_QUIT = 0x1000,       // end the menu; in the main menu, the program
    MENU_LEAVE = 0x2000,      // end the menu, back to its caller
    MENU_NEXT = 0x4000,       // cursor to the next item
    MENU_PREV = 0x8000,       // cursor to the previous item
};
inline constexpr uint16_t MENU_ITEM_BITS = 0x03E0;
inline constexpr int menu_item_shift = 5;

// True when a result of run_menu ends its menu: callers loop until then.
constexpr bool menu_ended(uint16_t result) { return (result & (MENU_LEAVE | MENU_QUIT)) != 0; }

// The item index held in a result of run_menu.
constexpr int16_t menu_item_index(uint16_t result) {
    return static_cast<int16_t>((result & MENU_ITEM_BITS) >> menu_item_shift);
}

// Item kinds. Forms switch items between ITEM_FIELD and ITEM_DISABLED
// before they run a table.
enum : int16_t {
    ITEM_DISABLED = 0,  // drawn dim with the marker '-', passed over
    ITEM_FIELD = 1,     // its action runs as soon as the cursor reaches it
    ITEM_COMMAND = 2,   // run by CR or by its hot key
};

// Drawing styles.
enum : int16_t {
    MENU_STYLE_COMMANDS = 0,  // command menu: reverse bars with the hot key
    MENU_STYLE_FIELDS = 1,    // field list: plain labels
    MENU_STYLE_ERASE = 2,     // blanks over the items (drawing only)
};

// The engine looks at no more items than these.
inline constexpr int max_menu_items = 32;

using menu_action = uint16_t (*)(void* argument);

// One entry of a menu table; a null label ends the table.
struct menu_item {
    int16_t kind;
    char hot_key;           // upper-case letter or digit; 0 for none
    const char* label;
    menu_action action;
    void* argument;         // the item's field record, or null
};

constexpr menu_item command_item(char hot_key, const char* label, menu_action action,
                                 void* argument = nullptr) {
    return menu_item{ITEM_COMMAND, hot_key, label, action, argument};
}
constexpr menu_item field_item(const char* label, menu_action action, void* argument) {
    return menu_item{ITEM_FIELD, 0, label, action, argument};
}
inline constexpr menu_item end_of_menu{ITEM_DISABLED, 0, nullptr, nullptr, nullptr};

// The command interpreter that '!' starts (it returns 0). The program sets
// it at start-up; while it is null '!' only returns from the menu.
using command_interpreter_routine = int16_t (*)();
extern command_interpreter_routine command_interpreter_hook;

// Runs table at column x from row y in style (0 commands, 1 fields) from
// item start (an index outside the table starts at item 0; a disabled item
// moves the cursor down to the next enabled one). Returns
// (current item << 5) | the flags of the last action and key. After '!' it
// returns the current item with no flags at once, items left on the screen;
// callers loop until MENU_LEAVE or MENU_QUIT. A table without an enabled
// item gives MENU_LEAVE at once. The item bits of an action's result (a
// nested menu's) never reach the caller.
uint16_t run_menu(menu_item* table, int16_t x, int16_t y, int16_t style, int16_t start);

// Runs a command menu under its title (row 0) and key help (row 1), both
// drawn again before every pass, since an action or the command interpreter
// may have drawn over them; from item start until a result holds one of the
// bits of ends (the main menu ends only on MENU_QUIT). Returns the last
// result of run_menu, whose item is where the menu stopped.
uint16_t run_command_menu(menu_item* table, int16_t x, int16_t y, int16_t title, int16_t key_help,
                          int16_t start, uint16_t ends = MENU_LEAVE | MENU_QUIT);

// Draws every item of table from (x, y) down, none highlighted. Returns the
// number of items drawn.
int16_t draw_menu(const menu_item* table, int16_t x, int16_t y, int16_t style);

// Draws item index at the cursor: highlight 1 for the item under the menu
// cursor. Style 2 writes label length + 6 blanks.
void draw_menu_item(const menu_item* table, int16_t index, int16_t highlight, int16_t style);

// The index of the first item whose hot key is key (a-z folded to A-Z),
// else the number of items looked at. Kinds are not looked at.
int16_t find_hot_key(const menu_item* table, int key);

// Stock actions; the argument is ignored.
uint16_t quit_menu(void* argument);           // MENU_QUIT
uint16_t leave_menu(void* argument);          // MENU_LEAVE | MENU_NO_REDRAW
uint16_t show_not_supported(void* argument);  // "Sorry, Not supported yet.", 0x2800

}  // namespace zor
