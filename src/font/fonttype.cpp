// Font typing: the font-mode switch and its mark, stamping glyphs at the
// cursor, and capturing a block of the canvas as a glyph.
#include <algorithm>
#include <vector>

#include "block/block.h"
#include "color/colortab.h"
#include "editor/state.h"
#include "font/font.h"
#include "platform/wstack.h"

std::string fontline;

namespace {

constexpr int MARK_ATTR = LIGHTMAGENTA;

void remember(char k) {
    // A line longer than fontline keeps its last keys.
    if (fontline.size() >= FONTLINE_MAX) fontline.erase(0, fontline.size() - FONTLINE_MAX + 1);
    fontline.push_back(k);
}

// Backspace: takes back the last key of the font line.
void take_back(int x, int y) {
    if (fontline.empty()) return;
    unsigned char k = static_cast<unsigned char>(fontline.back());
    if (k == ' ') {
        putch(8);
    } else if (k >= FIRST_GLYPH_KEY && k <= LAST_GLYPH_KEY) {
        std::size_t n = k - FIRST_GLYPH_KEY;
        int w = thisfont.width[n], h = thisfont.height[n];
        // The glyph ended just left of the cursor; what lies off the screen
        // is not there to clear.
        int left = std::max(1, x - w - 1);
        int right = x - 1;
        int bottom = std::min(SCR_H, y + h);
        if (right >= left) deleteblock(y, left, bottom, right);
        gotoxy(left, y);
    }
    fontline = strip(fontline);
}

// Stamps the glyph of key k at (x, y) when it is not empty and fits.
void stamp(int k, int x, int y) {
    std::size_t n = static_cast<std::size_t>(k - FIRST_GLYPH_KEY);
    int w = thisfont.width[n], h = thisfont.height[n];
    if (w == 0 || h == 0) return;
    if (x + w >= SCR_W || y + h > SCR_H) return;
    if (thisfont.glyph[n].size() < glyph_bytes(static_cast<unsigned>(w), static_cast<unsigned>(h)))
        return;
    if (!puttext(x, y, x + w, y + h, thisfont.glyph[n])) return;
    gotoxy(x + w + 1, y);
    remember(static_cast<char>(k));
}

void piece(const char* text, int fg) {
    textcolor(fg);
    cputs(text);
}

}  // namespace

void refresh_f() {
    textattr(MARK_ATTR);
    gotoxy(9, 1);
    if (font_on == 0) {
        putch('F');
        font_on = 1;
    } else {
        font_on = 0;
        putch(' ');
    }
    gotoxy(currow, currcol);
    textcolor(curfore);
    textbackground(curback);
}

// After a load the cursor is on the first canvas cell, not where the load
// started, so the mark is rewritten with the cursor left where it is.
void refresh_f2() { show_font_mark(); }

void font(int c) {
    int x = currow, y = currcol;
    if (c == key::backspace) {
        take_back(x, y);
    } else if (c == key::enter) {
        if (y < SCR_H) gotoxy(1, y + 1);
        fontline.clear();
    } else if (c == ' ') {
        if (x != SCR_W) {
            putch(' ');
            remember(' ');
        }
    } else if (c >= FIRST_GLYPH_KEY && c <= LAST_GLYPH_KEY) {
        stamp(c, x, y);
    }
}

void fontblock(int top, int left, int bottom, int right) {
    // A block marked from its lower-right corner is the same rectangle.
    if (bottom < top) std::swap(top, bottom);
    if (right < left) std::swap(left, right);
    std::vector<unsigned char> cells(
        glyph_bytes(static_cast<unsigned>(std::max(0, right - left)), static_cast<unsigned>(std::max(0, bottom - top))));
    if (!gettext(left, top, right, bottom, cells)) return;

    window_scope prompt(1, 1, SCR_W, 1);
    _setcursortype(0);
    textattr(WHITE);
    gotoxy(1, 1);
    clreol();
    piece("SAVE FONT BLOCK: ", WHITE);
    piece("Press Key to Assign Block to, ", WHITE);
    piece("[", RED);
    piece("ESC", WHITE);
    piece("]", RED);
    piece(" Aborts.", WHITE);
    gotoxy(currow, currcol);

    int k;
    do {
        k = read_key();
    } while (k != key::esc && (key::is_ext(k) || k < FIRST_GLYPH_KEY || k > LAST_GLYPH_KEY));
    if (k != key::esc) {
        std::size_t n = static_cast<std::size_t>(k - FIRST_GLYPH_KEY);
        thisfont.width[n] = static_cast<std::uint16_t>(right - left);
        thisfont.height[n] = static_cast<std::uint16_t>(bottom - top);
        thisfont.glyph[n] = std::move(cells);
        write_font(fontfile);
    }
    // Row 1 keeps the prompt; the block command's caller puts it back.
    prompt.keep();
    setinsertkey();
}
