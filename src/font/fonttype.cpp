// Font typing: the font-mode switch and its mark, stamping glyphs at the
// cursor, and capturing a block of the canvas as a glyph.
#include <algorithm>
#include <vector>

#include "editor/colortab.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/settings.h"
#include "editor/state.h"
#include "font/font.h"
#include "platform/wstack.h"

std::string fontline;

namespace {


// Where each key of fontline went, key for key: the drawing cells its glyph
// covers (with a TheDraw font, its spacing too), or for a space the cell it
// was typed on. Backspace takes back exactly these cells, wherever the view
// has scrolled since and whatever was typed beside them.
// A key put on the line from outside (places not known) is taken back
// from the cursor, as the glyph that ends just left of it.
struct placed {
    doc_rect cells;
    bool glyph = false;
    bool known = false;
};
std::vector<placed> places;

// The drawing rectangle of screen columns left..right, rows top..bottom.
doc_rect on_drawing(int left, int top, int right, int bottom) {
    const int r = vtop() - VIEW_FIRST, c = hleft() - 1;
    return {left + c, top + r, right + c, bottom + r};
}

void remember(char k, doc_rect cells, bool glyph) {
    // A line longer than fontline keeps its last keys.
    if (fontline.size() >= FONTLINE_MAX) {
        std::size_t drop = fontline.size() - FONTLINE_MAX + 1;
        fontline.erase(0, drop);
        places.erase(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(std::min(drop, places.size())));
    }
    // fontline is emptied elsewhere too.
    places.resize(fontline.size());
    fontline.push_back(k);
    places.push_back({cells, glyph, true});
}

// The cursor onto drawing cell (x, y), the view scrolled to show it.
void cursor_to(int x, int y) {
    if (y < vtop()) set_vtop(y);
    else if (y >= vtop() + VIEW_ROWS) set_vtop(y - VIEW_ROWS + 1);
    if (x < hleft()) set_hleft(x);
    else if (x >= hleft() + SCR_W) set_hleft(x - SCR_W + 1);
    gotoxy(x - hleft() + 1, y - vtop() + VIEW_FIRST);
}

// The drawing row below the lowest glyph cell of the font line (keys whose
// places are known), or -1 when the line has no glyph.
int below_the_line() {
    int below = -1;
    const std::size_t n = std::min(fontline.size(), places.size());
    for (std::size_t i = 0; i < n; ++i)
        if (places[i].known && places[i].glyph) below = std::max(below, places[i].cells.bottom + 1);
    return below;
}

// The glyph of the line's last key (with a TheDraw font, and its spacing)
// taken back as ending just left of the cursor (x, y); what lies off the
// screen is not there to clear.
void take_back_at_cursor(int x, int y) {
    unsigned char k = static_cast<unsigned char>(fontline.back());
    if (k == ' ') {
        putch(8);
        return;
    }
    int left = 0, bottom = 0;
    if (tdf_chosen) {
        const tdffmt::glyph* g = tdffmt::glyph_for(thistdf, k);
        if (!g) return;
        left = std::clamp(x - g->cols - thistdf.spacing, 1, SCR_W);
        bottom = y + g->rows - 1;
    } else if (k >= FIRST_GLYPH_KEY && k <= LAST_GLYPH_KEY) {
        std::size_t n = k - FIRST_GLYPH_KEY;
        left = std::max(1, x - thisfont.width[n] - 1);
        bottom = y + thisfont.height[n];
    } else {
        return;
    }
    const int right = tdf_chosen ? std::max(left, x - 1) : x - 1;
    if (right >= left) deleteblock(y, left, std::min(SCR_H, bottom), right);
    gotoxy(left, y);
}

// Backspace: the last key of the font line taken back, its cells blanked in
// white on black and the cursor on its first cell.
void take_back(int x, int y) {
    places.resize(fontline.size());
    const placed p = places.back();
    places.pop_back();
    if (!p.known) {
        take_back_at_cursor(x, y);
    } else {
        if (p.glyph) doc_fill(p.cells, {' ', WHITE});
        cursor_to(p.cells.left, p.cells.top);
    }
    fontline = strip(fontline);
}

// A glyph whose rows run from screen row y to y + h and reach below the
// view scrolls the drawing rows it needs into it, when the drawing has them
// and the glyph then fits; y follows the scroll. False: the glyph does not fit.
bool rows_below_in(int& y, int h) {
    if (y + h <= SCR_H) return true;
    const int need = y + h - SCR_H, below = dheight() - VIEW_ROWS - vtop();
    if (need > below || y - need < VIEW_FIRST) return false;
    scroll_view(need);
    y -= need;
    return true;
}

// Stamps a TheDraw glyph as a font glyph is stamped (not when it would
// reach the last column or below the drawing's last row; at the bottom of
// the view the rows it needs scroll in), then moves past it and the
// font's spacing, to the last column at most.
void stamp_tdf(int k, int x, int y) {
    const tdffmt::glyph* g = tdffmt::glyph_for(thistdf, k);
    if (!g) return;
    int w = g->cols - 1, h = g->rows - 1;
    if (x + w >= SCR_W || !rows_below_in(y, h)) return;
    // Block and outline fonts in the current colour.
    unsigned char attr = static_cast<unsigned char>((curfore & 15) | ((curback & 15) << 4));
    std::vector<unsigned char> cells = tdffmt::glyph_cells(thistdf, *g, attr, outline_style);
    // Cells an outline glyph does not draw keep what is below them.
    std::vector<unsigned char> below(cells.size());
    if (!gettext(x, y, x + w, y + h, below)) return;
    for (std::size_t i = 0; i + 1 < cells.size(); i += 2)
        if (!tdffmt::cell_drawn(thistdf, g->cells[i])) {
            cells[i] = below[i];
            cells[i + 1] = below[i + 1];
        }
    if (!doc_paste(on_drawing(x, y, x + w, y + h), cells)) return;
    const int next = std::min(SCR_W, x + w + 1 + thistdf.spacing);
    gotoxy(next, y);
    remember(static_cast<char>(k), on_drawing(x, y, std::max(x, next - 1), y + h), true);
}

// Stamps the glyph of key k at (x, y) when it is not empty and fits.
void stamp(int k, int x, int y) {
    if (tdf_chosen) {
        stamp_tdf(k, x, y);
        return;
    }
    std::size_t n = static_cast<std::size_t>(k - FIRST_GLYPH_KEY);
    int w = thisfont.width[n], h = thisfont.height[n];
    if (w == 0 || h == 0) return;
    if (x + w >= SCR_W) return;
    if (thisfont.glyph[n].size() < glyph_bytes(static_cast<unsigned>(w), static_cast<unsigned>(h)))
        return;
    if (!rows_below_in(y, h)) return;
    if (!doc_paste(on_drawing(x, y, x + w, y + h), thisfont.glyph[n])) return;
    gotoxy(x + w + 1, y);
    remember(static_cast<char>(k), on_drawing(x, y, x + w, y + h), true);
}

void piece(const char* text, int fg) {
    textcolor(fg);
    cputs(text);
}

}  // namespace

