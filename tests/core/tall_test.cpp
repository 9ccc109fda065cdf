// A drawing taller than the screen, driven from the keys: the view scrolls
// at its edges, typing and the row edits go on below it, the status line
// shows the drawing row.
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "support/editor_fixture.h"

namespace {

// "row N" (1-based) on a blank drawing row.
drow_t text_row(int n) {
    drow_t r = blank_drow();
    std::string s = "row " + std::to_string(n);
    for (std::size_t i = 0; i < s.size(); ++i) r[2 * i] = static_cast<unsigned char>(s[i]);
    return r;
}

std::string drow_text(int r, std::size_t n = 8) {
    const drow_t& d = get_drow(r);
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(d[2 * i]);
    return s;
}

std::string label(int n) {
    std::string s = "row " + std::to_string(n);
    s.resize(8, ' ');
    return s;
}

struct tall : editor_test {
    // A drawing of h rows, each naming itself, the view's top at drawing row t.
    void make(int h, int t) {
        set_dheight(h);
        for (int r = 0; r < h; ++r) put_drow(r, text_row(r + 1));
        as_saved();
        set_vtop(t);
        run_top();  // the key loop's set-up, the cursor at (1,2)
    }
    void at(int x, int y) { gotoxy(x, y); }
};

struct move_case {
    int height, top, x, y, k;
    int want_top, want_x, want_y;
};

TEST_F(tall, MovesAtTheEdgesOfTheView) {
    const move_case cases[] = {
        // Down on the last row scrolls one row while the drawing goes on.
        {24, 0, 5, 25, key::down, 0, 5, 25},
        {100, 0, 5, 25, key::down, 1, 5, 25},
        {100, 76, 5, 25, key::down, 76, 5, 25},
        {100, 0, 5, 10, key::down, 0, 5, 11},
        // Up on the first row.
        {100, 5, 7, 2, key::up, 4, 7, 2},
        {100, 0, 7, 2, key::up, 0, 7, 2},
        {100, 5, 7, 3, key::up, 5, 7, 2},
        // PgDn on the last row a page, clamped; elsewhere to the last row.
        {100, 0, 3, 25, key::pgdn, 24, 3, 25},
        {100, 70, 3, 25, key::pgdn, 76, 3, 25},
        {100, 10, 3, 9, key::pgdn, 10, 3, 25},
        {24, 0, 3, 25, key::pgdn, 0, 3, 25},
        // PgUp on the first row a page, clamped; elsewhere to the first row.
        {100, 30, 3, 2, key::pgup, 6, 3, 2},
        {100, 10, 3, 2, key::pgup, 0, 3, 2},
        {100, 30, 3, 9, key::pgup, 30, 3, 2},
        // Ctrl-Home and Ctrl-End: the first and the last row, in any drawing.
        {100, 40, 5, 10, key::ctrl_end, 76, 5, 25},
        {100, 40, 5, 10, key::ctrl_home, 0, 5, 2},
        {24, 0, 5, 10, key::ctrl_end, 0, 5, 25},
        {24, 0, 5, 10, key::ctrl_home, 0, 5, 2},
        {10000, 0, 1, 2, key::ctrl_end, 9976, 1, 25},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height) + " top " + std::to_string(c.top) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y) + " key " + std::to_string(c.k));
        restart();
        make(c.height, c.top);
        at(c.x, c.y);
        run({c.k});
        EXPECT_EQ(vtop(), c.want_top);
        EXPECT_EQ(cursor_x(), c.want_x);
        EXPECT_EQ(cursor_y(), c.want_y);
        // The screen shows the rows of the view.
        EXPECT_EQ(row_text(2, 1, 8), label(c.want_top + 1));
        EXPECT_EQ(row_text(25, 1, 8), label(c.want_top + 24));
        EXPECT_EQ(doc_changed(), 0);
    }
}

TEST_F(tall, EditsMadeOnTheScreenStayInTheDrawing) {
    make(100, 0);
    at(10, 25);
    keys.type("X");
    keys.press({key::pgdn, key::pgdn, key::ctrl_home});
    run_top();
    EXPECT_EQ(vtop(), 0);
    EXPECT_EQ(cell_char(10, 25), 'X');
    set_vtop(50);
    EXPECT_EQ(get_drow(23)[2 * 9], 'X');
}

