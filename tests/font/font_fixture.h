// Shared set-up for the font tests: the editor at program start in a fresh
// current directory, a small font to type with, and a record of what the
// user was shown while a key was awaited.
#pragma once

#include <string>
#include <vector>

#include "font/font.h"
#include "base/dosfs.h"
#include "support/editor_fixture.h"
#include "support/shown_screens.h"
#include "support/temp_dir.h"

// A glyph of w x h cells: characters from `first` on, in `attr`.
inline std::vector<unsigned char> glyph_cells(int w, int h, char first, int attr) {
    std::vector<unsigned char> cells;
    for (int i = 0; i < w * h; ++i) {
        cells.push_back(static_cast<unsigned char>(first + i % 26));
        cells.push_back(static_cast<unsigned char>(attr));
    }
    return cells;
}

inline void set_glyph(font_t& f, char key, int w, int h, char first, int attr) {
    std::size_t n = static_cast<std::size_t>(key - FIRST_GLYPH_KEY);
    f.width[n] = static_cast<std::uint16_t>(w - 1);
    f.height[n] = static_cast<std::uint16_t>(h - 1);
    f.glyph[n] = glyph_cells(w, h, first, attr);
}

// "A" 5 x 3 in yellow on blue, "B" 3 x 2 in light red.
inline font_t sample_font() {
    font_t f;
    f.header_word = 0x1234;
    set_glyph(f, 'A', 5, 3, 'a', 0x1E);
    set_glyph(f, 'B', 3, 2, 'A', 0x0C);
    return f;
}

struct font_test : editor_test {
    temp_dir dir;
    shown_screens shown;
    void SetUp() override {
        editor_test::SetUp();
        shown.watch(keys);
    }
    void TearDown() override { set_replace_fault_hook(nullptr); }

    // The cells of the rectangle (x1, y1)-(x2, y2).
    static std::vector<unsigned char> cells(int x1, int y1, int x2, int y2) {
        std::vector<unsigned char> c(static_cast<std::size_t>((x2 - x1 + 1) * (y2 - y1 + 1) * 2));
        gettext(x1, y1, x2, y2, c);
        return c;
    }
    static std::vector<unsigned char> canvas() { return cells(1, 2, SCR_W, SCR_H); }
    static bool blank_white(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (cell_char(x, y) != ' ' || cell_attr(x, y) != WHITE) return false;
        return true;
    }
};
