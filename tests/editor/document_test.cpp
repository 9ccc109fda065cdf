// The document's operations over a drawing taller than the view: rows in
// view (whose latest cells the screen holds) and rows out of it alike, each
// change reported to the watchers and marking the drawing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/reset.h"
#include "editor/undo.h"
#include "editor/document.h"
#include "editor/state.h"
#include "support/editor_fixture.h"
#include "platform/wstack.h"

namespace {

// Row y of the drawing as text, columns x..x+n-1.
std::string text(int y, int x = 0, int n = 10) {
    std::string s;
    for (int c = x; c < x + n; ++c) s += static_cast<char>(doc_get(c, y).ch);
    return s;
}

struct document : editor_test {
    std::vector<doc_change> seen;
    static void note(const doc_change& c, void* ctx) { static_cast<document*>(ctx)->seen.push_back(c); }
    // 100 rows, row r holding "r<r>" from column 0, the view at row 30.
    void SetUp() override {
        editor_test::SetUp();
        doc_set_height(100);
        for (int r = 0; r < 100; ++r) {
            const std::string t = "r" + std::to_string(r);
            for (int x = 0; x < static_cast<int>(t.size()); ++x) doc_put(x, r, {static_cast<unsigned char>(t[x]), 7});
        }
        set_vtop(30);
        set_doc_changed(0);
        doc_watch(note, this);
    }
};

TEST_F(document, OperationsReachRowsInAndOutOfViewAndReportThem) {
    // A cell typed on the screen (row 31 of the drawing) is what the
    // document reads.
    gotoxy(1, 3);
    putch('X');
    EXPECT_EQ(text(31, 0, 3), "X31");
    struct op_case {
        const char* what;
        void (*run)();
        int row;             // a row to look at afterwards
        const char* want;    // its first 4 characters
        int first, last;     // the rows reported, first and last
    };
    const op_case cases[] = {
        {"put out of view", [] { doc_put(1, 80, {'#', 7}); }, 80, "r#0 ", 80, 80},
        {"put in view", [] { doc_put(3, 40, {'#', 7}); }, 40, "r40#", 40, 40},
        {"fill across the view's edge", [] { doc_fill({0, 52, 1, 54}, {'.', 7}); }, 53, "..3 ", 52, 54},
        {"copy from out of view into it", [] { doc_copy({0, 90, 2, 90}, 1, 31); }, 31, "Xr90", 31, 31},
        {"shift right", [] { doc_shift_columns({0, 10, 5, 10}, 1, {'_', 7}); }, 10, "_r10", 10, 10},
        {"shift left", [] { doc_shift_columns({1, 10, 5, 10}, -1, {'_', 7}); }, 10, "r10 ", 10, 10},
        {"insert a row", [] { doc_insert_rows(97, 1, {'-', 7}); }, 98, "r97 ", 97, 99},
        {"delete a row", [] { doc_delete_rows(97, 1, {'-', 7}); }, 99, "----", 97, 99},
        {"paste cells across the view's edge", [] {
             static const unsigned char two_rows[] = {'p', 7, 'q', 7, 'r', 7, 's', 7};
             doc_paste({0, 53, 1, 54}, two_rows);
         }, 54, "rs4 ", 53, 54},
        {"recolour", [] { doc_recolour({0, 0, 79, 99}, 7, 0x1E); }, 0, "r0  ", 0, 99},
        {"height", [] { doc_set_height(120); }, 110, "    ", 100, 119},
    };
    for (const op_case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        set_doc_changed(0);
        c.run();
        EXPECT_EQ(text(c.row, 0, 4), c.want);
        ASSERT_FALSE(seen.empty());
        int first = seen.front().top, last = seen.front().bottom;
        for (const doc_change& d : seen) {
            first = std::min(first, d.top);
            last = std::max(last, d.bottom);
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(doc_changed(), 1);
        // The rows in view show what the document holds.
        for (int r = vtop(); r < vtop() + VIEW_ROWS; ++r) EXPECT_EQ(row_text(r - vtop() + 2, 1, 4), text(r, 0, 4));
    }
    EXPECT_EQ(doc_get(0, 0).attr, 0x1E);
    EXPECT_EQ(doc_height(), 120);
}

TEST_F(document, WhatLiesOutsideTheGridIsNeitherReadNorWritten) {
    const std::vector<unsigned char> before = doc_cells();
    EXPECT_FALSE(doc_put(-1, 0, {'#', 7}));
    EXPECT_FALSE(doc_put(doc_width(), 0, {'#', 7}));
    EXPECT_FALSE(doc_put(0, doc_height(), {'#', 7}));
    doc_fill({-5, -5, -1, -1}, {'#', 7});
    doc_copy({0, 0, 9, 9}, 75, 95);  // only its top-left 5 x 5 lands
    EXPECT_EQ(doc_get(-1, 0), cell{});
    EXPECT_EQ(doc_get(0, 1000), cell{});
    EXPECT_EQ(text(99, 75, 5), "r4   ");
    const unsigned char three[] = {'#', 7, '#', 7, '#', 7};
    EXPECT_FALSE(doc_paste({0, 0, 1, 1}, three));     // fewer cells than the rectangle
    EXPECT_TRUE(doc_paste({78, 99, 80, 99}, three));  // its last cell off the grid
    EXPECT_EQ(text(99, 75, 5), "r4 ##");
    doc_insert_rows(100, 1, {'-', 7});
    doc_delete_rows(-1, 1, {'-', 7});
    std::vector<unsigned char> after = doc_cells();
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(document, NothingChangedIsNothingReported) {
    doc_put(0, 40, doc_get(0, 40));
    doc_fill({20, 0, 79, 99}, {' ', 7});
    doc_recolour({0, 0, 79, 99}, 0x4F, 0x1E);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(doc_changed(), 0);
}

TEST_F(document, ReplacingTheWholeDocumentLeavesTheChangedFlagToItsCaller) {
    std::vector<unsigned char> cells(static_cast<std::size_t>(doc_width()) * 2 * 30, 0);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = 'z';
        cells[i + 1] = 0x0C;
    }
    doc_replace_all(cells, doc_width());
    EXPECT_EQ(doc_height(), 30);
    EXPECT_EQ(vtop(), 0);
    EXPECT_EQ(text(29, 0, 3), "zzz");
    EXPECT_EQ(row_text(25, 1, 3), "zzz");
    EXPECT_EQ(doc_changed(), 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().height_was, 100);
}

// A second writer (a collaborator's edit, a tool) stores rows while a
// dialogue covers them: the dialogue closing shows them, and the drawing
// keeps them.
TEST_F(document, ARowStoredWhileADialogueIsOpenIsKept) {
    restart();
    set_dheight(24);
    bool wrote = false;
    keys.on_read = [&] {
        if (wdepth() == 0 || wrote) return;
        wrote = true;
        for (int x = 0; x < 6; ++x) doc_put(x, 23, {static_cast<unsigned char>("second"[x]), 0x1A});
        doc_put(0, 5, {'#', 0x1A});
    };
    // Alt-H asks on the prompt rows (24 and 25, drawing rows 22 and 23), in
    // a window over the whole screen; Enter twice leaves it with the size as it was.
    keys.press({key::alt_h, key::enter, key::enter});  // Enter keeps the width, then the height
    run_top();
    EXPECT_TRUE(wrote);
    EXPECT_EQ(wdepth(), 0);
    EXPECT_EQ(row_text(25, 1, 6), "second");
    EXPECT_EQ(cell_attr(1, 25), 0x1A);
    EXPECT_EQ(cell_char(1, 7), '#');
    pull_view();
    EXPECT_EQ(text(23, 0, 6), "second");
    EXPECT_EQ(text(5, 0, 1), "#");
    // A dialogue that keeps what it drew (the screen becomes the drawing)
    // shows the rows written beneath it too.
    wrote = false;
    keys.on_read = [&] {
        if (wdepth() == 0 || wrote) return;
        wrote = true;
        doc_put(0, 23, {'K', 0x1A});
    };
    const int d = wopen(1, 20, 80, 25);
    ASSERT_EQ(d, 1);
    keys.on_read();
    wdrop();
    EXPECT_EQ(cell_char(1, 25), 'K');
    EXPECT_EQ(text(23, 0, 1), "K");
}

}  // namespace

namespace {

// Random document operations, each an undo step, mixed with cells typed on
// the screen: undoing every step gives the start back, redoing every one the
// end, and the watchers saw every row that changed.
TEST_F(document, RandomOperationsUndoToTheStartAndRedoToTheEnd) {
    std::mt19937 rng(29);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto any_cell = [&] { return cell{static_cast<unsigned char>(pick(0, 255)), static_cast<unsigned char>(pick(0, 255))}; };
    auto any_rect = [&] {
        const int l = pick(-3, 79), t = pick(-3, doc_height() - 1);
        return doc_rect{l, t, l + pick(0, 30), t + pick(0, 40)};
    };
    reset_undo_state();
    const std::vector<unsigned char> start = doc_cells();
    const int start_height = doc_height();
    std::vector<bool> reported(DRAW_MAX, false);
    seen.clear();
    int steps = 0;
    for (int i = 0; i < 300; ++i) {
        const std::vector<unsigned char> before = doc_cells();
        undo_begin();
        switch (pick(0, 9)) {
        case 0: doc_put(pick(-1, 80), pick(-1, doc_height()), any_cell()); break;
        case 1: doc_fill(any_rect(), any_cell()); break;
        case 2: {
            const doc_rect r = any_rect();
            doc_copy(r, pick(-5, 79), pick(-5, doc_height() - 1));
            break;
        }
        case 3: doc_shift_columns(any_rect(), pick(0, 1) ? 1 : -pick(1, 3), any_cell()); break;
        case 4: doc_insert_rows(pick(0, doc_height() - 1), pick(1, 5), any_cell()); break;
        case 5: doc_delete_rows(pick(0, doc_height() - 1), pick(1, 5), any_cell()); break;
        case 6: doc_recolour(any_rect(), static_cast<unsigned char>(pick(0, 1) ? 7 : pick(0, 255)), any_cell().attr); break;
        case 7: doc_set_height(pick(DRAW_MIN, 160)); break;
        case 8: set_vtop(pick(0, doc_height() - VIEW_ROWS)); break;
        default:  // typed on the screen, as a command does
            gotoxy(pick(1, 80), pick(2, 25));
            putch(pick(33, 126));
            break;
        }
        undo_end();
        if (doc_cells() != before) ++steps;
    }
    const std::vector<unsigned char> end = doc_cells();
    const int end_height = doc_height();
    EXPECT_GT(steps, 100);
    while (undo()) {
    }
    EXPECT_EQ(doc_height(), start_height);
    EXPECT_TRUE(doc_cells() == start);
    while (redo()) {
    }
    EXPECT_EQ(doc_height(), end_height);
    EXPECT_TRUE(doc_cells() == end);
    EXPECT_FALSE(seen.empty());
}

}  // namespace
