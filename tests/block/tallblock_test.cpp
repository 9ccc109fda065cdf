// Blocks in a drawing taller than the screen: marking scrolls the view,
// and move, copy, box, fill and delete work on blocks taller than it.
#include <vector>

#include "editor/document.h"
#include "editor/drawing.h"
#include "font/font.h"
#include "support/editor_fixture.h"

namespace {

constexpr int HEIGHT = 100;

unsigned char pattern_char(int x, int r) { return static_cast<unsigned char>('A' + (x * 7 + r * 3) % 58); }
unsigned char pattern_attr(int x, int r) { return static_cast<unsigned char>(1 + (x + 2 * r) % 14 + 16 * (r % 8)); }

// The drawing as a grid of cells, drawing rows 0-based, columns 1-based.
struct grid {
    std::vector<drow_t> rows;
    unsigned char& ch(int x, int r) { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x - 1) * 2]; }
    unsigned char& attr(int x, int r) {
        return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x - 1) * 2 + 1];
    }
};

grid pattern() {
    grid g;
    g.rows.resize(HEIGHT);
    for (int r = 0; r < HEIGHT; ++r)
        for (int x = 1; x <= 80; ++x) {
            g.ch(x, r) = pattern_char(x, r);
            g.attr(x, r) = pattern_attr(x, r);
        }
    return g;
}

grid drawing_now() {
    pull_view();
    grid g;
    for (int r = 0; r < dheight(); ++r) g.rows.push_back(get_drow(r));
    return g;
}

// The first cell where the drawing differs from `want`, or "".
std::string drawing_diff(grid want) {
    grid got = drawing_now();
    if (got.rows.size() != want.rows.size()) return "height " + std::to_string(got.rows.size());
    for (int r = 0; r < HEIGHT; ++r)
        for (int x = 1; x <= 80; ++x)
            if (got.ch(x, r) != want.ch(x, r) || got.attr(x, r) != want.attr(x, r))
                return "cell (" + std::to_string(x) + "," + std::to_string(r) + ") holds " +
                       std::to_string(got.ch(x, r)) + "/" + std::to_string(got.attr(x, r)) + ", wanted " +
                       std::to_string(want.ch(x, r)) + "/" + std::to_string(want.attr(x, r));
    return "";
}

struct tall_block : editor_test {
    void SetUp() override {
        editor_test::SetUp();
        set_dheight(HEIGHT);
        grid g = pattern();
        for (int r = 0; r < HEIGHT; ++r) put_drow(r, g.rows[static_cast<std::size_t>(r)]);
        as_saved();
        run_top();  // the key loop, the cursor at (1,2), the view at the top
    }
    void repeat(int k, int n) {
        for (int i = 0; i < n; ++i) keys.press(k);
    }
    // From (1,2): Alt-B at (3,2), the corner down to drawing row 39 (the view
    // scrolls 16 rows) and to column 7, Space: a block of 40 rows.
    void mark_tall() {
        repeat(key::right, 2);
        keys.press(key::alt_b);
        repeat(key::down, 39);
        repeat(key::right, 4);
        keys.press(' ');
    }
};

// The pattern with the 40-row block of mark_tall() moved by (dx, dy).
grid moved_block(int dx, int dy) {
    grid want = pattern();
    for (int r = 0; r <= 39; ++r)
        for (int x = 3; x <= 7; ++x) {
            want.ch(x, r) = ' ';
            want.attr(x, r) = WHITE;
        }
    for (int r = 0; r <= 39; ++r)
        for (int x = 3; x <= 7; ++x) {
            want.ch(x + dx, r + dy) = pattern_char(x, r);
            want.attr(x + dx, r + dy) = pattern_attr(x, r);
        }
    return want;
}

TEST_F(tall_block, MarkingScrollsTheViewAndMoveCarriesABlockTallerThanTheScreen) {
    struct move_case {
        const char* what;
        std::vector<int> press;  // after mark_tall() and M
        bool moved;              // the block 10 right and 5 down, or the drawing as it was
        int vtop, changed;       // changed -1: not checked
    };
    std::vector<int> right10_down5(10, key::right);
    right10_down5.insert(right10_down5.end(), 5, key::down);
    std::vector<int> enter = right10_down5;
    enter.push_back(key::enter);
    std::vector<int> esc(30, key::down);
    esc.push_back(key::esc);
    const move_case cases[] = {
        {"left there (the keys ran out): the drawing as it was", right10_down5, false, 0, -1},
        {"Enter: the block moved, the view on its last row", enter, true, 44 - 23, 1},
        {"ESC puts the drawing back, the view as it was", esc, false, 16, 0},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        SetUp();
        mark_tall();
        keys.press('m');
        for (int k : c.press) keys.press(k);
        run_top();
        EXPECT_EQ(drawing_diff(c.moved ? moved_block(10, 5) : pattern()), "");
        EXPECT_EQ(vtop(), c.vtop);
        if (c.changed >= 0) {
            EXPECT_EQ(doc_changed(), c.changed);
        }
        // The screen shows the view.
        if (c.moved) {
            EXPECT_EQ(cell_char(13, 25), pattern_char(3, 39));
        }
    }
}

