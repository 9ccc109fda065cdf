// The colour picker (Alt-A), the colour under the cursor (Alt-U) and the
// global recolour (Alt-G).
#include "color/colorcmd.h"

#include <algorithm>
#include <array>
#include <vector>

#include "color/attrpick.h"
#include "editor/canvas.h"
#include "editor/colortab.h"
#include "editor/charset.h"
#include "editor/document.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/wstack.h"

namespace {

constexpr int ENTRY_ROW = 5;   // the entry numbers
constexpr int ARROW_ROW = 6;   // the arrow under the selected entry
constexpr int SET_ROW = 10;    // set 1; set n is on row n + 9
constexpr int MARK_COL = 60;   // the set marker "<--"
constexpr int BLACK_ON_BLACK = 16;

// Column of entry n's number on row 5: two cells a number for 0..9, three
// for 10..16.
int entry_col(int n) { return n <= 10 ? 20 + 2 * n : 3 * n + 10; }

int fore_of(int attr) { return attr & 15; }
int back_of(int attr) { return (attr >> 4) & 7; }

void draw_arrow(int sel, int ch) {
    textattr(WHITE);
    gotoxy(entry_col(sel), ARROW_ROW);
    putch(ch);
}

void draw_mark(int setno, bool on) {
    textattr(WHITE);
    gotoxy(MARK_COL, SET_ROW + setno);
    if (on) {
        putch('<');
        putch(196);
        putch(196);
    } else {
        cputs("   ");
    }
}

void draw_picker() {
    textattr(WHITE);
    gotoxy(13, 3);
    cputs("Choose a Color, Left and Right Arrow Keys, Esc to Abort");
    gotoxy(13, 4);
    cputs("                           *  *  *  *  *  *          ");
    gotoxy(20, 7);
    textattr(LIGHTGRAY);
    cputs("Tab: any colour, every foreground on every background");
    for (int n = 0; n < 16; ++n) {
        gotoxy(entry_col(n), ENTRY_ROW);
        textattr(color[static_cast<size_t>(n)] & 0xFF);
        cprintf("%d", n);
        textattr(BLACK);
        putch(' ');
    }
    gotoxy(entry_col(BLACK_ON_BLACK), ENTRY_ROW);
    textattr(LIGHTGRAY << 4);
    cputs("16");

    textattr(WHITE);
    gotoxy(16, 8);
    cputs("Choose a Set, Up and Down Arrow Keys, Esc to Abort");
    for (int s = 0; s < 15; ++s) {
        const auto& c = set[static_cast<size_t>(s)];
        textattr(s % 2 == 0 ? CYAN : LIGHTBLUE);
        gotoxy(20, SET_ROW + s);
        cprintf("Set %-2d :  %c  %c  %c  %c  %c  %c  %c  %c  %c  %c", s + 1, c[0], c[1], c[2], c[3],
                c[4], c[5], c[6], c[7], c[8], c[9]);
    }
}

// The entry (0..16) whose number or arrow is at (x, y), or -1.
int entry_at(int x, int y) {
    if (y != ENTRY_ROW && y != ARROW_ROW) return -1;
    for (int n = 0; n <= BLACK_ON_BLACK; ++n)
        if (x >= entry_col(n) && x < entry_col(n) + (n < 10 ? 1 : 2)) return n;
    return -1;
}

// The set (0..14) whose row is at (x, y), or -1.
int set_at(int x, int y) {
    if (y < SET_ROW || y >= SET_ROW + 15 || x < 20 || x > MARK_COL + 2) return -1;
    return y - SET_ROW;
}

// A mouse report in the picker: a left click on an entry or a set moves its
// mark there (drawn here); a click on the marked one is Enter. Returns the
// key it stands for (0 for none).
int picker_click(int& sel, int& setno) {
    const mouse_event& e = last_mouse();
    if (e.shift || e.act != mouse_act::press || e.button != mouse_event::left) return 0;
    if (int n = entry_at(e.x, e.y); n >= 0) {
        if (n == sel) return key::enter;
        draw_arrow(sel, ' ');
        sel = n;
        draw_arrow(sel, 24);
    } else if (int s = set_at(e.x, e.y); s >= 0) {
        if (s == setno) return key::enter;
        draw_mark(setno, false);
        setno = s;
        draw_mark(setno, true);
    }
    return 0;
}

}  // namespace

int picker_preselect() {
    if (curfore == 0 && curback == 0) return BLACK_ON_BLACK;
    // The last entry of the colour wins; with none, the first entry.
    int sel = 0;
    for (int n = 0; n < 16; ++n) {
        int c = color[static_cast<size_t>(n)];
        if (fore_of(c) == curfore && back_of(c) == curback) sel = n;
    }
    return sel;
}

void changecolor() {
    cursor_col = wherex();
    cursor_row = wherey();
    int x = cursor_col, y = cursor_row;
    {
        window_scope whole(1, 1, SCR_W, SCR_H);
        textbackground(BLACK);
        clrscr();
        _setcursortype(0);
        draw_picker();

        int sel = picker_preselect();
        int setno = fsetnum >= 0 && fsetnum < 15 ? fsetnum : 0;
        draw_mark(setno, true);
        draw_arrow(sel, 24);
        for (;;) {
            int k = read_key();
            if (k == key::mouse) k = picker_click(sel, setno);
            if (k == key::esc) break;
            if (k == key::tab) {
                // Any colour: the picker of every foreground on every
                // background, over this one; Esc there comes back here.
                if (int a = pick_attr(current_attr()); a >= 0) {
                    set_current_attr(a);
                    fsetnum = setno;
                    break;
                }
                continue;
            }
            if (k == key::enter) {
                if (sel == BLACK_ON_BLACK) {
                    curfore = curback = 0;
                } else {
                    int c = color[static_cast<size_t>(sel)];
                    curfore = fore_of(c);
                    curback = back_of(c);
                }
                fsetnum = setno;
                break;
            }
            if (k == key::right && sel < BLACK_ON_BLACK) {
                draw_arrow(sel, ' ');
                draw_arrow(++sel, 24);
            } else if (k == key::left && sel > 0) {
                draw_arrow(sel, ' ');
                draw_arrow(--sel, 24);
            } else if (k == key::up && setno > 0) {
                draw_mark(setno, false);
                draw_mark(--setno, true);
            } else if (k == key::down && setno < 14) {
                draw_mark(setno, false);
                draw_mark(++setno, true);
            }
        }
        whole.close();
    }
    gotoxy(x, y);
    refreshcolor();
    printfset(fsetnum + 1);
    setinsertkey();
}

void grabcolor() {
    std::array<unsigned char, 2> cell{};
    gettext(cursor_col, cursor_row, cursor_col, cursor_row, cell);
    curback = back_of(cell[1]);
    curfore = fore_of(cell[1]);
    textbackground(curback);
    textcolor(curfore);
    refreshcolor();
}

void globalchangecolor() {
    _setcursortype(0);
    int x = wherex(), y = wherey();
    gotoxy(1, 2);
    int keepfore = curfore, keepback = curback;
    const int to = (curback * 16 + curfore) & 0xFF;
    grabcolor();  // the sample shows the colour being replaced meanwhile
    const int from = curback * 16 + curfore;

    // A blinking cell never matches: the target carries no blink bit.
    doc_recolour({0, 0, doc_width() - 1, doc_height() - 1}, static_cast<unsigned char>(from),
                 static_cast<unsigned char>(to));

    setinsertkey();
    curfore = keepfore;
    curback = keepback;
    refreshcolor();
    gotoxy(x, y);
}
