#include "editor/edits.h"

#include <algorithm>
#include <string>

#include "editor/colortab.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/prompt.h"
#include "platform/wstack.h"

void restore_color() {
    textcolor(curfore);
    textbackground(curback);
}

// Ins, and the menu's insert-mode item.
void toggle_insert() {
    gotoxy(20, 1);
    textcolor(LIGHTGREEN);
    textbackground(0);
    if (insmode == 1) {
        cputs("Insert");
        insmode = 0;
    } else {
        cputs("      ");
        insmode = 1;
    }
    gotoxy(currow, currcol);
    restore_color();
}

// Alt-I and Alt-Y: the rows from the cursor's row to the drawing's last move
// down (its last row drops off) or up (its last row becomes the freed one);
// the freed row is blank in the foreground on black. (On the status row,
// where no drawing row is, the screen's rows move.)
void row_edit(bool insert) {
    textbackground(0);
    const cell freed{' ', static_cast<unsigned char>(gettextattr())};
    const int at = vtop() + wherey() - VIEW_FIRST;
    if (wherey() < VIEW_FIRST)
        insert ? insline() : delline();
    else if (insert)
        doc_insert_rows(at, 1, freed);
    else
        doc_delete_rows(at, 1, freed);
    textbackground(curback);
    changed = 1;
}

void deleteblock(int top, int left, int bottom, int right) {
    // Only what lies on the screen is blanked.
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, SCR_H);
    right = std::min(right, SCR_W);
    textattr(WHITE);
    _setcursortype(0);
    // Column 80 must not carry the cursor onto the next row.
    const int scroll = _wscroll;
    _wscroll = 0;
    for (int y = top; y <= bottom; ++y) {
        gotoxy(left, y);
        for (int x = left; x <= right; ++x) putch(' ');
    }
    _wscroll = scroll;
    setinsertkey();
}

namespace {

// The height typed, or 0 when it is not a number from DRAW_MIN to DRAW_MAX.
int parse_height(const std::string& text) {
    if (text.empty() || text.size() > 5) return 0;
    int h = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        h = h * 10 + (c - '0');
    }
    return h >= DRAW_MIN && h <= DRAW_MAX ? h : 0;
}

}  // namespace

void height_command() {
    const int x = wherex(), y = wherey();
    int h = 0;
    {
        window_scope whole(1, 1, SCR_W, SCR_H);
        textcolor(LIGHTRED);
        textbackground(0);
        clear_prompt_rows();
        cputs("Drawing height (24-10000):\r\n:");
        textcolor(WHITE);
        std::string text;
        inputl(text, 5);
        h = parse_height(text);
        if (!text.empty() && h == 0) {
            clear_prompt_rows();
            textcolor(LIGHTRED);
            cprintf("The height is a number from %d to %d.", DRAW_MIN, DRAW_MAX);
            hit_a_key();
        }
        if (h != 0 && h < dheight()) {
            pull_view();
            int last = -1;
            if (int n = art_rows_from(h, &last); n > 0) {
                clear_prompt_rows();
                textcolor(LIGHTRED);
                cprintf("Rows %d-%d hold art in %d %s: cut them? ", h + 1, last + 1, n, n == 1 ? "row" : "rows");
                if (yn() != 1) h = 0;
            }
        }
        textattr(LIGHTGRAY);
        clrscr();
        whole.close();
    }
    if (h != 0 && h != dheight()) {
        set_dheight(h);
        changed = 1;
    }
    restore_color();
    gotoxy(x, y);
}