void refresh_f() {
    font_on = font_on == 0 ? 1 : 0;
    show_font_mark();
    gotoxy(cursor_col, cursor_row);
}

// After a load the cursor is on the first canvas cell, not where the load
// started, so the mark is rewritten with the cursor left where it is.
void refresh_f2() { show_font_mark(); }

void font(int c) {
    int x = cursor_col, y = cursor_row;
    if (c == key::backspace) {
        if (!fontline.empty()) take_back(x, y);
    } else if (c == key::enter) {
        // With a TheDraw font the next line starts below the tallest glyph
        // typed on this one (when the drawing has that row); a .KFN font,
        // and a line of no glyph, go one row down.
        const int below = tdf_chosen ? below_the_line() : -1;
        const int row = vtop() - VIEW_FIRST + y;
        if (below > row + 1 && below < dheight()) {
            cursor_to(0, below);
        } else if (y < SCR_H) {
            gotoxy(1, y + 1);
        } else if (vtop() + VIEW_ROWS < dheight()) {
            scroll_view(1);
            gotoxy(1, SCR_H);
        }
        fontline.clear();
    } else if (c == ' ') {
        if (x != SCR_W) {
            putch(' ');
            remember(' ', on_drawing(x, y, x, y), false);
        }
    } else if (c >= FIRST_GLYPH_KEY && c <= LAST_GLYPH_KEY) {
        stamp(c, x, y);
    }
}

void reset_fonttype_state() {
    places.clear();
    fontline.clear();
}

void font_mode_key() {
    refresh_f();
    if (font_on != 1 || font_has_glyphs()) return;
    // Once each time font typing is turned on with nothing to type.
    window_scope whole(1, 1, SCR_W, SCR_H);
    textcolor(CYAN);
    textbackground(BLACK);
    clear_prompt_rows();
    cputs("No font is chosen: Alt-F chooses one, Alt-N makes a new one.\r\n");
    cputs("Press any key to continue...");
    hit_a_key();
    whole.close();
    gotoxy(cursor_col, cursor_row);
    textcolor(curfore);
    textbackground(curback);
}

bool font_has_glyphs() {
    if (tdf_chosen) return thistdf.glyph_count > 0;
    for (const auto& g : thisfont.glyph)
        if (!g.empty()) return true;
    return false;
}

void fontblock(int top, int left, int bottom, int right) {
    if (tdf_chosen) {
        // A TheDraw font is only read: nothing is captured or written.
        window_scope prompt(1, 1, SCR_W, 1);
        _setcursortype(0);
        textattr(WHITE);
        gotoxy(1, 1);
        clreol();
        piece("A TheDraw font is read-only: choose a .KFN font to capture a glyph.", LIGHTRED);
        hit_a_key();
        prompt.keep();
        setinsertkey();
        return;
    }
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
    gotoxy(cursor_col, cursor_row);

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
