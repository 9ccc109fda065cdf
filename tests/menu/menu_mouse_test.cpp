// The menu bar with the mouse: a click on a title opens its pull-down, on
// an item runs it, anywhere else closes the menu.
#include <string>

#include "menu/menu_fixture.h"

namespace {

using menu_mouse = menu_test;

bool shows(const std::array<unsigned char, SCR_BYTES>& s, const std::string& text) {
    for (int y = 1; y <= SCR_H; ++y)
        if (text_of(s, 1, y, SCR_W).find(text) != std::string::npos) return true;
    return false;
}

TEST_F(menu_mouse, TitlesOpenItemsRunAndElsewhereCloses) {
    go_on();
    std::size_t from = frames.size();
    int mode = insmode;
    // The bar is on row 2: Toggles at column 33, File at 3. Keys from here:
    // 0 Esc, 1-2 Toggles, 3-4 Insert mode, 5-6 File, 7-8 the File frame's
    // corner, 9-10 the canvas.
    keys.press(key::esc).click(34, 2).click(36, 4).click(4, 2).click(2, 3).click(60, 20);
    keys.press(key::esc).click(70, 22);  // the bar alone: closed by a click elsewhere
    go_on();
    auto at = [&](std::size_t i) { return frames.cells(from + i); };
    EXPECT_TRUE(shows(at(3), "Insert mode")) << "Toggles opened";
    EXPECT_NE(insmode, mode) << "the item ran";
    EXPECT_TRUE(shows(at(5), "Insert mode")) << "its pull-down stays";
    EXPECT_TRUE(shows(at(7), "Load Menus File")) << "File opened";
    EXPECT_FALSE(shows(at(7), "Insert mode"));
    EXPECT_TRUE(shows(at(9), "Load Menus File")) << "the frame did nothing";
    EXPECT_FALSE(shows(at(11), "fOnts")) << "the canvas closed the menu";
    EXPECT_TRUE(shows(at(12), "fOnts")) << "Esc opened it again";
    EXPECT_FALSE(shows(screen_cells(), "fOnts")) << "a click elsewhere closed the bar";
}

TEST_F(menu_mouse, AClickOnQuitEndsTheProgram) {
    go_on();
    // File's pull-down: rows 3..8, Quit on row 7.
    keys.press(key::esc).click(4, 2).click(5, 7);
    EXPECT_EQ(go_on(), 0);
}

}  // namespace
