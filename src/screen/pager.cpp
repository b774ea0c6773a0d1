#include "screen/pager.h"

#include "platform/control_bytes.h"
#include "screen/char_output.h"
#include "screen/help_numbers.h"
#include "screen/keyboard.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"

namespace zor {

key_help_routine pager_key_help = nullptr;

namespace {

constexpr int ctrl_v = 22;

struct pager_key {
    int key;
    int16_t answer;
};

constexpr pager_key pager_keys[] = {
    {CARRIAGE_RETURN, PAGER_LINE}, {KEY_DOWN, PAGER_LINE}, {'e', PAGER_LINE},
    {'j', PAGER_LINE},             {' ', PAGER_PAGE},      {KEY_RIGHT, PAGER_PAGE},
    {ctrl_v, PAGER_PAGE},          {'f', PAGER_PAGE},      {'x', PAGER_ALL},
    {ESCAPE, PAGER_QUIT},          {'q', PAGER_QUIT},
};

void show_key_help(int16_t n) {
    if (pager_key_help != nullptr) pager_key_help(n);
}

}  // namespace

int16_t pager_answer(int key) {
    for (const pager_key& k : pager_keys)
        if (k.key == key) return k.answer;
    return 0;
}

int16_t prompt_more(int16_t help) {
    save_cursor();
    move_to_bottom_line();
    reverse_on();
    put_string("--- more ---");
    attributes_off();
    show_key_help(HELP_PAGER);
    int16_t answer = 0;
    while (answer == 0) answer = pager_answer(get_key());
    move_to_bottom_line();
    clear_to_eol(0, screen_lines - 1);
    show_key_help(help);
    restore_cursor();
    return answer;
}

}  // namespace zor
