// The window stack: windows close newest first and give back what was under
// them; the drawing is always the screen with every window closed.
#include <gtest/gtest.h>

#include "platform/scripted.h"
#include "platform/wstack.h"

namespace {

struct wstack : ::testing::Test {
    scripted_console sc;
    void SetUp() override {
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) set_cell(x, y, 'a' + (x + y) % 26, (x * 7 + y) & 0xFF);
    }
};

TEST_F(wstack, ThreeWindowsOpenedAndClosedInOrderGiveTheScreenBack) {
    const auto drawing = screen_cells();
    struct rect { int l, t, r, b; };
    const rect windows[] = {{1, 1, 80, 25}, {11, 11, 71, 21}, {36, 6, 60, 21}};
    for (int n = 0; n < 3; ++n) {
        const rect& w = windows[n];
        EXPECT_EQ(wopen(w.l, w.t, w.r, w.b), n + 1);
        fill_(w.t - 1, w.l - 1, w.b - 1, w.r - 1, '0' + n, 0x1F);
        box_(w.t - 1, w.l - 1, w.b - 1, w.r - 1, n, 0x3E);
        // Whatever is open, the drawing under them is unchanged.
        EXPECT_EQ(screen_under_windows(), drawing);
    }
    EXPECT_EQ(cell_char(40, 15), '2');  // the newest window is on top
    wclose();
    EXPECT_EQ(cell_char(40, 15), '1');
    wclose();
    EXPECT_EQ(cell_char(11, 11), '0');
    wclose();
    EXPECT_EQ(wdepth(), 0);
    EXPECT_EQ(screen_cells(), drawing);
}

TEST_F(wstack, ScopesCloseAtTheirEndAndKeepDropsWithoutRestoring) {
    const auto drawing = screen_cells();
    {
        window_scope outer(1, 1, 80, 25);
        window_scope inner(5, 5, 10, 10);
        fill_(0, 0, 24, 79, ' ', 7);
        EXPECT_EQ(wdepth(), 2);
        wopen(20, 20, 30, 22);  // left open inside: closed with its owner
    }
    EXPECT_EQ(wdepth(), 0);
    EXPECT_EQ(screen_cells(), drawing);
    try {
        window_scope failing(1, 1, 80, 25);
        set_cell(2, 2, 'X', 7);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(wdepth(), 0);
    EXPECT_EQ(cell_char(2, 2), 'X');
    {
        window_scope load(1, 1, 80, 25);
        set_cell(3, 3, 'L', 9);
        load.keep();
    }
    EXPECT_EQ(wdepth(), 0);
    EXPECT_EQ(cell_char(3, 3), 'L');
    EXPECT_EQ(wopen(0, 1, 80, 25), 0);
    EXPECT_EQ(wopen(1, 1, 81, 25), 0);
    EXPECT_EQ(wdepth(), 0);
}

TEST_F(wstack, BoxDrawsOnlyTheBorderAndLaterEdgesWin) {
    // A 3 x 3 single box leaves the centre; a one-row box ends in its
    // bottom corners; a one-cell box is the bottom-right corner alone.
    box_(1, 1, 3, 3, 0, 0x0C);
    EXPECT_EQ(screen_row_text(2).substr(1, 3), "\xDA\xC4\xBF");
    EXPECT_EQ(cell_char(3, 3), 'a' + (3 + 3) % 26);
    EXPECT_EQ(screen_row_text(4).substr(1, 3), "\xC0\xC4\xD9");
    EXPECT_EQ(cell_attr(2, 2), 0x0C);
    box_(9, 0, 9, 3, 0, 7);
    EXPECT_EQ(screen_row_text(10).substr(0, 4), "\xC0\xC4\xC4\xD9");
    box_(12, 5, 12, 5, 4, 7);
    EXPECT_EQ(cell_char(6, 13), 0xDF);
    box_(14, 0, 15, 3, 4, 7);  // thick, two rows: no side halves
    EXPECT_EQ(screen_row_text(15).substr(0, 4), "\xDC\xDC\xDC\xDC");
    EXPECT_EQ(screen_row_text(16).substr(0, 4), "\xDF\xDF\xDF\xDF");
}

}  // namespace
