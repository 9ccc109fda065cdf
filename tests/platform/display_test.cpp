// The marked block overlay and the iCE mode: shown by the back end, never
// held in the screen's cells.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/scripted.h"

namespace {

TEST(display, a_marked_cell_always_looks_different) {
    struct {
        int attr;
        bool ice;
        int marked;
    } cases[] = {
        {0x07, false, 0x70},  // light grey on black: black on light grey
        {0x1E, false, 0x69},  // yellow on blue: light blue on brown
        {0x9E, false, 0xE9},  // blink kept
        {0x00, false, 0x70},  // black on black: the background changes
        {0x77, false, 0x07},
        {0x8E, true, 0xE8},   // iCE: all four bits of each swap
        {0x88, true, 0xF8},
    };
    for (auto& k : cases) EXPECT_EQ(marked_attr(k.attr, k.ice), k.marked) << k.attr;
    for (int a = 0; a < 256; ++a)
        for (bool ice : {false, true}) {
            int bg = ice ? 0xF0 : 0x70;
            EXPECT_TRUE((marked_attr(a, ice) & bg) != (a & bg) || (marked_attr(a, ice) & 15) != (a & 15)) << a;
        }
}

TEST(display, the_mark_is_shown_but_never_in_the_cells) {
    scripted_console sc;
    set_cell(3, 4, 'A', 0x1E);
    const auto before = screen_cells();
    set_screen_mark(5, 6, 2, 3);  // corners in either order
    EXPECT_EQ(screen_cells(), before);
    const auto& shown = shown_cells();
    auto attr_at = [&](int x, int y) { return shown[static_cast<std::size_t>(((y - 1) * SCR_W + x - 1) * 2 + 1)]; };
    EXPECT_EQ(attr_at(3, 4), 0x69);
    EXPECT_EQ(attr_at(2, 3), 0x70);
    EXPECT_EQ(attr_at(5, 6), 0x70);
    EXPECT_EQ(attr_at(1, 3), 0x07);
    EXPECT_EQ(attr_at(6, 6), 0x07);
    EXPECT_EQ(attr_at(3, 7), 0x07);
    EXPECT_EQ(shown[static_cast<std::size_t>(((4 - 1) * SCR_W + 3 - 1) * 2)], 'A');
    {
        mark_scope m;
        m.set(1, 1, 80, 25);
        EXPECT_TRUE(screen_mark_on());
    }
    EXPECT_FALSE(screen_mark_on());
    EXPECT_EQ(shown_cells(), before);
    set_ice_mode(true);
    console_reset();
    EXPECT_FALSE(ice_mode());
}

}  // namespace
