#include "editor/cursor.h"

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
