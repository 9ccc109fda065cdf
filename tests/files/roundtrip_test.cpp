// Saving a canvas and loading it back gives the same cells, apart from the
// known losses: trailing blanks (they come back as cleared white-on-black
// spaces) and column 80.
#include <random>

#include "files_fixture.h"

namespace {

using roundtrip = files_test;

TEST_F(roundtrip, RandomCanvasesComeBackCellForCell) {
    std::mt19937 rng(20240611);
    std::vector<int> ok_chars;
    for (int c = 1; c < 256; ++c)
        if (c != 3 && c != 7 && c != 8 && c != 9 && c != 10 && c != 13 && c != 26) ok_chars.push_back(c);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };

    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        canvas c;
        int style = round % 3;  // 0 noise, 1 runs of colour, 2 mostly blank rows
        for (int r = 0; r < CANVAS_ROWS; ++r) {
            int attr = default_color[pick(16)];
            int len = style == 2 ? static_cast<int>(pick(6)) : static_cast<int>(pick(81));
            for (int x = 1; x <= 80; ++x) {
                if (style == 0 || pick(8) == 0) attr = default_color[pick(16)];
                int ch = x > len ? ' ' : pick(4) == 0 ? ' ' : ok_chars[pick(ok_chars.size())];
                c.set(x, r, ch, attr);
            }
        }
        temp_dir::write("rt.msg", heart_text(c.cells, CANVAS_ROWS));
        console_reset();
        ASSERT_EQ(loadfile2("rt.msg"), 0);
        for (int r = 0; r < CANVAS_ROWS; ++r) {
            int last = 0;  // the last non-blank column of the saved 79
            for (int x = 1; x <= 79; ++x)
                if (c.cells[(static_cast<size_t>(r) * 80 + static_cast<size_t>(x - 1)) * 2] != ' ') last = x;
            for (int x = 1; x <= 80; ++x) {
                size_t i = (static_cast<size_t>(r) * 80 + static_cast<size_t>(x - 1)) * 2;
                int y = r + 2;
                if (x <= last) {
                    ASSERT_EQ(cell_char(x, y), c.cells[i]) << "at (" << x << "," << y << ")";
                    ASSERT_EQ(cell_attr(x, y), c.cells[i + 1]) << "at (" << x << "," << y << ")";
                } else {
                    ASSERT_EQ(cell_char(x, y), ' ') << "at (" << x << "," << y << ")";
                }
            }
        }
    }
}

}  // namespace
