// Box and fill: two choices of the BLOCK menu that draw on the marked block
// in place, in the drawing colour.
#include <algorithm>

#include "block/block.h"
#include "editor/colortab.h"
#include "editor/charset.h"
#include "editor/state.h"
#include "platform/wstack.h"

namespace {

// The box style for a key of the box prompt, or -1.
int box_style(int k) {
    switch (k) {
    case 'S': case 's': return 0;
    case 'D': case 'd': return 1;
    case '1': return 2;
    case '2': return 3;
    case 'T': case 't': return 4;
    case 'N': case 'n': return 5;
    default: return -1;
    }
}

}  // namespace

int block_draw_attr() { return (curback & 7) * 16 + (curfore & 15); }

int ask_box_style() {
    _setcursortype(0);
    block_prompt("BOX TYPE: [S]ingle, [D]ouble, Mixed[1], Mixed[2], [T]hick, [N]one, [Q]uit.", LIGHTBLUE);
    for (;;) {
        int k = read_key();
        if (key::is_ext(k)) continue;
        if (k == key::esc || k == 'Q' || k == 'q') return -1;
        if (int style = box_style(k); style >= 0) return style;
    }
}


int ask_fill_char() {
    gotoxy(1, 1);
    textattr(WHITE);
    clreol();
    cputs("CHARACTER FILL: ");
    textattr(CYAN);
    cputs("Character to use:    ");
    textattr(LIGHTBLUE);
    putch('[');
    textattr(WHITE);
    cputs("ESCAPE");
    textattr(LIGHTBLUE);
    putch(']');
    setinsertkey();
    gotoxy(35, 1);

    int ch = -1;
    while (ch < 0) {
        int k = read_key();
        if (k >= key::F1 && k <= key::F10) {
            const auto& fset = set[static_cast<std::size_t>(std::clamp(fsetnum, 0, 14))];
            ch = fset[static_cast<std::size_t>(k - key::F1)];
        } else if (key::is_ext(k)) {
            continue;  // no character stands for any other extended key
        } else if (k == key::esc) {
            break;
        } else {
            ch = k & 0xFF;  // control codes too: Enter fills with 13
        }
    }
    return ch;
}

