// The picker of any colour (Shift-Tab, and Tab in the colour picker).
#include "color/attrpick.h"

#include "editor/charset.h"
#include "editor/colortab.h"
#include "editor/document.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/wstack.h"

namespace {

constexpr int ROWS = 16, FORES = 16;
// The grid covers rows 5 to 20, so the foreground numbers are on row 4 and the description on row
// 22, with the iCE note below it.
constexpr int HEAD_ROW = ATTR_FIRST_ROW - 1;
constexpr int INFO_ROW = ATTR_FIRST_ROW + ROWS + 1;
constexpr int LABEL_ATTR = LIGHTGRAY, MARK_ATTR = LIGHTGRAY << 4;

// The reverse of attr_at for the row: the blink bit 0x80 becomes 8. Attribute 0x9E gives 1 | 8 =
// row 9.
int row_of(int attr) { return ((attr >> 4) & 7) | (attr & 0x80 ? 8 : 0); }

void draw_cell(int f, int r, bool marked) {
    gotoxy(ATTR_FIRST_COL + ATTR_CELL_W * f, ATTR_FIRST_ROW + r);
    textattr(attr_at(f, r));
    // Both texts fill the four columns of a cell, so drawing it unmarked wipes the brackets.
    cputs(marked ? "[Ab]" : " Ab ");
}

// The foreground's number above its column and the row's label, marked or not.
void draw_labels(int f, int r, bool marked) {
    textattr(marked ? MARK_ATTR : LABEL_ATTR);
    gotoxy(ATTR_FIRST_COL + ATTR_CELL_W * f + 1, HEAD_ROW);
    cprintf("%2d", f);
    gotoxy(2, ATTR_FIRST_ROW + r);
    // Either label ends by column 11, short of the grid at column 13. Without iCE colours row 11
    // reads "3 + blink".
    if (doc_ice() || r < 8) cprintf("back %2d   ", r);
    else cprintf("%d + blink", r - 8);
}

void draw_info(int attr) {
    gotoxy(2, INFO_ROW);
    textattr(WHITE);
    // The text varies in length, so the rest of an earlier, longer one has to be cleared.
    clreol();
    const int back = shown_back(attr, doc_ice());
    cprintf("Foreground %d on background %d%s (attribute %d)", attr & 15, back,
            !doc_ice() && (attr & 0x80) ? ", blinking" : "", attr);
}

// When the mark moves, the old place must be turned off before the new one is turned on. A move up
// or down keeps the column, and the other order would leave its shared number unmarked.
void mark(int f, int r, bool on) {
    draw_cell(f, r, on);
    draw_labels(f, r, on);
}

void draw_picker(int f, int r) {
    textattr(WHITE);
    gotoxy(6, 2);
    cputs("Any Colour: arrows move, Enter or a click takes it, Esc to Abort");
    gotoxy(2, HEAD_ROW);
    textattr(LABEL_ATTR);
    cputs("fore");
    for (int ff = 0; ff < FORES; ++ff)
        for (int rr = 0; rr < ROWS; ++rr) {
            draw_cell(ff, rr, false);
            if (ff == 0) draw_labels(ff, rr, false);
        }
    for (int ff = 0; ff < FORES; ++ff) draw_labels(ff, 0, false);
    textattr(LABEL_ATTR);
    gotoxy(2, INFO_ROW + 1);
    cputs(doc_ice() ? "iCE colours on: rows 8-15 are the bright backgrounds"
                     : "iCE colours off (Alt-K): the last 8 rows blink");
    // Comes after all the plain cells and labels, which would otherwise draw over the mark.
    mark(f, r, true);
    draw_info(attr_at(f, r));
}

// A mouse report: a left press on a grid cell marks it (drawn here), on the
// marked one it is Enter. The key it stands for, or 0.
int click(int& f, int& r) {
    const mouse_event& e = last_mouse();
    if (e.shift || e.act != mouse_act::press || e.button != mouse_event::left) return 0;
    // Counted from the grid's corner: a press at column 22, row 7 gives x 9, y 2, so foreground 9
    // / 4 = 2 on row 2.
    const int x = e.x - ATTR_FIRST_COL, y = e.y - ATTR_FIRST_ROW;
    if (x < 0 || y < 0 || x >= FORES * ATTR_CELL_W || y >= ROWS) return 0;
    const int nf = x / ATTR_CELL_W, nr = y;
    if (nf == f && nr == r) return key::enter;
    mark(f, r, false);
    f = nf;
    r = nr;
    mark(f, r, true);
    draw_info(attr_at(f, r));
    return 0;
}

}  // namespace

// Row bit 3 becomes the blink bit: f 14 on row 9 gives 14 | 0x10 | 0x80 = 0x9E.
int attr_at(int f, int r) { return (f & 15) | ((r & 7) << 4) | (r & 8 ? 0x80 : 0); }

int pick_attr(int start) {
    const int x = wherex(), y = wherey();
    int f = start & 15, r = row_of(start & 0xFF);
    // Stays -1 on Esc. 0 is a real choice, black on black, so callers must test for >= 0.
    int chosen = -1;
    {
        window_scope whole(1, 1, 80, 25);
        textattr(BLACK);
        clrscr();
        _setcursortype(0);
        draw_picker(f, r);
        for (;;) {
            int k = read_key();
            if (k == key::mouse) k = click(f, r);
            if (k == key::esc) break;
            if (k == key::enter) {
                chosen = attr_at(f, r);
                break;
            }
            // The arrows wrap round. Adding the count less 1 keeps the left side of % from going
            // negative: left from 0 gives 15. Other keys, and a click that only moved the mark, go
            // back to waiting.
            int nf = f, nr = r;
            if (k == key::right) nf = (f + 1) % FORES;
            else if (k == key::left) nf = (f + FORES - 1) % FORES;
            else if (k == key::down) nr = (r + 1) % ROWS;
            else if (k == key::up) nr = (r + ROWS - 1) % ROWS;
            else if (k == key::home) nf = 0;
            else if (k == key::end) nf = FORES - 1;
            else continue;
            mark(f, r, false);
            f = nf;
            r = nr;
            mark(f, r, true);
            draw_info(attr_at(f, r));
        }
        whole.close();
    }
    // The position was read before the window was opened and is set again only once it is closed.
    gotoxy(x, y);
    return chosen;
}

void attr_picker() {
    // The cursor's place goes into the editor's shared state and is restored from there after the
    // picker.
    cursor_col = wherex();
    cursor_row = wherey();
    int a = pick_attr(current_attr());
    if (a >= 0) set_current_attr(a);
    gotoxy(cursor_col, cursor_row);
    refreshcolor();
    setinsertkey();
}