TEST_F(tall_block, CopyStampsAcrossTheView) {
    // After a move left with ESC (the view at row 16), back to the top; then
    // a copy: one stamp 50 rows down, then Enter 40 columns right of it.
    mark_tall();
    keys.press('m');
    repeat(key::down, 30);
    keys.press(key::esc);
    run_top();
    EXPECT_EQ(vtop(), 16);
    keys.press({key::ctrl_home, key::home});
    mark_tall();
    keys.press('c');
    repeat(key::down, 50);
    keys.press('s');
    repeat(key::right, 40);
    keys.press(key::enter);
    run_top();
    grid want = pattern();
    for (int r = 0; r <= 39; ++r)
        for (int x = 3; x <= 7; ++x) {
            for (auto [dx, dy] : {std::pair{0, 50}, std::pair{40, 50}}) {
                want.ch(x + dx, r + dy) = pattern_char(x, r);
                want.attr(x + dx, r + dy) = pattern_attr(x, r);
            }
        }
    EXPECT_EQ(drawing_diff(want), "");
}

TEST_F(tall_block, BoxFillAndDeleteCoverTheWholeBlock) {
    struct bcase {
        const char* what;
        std::vector<int> keys;
    };
    const bcase cases[] = {{"box", {'b', 's'}}, {"fill", {'f', 'x'}}, {"delete", {'d'}}};
    for (const bcase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        SetUp();
        mark_tall();
        for (int k : c.keys) keys.press(k);
        run_top();
        grid want = pattern();
        const int attr = (curback & 7) * 16 + (curfore & 15);
        for (int r = 0; r <= 39; ++r)
            for (int x = 3; x <= 7; ++x) {
                std::string w = c.what;
                if (w == "fill") {
                    want.ch(x, r) = 'x';
                    want.attr(x, r) = static_cast<unsigned char>(attr);
                } else if (w == "delete") {
                    want.ch(x, r) = ' ';
                    want.attr(x, r) = WHITE;
                } else if (r == 0 || r == 39 || x == 3 || x == 7) {
                    const bool top = r == 0, bottom = r == 39, left = x == 3, right = x == 7;
                    want.ch(x, r) = top && left       ? 0xDA
                                    : top && right    ? 0xBF
                                    : bottom && left  ? 0xC0
                                    : bottom && right ? 0xD9
                                    : top || bottom   ? 0xC4
                                                      : 0xB3;
                    want.attr(x, r) = static_cast<unsigned char>(attr);
                }
            }
        EXPECT_EQ(drawing_diff(want), "");
    }
}

TEST_F(tall_block, AMouseDragMarksTheBlockInTheRowsOfTheView) {
    using A = mouse_act;
    constexpr int L = mouse_event::left;
    repeat(key::pgdn, 2);  // the view a page down
    keys.press(key::alt_b);
    // The release of the click that chose the command and a stray drag are
    // no corners; a press at (10,5), dragged to (12,7) and let go there.
    keys.mouse(A::release, L, 40, 20).mouse(A::drag, L, 41, 21);
    keys.mouse(A::press, L, 10, 5).mouse(A::drag, L, 11, 6).mouse(A::drag, L, 12, 7).mouse(A::release, L, 12, 7);
    keys.press('d');
    run_top();
    const int top = vtop();  // screen row 2 shows drawing row top
    ASSERT_GT(top, 0);
    grid want = pattern();
    for (int r = top + 3; r <= top + 5; ++r)
        for (int x = 10; x <= 12; ++x) {
            want.ch(x, r) = ' ';
            want.attr(x, r) = WHITE;
        }
    EXPECT_EQ(drawing_diff(want), "");
}

TEST_F(tall_block, AFontGlyphKeepsToAScreenOfRows) {
    thisfont = font_t{};
    fontfile = "tall.kfn";
    mark_tall();
    keys.press('o');
    run_top();
    EXPECT_NE(row_text(1, 1, 16), "SAVE FONT BLOCK:");
    EXPECT_EQ(thisfont.width['Q' - FIRST_GLYPH_KEY], 0);  // 40 rows: not taken
    EXPECT_EQ(drawing_diff(pattern()), "");
}

TEST_F(tall_block, AMoveOfATallBlockIsOneUndoStep) {
    mark_tall();
    keys.press('m');
    repeat(key::down, 30);
    keys.press(key::enter);
    keys.press(key::alt_backspace);
    run_top();
    EXPECT_EQ(drawing_diff(pattern()), "");
    keys.press(key::alt_r);
    run_top();
    EXPECT_NE(drawing_diff(pattern()), "");
}

}  // namespace
