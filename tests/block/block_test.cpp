// The block command driven from the key loop: marking, the BLOCK menu, move,
// copy with stamps, delete.
#include "block_fixture.h"
#include "editor/document.h"
#include "editor/edits.h"
#include "platform/display.h"

namespace {

using block = block_test;

// The text of row 1 and whether its brackets have the colour `bracket` and
// everything else is white on black.
void expect_prompt(const std::string& text, int bracket) {
    EXPECT_EQ(row_text(1, 1, static_cast<int>(text.size())), text);
    EXPECT_EQ(row_text(1, static_cast<int>(text.size()) + 1), std::string(80 - text.size(), ' '));
    for (int x = 1; x <= 80; ++x) {
        int ch = cell_char(x, 1);
        EXPECT_EQ(cell_attr(x, 1), ch == '[' || ch == ']' ? bracket : WHITE) << "column " << x;
    }
}

TEST_F(block, PromptsOnRowOne) {
    // Each script ends while the command waits at its prompt.
    struct prompt_case {
        const char* text;
        int bracket;
        std::vector<int> press;  // after Alt-B at (10,5)
        int x, y, shape;         // the cursor at the prompt (x -1: anywhere, hidden)
    };
    const prompt_case cases[] = {
        {"MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts", LIGHTBLUE, {}, 10, 5, 1},
        {"BLOCK: [M]ove, [C]opy, [B]ox, [F]ill, f[O]nt, [D]elete, [Q]uit. ", RED,
         {key::right, key::down, ' '}, 11, 6, 0},
        {"MOVE BLOCK: [ENTER], [ESC]. ", RED, {key::right, key::down, ' ', 'm', key::right}, 11, 6, 0},
        {"COPY BLOCK: [S]tamp, [ENTER], [ESC]. ", LIGHTBLUE, {key::right, key::down, ' ', 'c', 's'}, 11, 6, 0},
        {"BOX TYPE: [S]ingle, [D]ouble, Mixed[1], Mixed[2], [T]hick, [N]one, [Q]uit.", LIGHTBLUE,
         {key::right, key::down, ' ', 'b'}, -1, -1, 0},
    };
    for (const prompt_case& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        draw_pattern();
        walk(1, 2, 10, 5);
        keys.press(key::alt_b);
        for (int k : c.press) keys.press(k);
        run_top();
        expect_prompt(c.text, c.bracket);
        if (c.x > 0) {
            EXPECT_EQ(cursor_x(), c.x);
            EXPECT_EQ(cursor_y(), c.y);
        }
        EXPECT_EQ(cursor_shape(), c.shape);
    }

    // The fill prompt has a colour of its own and shows the cursor.
    restart();
    draw_pattern();
    mark(10, 5, 11, 6);
    keys.press('f');
    run_top();
    EXPECT_EQ(row_text(1), "CHARACTER FILL: Character to use:    [ESCAPE]" + std::string(35, ' '));
    EXPECT_EQ(cell_attr(1, 1), WHITE);
    EXPECT_EQ(cell_attr(17, 1), CYAN);
    EXPECT_EQ(cell_attr(38, 1), LIGHTBLUE);
    EXPECT_EQ(cell_attr(39, 1), WHITE);
    EXPECT_EQ(cell_attr(45, 1), LIGHTBLUE);
    EXPECT_EQ(cell_attr(46, 1), WHITE);
    EXPECT_EQ(cursor_x(), 35);
    EXPECT_EQ(cursor_y(), 1);
    EXPECT_EQ(cursor_shape(), 1);
}

TEST_F(block, EveryWayOutGivesBackTheStatusLine) {
    draw_pattern();
    keys.press(key::ins);  // insert mode: the cursor comes back as an underline
    walk(1, 2, 10, 5);
    keys.press({key::alt_b, key::right, key::esc});  // leaving the marking
    cx = 11;
    cy = 5;
    mark(11, 6, 12, 7);
    keys.press('q');
    mark(12, 7, 13, 8);
    keys.press({'m', key::right, key::esc});
    mark(13, 8, 14, 9);
    keys.press({'c', key::right, 's', key::esc});
    mark(14, 9, 15, 10);
    keys.press({'b', key::esc});
    mark(15, 10, 16, 11);
    keys.press({'f', key::esc});
    mark(16, 11, 17, 12);
    keys.press({'o', key::esc});  // the font capture, left with Esc
    run_top();
    EXPECT_EQ(canvas_diff(start), "");
    EXPECT_EQ(row_text(1, 1, 8), "(17,11) ");
    EXPECT_EQ(row_text(1, 20, 6), "Insert");
    EXPECT_EQ(row_text(1, 30, 7), "Set 1 :");
    EXPECT_EQ(cursor_x(), 17);
    EXPECT_EQ(cursor_y(), 12);
    EXPECT_EQ(cursor_shape(), 2);
    EXPECT_EQ(doc_changed(), 0);
}

TEST_F(block, MarkingStaysOnTheCanvasAndEscAborts) {
    draw_pattern();
    // From (1,2): Up and Left go nowhere; PgDn, End, then Down and Right
    // go nowhere either. ESC there ends the command, cursor where it was.
    keys.press({key::alt_b, key::up, key::left, key::pgdn, key::end, key::down, key::right, key::esc});
    run_top();
    EXPECT_EQ(canvas_diff(start), "");
    EXPECT_EQ(cursor_x(), 80);
    EXPECT_EQ(cursor_y(), 25);
    EXPECT_EQ(row_text(1, 30, 7), "Set 1 :");

    // Back to (1,2) and the same keys with SPACE: the whole canvas is the
    // block.
    keys.press({key::pgup, key::home, key::alt_b, key::up, key::left, key::pgdn, key::end, key::down, key::right,
                ' ', 'd'});
    run_top();
    screen want = start;
    blank(want, 1, 2, 80, 25);
    EXPECT_EQ(canvas_diff(want), "");
}

TEST_F(block, TheBlockBeingMarkedShowsOnTheScreenOnly) {
    draw_pattern();
    // What the terminal was last given to show, and what the screen held.
    shown_screens frames;
    frames.watch(keys);
    auto expect_marked = [&](int l, int t, int r, int b) {
        ASSERT_FALSE(frames.empty());
        const screen& shown = frames.back().shown;
        const screen& held = frames.back().cells;
        EXPECT_EQ(canvas_diff(start), "") << "the cells never hold the mark";
        for (int y = 2; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) {
                bool in = x >= l && x <= r && y >= t && y <= b;
                int a = start[at(x, y) + 1];
                ASSERT_EQ(shown[at(x, y)], start[at(x, y)]) << x << "," << y;
                ASSERT_EQ(shown[at(x, y) + 1], in ? marked_attr(a, false) : a) << x << "," << y;
                ASSERT_EQ(held[at(x, y) + 1], a) << x << "," << y;
            }
    };
    walk(1, 2, 6, 5);
    keys.press({key::alt_b, key::left, key::left, key::down, key::down});
    run_top();
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(frames.back().mark_on);
    expect_marked(4, 5, 6, 7);  // the corners in either order
    EXPECT_EQ(screen_cells()[at(5, 6) + 1], start[at(5, 6) + 1]);

    // Space that ends the marking: the mark stays while the BLOCK menu
    // waits; Esc there, or Esc while marking: the cells show as they are.
    restart();
    draw_pattern();
    walk(1, 2, 6, 5);
    keys.press({key::alt_b, key::left, key::down, ' '});
    run_top();
    ASSERT_TRUE(frames.back().mark_on);
    expect_marked(5, 5, 6, 6);
    for (const std::vector<int>& end : {std::vector<int>{key::esc}, std::vector<int>{' ', 'q'}}) {
        restart();
        draw_pattern();
        walk(1, 2, 6, 5);
        keys.press({key::alt_b, key::left, key::down});
        for (int k : end) keys.press(k);
        run_top();
        ASSERT_FALSE(frames.empty());
        EXPECT_FALSE(frames.back().mark_on) << end.size();
        EXPECT_EQ(canvas_diff(start), "");
        for (int x = 1; x <= 80; ++x) ASSERT_EQ(frames.back().shown[at(x, 6) + 1], start[at(x, 6) + 1]) << x;
    }
}

TEST_F(block, EveryFrameShowsTheMarkUpToTheCursorAndTheCarriedBlocksFrame) {
    draw_pattern();
    shown_screens frames;
    frames.watch(keys);
    // A burst of keys: the last frame shows the rectangle to the cursor.
    keys.press(key::alt_b);
    for (int i = 0; i < 7; ++i) keys.press(key::right);
    for (int i = 0; i < 3; ++i) keys.press(key::down);
    run_top();
    ASSERT_TRUE(frames.back().mark_on);
    EXPECT_EQ(cursor_x(), 8);
    EXPECT_EQ(cursor_y(), 5);
    for (int y = 2; y <= 6; ++y)
        for (int x = 1; x <= 9; ++x) {
            int a = start[at(x, y) + 1];
            bool in = x <= 8 && y <= 5;
            ASSERT_EQ(frames.back().shown[at(x, y) + 1], in ? marked_attr(a, false) : a) << x << "," << y;
        }
    // Moving it: the frame of the block (its edge cells) where it is now.
    restart();
    draw_pattern();
    keys.press(key::alt_b);
    for (int i = 0; i < 7; ++i) keys.press(key::right);
    for (int i = 0; i < 3; ++i) keys.press(key::down);
    keys.press({' ', 'm', key::right, key::down});
    run_top();
    ASSERT_TRUE(frames.back().mark_on);
    const screen& shown = frames.back().shown;
    const screen& held = frames.back().cells;
    for (int y = 2; y <= 7; ++y)
        for (int x = 1; x <= 10; ++x) {
            bool inside = x >= 2 && x <= 9 && y >= 3 && y <= 6;
            bool edge = inside && (x == 2 || x == 9 || y == 3 || y == 6);
            int a = held[at(x, y) + 1];
            ASSERT_EQ(shown[at(x, y) + 1], edge ? marked_attr(a, false) : a) << x << "," << y;
        }
    keys.press(key::enter);
    run_top();
    EXPECT_FALSE(frames.back().mark_on);
}

TEST_F(block, AnyTwoCornersMakeTheSameBlock) {
    struct corners {
        const char* order;
        int x1, y1, x2, y2;
    };
    const corners cases[] = {
        {"top-left, then bottom-right", 20, 5, 30, 9},
        {"bottom-right, then top-left", 30, 9, 20, 5},
        {"top-right, then bottom-left", 30, 5, 20, 9},
        {"bottom-left, then top-right", 20, 9, 30, 5},
    };
    for (const corners& c : cases) {
        SCOPED_TRACE(c.order);
        restart();
        draw_pattern();
        // Delete, then the same block moved 3 right and 2 down, then copied
        // 10 left and stamped: all three see columns 20..30, rows 5..9.
        mark(c.x1, c.y1, c.x2, c.y2);
        keys.press('d');
        run_top();
        screen want = start;
        blank(want, 20, 5, 30, 9);
        EXPECT_EQ(canvas_diff(want), "");

        restart();
        draw_pattern();
        mark(c.x1, c.y1, c.x2, c.y2);
        keys.press('m');
        repeat(key::right, 3);
        repeat(key::down, 2);
        keys.press(key::enter);
        run_top();
        want = start;
        blank(want, 20, 5, 30, 9);
        paste(want, start, 20, 5, 30, 9, 23, 7);
        EXPECT_EQ(canvas_diff(want), "");

        restart();
        draw_pattern();
        mark(c.x1, c.y1, c.x2, c.y2);
        keys.press('c');
        repeat(key::left, 10);
        keys.press(key::enter);
        run_top();
        want = start;
        paste(want, start, 20, 5, 30, 9, 10, 5);
        EXPECT_EQ(canvas_diff(want), "");
        EXPECT_EQ(cursor_x(), c.x2);  // the second corner as pressed
        EXPECT_EQ(cursor_y(), c.y2);
    }
}

TEST_F(block, TheMenuWaitsForAChoice) {
    draw_pattern();
    mark(5, 5, 8, 6);
    // ESC, extended keys and other letters do nothing; Q leaves.
    keys.press({key::esc, key::F1, key::alt_x, key::down, 'x', ' ', 13, 'q'});
    run_top();
    EXPECT_EQ(canvas_diff(start), "");
    EXPECT_EQ(row_text(1, 30, 7), "Set 1 :");
    EXPECT_EQ(cursor_x(), 8);
    EXPECT_EQ(cursor_y(), 6);
    EXPECT_EQ(cursor_shape(), 1);
}

TEST_F(block, MoveLeavesWhiteOnBlackBehindAndEscPutsTheCanvasBack) {
    struct move_case {
        const char* what;
        std::vector<int> press;  // after marking (10,4)-(14,8)
        bool moved;              // the block two columns right, or the canvas as before
        int changed, shape;      // -1: not checked
    };
    const move_case cases[] = {
        {"while moving: two columns right of its place", {'m', key::right, key::right}, true, -1, -1},
        {"further, then ESC: the canvas as before, the old place too",
         {'m', key::right, key::right, key::down, key::pgdn, key::esc}, false, -1, -1},
        {"Enter keeps the block where it is drawn; other keys do nothing",
         {'M', key::right, key::right, key::F1, 'x', ' ', 's', key::enter}, true, 1, 1},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        draw_pattern();
        screen moved = start;
        blank(moved, 10, 4, 14, 8);
        paste(moved, start, 10, 4, 14, 8, 12, 4);
        mark(10, 4, 14, 8);
        for (int k : c.press) keys.press(k);
        run_top();
        EXPECT_EQ(canvas_diff(c.moved ? moved : start), "");
        if (c.moved) {
            EXPECT_EQ(cell_char(10, 4), ' ');
            EXPECT_EQ(cell_attr(11, 8), WHITE);
        }
        if (c.changed >= 0) {
            EXPECT_EQ(doc_changed(), c.changed);
        }
        if (c.shape >= 0) {
            EXPECT_EQ(cursor_shape(), c.shape);
        }
    }
}

TEST_F(block, BlockMovesStopAtTheCanvasEdges) {
    struct jump {
        const char* keys;
        std::vector<int> press;
        int left, top;  // where the 6 x 3 block from (30,10) ends
    };
    const jump cases[] = {
        {"Home", {key::home}, 1, 10},
        {"End", {key::end}, 75, 10},
        {"PgUp", {key::pgup}, 30, 2},
        {"PgDn", {key::pgdn}, 30, 23},
        {"Home, Left", {key::home, key::left}, 1, 10},
        {"End, Right", {key::end, key::right}, 75, 10},
        {"PgUp, Up", {key::pgup, key::up}, 30, 2},
        {"PgDn, Down", {key::pgdn, key::down}, 30, 23},
        {"PgDn, End, then the corner", {key::pgdn, key::end, key::down, key::right}, 75, 23},
    };
    for (const jump& j : cases) {
        SCOPED_TRACE(j.keys);
        for (int op : {'m', 'c'}) {
            restart();
            draw_pattern();
            mark(30, 10, 35, 12);
            keys.press(op);
            for (int k : j.press) keys.press(k);
            keys.press(key::enter);
            run_top();
            screen want = start;
            if (op == 'm') blank(want, 30, 10, 35, 12);
            paste(want, start, 30, 10, 35, 12, j.left, j.top);
            EXPECT_EQ(canvas_diff(want), "") << static_cast<char>(op);
        }
    }
}

TEST_F(block, CopyStampsAndEscRemovesEveryStamp) {
    draw_pattern();
    mark(5, 3, 9, 5);  // 5 x 3
    keys.press('c');
    repeat(key::right, 10);
    keys.press('s');
    repeat(key::down, 6);
    keys.press('S');
    repeat(key::right, 20);
    keys.press(key::enter);
    run_top();
    screen want = start;
    paste(want, start, 5, 3, 9, 5, 15, 3);
    paste(want, start, 5, 3, 9, 5, 15, 9);
    paste(want, start, 5, 3, 9, 5, 35, 9);
    EXPECT_EQ(canvas_diff(want), "");
    EXPECT_EQ(doc_changed(), 1);

    // A copy moved over its own stamps carries the first cells, and ESC
    // takes every stamp away.
    const screen before = screen_cells();
    mark(15, 9, 19, 11);
    keys.press('c');
    keys.press({key::right, 's', key::right, 's', key::up, key::esc});
    run_top();
    EXPECT_EQ(canvas_diff(before), "");
}

TEST_F(block, CopyCarriesTheCellsAsTheyWereMarked) {
    // Stamps that overlap the marked block do not change what is carried.
    draw_pattern();
    mark(10, 10, 12, 10);
    keys.press({'c', key::right, 's', key::right, 's', key::right, key::enter});
    run_top();
    screen want = start;
    for (int dx = 1; dx <= 3; ++dx) paste(want, start, 10, 10, 12, 10, 10 + dx, 10);
    EXPECT_EQ(canvas_diff(want), "");
}

TEST_F(block, OneCellBlock) {
    draw_pattern();
    mark(40, 12, 40, 12);
    keys.press({'m', key::left, key::up, key::enter});
    mark(50, 20, 50, 20);
    keys.press({'c', key::right, 's', key::right, key::enter});
    mark(60, 25, 60, 25);
    keys.press('d');
    run_top();
    screen want = start;
    blank(want, 40, 12, 40, 12);
    paste(want, start, 40, 12, 40, 12, 39, 11);
    paste(want, start, 50, 20, 50, 20, 51, 20);
    paste(want, start, 50, 20, 50, 20, 52, 20);
    blank(want, 60, 25, 60, 25);
    EXPECT_EQ(canvas_diff(want), "");
}

TEST_F(block, DeleteLeavesWhiteOnBlackWhateverTheColour) {
    curfore = YELLOW;
    curback = BLUE;
    for (int y = 6; y <= 8; ++y)
        for (int x = 70; x <= 80; ++x) set_cell(x, y, 'Y', YELLOW + 16 * BLUE);
    start = screen_cells();
    mark(72, 6, 80, 8);
    keys.press('d');
    run_top();
    screen want = start;
    blank(want, 72, 6, 80, 8);
    EXPECT_EQ(canvas_diff(want), "");
    EXPECT_EQ(doc_changed(), 1);
}

TEST_F(block, OnlyAChangedCanvasMarksTheDrawingChanged) {
    struct change_case {
        const char* what;
        std::vector<int> press;  // after marking (10,10)-(12,11)
        int changed;
    };
    const change_case cases[] = {
        {"move, Enter in place", {'m', key::right, key::left, key::enter}, 0},
        {"move, Enter elsewhere", {'m', key::right, key::enter}, 1},
        {"move, ESC", {'m', key::right, key::esc}, 0},
        {"copy, Enter in place", {'c', key::enter}, 0},
        {"copy, stamp, ESC", {'c', key::down, 's', key::esc}, 0},
        {"delete", {'d'}, 1},
        {"box", {'b', 's'}, 1},
        {"fill", {'f', 'x'}, 1},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        draw_pattern();
        mark(10, 10, 12, 11);
        for (int k : c.press) keys.press(k);
        run_top();
        EXPECT_EQ(doc_changed(), c.changed);
    }
    // A block of blanks deleted is no change.
    restart();
    for (int y = 2; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) set_cell(x, y, ' ', WHITE);
    as_saved();
    mark(10, 10, 12, 11);
    keys.press('d');
    run_top();
    EXPECT_EQ(doc_changed(), 0);
}

TEST_F(block, DeleteAsFontTypingCallsIt) {
    // Straight from another command, with the console in any scroll mode:
    // column 80 never carries the writing onto the next row.
    draw_pattern();
    _wscroll = 1;
    deleteblock(24, 75, 25, 80);
    EXPECT_EQ(_wscroll, 1);
    screen want = start;
    blank(want, 75, 24, 80, 25);
    EXPECT_EQ(canvas_diff(want), "");
    // A glyph reaching past the screen's edge: only its part on the screen.
    _wscroll = 0;
    deleteblock(20, 78, 27, 84);
    blank(want, 78, 20, 80, 25);
    EXPECT_EQ(canvas_diff(want), "");
}

}  // namespace
