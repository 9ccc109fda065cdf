#include "collab/sheet.h"

#include <algorithm>

#include "editor/drawing.h"

namespace {

std::vector<drow_t> agreed;  // the drawing as last agreed, row by row

void fit_copy() {
    std::size_t h = static_cast<std::size_t>(dheight());
    if (agreed.size() != h) agreed.resize(h, blank_drow());
}

}  // namespace

void sheet_load(const net::document& d) {
    int h = std::clamp(d.rows, DRAW_MIN, DRAW_MAX);
    // A shared drawing is 80 columns wide, whatever the one before was.
    drow_t blank(0);
    blank.fit(DRAW_W);
    std::vector<drow_t> rows(static_cast<std::size_t>(h), blank);
    for (int y = 0; y < std::min(d.rows, h); ++y)
        for (int x = 0; x < std::min(d.columns, DRAW_W); ++x) {
            const net::cell& c = d.at(x, y);
            rows[y][x * 2] = c.code;
            rows[y][x * 2 + 1] = net::attr_of(c);
        }
    agreed = rows;
    replace_drawing(std::move(rows));
}

std::vector<sheet_cell> sheet_changes(int& rows) {
    pull_view();
    fit_copy();
    std::vector<sheet_cell> out;
    for (int r = 0; r < dheight(); ++r) {
        const drow_t& now = get_drow(r);
        drow_t& was = agreed[static_cast<std::size_t>(r)];
        if (now == was) continue;
        for (int x = 0; x < DRAW_W; ++x)
            if (now[x * 2] != was[x * 2] || now[x * 2 + 1] != was[x * 2 + 1])
                out.push_back({x, r, net::cell_of(now[x * 2], now[x * 2 + 1])});
        was = now;
    }
    rows = dheight();
    return out;
}

void sheet_put(const std::vector<sheet_cell>& cells) {
    if (cells.empty()) return;
    pull_view();
    fit_copy();
    int last = -1;
    drow_t row{};
    auto flush = [&] {
        if (last < 0) return;
        put_drow(last, row);
        agreed[static_cast<std::size_t>(last)] = row;
    };
    for (const sheet_cell& s : cells) {
        if (s.x < 0 || s.x >= DRAW_W || s.y < 0 || s.y >= dheight()) continue;
        if (s.y != last) {
            flush();
            last = s.y;
            row = get_drow(s.y);
        }
        row[s.x * 2] = s.c.code;
        row[s.x * 2 + 1] = net::attr_of(s.c);
    }
    flush();
}

void sheet_height(int rows) {
    set_dheight(std::clamp(rows, DRAW_MIN, DRAW_MAX));
    fit_copy();
}

void sheet_reset() { agreed.clear(); }

int sheet_view_top() { return vtop(); }
int sheet_rows() { return dheight(); }
