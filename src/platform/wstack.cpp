/*
 * Keeps the open windows in a vector, oldest first, each with a copy of the cells that lay under
 * it when it opened. Opening copies the screen and pushes; closing writes the newest copy back and
 * pops, so the copies fit together as long as windows leave in reverse order of opening. Where
 * windows overlap, the oldest one's copy holds the drawing's cell, and the routines that read or
 * write beneath windows rest on that. The box and fill routines work apart from the stack, through
 * put, which clips to the screen and shifts 0-based coordinates by one.
 */
#include "platform/wstack.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

struct saved_window {
    int left, top, right, bottom;
    std::vector<unsigned char> under;  // the cells under the window, 2 bytes each
    // Empty until put_beneath first writes here, so dropping a window with nothing written under
    // it redraws no cells. One flag stands for a cell, not a byte.
    std::vector<bool> newer;           // cells of `under` written beneath since it opened
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    // The result counts cells, so callers double it for bytes. In a window with left 10, right 19
    // and top 5, cell (12, 6) gives 1 * 10 + 2 = 12, stored in bytes 24 and 25.
    std::size_t at(int x, int y) const {
        return static_cast<std::size_t>((y - top) * (right - left + 1) + (x - left));
    }
};

std::vector<saved_window> stack;

bool on_screen(int left, int top, int right, int bottom) {
    return left >= 1 && left <= right && right <= SCR_W && top >= 1 && top <= bottom &&
           bottom <= SCR_H;
}

// The box table: top-left, top, top-right, left, right, bottom-left, bottom,
// bottom-right (code page 437).
constexpr unsigned char box_table[6][8] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},  // single
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},  // double
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},  // single across, double down
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},  // double across, single down
    {0xDC, 0xDC, 0xDC, 0xDD, 0xDE, 0xDF, 0xDF, 0xDF},  // thick
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // none
};

// Kit coordinates (0-based row, column) to a screen cell, when on screen.
void put(int row, int col, int ch, int attr) {
    if (row >= 0 && row < SCR_H && col >= 0 && col < SCR_W) set_cell(col + 1, row + 1, ch, attr);
}

}  // namespace

int wopen(int left, int top, int right, int bottom) {
    if (!on_screen(left, top, right, bottom)) return 0;
    saved_window w{left, top, right, bottom, {}, {}};
    w.under.resize(static_cast<size_t>((right - left + 1) * (bottom - top + 1)) * 2);
    gettext(left, top, right, bottom, w.under);
    stack.push_back(std::move(w));
    return static_cast<int>(stack.size());
}

void wclose() {
    if (stack.empty()) return;
    const saved_window& w = stack.back();
    // The cells go back before the pop, since w refers to the element the pop destroys.
    puttext(w.left, w.top, w.right, w.bottom, w.under);
    stack.pop_back();
}

void wdrop() {
    if (stack.empty()) return;
    const saved_window& w = stack.back();
    // Only the oldest window over a cell holds what was written beneath it,
    // and no other window is open over it once that one goes.
    for (std::size_t i = 0; i < w.newer.size(); ++i)
        if (w.newer[i]) {
            const int cols = w.right - w.left + 1;
            // Reverses saved_window::at: with 10 columns, i = 12 is column 2 of row 1, both
            // counted from 0 inside the window.
            set_cell(w.left + static_cast<int>(i) % cols, w.top + static_cast<int>(i) / cols, w.under[i * 2],
                     w.under[i * 2 + 1]);
        }
    stack.pop_back();
}

void put_beneath(int left, int top, int right, int bottom, std::span<const unsigned char> buf) {
    if (!on_screen(left, top, right, bottom)) return;
    const std::size_t need = static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)) * 2;
    if (buf.size() < need) return;
    if (stack.empty()) {
        puttext(left, top, right, bottom, buf);
        return;
    }
    std::size_t i = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, i += 2) {
            saved_window* over = nullptr;
            // The scan starts at the oldest window, so the first hit is the one whose copy reaches
            // the screen last as windows close. A newer window's copy holds what the older window
            // shows there and must stay as it is.
            for (saved_window& w : stack)
                if (w.contains(x, y)) {
                    over = &w;
                    break;
                }
            if (!over) {
                set_cell(x, y, buf[i], buf[i + 1]);
                continue;
            }
            const std::size_t c = over->at(x, y);
            over->under[c * 2] = buf[i];
            over->under[c * 2 + 1] = buf[i + 1];
            if (over->newer.empty()) over->newer.resize(over->under.size() / 2, false);
            over->newer[c] = true;
        }
}

