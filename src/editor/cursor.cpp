#include "editor/cursor.h"

#include "editor/drawing.h"
#include "platform/console.h"

namespace {
constexpr int FIRST_ROW = 2, LAST_ROW = SCR_H, LAST_COL = SCR_W;
}

bool canvas_move(int k, int& left, int& top, int& right, int& bottom) {
    int dx = 0, dy = 0;
    switch (k) {
    case key::up: dy = top > FIRST_ROW ? -1 : 0; break;
    case key::down: dy = bottom < LAST_ROW ? 1 : 0; break;
    case key::left: dx = left > 1 ? -1 : 0; break;
    case key::right: dx = right < LAST_COL ? 1 : 0; break;
    case key::pgup: dy = FIRST_ROW - top; break;
    case key::pgdn: dy = LAST_ROW - bottom; break;
    case key::home: dx = 1 - left; break;
    case key::end: dx = LAST_COL - right; break;
    default: return false;
    }
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return true;
}

bool canvas_move(int k, int& x, int& y) {
    int r = x, b = y;
    return canvas_move(k, x, y, r, b);
}

bool view_move(int k, int& x, int& y) {
    const int right = dwidth() - DRAW_W - hleft();  // drawing columns right of the view
    switch (k) {
    case key::right:
        if (x != LAST_COL || right <= 0) break;
        set_hleft(hleft() + 1);
        return true;
    case key::left:
        if (x != 1 || hleft() <= 0) break;
        set_hleft(hleft() - 1);
        return true;
    case key::alt_pgdn:
        if (x == LAST_COL) set_hleft(hleft() + DRAW_W);
        x = LAST_COL;
        return true;
    case key::alt_pgup:
        if (x == 1) set_hleft(hleft() - DRAW_W);
        x = 1;
        return true;
    case key::alt_home:
        set_hleft(0);
        x = 1;
        return true;
    case key::alt_end:
        set_hleft(dwidth() - DRAW_W);
        x = LAST_COL;
        return true;
    default: break;
    }
    return view_move(k, y);
}

bool view_move(int k, int& y) {
    const int below = dheight() - VIEW_ROWS - vtop();  // drawing rows under the view
    switch (k) {
    case key::ctrl_home:
        set_vtop(0);
        y = FIRST_ROW;
        return true;
    case key::ctrl_end:
        set_vtop(dheight() - VIEW_ROWS);
        y = LAST_ROW;
        return true;
    case key::down:
        if (y != LAST_ROW || below <= 0) return false;
        scroll_view(1);
        return true;
    case key::up:
        if (y != FIRST_ROW || vtop() <= 0) return false;
        scroll_view(-1);
        return true;
    case key::pgdn:
        if (y != LAST_ROW || below <= 0) return false;
        scroll_view(VIEW_ROWS);
        return true;
    case key::pgup:
        if (y != FIRST_ROW || vtop() <= 0) return false;
        scroll_view(-VIEW_ROWS);
        return true;
    default: return false;
    }
}
