// The drawing tools from the keyboard and the mouse: keys and reports in,
// cells out, each use one undo step.
#include <string>
#include <vector>

#include "core/tools.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/undo.h"
#include "paint/halfblock.h"
#include "paint/shapes.h"
#include "support/editor_fixture.h"

namespace {

using tools = editor_test;
using paint::halves;
using paint::read_halves;
constexpr auto P = mouse_act::press, D = mouse_act::drag, R = mouse_act::release;
constexpr int L = mouse_event::left, RB = mouse_event::right;

halves shown(int x, int y) {
    return read_halves({static_cast<unsigned char>(cell_char(x, y)), static_cast<unsigned char>(cell_attr(x, y))},
                       false);
}

// Sets the drawing colour with Ctrl-P and a code: E red, 6 bright red, B
// blue, 2 yellow, each on black.
void colour(scripted_backend& keys, char code) { keys.press(key::ctrl_p).type(std::string(1, code)); }

TEST_F(tools, PixelModeMovesHalfARowAndPaintsBothHalves) {
    keys.press(key::alt_p);
    run_top();
    EXPECT_TRUE(pixel_mode());
    EXPECT_EQ(cell_char(PIXEL_MARK_COL, 1), paint::UPPER_HALF);
    EXPECT_EQ(row_text(1, 1, 8), "(1,1)   ");
    colour(keys, 'E');              // red on black
    keys.press(key::alt_d);         // the upper half of (1,2)
    keys.press(key::down);          // the lower half, same cell
    run_top();
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(row_text(1, 1, 8), "(1,2)   ");
    colour(keys, '6');              // bright red: must be a foreground
    keys.press(key::alt_d);
    keys.press(key::down);          // next cell, upper half
    keys.press(key::alt_d);
    run_top();
    EXPECT_EQ(shown(1, 2), (halves{4, 12}));
    EXPECT_EQ(cell_char(1, 2), paint::LOWER_HALF);
    EXPECT_EQ(shown(1, 3), (halves{12, 0}));
    EXPECT_EQ(cursor_y(), 3);
    EXPECT_EQ(row_text(1, 1, 8), "(1,3)   ");
    // Up from the upper half goes to the lower half of the cell above.
    keys.press(key::up);
    keys.press(key::alt_j);  // the background (black) over the lower half of (1,2)
    run_top();
    EXPECT_EQ(shown(1, 2), (halves{4, 0}));
    // Off again: the mark goes, Up and Down move whole rows.
    keys.press(key::alt_p).press(key::down);
    run_top();
    EXPECT_EQ(cell_char(PIXEL_MARK_COL, 1), ' ');
    EXPECT_EQ(cursor_y(), 3);
    EXPECT_EQ(row_text(1, 1, 8), "(1,2)   ");
}

TEST_F(tools, BrushSizesAtTheEdgesAndTheMark) {
    // Size 3 at the top-left cell: its 2 x 2 corner; size 9 at the bottom right.
    keys.press(key::alt_q).type("3").press(key::enter);
    keys.press(key::alt_d);
    run_top();
    EXPECT_EQ(row_text(1, BRUSH_MARK_COL, 2), "D3");
    for (int y = 2; y <= 4; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(cell_char(x, y), x <= 2 && y <= 3 ? 219 : ' ') << x << "," << y;
    keys.press(key::alt_q).type("9").press(key::enter);
    keys.press(key::end).press(key::pgdn).press(key::alt_d);
    run_top();
    int drawn = 0;
    for (int y = 2; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) drawn += cell_char(x, y) == 219;
    EXPECT_EQ(drawn, 4 + 25);
    EXPECT_EQ(cell_char(76, 21), 219);
    EXPECT_EQ(cell_char(75, 21), ' ');
    keys.press(key::alt_q).type("1d").press(key::enter);
    run_top();
    EXPECT_EQ(row_text(1, BRUSH_MARK_COL, 2), "  ");
}

TEST_F(tools, ShadeStepsOnePassAKeyAndColouriseKeepsTheCharacter) {
    set_cell(5, 5, 'x', 0x1F);
    go(5, 5);
    keys.press(key::alt_q).type("s").press(key::enter);
    keys.press(key::alt_d).press(key::alt_d).press(key::alt_d).press(key::alt_j);
    run_top();
    EXPECT_EQ(cell_char(5, 5), 177);  // x counts as blank: 176, 177, 178, back to 177
    EXPECT_EQ(cell_attr(5, 5) & 0xF0, 0x10);
    keys.press(key::alt_q).type("c").press(key::enter);
    colour(keys, 'E');
    keys.press(key::alt_d);
    run_top();
    EXPECT_EQ(cell_char(5, 5), 177);
    EXPECT_EQ(cell_attr(5, 5), 0x14);
    keys.press(key::alt_j);  // the background
    run_top();
    EXPECT_EQ(cell_attr(5, 5), 0x04);
    keys.press(key::alt_q).type("e").press(key::enter).press(key::alt_d);
    run_top();
    EXPECT_EQ(cell_char(5, 5), ' ');
}

TEST_F(tools, ShapesFromTheKeyboardAreOneUndoStepEach) {
    run_top();
    const std::size_t steps = undo_count();
    // A rectangle of the single-line set: box characters at the corners.
    go(3, 4);
    keys.press(key::alt_t).type("r");
    for (int i = 0; i < 4; ++i) keys.press(key::right);
    keys.press(key::down).press(key::down).type(" ");
    run_top();
    EXPECT_EQ(row_text(4, 3, 5), "\xDA\xC4\xC4\xC4\xBF");
    EXPECT_EQ(row_text(5, 3, 5), "\xB3   \xB3");
    EXPECT_EQ(row_text(6, 3, 5), "\xC0\xC4\xC4\xC4\xD9");
    EXPECT_EQ(cursor_x(), 7);
    EXPECT_EQ(cursor_y(), 6);
    EXPECT_EQ(undo_count(), steps + 1);
    // A vertical line in another set's character; Esc leaves nothing.
    keys.press(key::alt_fn(2)).press(key::fn(1));  // set 2, its first character as the brush
    run_top();
    const int brush_ch = cell_char(7, 6);  // typed there; the cursor on to (8,6)
    keys.press(key::alt_t).type("l").press(key::down).press(key::down).press(key::esc);
    run_top();
    EXPECT_EQ(undo_count(), steps + 2);
    EXPECT_EQ(cell_char(8, 7), ' ');
    keys.press(key::alt_t).type("l").press(key::down).press(key::down).type(" ");
    run_top();
    for (int y = 6; y <= 8; ++y) EXPECT_EQ(cell_char(8, y), brush_ch) << y;
    EXPECT_EQ(undo_count(), steps + 3);
    ASSERT_TRUE(undo());
    for (int y = 6; y <= 8; ++y) EXPECT_EQ(cell_char(8, y), ' ') << y;
    EXPECT_EQ(row_text(4, 3, 5), "\xDA\xC4\xC4\xC4\xBF");
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(row_text(4, 1, 80), std::string(80, ' '));
}

TEST_F(tools, AMouseEllipseShowsWhileDraggingAndIsOneStep) {
    run_top();
    const std::size_t steps = undo_count();
    keys.press(key::alt_t).type("e");
    keys.mouse(P, L, 10, 5).mouse(D, L, 20, 15).mouse(D, L, 14, 9);
    run_top();
    EXPECT_EQ(cell_char(14, 7), 219);  // the preview of the 5 x 5 box
    EXPECT_EQ(cell_char(15, 15), ' ');  // the bigger one is gone
    keys.mouse(R, L, 14, 9);
    run_top();
    EXPECT_EQ(row_text(1, 1, 5), "(14,8");
    // Exactly the ellipse of the box (10,5)-(14,9), in the brush.
    std::vector<std::string> want(5, std::string(5, '.')), got = want;
    for (const paint::point& p : paint::ellipse_points(0, 0, 4, 4, false))
        want[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = '#';
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            got[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = cell_char(10 + x, 5 + y) == 219 ? '#' : '.';
    EXPECT_EQ(got, want);
    EXPECT_EQ(cell_char(10, 7), 219);
    EXPECT_EQ(undo_count(), steps + 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(cell_char(10, 7), ' ');
}

TEST_F(tools, FillReachesRowsOutOfViewAndUndoesInOneStep) {
    run_top();
    set_dheight(200);
    // A wall across drawing row 100 keeps the fill above it.
    drow_t wall = blank_drow();
    for (int x = 0; x < DRAW_W; ++x) wall[static_cast<std::size_t>(x) * 2] = 'W';
    put_drow(100, wall);
    const std::size_t steps = undo_count();
    colour(keys, 'E');
    keys.press(key::alt_t).type("f ");
    run_top();
    EXPECT_EQ(cell_char(80, 25), 219);
    EXPECT_EQ(cell_attr(80, 25), 0x04);
    EXPECT_EQ(get_drow(99)[0], 219);
    EXPECT_EQ(get_drow(100)[0], 'W');
    EXPECT_EQ(get_drow(101)[0], ' ');
    EXPECT_EQ(undo_count(), steps + 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(get_drow(99)[0], ' ');
    EXPECT_EQ(cell_char(1, 2), ' ');
}

TEST_F(tools, PixelFillTakesThePixelsOfOneColour) {
    keys.press(key::alt_p);
    colour(keys, 'B');
    // A blue pixel frame around the pixel rows 2..3 of columns 2..4.
    run_top();
    set_cell(2, 2, paint::LOWER_HALF, 0x01);
    set_cell(3, 2, paint::LOWER_HALF, 0x01);
    set_cell(4, 2, paint::LOWER_HALF, 0x01);
    set_cell(2, 3, paint::UPPER_HALF, 0x01);
    set_cell(3, 3, paint::UPPER_HALF, 0x01);
    set_cell(4, 3, paint::UPPER_HALF, 0x01);
    colour(keys, '2');  // yellow
    keys.press(key::alt_t).type("f ");  // at the upper pixel of (1,2): everything black
    run_top();
    EXPECT_EQ(shown(1, 2), (halves{14, 14}));
    EXPECT_EQ(shown(3, 2), (halves{14, 1}));
    EXPECT_EQ(shown(3, 3), (halves{1, 14}));
    EXPECT_EQ(shown(80, 25), (halves{14, 14}));
}

TEST_F(tools, PixelMouseStrokesArePixelsOneStepEach) {
    keys.press(key::alt_p);
    colour(keys, '6');
    run_top();
    const std::size_t steps = undo_count();
    // A left press paints the cursor's half (the upper) of the cell, a drag
    // paints on; the right button paints the background.
    keys.mouse(P, L, 10, 5).mouse(D, L, 13, 5).mouse(R, L, 13, 5);
    run_top();
    for (int x = 10; x <= 13; ++x) EXPECT_EQ(shown(x, 5), (halves{12, 0})) << x;
    EXPECT_EQ(shown(14, 5), (halves{0, 0}));
    EXPECT_EQ(undo_count(), steps + 1);
    keys.mouse(P, RB, 11, 5).mouse(R, RB, 11, 5);
    run_top();
    EXPECT_EQ(shown(11, 5), (halves{0, 0}));
    EXPECT_EQ(undo_count(), steps + 2);
    // The cursor on a lower half: clicks paint lower halves.
    keys.press(key::down).mouse(P, L, 20, 6).mouse(R, L, 20, 6);
    run_top();
    EXPECT_EQ(shown(20, 6), (halves{0, 12}));
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(row_text(5, 1, 80), std::string(80, ' '));
}

// A pixel report names the half: it paints that half, and the cursor takes it.
TEST_F(tools, PixelReportsPaintTheHalfTheyName) {
    keys.press(key::alt_p);
    colour(keys, '6');
    mouse_event m{L, P, 30, 8};
    m.half = 1;
    keys.mouse(m);
    m.act = D;
    m.x = 31;
    m.half = 0;
    keys.mouse(m);
    m.act = R;
    keys.mouse(m);
    run_top();
    EXPECT_EQ(shown(30, 8), (halves{0, 12}));
    EXPECT_EQ(shown(31, 8), (halves{12, 0}));
    EXPECT_FALSE(pixel_lower());
    EXPECT_EQ(row_text(1, 1, 8), "(31,13) ");
}

// With iCE colours a blinking drawing colour is a bright background: the
// background pixels take it; without iCE they are its dark colour.
TEST_F(tools, TheBackgroundPixelsFollowICE) {
    keys.press(key::alt_k).press(key::alt_p);
    run_top();
    set_current_attr(0x9E);  // yellow on blue, blinking: on bright blue with iCE
    keys.press(key::alt_j).press(key::down).press(key::alt_d);
    run_top();
    const paint::cell c{static_cast<unsigned char>(cell_char(1, 2)), static_cast<unsigned char>(cell_attr(1, 2))};
    EXPECT_EQ(read_halves(c, true), (halves{9, 14}));
    keys.press(key::alt_k).press(key::up).press(key::alt_j);
    run_top();
    const paint::cell d{static_cast<unsigned char>(cell_char(1, 2)), static_cast<unsigned char>(cell_attr(1, 2))};
    // The lower half was a bright background, which without iCE shows dark.
    EXPECT_EQ(read_halves(d, false), (halves{1, 6}));
}

// The menu runs the tools too: Misc, Line; Toggles, Pixels.
TEST_F(tools, TheMenuRunsTheTools) {
    go(10, 10);
    keys.press(key::esc).type("ml");
    keys.press(key::right).press(key::right).type(" ");
    run_top();
    EXPECT_EQ(row_text(10, 9, 5), " \xC4\xC4\xC4 ");  // set 1: a horizontal line is its line character
    EXPECT_EQ(doc_changed(), 1);
    keys.press(key::esc).type("tp").press(key::esc);
    run_top();
    EXPECT_TRUE(pixel_mode());
}

TEST_F(tools, APlainBrushDrawsAsAlwaysAndABigOneStampsSquares) {
    keys.press(key::alt_q).type("3").press(key::enter);
    keys.mouse(P, L, 40, 10).mouse(D, L, 41, 10).mouse(R, L, 41, 10);
    run_top();
    for (int y = 9; y <= 11; ++y)
        for (int x = 38; x <= 43; ++x) EXPECT_EQ(cell_char(x, y), x >= 39 && x <= 42 ? 219 : ' ') << x << "," << y;
}

}  // namespace
