// The undo store over the drawing model: steps made through the screen's
// view and through rows out of view, then undone and redone.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/keyloop.h"
#include "core/reset.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/undo.h"
#include "platform/console.h"
#include "platform/scripted.h"
#include "platform/wstack.h"

namespace {

struct drawing_snap {
    int height;
    std::vector<drow_t> rows;
    bool operator==(const drawing_snap&) const = default;
};

drawing_snap snap() {
    pull_view();
    drawing_snap s{dheight(), {}};
    for (int r = 0; r < dheight(); ++r) s.rows.push_back(get_drow(r));
    return s;
}

// Writes `c` in attribute `a` at screen cell (x, y) as a command would.
void screen_put(int x, int y, int c, int a) {
    gotoxy(x, y);
    textattr(a);
    putch(c);
}

drow_t filled_row(unsigned char c, unsigned char a) {
    drow_t r;
    for (std::size_t i = 0; i < r.size(); i += 2) {
        r[i] = c;
        r[i + 1] = a;
    }
    return r;
}

struct undo_store : ::testing::Test {
    scripted_console sc;
    void SetUp() override {
        reset_all_state();
        _wscroll = 0;  // as the key loop runs
    }
};

TEST_F(undo_store, random_steps_undo_to_the_start_and_redo_to_the_end) {
    std::mt19937 rng(22);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // A start that is not blank, so that undoing to blank would show.
    for (int r = 0; r < dheight(); ++r) put_drow(r, filled_row(static_cast<unsigned char>('a' + r % 26), 7));
    set_dheight(300);
    for (int r = 24; r < 300; r += 7) put_drow(r, filled_row('#', 0x1e));
    reset_undo_state();
    const drawing_snap start = snap();

    int steps = 0;
    for (int i = 0; i < 400; ++i) {
        undo_begin();
        switch (pick(0, 8)) {
        case 0:  // a typed key in view
            screen_put(pick(1, 80), pick(2, 25), pick(33, 126), pick(1, 255));
            break;
        case 1:  // a block of cells in view
            for (int y = pick(2, 20), n = pick(1, 5); n > 0; --n, ++y)
                for (int x = pick(1, 60), m = pick(1, 20); m > 0; --m, ++x) screen_put(x, y, pick(0, 255), pick(0, 255));
            break;
        case 2:  // rows out of view
            for (int n = pick(1, 30); n > 0; --n) put_drow(pick(0, dheight() - 1), filled_row(static_cast<unsigned char>(pick(0, 255)), 3));
            break;
        case 3:  // a height change, sometimes drawn on after
            set_dheight(pick(DRAW_MIN, 600));
            if (pick(0, 1)) put_drow(dheight() - 1, filled_row('H', 0x4f));
            break;
        case 4:  // scrolled and drawn on, the way a scrolling block command does
            set_vtop(pick(0, dheight() - VIEW_ROWS));
            screen_put(pick(1, 80), pick(2, 25), 'S', 0x2a);
            set_vtop(pick(0, dheight() - VIEW_ROWS));
            screen_put(pick(1, 80), pick(2, 25), 'T', 0x2b);
            break;
        case 5:  // nested steps count as one
            undo_begin();
            screen_put(pick(1, 80), pick(2, 25), 'N', 0x5c);
            undo_end();
            put_drow(pick(0, dheight() - 1), filled_row('n', 0x5d));
            break;
        case 7: {  // a whole new drawing, as a load makes, taller or shorter
            std::vector<drow_t> fresh(static_cast<std::size_t>(pick(1, 700)), blank_drow());
            for (auto& row : fresh)
                if (pick(0, 2) == 0) row = filled_row(static_cast<unsigned char>(pick(33, 126)), static_cast<unsigned char>(pick(1, 255)));
            replace_drawing(std::move(fresh));
            if (pick(0, 1)) put_drow(dheight() - 1, filled_row('L', 0x3e));
            break;
        }
        case 8:  // grown, drawn on past the old height, shrunk again
            set_dheight(dheight() + pick(1, 200));
            put_drow(dheight() - 1, filled_row('G', 0x1c));
            set_dheight(dheight() - pick(1, 150));
            break;
        case 6:  // a change put back before the end is no step
            gotoxy(10, 10);
            textattr(0x70);
            putch('x');
            pull_view();
            put_drow(vtop() + 8, get_drow(vtop() + 8));
            break;
        }
        std::size_t before = undo_count();
        undo_end();
        steps += static_cast<int>(undo_count() - before);
    }
    ASSERT_GT(steps, 250);
    ASSERT_EQ(undo_count(), static_cast<std::size_t>(steps));
    const drawing_snap end = snap();
    ASSERT_NE(start, end);

    while (undo()) {}
    EXPECT_EQ(redo_count(), static_cast<std::size_t>(steps));
    EXPECT_TRUE(snap() == start);
    while (redo()) {}
    EXPECT_TRUE(snap() == end);
    // The screen shows the drawing's view after every undo and redo.
    auto under = screen_under_windows();
    for (int i = 0; i < VIEW_ROWS; ++i)
        EXPECT_TRUE(std::equal(end.rows[static_cast<std::size_t>(vtop() + i)].begin(), end.rows[static_cast<std::size_t>(vtop() + i)].end(),
                               under.begin() + (VIEW_FIRST - 1 + i) * SCR_W * 2))
            << "screen row " << VIEW_FIRST + i;
}

TEST_F(undo_store, undo_puts_back_the_cursor_and_scrolls_to_it) {
    set_dheight(200);
    set_vtop(100);
    gotoxy(7, 5);  // drawing row 103
    undo_begin();
    screen_put(7, 5, 'A', 0x0e);
    set_vtop(150);
    screen_put(30, 20, 'B', 0x0e);
    gotoxy(30, 20);  // drawing row 168
    undo_end();

    set_vtop(0);
    gotoxy(1, 2);
    ASSERT_TRUE(undo());
    EXPECT_EQ(vtop(), 100);
    EXPECT_EQ(wherex(), 7);
    EXPECT_EQ(wherey(), 5);
    EXPECT_EQ(get_drow(103)[12], ' ');
    EXPECT_EQ(get_drow(168)[58], ' ');
    EXPECT_EQ(doc_changed(), 1);

    ASSERT_TRUE(redo());
    EXPECT_EQ(vtop(), 150);
    EXPECT_EQ(wherex(), 30);
    EXPECT_EQ(wherey(), 20);
    EXPECT_EQ(get_drow(103)[12], 'A');
    EXPECT_EQ(screen_row_text(20)[29], 'B');

    // A cursor already in view keeps the view where it is.
    set_vtop(90);
    ASSERT_TRUE(undo());
    EXPECT_EQ(vtop(), 90);
    EXPECT_EQ(wherey(), VIEW_FIRST + 103 - 90);
}

TEST_F(undo_store, a_height_change_is_undone_before_its_rows) {
    set_dheight(500);
    put_drow(450, filled_row('L', 0x0c));
    set_vtop(476);
    reset_undo_state();
    gotoxy(3, 25);

    undo_begin();
    set_dheight(DRAW_MIN);  // drops rows 24..499, view back to the top
    undo_end();
    ASSERT_EQ(undo_count(), 1u);
    EXPECT_EQ(vtop(), 0);

    ASSERT_TRUE(undo());
    EXPECT_EQ(dheight(), 500);
    EXPECT_EQ(get_drow(450), filled_row('L', 0x0c));
    EXPECT_EQ(vtop(), 476);
    EXPECT_EQ(wherey(), 25);
    ASSERT_TRUE(redo());
    EXPECT_EQ(dheight(), DRAW_MIN);
    ASSERT_TRUE(undo());
    EXPECT_EQ(get_drow(450), filled_row('L', 0x0c));
}

TEST_F(undo_store, empty_and_nested_steps) {
    // Only moves and a change put back: no step.
    undo_begin();
    gotoxy(40, 12);
    screen_put(40, 12, 'x', 0x0f);
    screen_put(40, 12, ' ', LIGHTGRAY);
    undo_end();
    EXPECT_EQ(undo_count(), 0u);
    EXPECT_FALSE(undo());
    EXPECT_FALSE(redo());

    // Three levels, one step; undo refuses while a step is open.
    undo_begin();
    undo_begin();
    screen_put(1, 2, 'a', 7);
    undo_end();
    EXPECT_TRUE(undo_open());
    EXPECT_FALSE(undo());
    undo_begin();
    screen_put(2, 2, 'b', 7);
    undo_end();
    undo_end();
    EXPECT_FALSE(undo_open());
    EXPECT_EQ(undo_count(), 1u);
    ASSERT_TRUE(undo());
    EXPECT_EQ(screen_row_text(2).substr(0, 2), "  ");

    // An end with no begin does nothing.
    undo_end();
    EXPECT_FALSE(undo_open());
    EXPECT_EQ(redo_count(), 1u);
}

TEST_F(undo_store, a_new_step_after_an_undo_drops_the_redo_list) {
    for (char c : std::string("abc")) {
        undo_begin();
        screen_put(1 + (c - 'a'), 2, c, 7);
        undo_end();
    }
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(redo_count(), 2u);
    std::size_t held = undo_bytes();  // three steps

    undo_begin();
    screen_put(10, 2, 'z', 7);
    undo_end();
    EXPECT_EQ(redo_count(), 0u);
    EXPECT_FALSE(redo());
    EXPECT_EQ(undo_count(), 2u);
    EXPECT_EQ(undo_bytes(), held / 3 * 2);  // two dropped, one new, all of one size
    EXPECT_EQ(screen_row_text(2).substr(0, 10), "a        z");
}

// A cleared row keeps its old cells and only a mark for the blank side:
// clearing 10,000 full rows holds what the old rows take and little more,
// and undoing and redoing it gives each side back.
TEST_F(undo_store, a_cleared_side_is_held_as_blank) {
    set_dheight(DRAW_MAX);
    for (int r = 0; r < DRAW_MAX; ++r)
        put_drow(r, filled_row(static_cast<unsigned char>('A' + r % 26), static_cast<unsigned char>(1 + r % 15)));
    const drawing_snap full = snap();
    reset_undo_state();
    undo_begin();
    for (int r = 0; r < DRAW_MAX; ++r) put_drow(r, blank_drow());
    undo_end();
    const drawing_snap cleared = snap();
    ASSERT_EQ(undo_count(), 1u);
    const std::size_t old_side = std::size_t{DRAW_MAX} * (4 + DRAW_W * 2);  // a span head and the old cells a row
    EXPECT_GE(undo_bytes(), old_side);
    EXPECT_LE(undo_bytes(), old_side + old_side / 50);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(snap() == full);
    ASSERT_TRUE(redo());
    EXPECT_TRUE(snap() == cleared);
    // And the other way: rows written over blank ones hold only the new side.
    reset_undo_state();
    undo_begin();
    for (int r = 0; r < DRAW_MAX; ++r) put_drow(r, full.rows[static_cast<std::size_t>(r)]);
    undo_end();
    EXPECT_LE(undo_bytes(), old_side + old_side / 50);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(snap() == cleared);
}

TEST_F(undo_store, memory_is_bounded_and_small_steps_cost_bytes) {
    // A thousand and more one-cell steps are all kept, each at most 72 bytes.
    for (int i = 0; i < 1500; ++i) {
        undo_begin();
        screen_put(1 + i % 80, 2 + (i / 80) % 24, 'a' + i % 26, 1 + i % 15);
        undo_end();
    }
    EXPECT_EQ(undo_count(), 1500u);
    EXPECT_LE(undo_bytes(), std::size_t{1500} * 72);

    // Whole-drawing changes of 10,000 rows: the oldest go past the bound,
    // the newest are kept, and every kept one still undoes.
    set_dheight(DRAW_MAX);
    reset_undo_state();
    for (int i = 0; i < 40; ++i) {
        undo_begin();
        drow_t row = filled_row(static_cast<unsigned char>('A' + i % 26), static_cast<unsigned char>(i + 1));
        for (int r = 0; r < DRAW_MAX; ++r) put_drow(r, row);
        undo_end();
        EXPECT_LE(undo_bytes(), UNDO_MAX_BYTES);
    }
    std::size_t kept = undo_count();
    EXPECT_LT(kept, 40u);
    EXPECT_GE(kept, 15u);
    for (std::size_t n = 0; n < kept; ++n) ASSERT_TRUE(undo());
    EXPECT_FALSE(undo());
    int first_kept = 40 - static_cast<int>(kept);
    EXPECT_EQ(get_drow(DRAW_MAX - 1), filled_row(static_cast<unsigned char>('A' + (first_kept - 1) % 26),
                                                 static_cast<unsigned char>(first_kept)));
}

TEST_F(undo_store, a_step_left_open_by_an_exception_still_closes) {
    try {
        undo_scope step;
        screen_put(5, 5, 'e', 7);
        throw script_end{};
    } catch (const script_end&) {
    }
    EXPECT_FALSE(undo_open());
    EXPECT_EQ(undo_count(), 1u);
}

}  // namespace
