/*
 * Tells the user's own edits from cells that came over the network by keeping `agreed`, a second
 * copy of the drawing. sheet_changes reports where the drawing differs from the copy and then
 * updates it; sheet_put writes into both, so received cells are not reported as edits. The copy is
 * fitted to the drawing's size before it is indexed.
 */
#include "collab/sheet.h"

#include <algorithm>

#include "editor/document.h"
#include "editor/drawing.h"

namespace {

std::vector<drow_t> agreed;  // the drawing as last agreed, row by row

// The copy at the drawing's size (rows that came are blank, rows kept are
// fitted to the width).
void fit_copy() {
    std::size_t h = static_cast<std::size_t>(doc_height());
    if (agreed.size() != h) agreed.resize(h, blank_drow());
    for (drow_t& r : agreed)
        if (r.cells() != doc_width()) r.fit(doc_width());
}

}  // namespace

void sheet_load(const net::document& d) {
    const int h = std::clamp(d.rows, DRAW_MIN, DRAW_MAX);
    // As wide as the document, within what the editor holds at that height.
    const int w = std::clamp(d.columns, DRAW_W, dwidth_max(h));
    // Filled with light grey spaces first, because the drawing can be larger than a small
    // document.
    std::vector<unsigned char> cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 2);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = LIGHTGRAY;
    }
    for (int y = 0; y < std::min(d.rows, h); ++y)
        for (int x = 0; x < std::min(d.columns, w); ++x) {
            const net::cell& c = d.at(x, y);
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 2;
            cells[i] = c.code;
            cells[i + 1] = net::attr_of(c);
        }
    doc_replace_all(cells, w);
    agreed.clear();
    // Read back from the editor, so the copy starts equal to what the drawing really holds.
    for (int r = 0; r < doc_height(); ++r) agreed.push_back(get_drow(r));
}

std::vector<sheet_cell> sheet_changes(int& rows, int& cols) {
    pull_view();
    fit_copy();
    std::vector<sheet_cell> out;
    for (int r = 0; r < doc_height(); ++r) {
        const drow_t& now = get_drow(r);
        drow_t& was = agreed[static_cast<std::size_t>(r)];
        if (now == was) continue;
        for (int x = 0; x < now.cells(); ++x) {
            const std::size_t i = static_cast<std::size_t>(x) * 2;
            if (now[i] != was[i] || now[i + 1] != was[i + 1]) out.push_back({x, r, net::cell_of(now[i], now[i + 1])});
        }
        // Each change is reported once: the caller must send what it gets, as the next call won't
        // return it again.
        was = now;
    }
    rows = doc_height();
    cols = doc_width();
    return out;
}

void sheet_put(const std::vector<sheet_cell>& cells) {
    if (cells.empty()) return;
    fit_copy();
    for (const sheet_cell& s : cells) {
        const cell c{s.c.code, net::attr_of(s.c)};
        if (!doc_put(s.x, s.y, c)) continue;  // past the drawing's width or height
        drow_t& was = agreed[static_cast<std::size_t>(s.y)];
        was[static_cast<std::size_t>(s.x) * 2] = c.ch;
        was[static_cast<std::size_t>(s.x) * 2 + 1] = c.attr;
    }
}

void sheet_size(int cols, int rows) {
    // Height first, since the greatest width depends on the height.
    doc_set_height(rows);
    doc_set_width(cols);
    fit_copy();
}

// Without a new sheet_load, the next comparison would be against blank rows and report all the
// drawing's non-blank cells.
void sheet_reset() { agreed.clear(); }

int sheet_view_top() { return vtop(); }
int sheet_view_left() { return hleft(); }
int sheet_rows() { return doc_height(); }
int sheet_cols() { return doc_width(); }
