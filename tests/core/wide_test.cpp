// A drawing wider than the screen, driven from the keys and the mouse: the
// view scrolls sideways at its edges, typing follows the cursor and wraps at
// the drawing's last column, the status line shows the drawing's column,
// clicks, undo and blocks go through the view's left column.
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/undo.h"
#include "files/ansifile.h"
#include "files/screenfile.h"
#include "format/heart.h"
#include "support/editor_fixture.h"

namespace {

// The character every column of row 0 holds: its column, in a cycle of 90.
unsigned char mark_of(int col) { return static_cast<unsigned char>(33 + col % 90); }

std::string marks(int from, int n) {
    std::string s;
    for (int c = from; c < from + n; ++c) s += static_cast<char>(mark_of(c));
    return s;
}

struct wide : editor_test {
    // A drawing of w columns whose first row names its columns, the view's
    // left column at `left`.
    void make(int w, int left) {
        run_top();
        doc_set_width(w);
        for (int c = 0; c < w; ++c) doc_put(c, 0, {mark_of(c), 7});
        as_saved();
        set_hleft(left);
    }
};

struct move_case {
    int width, left, x, k;
    int want_left, want_x;
};

TEST_F(wide, MovesAtTheEdgesOfTheView) {
    const move_case cases[] = {
        // Right on the last column scrolls one column while the drawing goes on.
        {80, 0, 80, key::right, 0, 80},
        {160, 0, 80, key::right, 1, 80},
        {160, 80, 80, key::right, 80, 80},
        {160, 0, 40, key::right, 0, 41},
        // Left on the first column.
        {160, 5, 1, key::left, 4, 1},
        {160, 0, 1, key::left, 0, 1},
        {160, 5, 2, key::left, 5, 1},
        // Home and End stay in the view.
        {160, 30, 40, key::home, 30, 1},
        {160, 30, 40, key::end, 30, 80},
        // Alt-PgDn: the view's last column, there a page right (clamped).
        {160, 0, 40, key::alt_pgdn, 0, 80},
        {160, 0, 80, key::alt_pgdn, 80, 80},
        {200, 0, 80, key::alt_pgdn, 80, 80},
        {200, 100, 80, key::alt_pgdn, 120, 80},
        {80, 0, 80, key::alt_pgdn, 0, 80},
        // Alt-PgUp: the view's first column, there a page left (clamped).
        {160, 50, 40, key::alt_pgup, 50, 1},
        {160, 50, 1, key::alt_pgup, 0, 1},
        {1000, 900, 1, key::alt_pgup, 820, 1},
        // Alt-Home and Alt-End: the drawing's first and last column.
        {160, 50, 40, key::alt_home, 0, 1},
        {160, 0, 40, key::alt_end, 80, 80},
        {1000, 0, 1, key::alt_end, 920, 80},
        {80, 0, 40, key::alt_end, 0, 80},
        {80, 0, 40, key::alt_home, 0, 1},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " left " + std::to_string(c.left) + " at " +
                     std::to_string(c.x) + " key " + std::to_string(c.k));
        restart();
        make(c.width, c.left);
        gotoxy(c.x, 2);
        run({c.k});
        EXPECT_EQ(hleft(), c.want_left);
        EXPECT_EQ(cursor_x(), c.want_x);
        EXPECT_EQ(cursor_y(), 2);
        // The screen shows the columns of the view, the status line the
        // drawing's column.
        EXPECT_EQ(row_text(2), marks(c.want_left, 80));
        const std::string pos = "(" + std::to_string(c.want_left + c.want_x) + ",1)";
        EXPECT_EQ(row_text(1, 1, static_cast<int>(pos.size())), pos);
        EXPECT_EQ(doc_changed(), 0);
    }
}