TEST_F(tall, TypingAndEnterGoOnBelowTheView) {
    struct tcase {
        int height, x;
        std::string keys;
        int want_top, want_x;
    };
    const tcase cases[] = {
        {100, 80, "Z", 1, 1},  // column 80 of the last row: the next row scrolls in
        {24, 80, "Z", 0, 1},   // stays on the last row
        {100, 5, "\r", 1, 1},
        {24, 5, "\r", 0, 5},
        {100, 78, "\t", 0, 3},  // Tab wraps within the row, as on any other
        {24, 78, "\t", 0, 78},  // nothing on the drawing's last row
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height) + " x " + std::to_string(c.x) + " keys " + c.keys);
        restart();
        make(c.height, 0);
        at(c.x, 25);
        run_text(c.keys);
        EXPECT_EQ(vtop(), c.want_top);
        EXPECT_EQ(cursor_x(), c.want_x);
        EXPECT_EQ(cursor_y(), 25);
    }
    restart();
    make(100, 0);
    at(80, 25);
    run_text("Zq");
    EXPECT_EQ(get_drow(23)[2 * 79], 'Z');
    set_vtop(0);
    EXPECT_EQ(drow_text(24, 5), "qow 2");
}

TEST_F(tall, BackspaceOnTheFirstRowBringsTheRowAbove) {
    make(100, 5);
    at(1, 2);
    run({key::backspace});
    EXPECT_EQ(vtop(), 4);
    EXPECT_EQ(cursor_x(), 80);
    EXPECT_EQ(cursor_y(), 2);
}

TEST_F(tall, RowEditsMoveTheRowsBelowTheView) {
    make(100, 0);
    at(1, 4);  // drawing row 3
    run({key::alt_i});
    pull_view();
    EXPECT_EQ(dheight(), 100);
    EXPECT_EQ(drow_text(1), label(2));
    EXPECT_EQ(drow_text(2), std::string(8, ' '));
    EXPECT_EQ(drow_text(3), label(3));
    EXPECT_EQ(drow_text(99), label(99));  // the last row dropped off
    EXPECT_EQ(row_text(25, 1, 8), label(23));
    run({key::alt_y, key::alt_y});
    pull_view();
    EXPECT_EQ(drow_text(2), label(4));
    EXPECT_EQ(drow_text(3), label(5));
    EXPECT_EQ(drow_text(97), label(99));
    EXPECT_EQ(drow_text(98), std::string(8, ' '));
    EXPECT_EQ(drow_text(99), std::string(8, ' '));
    EXPECT_EQ(get_drow(99)[1], curfore);  // the freed row in the foreground on black
}

TEST_F(tall, ClearScreenClearsEveryRow) {
    make(60, 20);
    keys.press(key::alt_c);
    run_text("y");
    pull_view();
    EXPECT_EQ(dheight(), 60);
    EXPECT_EQ(art_rows_from(0), 0);
    EXPECT_EQ(vtop(), 20);
}

TEST_F(tall, TheStatusLineShowsTheDrawingRow) {
    struct scase {
        int height, top, x, y;
        std::string want;  // columns 1..9
    };
    const scase cases[] = {
        {100, 0, 80, 25, "(80,24) F"},
        {100, 76, 80, 25, "(80,100)F"},
        {100, 76, 1, 25, "(1,100) F"},
        {2000, 1976, 80, 25, "80,2000 F"},
        {10000, 9976, 80, 25, "80,10000F"},
        {10000, 9976, 3, 2, "3,9977  F"},
    };
    for (const scase& c : cases) {
        SCOPED_TRACE(c.want);
        restart();
        set_cell(9, 1, 'F', 7);
        make(c.height, c.top);
        at(c.x, c.y);
        // A step away and back, without scrolling.
        if (c.y == 25)
            run({key::up, key::down});
        else
            run({key::down, key::up});
        EXPECT_EQ(row_text(1, 1, 9), c.want);
    }
}

TEST_F(tall, APositionThatJumpsLeavesNothingOfTheLongerOneBehind) {
    struct jcase {
        const char* what;
        int height, top, x, y;
        std::vector<int> ks;  // 0: a click at (1, 2)
        std::string want;     // columns 1..9
    };
    const jcase cases[] = {
        {"click, 24 rows", 24, 0, 80, 25, {0}, "(1,1)    "},
        {"undo, 24 rows", 24, 0, 2, 2, {'x', key::end, key::pgdn, key::alt_backspace}, "(2,1)    "},
        {"Ctrl-Home", 100, 76, 80, 25, {key::ctrl_home}, "(80,1)   "},
        {"click from row 100", 100, 76, 80, 25, {0}, "(1,77)   "},
        {"click from row 10000", 10000, 9976, 80, 25, {0}, "1,9977   "},
    };
    for (const jcase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        make(c.height, c.top);
        at(c.x, c.y);
        run({key::left, key::right});  // the position shown for (x, y)
        for (int k : c.ks) {
            if (k == 0)
                keys.click(1, 2);
            else
                keys.press(k);
        }
        run_top();
        EXPECT_EQ(row_text(1, 1, 9), c.want);
    }
}

