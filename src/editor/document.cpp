// The document's operations, over the drawing's rows: each pulls the view
// first (the screen may hold the latest cells of the rows in view), builds
// the new rows and stores those that differ.
#include "editor/document.h"

#include <algorithm>

namespace {

std::size_t at(int x) { return static_cast<std::size_t>(x) * 2; }

void set(drow_t& row, int x, cell c) {
    row[at(x)] = c.ch;
    row[at(x) + 1] = c.attr;
}

cell get(const drow_t& row, int x) { return {row[at(x)], row[at(x) + 1]}; }

// r clipped to the grid.
doc_rect clip(doc_rect r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, doc_width() - 1);
    r.bottom = std::min(r.bottom, doc_height() - 1);
    return r;
}

}  // namespace

int doc_width() { return dwidth(); }
int doc_height() { return dheight(); }

void doc_set_height(int h) {
    pull_view();
    set_dheight(h);
}

void doc_set_width(int w) {
    pull_view();
    set_dwidth(w);
}

cell doc_get(int x, int y) {
    if (x < 0 || y < 0 || x >= doc_width() || y >= doc_height()) return {};
    pull_row(y);
    return get(get_drow(y), x);
}

bool doc_put(int x, int y, cell c) {
    if (x < 0 || y < 0 || x >= doc_width() || y >= doc_height()) return false;
    pull_row(y);
    drow_t row = get_drow(y);
    set(row, x, c);
    put_drow(y, row);
    return true;
}

void doc_fill(doc_rect r, cell c) {
    r = clip(r);
    if (r.empty()) return;
    pull_view();
    for (int y = r.top; y <= r.bottom; ++y) {
        drow_t row = get_drow(y);
        for (int x = r.left; x <= r.right; ++x) set(row, x, c);
        put_drow(y, row);
    }
}

void doc_copy(doc_rect from, int x, int y) {
    // The source part whose destination lies in the grid.
    doc_rect s = clip(from);
    if (s.empty()) return;
    const int dx = x - from.left, dy = y - from.top;
    s.left = std::max(s.left, -dx);
    s.top = std::max(s.top, -dy);
    s.right = std::min(s.right, doc_width() - 1 - dx);
    s.bottom = std::min(s.bottom, doc_height() - 1 - dy);
    if (s.empty()) return;
    pull_view();
    std::vector<drow_t> src;
    src.reserve(static_cast<std::size_t>(s.bottom - s.top + 1));
    for (int r = s.top; r <= s.bottom; ++r) src.push_back(get_drow(r));
    for (int r = s.top; r <= s.bottom; ++r) {
        drow_t row = get_drow(r + dy);
        const drow_t& from_row = src[static_cast<std::size_t>(r - s.top)];
        for (int c = s.left; c <= s.right; ++c) set(row, c + dx, get(from_row, c));
        put_drow(r + dy, row);
    }
}

bool doc_paste(doc_rect r, std::span<const unsigned char> cells) {
    if (r.empty()) return false;
    const std::size_t w = static_cast<std::size_t>(r.right - r.left + 1);
    if (cells.size() / 2 / w < static_cast<std::size_t>(r.bottom - r.top + 1)) return false;
    const doc_rect c = clip(r);
    if (c.empty()) return true;
    pull_view();
    for (int y = c.top; y <= c.bottom; ++y) {
        drow_t row = get_drow(y);
        for (int x = c.left; x <= c.right; ++x) {
            const std::size_t at_cell = (static_cast<std::size_t>(y - r.top) * w + static_cast<std::size_t>(x - r.left)) * 2;
            set(row, x, {cells[at_cell], cells[at_cell + 1]});
        }
        put_drow(y, row);
    }
    return true;
}

void doc_shift_columns(doc_rect r, int by, cell freed) {
    r = clip(r);
    if (r.empty() || by == 0) return;
    pull_view();
    for (int y = r.top; y <= r.bottom; ++y) {
        const drow_t was = get_drow(y);
        drow_t row = was;
        for (int x = r.left; x <= r.right; ++x) {
            const int from = x - by;
            set(row, x, from >= r.left && from <= r.right ? get(was, from) : freed);
        }
        // The cells that moved out of r land beside it, inside the grid.
        for (int x = r.left; x <= r.right; ++x) {
            const int to = x + by;
            if ((to < r.left || to > r.right) && to >= 0 && to < doc_width()) set(row, to, get(was, x));
        }
        put_drow(y, row);
    }
}

namespace {

drow_t freed_row(cell c) {
    drow_t row(doc_width());
    for (int x = 0; x < doc_width(); ++x) set(row, x, c);
    return row;
}

}  // namespace

void doc_insert_rows(int at_row, int n, cell freed) {
    const int h = doc_height();
    if (at_row < 0 || at_row >= h || n <= 0) return;
    n = std::min(n, h - at_row);
    pull_view();
    for (int r = h - 1; r >= at_row + n; --r) put_drow(r, get_drow(r - n));
    const drow_t f = freed_row(freed);
    for (int r = at_row; r < at_row + n; ++r) put_drow(r, f);
}

void doc_delete_rows(int at_row, int n, cell freed) {
    const int h = doc_height();
    if (at_row < 0 || at_row >= h || n <= 0) return;
    n = std::min(n, h - at_row);
    pull_view();
    for (int r = at_row; r + n < h; ++r) put_drow(r, get_drow(r + n));
    const drow_t f = freed_row(freed);
    for (int r = h - n; r < h; ++r) put_drow(r, f);
}

void doc_recolour(doc_rect r, unsigned char from, unsigned char to) {
    r = clip(r);
    if (r.empty() || from == to) return;
    pull_view();
    for (int y = r.top; y <= r.bottom; ++y) {
        drow_t row = get_drow(y);
        for (int x = r.left; x <= r.right; ++x)
            if (row[at(x) + 1] == from) row[at(x) + 1] = to;
        put_drow(y, row);
    }
}

std::vector<unsigned char> doc_cells() { return drawing_cells(); }

void doc_replace_all(const std::vector<unsigned char>& cells, int width) {
    std::vector<drow_t> rows;
    if (width > 0) {
        const int keep = std::clamp(width, DRAW_W, DRAW_WMAX);
        const std::size_t per = static_cast<std::size_t>(width) * 2;
        const std::size_t n = std::min<std::size_t>((cells.size() + per - 1) / per, dheight_max(keep));
        rows.assign(n, drow_t(0));
        for (std::size_t r = 0; r < n; ++r) {
            const std::size_t from = r * per;
            const std::size_t len = std::min({per, cells.size() - from, at(keep)});
            rows[r] = drow_t(0);
            rows[r].fit(keep);
            std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(from), len, rows[r].begin());
        }
    }
    replace_drawing(std::move(rows));
}