TEST_F(wide, TypingFollowsTheCursorAndWrapsAtTheDrawingsLastColumn) {
    make(160, 0);
    gotoxy(79, 5);
    run_text("ABC");  // B at column 80 scrolls the view, C lands in drawing column 81 and scrolls it again
    EXPECT_EQ(hleft(), 2);
    EXPECT_EQ(cursor_x(), 80);
    EXPECT_EQ(doc_get(78, 3).ch, 'A');
    EXPECT_EQ(doc_get(79, 3).ch, 'B');
    EXPECT_EQ(doc_get(80, 3).ch, 'C');
    run({key::alt_end, key::left});
    run_text("YZ");  // Z at the drawing's last column: the next row, its first column
    EXPECT_EQ(doc_get(158, 3).ch, 'Y');
    EXPECT_EQ(doc_get(159, 3).ch, 'Z');
    EXPECT_EQ(hleft(), 0);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 6);
    EXPECT_EQ(row_text(1, 1, 8), "(1,5)   ");
    // Undo puts the cells back and the cursor where the step began, the view
    // scrolled to it.
    keys.press(key::alt_backspace);
    run_top();
    EXPECT_EQ(doc_get(159, 3).ch, ' ');
    EXPECT_EQ(doc_get(158, 3).ch, 'Y');
    EXPECT_EQ(hleft() + cursor_x(), 160);
    EXPECT_EQ(cursor_y(), 5);
}

TEST_F(wide, ClicksAndDragsLandInTheDrawingColumnsShown) {
    make(300, 0);
    run({key::alt_end});  // view columns 220..299
    keys.mouse(mouse_act::press, mouse_event::left, 10, 7)
        .mouse(mouse_act::drag, mouse_event::left, 12, 7)
        .mouse(mouse_act::release, mouse_event::left, 12, 7);
    run_top();
    EXPECT_EQ(hleft(), 220);
    EXPECT_EQ(cursor_x(), 12);
    EXPECT_EQ(row_text(1, 1, 8), "(232,6) ");
    EXPECT_NE(doc_get(229, 5), cell{});
    EXPECT_NE(doc_get(231, 5), cell{});
    EXPECT_EQ(doc_get(9, 5), cell{});
    EXPECT_EQ(doc_get(11, 5), cell{});
}

TEST_F(wide, DelWorksOnTheDrawingColumnsShown) {
    make(200, 0);
    run({key::alt_end});  // view columns 120..199
    gotoxy(1, 2);
    run({key::del});  // drawing column 120 goes, the rest of row 0 moves left
    EXPECT_EQ(doc_get(120, 0).ch, mark_of(121));
    EXPECT_EQ(doc_get(119, 0).ch, mark_of(119));
    EXPECT_EQ(row_text(2, 1, 3), marks(121, 3));
    keys.press(key::alt_home);
    run_top();
    EXPECT_EQ(hleft(), 0);
    EXPECT_EQ(row_text(2, 1, 80), marks(0, 80));
}

TEST_F(wide, TabAndBackspaceGoOnAcrossTheViewsEdges) {
    make(200, 0);
    gotoxy(78, 2);  // drawing column 77 of row 0
    run({key::tab});  // blanks in 77..81, the cursor on 82 at the view's last column
    EXPECT_EQ(hleft(), 3);
    EXPECT_EQ(cursor_x(), 80);
    for (int c = 76; c <= 82; ++c) EXPECT_EQ(doc_get(c, 0).ch, c >= 77 && c <= 81 ? ' ' : mark_of(c)) << c;
    set_hleft(10);
    gotoxy(1, 2);
    run({key::backspace});  // drawing column 9, the view one column back
    EXPECT_EQ(hleft(), 9);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(doc_get(9, 0).ch, ' ');
    EXPECT_EQ(doc_get(10, 0).ch, mark_of(10));
    run({key::alt_end});
    gotoxy(78, 2);  // drawing column 197: on past the last column to the first of the row
    run({key::tab});
    EXPECT_EQ(hleft(), 0);
    EXPECT_EQ(cursor_x(), 3);
    for (int c : {197, 198, 199, 0, 1}) EXPECT_EQ(doc_get(c, 0).ch, ' ') << c;
    EXPECT_EQ(doc_get(196, 0).ch, mark_of(196));
    EXPECT_EQ(doc_get(2, 0).ch, mark_of(2));
    doc_put(199, 0, {'z', 7});
    gotoxy(1, 3);  // the drawing's first column: the last cell of the row above
    run({key::backspace});
    EXPECT_EQ(hleft(), 120);
    EXPECT_EQ(cursor_x(), 80);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(doc_get(199, 0).ch, ' ');
}