int wdepth() { return static_cast<int>(stack.size()); }

void wreset() { stack.clear(); }

std::array<unsigned char, SCR_BYTES> screen_under_windows() {
    std::array<unsigned char, SCR_BYTES> s = screen_cells();
    // Laid on from newest to oldest, so that where windows overlap the oldest copy is written last
    // and wins.
    for (auto w = stack.rbegin(); w != stack.rend(); ++w) {
        size_t i = 0;
        for (int y = w->top; y <= w->bottom; ++y)
            for (int x = w->left; x <= w->right; ++x, i += 2) {
                size_t at = static_cast<size_t>((y - 1) * SCR_W + (x - 1)) * 2;
                s[at] = w->under[i];
                s[at + 1] = w->under[i + 1];
            }
    }
    return s;
}

void row_under_windows(int y, std::span<unsigned char> out) {
    if (y < 1 || y > SCR_H || out.size() < static_cast<size_t>(SCR_W) * 2) return;
    const auto& s = screen_cells();
    const size_t at = static_cast<size_t>((y - 1) * SCR_W) * 2;
    std::copy(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(at + SCR_W * 2),
              out.begin());
    for (auto w = stack.rbegin(); w != stack.rend(); ++w) {
        if (y < w->top || y > w->bottom) continue;
        for (int x = w->left; x <= w->right; ++x) {
            const size_t c = w->at(x, y);
            out[static_cast<size_t>(x - 1) * 2] = w->under[c * 2];
            out[static_cast<size_t>(x - 1) * 2 + 1] = w->under[c * 2 + 1];
        }
    }
}

// A rectangle off the screen gives depth 0, which makes close and keep do nothing. The exception
// count is taken here so that a scope opened during an unwinding can still end normally: the
// destructor looks for a count above this one.
window_scope::window_scope(int left, int top, int right, int bottom)
    : depth_(wopen(left, top, right, bottom)), unwinding_(std::uncaught_exceptions()) {}

window_scope::~window_scope() {
    // Left by an exception (the program is ending, or a test's script ran
    // out): the screen stays as it stands, showing where it stopped.
    if (std::uncaught_exceptions() > unwinding_)
        keep();
    else
        close();
}

// With depth_ 2 and four windows open, this closes 4, 3 and 2 and leaves 1. Zeroing depth_ makes a
// later call, such as the destructor's after an explicit close, do nothing.
void window_scope::close() {
    // Windows opened on top of this one and left open are closed with it.
    while (depth_ > 0 && wdepth() >= depth_) wclose();
    depth_ = 0;
}

void window_scope::keep() {
    while (depth_ > 0 && wdepth() >= depth_) wdrop();
    depth_ = 0;
}

const unsigned char* box_chars(int btype) { return box_table[btype < 0 || btype > 5 ? 0 : btype]; }

void box_(int srow, int scol, int erow, int ecol, int btype, int attr) {
    if (btype < 0 || btype > 5) btype = 0;
    const unsigned char* b = box_table[btype];
    for (int c = scol + 1; c < ecol; ++c) {
        put(srow, c, b[1], attr);
        put(erow, c, b[6], attr);
    }
    for (int r = srow + 1; r < erow; ++r) {
        put(r, scol, b[3], attr);
        put(r, ecol, b[4], attr);
    }
    // Both loops leave out the corners. On a one-row or one-column box corners fall on the same
    // cell, and the later one stays.
    put(srow, scol, b[0], attr);
    put(srow, ecol, b[2], attr);
    put(erow, scol, b[5], attr);
    put(erow, ecol, b[7], attr);
}

void fill_(int srow, int scol, int erow, int ecol, int ch, int attr) {
    for (int r = srow; r <= erow; ++r)
        for (int c = scol; c <= ecol; ++c) put(r, c, ch, attr);
}
