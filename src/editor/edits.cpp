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
    gotoxy(cursor_col, cursor_row);
    restore_color();
}

// Alt-I and Alt-Y: the rows from the cursor's row to the drawing's last move
// down (its last row drops off) or up (its last row becomes the freed one);
// the freed row is blank in the foreground on black. (On the status row,
// where no drawing row is, the screen's rows move.)
void row_edit(bool insert) {
    textbackground(0);
    const cell freed{' ', static_cast<unsigned char>(current_attr() & 0x8F)};
    const int at = vtop() + wherey() - VIEW_FIRST;
    if (wherey() < VIEW_FIRST)
        insert ? insline() : delline();
    else if (insert)
        doc_insert_rows(at, 1, freed);
    else
        doc_delete_rows(at, 1, freed);
    textbackground(curback);
    set_doc_changed(1);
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

// The number typed, or 0 when it is not one from `least` to `most`.
int parse_number(const std::string& text, int least, int most) {
    if (text.empty() || text.size() > 5) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= least && n <= most ? n : 0;
}

// Asks for a size on the prompt rows with `now` as the answer Enter keeps;
// 0 (after saying so) when the answer is not a number from least to most.
int ask_size(const char* what, int least, int most, int now) {
    textcolor(LIGHTRED);
    textbackground(0);
    clear_prompt_rows();
    cprintf("Drawing %s (%d-%d) [%d]:\r\n:", what, least, most, now);
    textcolor(WHITE);
    std::string text;
    inputl(text, 5);
    if (text.empty()) return now;
    const int n = parse_number(text, least, most);
    if (n == 0) {
        clear_prompt_rows();
        textcolor(LIGHTRED);
        cprintf("The %s is a number from %d to %d.", what, least, most);
        hit_a_key();
    }
    return n;
}

// The cells of columns from.. of the drawing that hold anything.
long art_cells_right_of(int from, int* first, int* last) {
    long n = 0;
    *first = -1;
    *last = -1;
    for (int r = 0; r < dheight(); ++r) {
        const drow_t& row = get_drow(r);
        for (int c = from; c < row.cells(); ++c) {
            const unsigned char ch = row[static_cast<std::size_t>(c) * 2], a = row[static_cast<std::size_t>(c) * 2 + 1];
            if ((ch != ' ' && ch != 0) || (a & 0x70) != 0) {
                ++n;
                if (*first < 0 || c < *first) *first = c;
                *last = std::max(*last, c);
            }
        }
    }
    return n;
}

}  // namespace

void height_command() {
    const int x = wherex(), y = wherey();
    int w = 0, h = 0;
    {
        window_scope whole(1, 1, SCR_W, SCR_H);
        pull_view();
        w = ask_size("width", DRAW_W, DRAW_WMAX, dwidth());
        if (w != 0 && w < dwidth()) {
            int first = -1, last = -1;
            if (long n = art_cells_right_of(w, &first, &last); n > 0) {
                clear_prompt_rows();
                textcolor(LIGHTRED);
                cprintf("Columns %d-%d hold art in %ld %s: cut them? ", first + 1, last + 1, n, n == 1 ? "cell" : "cells");
                if (yn() != 1) w = 0;
            }
        }
        if (w != 0) h = ask_size("height", DRAW_MIN, dheight_max(w), std::min(dheight(), dheight_max(w)));
        if (h != 0 && h < dheight()) {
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
    if (w != 0 && h != 0 && (w != dwidth() || h != dheight())) {
        // The side that shrinks first, so the cells never pass the most held.
        set_dheight(std::min(h, dheight()));
        set_dwidth(w);
        set_dheight(h);
        set_doc_changed(1);
    }
    restore_color();
    gotoxy(std::min(x, SCR_W), y);
}