// Blocks: marking scrolls the view sideways at its edges, and the block's
// commands act on the drawing columns it covers.
TEST_F(wide, ABlockMarkedAcrossASidewaysScrollIsFilledOverItsDrawingColumns) {
    make(200, 50);
    gotoxy(75, 5);  // drawing column 124, row 3
    keys.press(key::alt_b);
    for (int i = 0; i < 10; ++i) keys.press(key::right);  // the last 5 scroll the view
    keys.press(key::down);
    keys.press(key::down);
    keys.type(" f#");
    run_top();
    EXPECT_EQ(hleft(), 55);
    for (int r = 2; r <= 6; ++r)
        for (int c = 122; c <= 136; ++c) {
            const bool in = r >= 3 && r <= 5 && c >= 124 && c <= 134;
            EXPECT_EQ(doc_get(c, r).ch, in ? '#' : ' ') << c << "," << r;
        }
    EXPECT_EQ(row_text(5, 70, 11), std::string(11, '#'));  // columns 124..134 at view column 70
    EXPECT_EQ(doc_changed(), 1);
    keys.press(key::alt_backspace);
    run_top();
    for (int c = 124; c <= 134; ++c) EXPECT_EQ(doc_get(c, 4).ch, ' ') << c;
}

TEST_F(wide, ABlockMovedPastTheViewsEdgeScrollsTheViewAndLandsInTheDrawing) {
    make(200, 0);
    gotoxy(1, 2);  // row 0, which names its columns
    keys.press(key::alt_b);
    for (int i = 0; i < 4; ++i) keys.press(key::right);
    keys.type(" m");
    for (int i = 0; i < 100; ++i) keys.press(key::right);
    keys.press(key::enter);
    run_top();
    EXPECT_EQ(hleft(), 25);  // the view follows the block's right edge to column 105
    for (int c = 0; c < 5; ++c) EXPECT_EQ(doc_get(c, 0).ch, ' ') << c;
    for (int c = 100; c < 105; ++c) EXPECT_EQ(doc_get(c, 0).ch, mark_of(c - 100)) << c;
    EXPECT_EQ(doc_get(99, 0).ch, mark_of(99));
    EXPECT_EQ(doc_get(105, 0).ch, mark_of(105));
    EXPECT_EQ(row_text(2, 76, 5), marks(0, 5));
    // A copy back to the drawing's first column with Home and Left: the view
    // scrolls back with it.
    gotoxy(76, 2);
    keys.press(key::alt_b);
    for (int i = 0; i < 4; ++i) keys.press(key::right);
    keys.type(" c");
    keys.press(key::home);  // the view's first column: drawing column 25
    for (int i = 0; i < 30; ++i) keys.press(key::left);
    keys.press(key::enter);
    run_top();
    EXPECT_EQ(hleft(), 0);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(doc_get(c, 0).ch, mark_of(c)) << c;
    for (int c = 100; c < 105; ++c) EXPECT_EQ(doc_get(c, 0).ch, mark_of(c - 100)) << c;
}

