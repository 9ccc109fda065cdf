// Shared set-up for the block tests: a canvas full of different cells, the
// keys that mark a block from the key loop, and the screen the user should
// see afterwards, built cell by cell.
#pragma once

#include <array>
#include <string>

#include "block/block.h"
#include "support/editor_fixture.h"
#include "support/shown_screens.h"

inline std::size_t at(int x, int y) { return static_cast<std::size_t>((y - 1) * SCR_W + (x - 1)) * 2; }

struct block_test : editor_test {
    screen start{};  // the canvas the test begins with

    // Every canvas cell differs from its neighbours in character and colour.
    void draw_pattern() {
        for (int y = 2; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) set_cell(x, y, 'A' + (x * 7 + y * 3) % 58, 1 + (x + 2 * y) % 14 + 16 * (y % 8));
        start = screen_cells();
        as_saved();
    }

    // Where the key loop's cursor will be once the keys so far have run.
    int cx = 1, cy = 2;
    void restart() {
        editor_test::restart();
        cx = 1;
        cy = 2;
    }

    // The cursor to (x1, y1), Alt-B, the cursor to (x2, y2), SPACE.
    void mark(int x1, int y1, int x2, int y2) {
        walk(cx, cy, x1, y1);
        keys.press(key::alt_b);
        walk(x1, y1, x2, y2);
        keys.press(' ');
        cx = x2;
        cy = y2;
    }
    void walk(int x1, int y1, int x2, int y2) {
        for (; x1 < x2; ++x1) keys.press(key::right);
        for (; x1 > x2; --x1) keys.press(key::left);
        for (; y1 < y2; ++y1) keys.press(key::down);
        for (; y1 > y2; --y1) keys.press(key::up);
    }
    void repeat(int k, int n) {
        for (int i = 0; i < n; ++i) keys.press(k);
    }

    // The first canvas cell that differs from `want`, or "" when none does.
    static std::string canvas_diff(const screen& want) {
        const screen& got = screen_cells();
        for (int y = 2; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) {
                std::size_t i = at(x, y);
                if (got[i] != want[i] || got[i + 1] != want[i + 1])
                    return "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(got[i]) + "/" +
                           std::to_string(got[i + 1]) + ", want " + std::to_string(want[i]) + "/" +
                           std::to_string(want[i + 1]);
            }
        return "";
    }
};

// Operations on an expected screen.
inline void blank(screen& s, int left, int top, int right, int bottom, int attr = WHITE) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            s[at(x, y)] = ' ';
            s[at(x, y) + 1] = static_cast<unsigned char>(attr);
        }
}
// Copies the rectangle (left, top)-(right, bottom) of `from` to (nleft, ntop) of `s`.
inline void paste(screen& s, const screen& from, int left, int top, int right, int bottom, int nleft, int ntop) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            s[at(nleft + x - left, ntop + y - top)] = from[at(x, y)];
            s[at(nleft + x - left, ntop + y - top) + 1] = from[at(x, y) + 1];
        }
}