TEST_F(tall, AltHSetsTheHeight) {
    struct hcase {
        const char* what;
        int height, art_rows, top;
        std::string typed;
        int want_height, want_top;
        const char* shown;  // row 24 just before the last key
    };
    // Each answer starts with Enter, which keeps the width.
    const hcase cases[] = {
        {"taller", 24, 24, 0, "\r100\r", 100, 0, "Drawing height (24-10000) [24]:"},
        {"art below, kept", 100, 100, 0, "\r50\rn", 100, 0, "Rows 51-100 hold art in 50 rows: cut them? "},
        {"art below, cut", 100, 100, 0, "\r50\ry", 50, 0, "Rows 51-100 hold art in 50 rows: cut them? "},
        {"one row of art", 100, 60, 0, "\r59\ry", 59, 0, "Rows 60-60 hold art in 1 row: cut them? "},
        {"only blank rows go", 100, 30, 76, "\r40\r", 40, 16, "Drawing height (24-10000) [100]:"},
        {"too small", 100, 100, 0, "\r5\rq", 100, 0, "The height is a number from 24 to 10000."},
        {"not a number", 100, 100, 0, "\rx1\rq", 100, 0, "The height is a number from 24 to 10000."},
        {"nothing typed", 100, 100, 0, "\r\r", 100, 0, "Drawing height (24-10000) [100]:"},
    };
    for (const hcase& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = [&] {
            restart();
            set_dheight(c.height);
            for (int r = 0; r < c.art_rows; ++r) put_drow(r, text_row(r + 1));
            as_saved();
            set_vtop(c.top);
            run_top();
        };
        // Up to the last key: what the prompt rows show then.
        start();
        keys.press(key::alt_h);
        run_text(c.typed.substr(0, c.typed.size() - 1));
        EXPECT_EQ(row_text(24, 1, static_cast<int>(std::string(c.shown).size())), c.shown);
        // The whole answer.
        start();
        std::vector<std::string> before;
        for (int y = 2; y <= SCR_H; ++y) before.push_back(row_text(y));
        keys.press(key::alt_h);
        run_text(c.typed);
        EXPECT_EQ(dheight(), c.want_height);
        EXPECT_EQ(vtop(), c.want_top);
        EXPECT_EQ(doc_changed(), c.want_height != c.height ? 1 : 0);
        // The prompt rows are put back; the view shows the drawing.
        if (c.want_top == c.top) {
            for (int y = 2; y <= SCR_H; ++y) EXPECT_EQ(row_text(y), before[static_cast<std::size_t>(y - 2)]) << y;
        } else {
            EXPECT_EQ(row_text(2, 1, 8), label(c.want_top + 1));
            EXPECT_EQ(row_text(25, 1, 8), std::string(8, ' '));
        }
    }
}

TEST_F(tall, GlobalColourRecoloursEveryRow) {
    make(100, 40);
    drow_t odd = text_row(7);
    odd[1] = 0x25;  // one cell of another colour keeps it
    put_drow(6, odd);
    curfore = 12;
    curback = 1;
    at(3, 2);
    run({key::alt_g});
    pull_view();
    for (int r : {0, 6, 40, 63, 99}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(get_drow(r)[3], 0x1C);
        EXPECT_EQ(get_drow(r)[2 * 79 + 1], 0x1C);
    }
    EXPECT_EQ(get_drow(6)[1], 0x25);
    EXPECT_EQ(cell_attr(3, 2), 0x1C);
}

TEST_F(tall, ColumnShiftsMoveEveryRowAsTheCanvasRows) {
    struct scase {
        int k, x;
    };
    for (const scase& c : {scase{key::alt_left, 1}, scase{key::alt_left, 40}, scase{key::alt_left, 80},
                           scase{key::alt_right, 80}, scase{key::alt_right, 40}, scase{key::alt_right, 1}}) {
        SCOPED_TRACE(testing::Message() << c.k << " at " << c.x);
        restart();
        // Rows 24..47 repeat rows 0..23, each cell its own.
        set_dheight(48);
        for (int r = 0; r < 48; ++r) {
            drow_t d;
            for (int x = 0; x < DRAW_W; ++x) {
                d[static_cast<std::size_t>(2 * x)] = static_cast<unsigned char>('!' + (x + 3 * (r % 24)) % 90);
                d[static_cast<std::size_t>(2 * x + 1)] = static_cast<unsigned char>(1 + (x + r % 24) % 100);
            }
            put_drow(r, d);
        }
        run_top();
        curfore = 14;
        curback = 2;
        restore_color();
        at(c.x, 5);
        run({c.k});
        pull_view();
        for (int r = 0; r < 24; ++r) EXPECT_TRUE(get_drow(r) == get_drow(r + 24)) << r;
    }
}

}  // namespace