TEST_F(wide, AltHSetsTheWidthAndAsksBeforeCuttingArt) {
    struct wcase {
        const char* what;
        int width;
        std::string typed;
        int want_width, want_height;
        const char* shown;  // row 24 just before the last key
    };
    // Row 0 holds art in every column; in a drawing wider than 150, row 1 in
    // columns 101 and 151 too.
    const wcase cases[] = {
        {"wider, Enter keeps the height", 80, "300\r\r", 300, 24, "Drawing height (24-10000) [24]:"},
        {"Enter keeps both", 200, "\r\r", 200, 24, "Drawing height (24-10000) [24]:"},
        {"art cut", 200, "120\ry\r", 120, 24, "Drawing height (24-10000) [24]:"},
        {"art kept", 200, "120\rn", 200, 24, "Columns 121-200 hold art in 81 cells: cut them? "},
        {"taller at the width", 200, "\r100\r", 200, 100, "Drawing height (24-10000) [24]:"},
        {"too narrow", 200, "79\rq", 200, 24, "The width is a number from 80 to 1000."},
        {"wide and tall: the most cells", 80, "1000\r5000\rq", 80, 24, "The height is a number from 24 to 4000."},
        {"wide and tall", 80, "1000\r4000\r", 1000, 4000, "Drawing height (24-4000) [24]:"},
    };
    for (const wcase& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = [&] {
            restart();
            make(c.width, 0);
            if (c.width > 150) {
                doc_put(100, 1, {'a', 7});
                doc_put(150, 1, {'b', 7});
                as_saved();
            }
        };
        start();
        keys.press(key::alt_h);
        run_text(c.typed.substr(0, c.typed.size() - 1));
        EXPECT_EQ(row_text(24, 1, static_cast<int>(std::string(c.shown).size())), c.shown);
        start();
        keys.press(key::alt_h);
        run_text(c.typed);
        EXPECT_EQ(dwidth(), c.want_width);
        EXPECT_EQ(dheight(), c.want_height);
        EXPECT_EQ(doc_changed(), c.want_width != c.width || c.want_height != 24 ? 1 : 0);
        // The view shows the drawing again, and undo gives the old size and
        // every cell back.
        EXPECT_EQ(row_text(2), marks(hleft(), 80));
        keys.press(key::alt_backspace);
        run_top();
        EXPECT_EQ(dwidth(), c.width);
        EXPECT_EQ(dheight(), 24);
        for (int col = 0; col < c.width; ++col) ASSERT_EQ(doc_get(col, 0).ch, mark_of(col)) << col;
    }
}

TEST_F(wide, ARowOfArtKeepsEveryColumnThroughUndoOfAWidthChange) {
    make(200, 0);
    undo_begin();
    doc_set_width(120);  // columns 120..199 of row 0 go
    undo_end();
    EXPECT_EQ(dwidth(), 120);
    EXPECT_EQ(get_drow(0).cells(), 120);
    ASSERT_TRUE(undo());
    EXPECT_EQ(dwidth(), 200);
    for (int c = 0; c < 200; ++c) EXPECT_EQ(doc_get(c, 0).ch, mark_of(c)) << c;
    ASSERT_TRUE(redo());
    EXPECT_EQ(dwidth(), 120);
}

TEST_F(wide, AHeartCodeSaveOfAWideDrawingCountsTheCellsPastColumn80) {
    make(160, 0);  // row 0: 80 marks past column 80
    doc_set_height(100);  // saved down to the last row of art
    doc_put(100, 30, {'x', 7});
    doc_put(101, 30, {' ', 0x17});  // a blue background holds something too
    doc_put(102, 30, {' ', 7});     // a blank does not
    const std::vector<unsigned char> cells = doc_cells();
    const heartfmt::heart_losses l = wwiv_losses(cells);
    EXPECT_EQ(l.past_80, 82);
    const std::vector<std::string> lines = heartfmt::loss_lines(l, 79, 2);
    std::string all;
    for (const std::string& s : lines) all += s;
    EXPECT_NE(all.find("82 cells past column 80"), std::string::npos) << all;
    // The text holds the first 80 columns of each row.
    const std::string text = heart_text(cells, 31);
    EXPECT_NE(text.find(marks(0, 79)), std::string::npos);
    for (int c = 80; c < 90; ++c) EXPECT_EQ(text.find(static_cast<char>(mark_of(c))), std::string::npos) << c;
    // The board text formats' writers take 80 columns too, and count the same
    // cells; XBin and BIN hold every column.
    EXPECT_EQ(board_losses(cells, boardfmt::format::xbin).wide, 0);
    EXPECT_EQ(board_losses(cells, boardfmt::format::bin).wide, 0);
    EXPECT_EQ(board_losses(cells, boardfmt::format::pcboard).wide, 82);
}

}  // namespace
