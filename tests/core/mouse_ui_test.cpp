// The mouse in the menu, the pickers and block marking, driven from the key
// loop: keys and reports in, cells out.
#include <string>
#include <utility>

#include "codes/codes.h"
#include "support/editor_fixture.h"

namespace {

using mouse_ui = editor_test;
constexpr auto P = mouse_act::press, D = mouse_act::drag, R = mouse_act::release;
constexpr int L = mouse_event::left;

// Where text first shows on the screen (1-based), or (0, 0).
std::pair<int, int> find_text(const std::string& text) {
    for (int y = 1; y <= SCR_H; ++y) {
        auto at = screen_row_text(y).find(text);
        if (at != std::string::npos) return {static_cast<int>(at) + 1, y};
    }
    return {0, 0};
}
bool shows(const std::string& text) { return find_text(text).first != 0; }

TEST_F(mouse_ui, ColourPickerClickMarksThenChooses) {
    standard_table();
    keys.press(key::alt_a);
    // Entry 3's number is at column 26 on row 5, the arrow under it; set 3
    // is on row 12. A click marks; a click on the marked one is Enter.
    keys.click(26, 5).click(30, 12).click(26, 6);
    run_top();
    EXPECT_FALSE(shows("Choose a Color"));
    EXPECT_EQ(curfore, color[3] & 15);
    EXPECT_EQ(curback, (color[3] >> 4) & 7);
    EXPECT_EQ(fsetnum, 2);
    // A click on the marked set chooses too.
    keys.press(key::alt_a).click(40, 5).click(31, 12);
    run_top();
    EXPECT_FALSE(shows("Choose a Color"));
    EXPECT_EQ(curfore, color[10] & 15);
}

TEST_F(mouse_ui, CodePickerClickMarksChoosesAndOutsideIsEsc) {
    go(10, 8);
    // The code in the second column, second row: window (19, 3), screen
    // (23, 7); anywhere on it a second time chooses it.
    keys.press(key::alt_m).click(23, 7).click(30, 7);
    // A click outside the window does what Esc does: nothing is typed.
    keys.press(key::alt_m).click(2, 23);
    run_top();
    EXPECT_FALSE(shows("Substitution Codes"));
    std::string code = "\x0F\x0F" + send_code(19, 3);
    EXPECT_EQ(row_text(8, 10, static_cast<int>(code.size()) + 3), code + "   ");
}

TEST_F(mouse_ui, BlockMarkingByDragEndsAtTheRelease) {
    for (int y = 2; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) set_cell(x, y, 'x', 7);
    keys.press(key::alt_b);
    keys.mouse(P, L, 10, 5).mouse(D, L, 11, 6).mouse(D, L, 12, 7).mouse(R, L, 12, 7);
    keys.type("D");
    run_top();
    for (int y = 4; y <= 8; ++y)
        for (int x = 9; x <= 13; ++x) {
            bool in = y >= 5 && y <= 7 && x >= 10 && x <= 12;
            EXPECT_EQ(cell_char(x, y), in ? ' ' : 'x') << x << "," << y;
        }
}

TEST_F(mouse_ui, BlockMarkingIgnoresAReleaseWithoutItsPressAndRowOneIsTheCanvasTop) {
    for (int y = 2; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) set_cell(x, y, 'x', 7);
    go(20, 20);
    keys.press(key::alt_b);
    // The release of the click that chose the command, and a stray drag:
    // marking goes on from the cursor.
    keys.mouse(R, L, 10, 5).mouse(D, L, 11, 6);
    // A press at (3,4) dragged onto row 1 marks rows 2..4.
    keys.mouse(P, L, 3, 4).mouse(R, L, 4, 1);
    keys.type("D");
    run_top();
    EXPECT_EQ(row_text(2, 1, 6), "xx  xx");
    EXPECT_EQ(row_text(4, 1, 6), "xx  xx");
    EXPECT_EQ(row_text(5, 1, 6), "xxxxxx");
    EXPECT_EQ(cell_char(20, 20), 'x');
    EXPECT_EQ(cell_char(11, 6), 'x');
}

}  // namespace
