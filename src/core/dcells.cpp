#include "core/dcells.h"

#include <array>

#include "editor/canvas.h"
#include "editor/drawing.h"
#include "platform/console.h"

namespace dcells {

namespace {

bool in_view(int r) { return r >= vtop() && r < vtop() + VIEW_ROWS; }
int screen_row(int r) { return r - vtop() + VIEW_FIRST; }

}  // namespace

int width() { return DRAW_W; }
int height() { return dheight(); }
bool inside(int x, int r) { return x >= 0 && x < DRAW_W && r >= 0 && r < dheight(); }

paint::cell get(int x, int r) {
    if (!inside(x, r)) return {};
    if (in_view(r)) {
        const int sy = screen_row(r);
        return {static_cast<unsigned char>(cell_char(x + 1, sy)), static_cast<unsigned char>(cell_attr(x + 1, sy))};
    }
    const drow_t& row = get_drow(r);
    const std::size_t at = static_cast<std::size_t>(x) * 2;
    return {row[at], row[at + 1]};
}

void put(int x, int r, paint::cell c) {
    if (!inside(x, r)) return;
    if (in_view(r)) {
        const int sy = screen_row(r);
        const std::array<unsigned char, 2> b{c.ch, c.attr};
        puttext(x + 1, sy, x + 1, sy, b);
        return;
    }
    const std::size_t at = static_cast<std::size_t>(x) * 2;
    const drow_t& was = get_drow(r);
    if (was[at] == c.ch && was[at + 1] == c.attr) return;
    drow_t row = was;
    row[at] = c.ch;
    row[at + 1] = c.attr;
    put_drow(r, row);
}

}  // namespace dcells
