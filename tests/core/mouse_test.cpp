// The mouse and pasting in the key loop: reports in, cells out.
#include <string>
#include <vector>

#include "core/mouse.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/undo.h"
#include "support/editor_fixture.h"

namespace {

using mouse = editor_test;
constexpr auto P = mouse_act::press, D = mouse_act::drag, R = mouse_act::release;
constexpr int L = mouse_event::left, RB = mouse_event::right, N = mouse_event::none;

TEST_F(mouse, LeftClickMovesTheCursorRowOneAndShiftDoNothing) {
    keys.click(30, 12);
    run_top();
    EXPECT_EQ(cursor_x(), 30);
    EXPECT_EQ(cursor_y(), 12);
    EXPECT_EQ(row_text(1, 1, 8), "(30,11) ");
    keys.click(5, 1);  // the status line
    mouse_event shifted{L, P, 7, 7, true, false, false};
    keys.mouse(shifted);
    run_top();
    EXPECT_EQ(cursor_x(), 30);
    EXPECT_EQ(cursor_y(), 12);
    EXPECT_EQ(doc_changed(), 0);
}

TEST_F(mouse, LeftDragDrawsTheBrushAtEveryCellOverwritingInInsertMode) {
    color[0] = 7;
    go(9, 5);
    keys.type("Z");            // at (9,5); the cursor goes on to (10,5)
    keys.press(key::ctrl_up);  // another colour
    keys.press(key::ins);      // insert mode: a drag must still overwrite
    keys.mouse(P, L, 5, 5).mouse(D, L, 6, 5).mouse(D, L, 9, 6).mouse(R, L, 9, 6);
    run_top();
    int attr = gettextattr();
    EXPECT_NE(attr, 7);
    // The press cell, the cells entered, and the gap between (6,5) and (9,6) filled.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {6, 5}, {7, 5}, {8, 6}, {9, 6}}) {
        EXPECT_EQ(cell_char(x, y), 219) << x << "," << y;
        EXPECT_EQ(cell_attr(x, y), attr) << x << "," << y;
    }
    EXPECT_EQ(cell_char(9, 5), 'Z');  // nothing shifted
    EXPECT_EQ(cell_char(10, 5), ' ');
    EXPECT_EQ(cursor_x(), 9);
    EXPECT_EQ(cursor_y(), 6);
    EXPECT_EQ(doc_changed(), 1);
}

TEST_F(mouse, TheBrushIsTheLastFKeyCharacter) {
    keys.press(key::fn(2));  // set 1, F2: 0xBF
    keys.mouse(P, L, 20, 20).mouse(D, L, 21, 20).mouse(R, L, 21, 20);
    run_top();
    EXPECT_EQ(cell_char(20, 20), 0xBF);
    EXPECT_EQ(cell_char(21, 20), 0xBF);
    EXPECT_EQ(brush(), 0xBF);
}

TEST_F(mouse, AWholeDragIsOneUndoStep) {
    run_top();
    std::size_t before = undo_count();
    keys.mouse(P, L, 2, 3);
    for (int x = 3; x <= 40; ++x) keys.mouse(D, L, x, 3);
    keys.mouse(R, L, 40, 3);
    run_top();
    EXPECT_EQ(undo_count(), before + 1);
    EXPECT_EQ(cell_char(40, 3), 219);
    ASSERT_TRUE(undo());
    EXPECT_EQ(row_text(3, 1, 40), std::string(40, ' '));
    // A drag whose release never comes ends at the next key, as a step.
    keys.mouse(P, L, 2, 8).mouse(D, L, 3, 8);
    keys.type("q");
    run_top();
    EXPECT_FALSE(undo_open());
    EXPECT_EQ(cell_char(2, 8), 219);
    EXPECT_EQ(cell_char(3, 8), 'q');
}

TEST_F(mouse, RightClickTakesTheColourUnderThePointer) {
    set_cell(10, 10, 'x', 0x1E);
    keys.click(10, 10, RB);
    run_top();
    EXPECT_EQ(curfore, 14);
    EXPECT_EQ(curback, 1);
    EXPECT_EQ(cursor_x(), 1);  // the cursor stays
    EXPECT_EQ(cursor_y(), 2);
    keys.type("a");
    run_top();
    EXPECT_EQ(cell_attr(1, 2), 0x1E);
}

TEST_F(mouse, TheWheelMovesTheCursorThreeRowsOnAScreenHighDrawing) {
    go(4, 3);
    keys.mouse(P, mouse_event::wheel_down, 50, 20);
    run_top();
    EXPECT_EQ(cursor_y(), 6);
    EXPECT_EQ(cursor_x(), 4);
    keys.mouse(P, mouse_event::wheel_up, 50, 20).mouse(P, mouse_event::wheel_up, 50, 20);
    run_top();
    EXPECT_EQ(cursor_y(), 2);
    for (int i = 0; i < 10; ++i) keys.mouse(P, mouse_event::wheel_down, 1, 1);
    run_top();
    EXPECT_EQ(cursor_y(), 25);
}

TEST_F(mouse, TheWheelScrollsATallDrawingThreeRows) {
    run_top();
    set_dheight(100);
    put_drow(4, blank_drow());
    drow_t r = blank_drow();
    r[0] = 'M';
    put_drow(3, r);  // drawing row 3: screen row 5 at the top
    keys.mouse(P, mouse_event::wheel_down, 10, 10);
    run_top();
    EXPECT_EQ(vtop(), 3);
    EXPECT_EQ(cell_char(1, 2), 'M');
    EXPECT_EQ(cursor_y(), 2);  // the cursor keeps its screen row
    keys.mouse(P, mouse_event::wheel_up, 10, 10).mouse(P, mouse_event::wheel_up, 10, 10);
    run_top();
    EXPECT_EQ(vtop(), 0);
    EXPECT_EQ(cell_char(1, 5), 'M');
}

// Reports that must never draw, and must leave no button "held": after each
// a plain drag report without a press draws only where it says.
struct bogus_case {
    const char* what;
    std::vector<mouse_event> reports;
};

TEST_F(mouse, BogusReportsNeverDrawNorLeaveAButtonHeld) {
    const std::vector<bogus_case> cases = {
        {"press, press, no release", {{L, P, 5, 5}, {L, P, 6, 6}}},
        {"a drag with no button held", {{L, P, 5, 5}, {L, R, 5, 5}, {N, D, 6, 5}, {N, D, 7, 5}}},
        {"a right drag", {{RB, P, 5, 5}, {RB, D, 6, 5}, {RB, R, 6, 5}}},
        {"a middle drag", {{mouse_event::middle, P, 5, 5}, {mouse_event::middle, D, 6, 5}}},
        {"a drag off the screen", {{L, P, 5, 5}, {L, D, 81, 5}, {L, D, 5, 26}, {L, D, 900, 900}}},
        {"a drag on row 1", {{L, P, 5, 1}, {L, D, 6, 1}, {L, R, 6, 1}}},
        {"a drag with Shift", {{L, P, 5, 5, true}, {L, D, 6, 5, true}, {L, R, 6, 5, true}}},
        {"a release alone", {{L, R, 5, 5}}},
        {"the wheel, released", {{mouse_event::wheel_up, R, 5, 5}}},
    };
    for (const auto& c : cases) {
        restart();
        for (const auto& m : c.reports) keys.mouse(m);
        run_top();
        for (int y = 2; y <= 25; ++y) EXPECT_EQ(row_text(y), std::string(80, ' ')) << c.what << ", row " << y;
        EXPECT_EQ(doc_changed(), 0) << c.what;
        // Afterwards nothing is held: a key, then a lone drag report, draws
        // exactly one cell (its own bits say the left button is down).
        keys.press(key::right);
        keys.mouse(D, L, 30, 20).mouse(R, L, 30, 20);
        run_top();
        EXPECT_EQ(cell_char(30, 20), 219) << c.what;
        EXPECT_EQ(cell_char(5, 5), ' ') << c.what;
        EXPECT_FALSE(undo_open()) << c.what;
    }
}

TEST_F(mouse, APasteIsTypedAsTextInOneStepNeverAsCommands) {
    color[0] = 7;
    go(3, 5);
    run_top();
    std::size_t before = undo_count();
    // Letters that are commands in font mode or after Esc stay letters.
    keys.paste({"ab", "c q", "", "x"});
    run_top();
    EXPECT_EQ(row_text(5, 3, 2), "ab");
    EXPECT_EQ(row_text(6, 1, 3), "c q");
    EXPECT_EQ(row_text(7, 1, 1), " ");
    EXPECT_EQ(row_text(8, 1, 1), "x");
    EXPECT_EQ(cell_attr(1, 6), gettextattr());
    EXPECT_EQ(cursor_x(), 2);
    EXPECT_EQ(cursor_y(), 8);
    EXPECT_EQ(undo_count(), before + 1);
    EXPECT_EQ(doc_changed(), 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(row_text(5, 3, 2), "  ");
    EXPECT_EQ(row_text(8, 1, 1), " ");
}

TEST_F(mouse, APasteStopsAtTheLastCellWithoutScrolling) {
    set_cell(1, 2, 'T', 7);
    go(79, 24);
    keys.paste({"xyz", "more"});
    run_top();
    EXPECT_EQ(row_text(24, 79, 2), "xy");
    EXPECT_EQ(row_text(25, 1, 4), "z   ");  // no row after the last for the line end
    EXPECT_EQ(cell_char(1, 2), 'T');  // nothing scrolled
    restart();
    set_cell(1, 2, 'T', 7);
    go(79, 25);
    keys.paste({"xyz", "more"});
    run_top();
    EXPECT_EQ(row_text(25, 79, 2), "xy");
    EXPECT_EQ(cell_char(1, 2), 'T');
}

}  // namespace
