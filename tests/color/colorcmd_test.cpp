// The colour picker (Alt-A), the colour under the cursor (Alt-U) and the
// global recolour (Alt-G), driven through the key loop.
#include <array>
#include <vector>

#include "color/colorcmd.h"
#include "editor/charset.h"
#include "editor/document.h"
#include "support/editor_fixture.h"

namespace {

void default_table() {
    for (size_t n = 0; n < 16; ++n) color[n] = static_cast<int16_t>(default_color[n]);
}

struct picker : editor_test {
    void SetUp() override {
        editor_test::SetUp();
        default_table();
        run_top();  // the key loop set up, waiting for a key
    }
    // Opens the picker on the keys given and leaves it waiting for the next
    // key, its screen in view.
    void open_with(std::initializer_list<int> ks) {
        keys.press(key::alt_a);
        keys.press(ks);
        run_top();
    }
    int arrow_col() {
        int found = 0;
        for (int x = 1; x <= 80; ++x)
            if (cell_char(x, 6) == 24) {
                EXPECT_EQ(found, 0) << "two arrows";
                found = x;
            }
        return found;
    }
    int marked_set() {
        int found = 0;
        for (int y = 10; y <= 24; ++y)
            if (row_text(y, 60, 3) == "<\xC4\xC4") {
                EXPECT_EQ(found, 0) << "two markers";
                found = y - 9;
            }
        return found;
    }
};

TEST_F(picker, Preselection) {
    struct c {
        const char* what;
        std::vector<std::pair<int, int>> entries;  // changes to the default table
        int fore, back, want;
    };
    const std::vector<c> cases = {
        {"black on black", {}, 0, 0, 16},
        {"black on black even when an entry has it", {{3, 0}}, 0, 0, 16},
        {"yellow", {}, 14, 0, 2},
        {"white on blue", {}, 15, 1, 4},
        {"two entries share yellow: the higher", {{9, 14}}, 14, 0, 9},
        {"blink is not compared", {{6, 128 + 12}}, 12, 0, 6},
        {"no entry has the colour", {}, 7, 3, 0},
        {"entry 15", {}, 15, 0, 15},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.what);
        restart();
        default_table();
        for (auto [n, v] : t.entries) color[static_cast<size_t>(n)] = static_cast<int16_t>(v);
        run_top();
        curfore = t.fore;
        curback = t.back;
        EXPECT_EQ(picker_preselect(), t.want);
        open_with({});
        int col = t.want <= 10 ? 20 + 2 * t.want : 3 * t.want + 10;
        EXPECT_EQ(arrow_col(), col);
    }
}

TEST_F(picker, Page) {
    color[3] = 0x9E;  // blinking yellow on blue
    keys.press(key::alt_fn(3));
    run_top();
    open_with({});
    EXPECT_EQ(row_text(3, 13, 55), "Choose a Color, Left and Right Arrow Keys, Esc to Abort");
    EXPECT_EQ(row_text(4, 13, 53), "                           *  *  *  *  *  *          ");
    EXPECT_EQ(row_text(5, 20, 40), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    for (int n = 0; n < 16; ++n) {
        int x = n <= 10 ? 20 + 2 * n : 3 * n + 10;
        EXPECT_EQ(cell_attr(x, 5), color[static_cast<size_t>(n)]) << n;
        EXPECT_EQ(cell_attr(x + (n < 10 ? 1 : 2), 5), 0) << n;  // the blank after it is black
    }
    EXPECT_EQ(cell_attr(58, 5), 0x70);
    EXPECT_EQ(cell_attr(59, 5), 0x70);
    EXPECT_EQ(row_text(8, 16, 50), "Choose a Set, Up and Down Arrow Keys, Esc to Abort");
    EXPECT_EQ(row_text(10, 20, 38), "Set 1  :  \xDA  \xBF  \xC0  \xD9  \xC4  \xB3  \xC3  \xB4  \xC1  \xC2");
    EXPECT_EQ(row_text(24, 20, 10), "Set 15 :  ");
    EXPECT_EQ(cell_attr(20, 10), CYAN);
    EXPECT_EQ(cell_attr(20, 11), LIGHTBLUE);
    EXPECT_EQ(cell_attr(20, 24), CYAN);
    EXPECT_EQ(marked_set(), 3);
    EXPECT_EQ(cell_attr(60, 12), WHITE);
    EXPECT_EQ(row_text(1), std::string(80, ' '));  // its own screen
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_EQ(cursor_shape(), 0);
}

TEST_F(picker, ArrowAndMarkerStopAtTheEnds) {
    struct c {
        const char* what;
        int fore;
        std::vector<int> keys;
        int col, setno;
    };
    const std::vector<c> cases = {
        {"right from 15 reaches 16", 15, {key::right}, 58, 1},
        {"right on 16 stays", 15, {key::right, key::right, key::right}, 58, 1},
        {"left on 0 stays", 7, {key::left, key::left}, 20, 1},
        {"left from 11 (red) to 10", 4, {key::left}, 40, 1},
        {"up on set 1 stays", 7, {key::up}, 20, 1},
        {"down to set 15 and no further", 7, std::vector<int>(16, key::down), 20, 15},
        {"other keys do nothing", 7, {'x', key::F1, key::home, ' '}, 20, 1},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.what);
        restart();
        default_table();
        run_top();
        curfore = t.fore;
        keys.press(key::alt_a);
        for (int k : t.keys) keys.press(k);
        run_top();
        EXPECT_EQ(arrow_col(), t.col);
        EXPECT_EQ(marked_set(), t.setno);
        EXPECT_EQ(row_text(6, 1, 19), std::string(19, ' '));
    }
}

TEST_F(picker, EscChangesNothingAndPutsTheScreenBack) {
    keys.type("hello");
    keys.press({key::down, key::right, 16, '4'});
    run_top();
    auto before = screen_cells();
    int x = cursor_x(), y = cursor_y();
    open_with({key::right, key::right, key::down, key::down, 'x', key::fn(1), key::esc});
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(curfore, 15);
    EXPECT_EQ(curback, 1);
    EXPECT_EQ(fsetnum, 0);
    EXPECT_EQ(cursor_x(), x);
    EXPECT_EQ(cursor_y(), y);
    EXPECT_EQ(cursor_shape(), 1);
    EXPECT_EQ(doc_changed(), 1);  // from the typing, not the picker
}

TEST_F(picker, EnterAppliesColourAndSet) {
    keys.type("ab");
    run_top();
    set_doc_changed(0);
    auto before = screen_cells();
    // From light grey (entry 0): two right is yellow; set 1 down twice is set 3.
    open_with({key::right, key::right, key::down, key::down, key::enter});
    EXPECT_EQ(curfore, 14);
    EXPECT_EQ(curback, 0);
    EXPECT_EQ(fsetnum, 2);
    EXPECT_EQ(doc_changed(), 0);
    auto after = screen_cells();
    // The canvas is as before; the status line shows the new colour and set.
    EXPECT_TRUE(std::equal(before.begin() + 160, before.end(), after.begin() + 160));
    EXPECT_EQ(row_text(1, 12, 5), "Color");
    EXPECT_EQ(cell_attr(12, 1), 14);
    EXPECT_EQ(row_text(1, 30, 7), "Set 3 :");
    EXPECT_EQ(cursor_x(), 3);
    EXPECT_EQ(cursor_y(), 2);
    keys.press(key::F1);
    run_top();
    EXPECT_EQ(cell_char(3, 2), set[2][0]);
    EXPECT_EQ(cell_attr(3, 2), 14);
}

TEST_F(picker, EnterOnSixteenIsBlackOnBlackAndBlinkIsDropped) {
    open_with({key::end, key::right, key::right, key::right, key::right, key::right, key::right,
               key::right, key::right, key::right, key::right, key::right, key::right, key::right,
               key::right, key::right, key::right, key::enter});
    EXPECT_EQ(curfore, 0);
    EXPECT_EQ(curback, 0);
    color[5] = static_cast<int16_t>(0xCE);  // blinking yellow on red
    open_with({key::left, key::left, key::left, key::left, key::left, key::left, key::left,
               key::left, key::left, key::left, key::left, key::enter});
    EXPECT_EQ(curfore, 14);
    EXPECT_EQ(curback, 4);
}

using grab = editor_test;

TEST_F(grab, TakesTheColourUnderTheCursorWithoutBlink) {
    run_top();
    set_cell(5, 3, 'Q', 0xCE);
    go(5, 3);
    keys.press(key::alt_u);
    keys.type("x");
    run_top();
    EXPECT_EQ(curfore, 14);
    EXPECT_EQ(curback, 4);
    EXPECT_EQ(cell_attr(12, 1), 0x4E);
    EXPECT_EQ(cell_char(5, 3), 'x');
    EXPECT_EQ(cell_attr(5, 3), 0x4E);
    EXPECT_EQ(doc_changed(), 1);  // the typing
    EXPECT_EQ(cursor_x(), 6);
}

struct global : editor_test {
    void SetUp() override {
        editor_test::SetUp();
        run_top();
        // A small picture: white, blinking white, yellow, white on blue.
        for (int x = 1; x <= 80; ++x) set_cell(x, 1, 'S', 15);  // the status line
        set_cell(1, 2, 'W', 15);
        set_cell(2, 2, 'w', 15);
        set_cell(3, 2, 'b', 0x8F);
        set_cell(4, 2, 'y', 14);
        set_cell(5, 2, 'u', 0x1F);
        set_cell(80, 25, 'e', 15);
        set_cell(40, 13, 'm', 15);
    }
};

TEST_F(global, RecoloursEveryCellOfTheColourUnderTheCursor) {
    keys.press({key::right, 16, '6'});  // onto 'w'; light red
    set_doc_changed(0);
    run_top();
    set_doc_changed(0);
    auto before = screen_cells();
    keys.press(key::alt_g);
    run_top();
    for (auto [x, y] : {std::pair{1, 2}, {2, 2}, {80, 25}, {40, 13}}) {
        EXPECT_EQ(cell_attr(x, y), 12) << x << "," << y;
    }
    EXPECT_EQ(cell_attr(3, 2), 0x8F);  // blinking white stays
    EXPECT_EQ(cell_attr(4, 2), 14);
    EXPECT_EQ(cell_attr(5, 2), 0x1F);
    EXPECT_EQ(cell_attr(10, 10), 7);  // the blank canvas is light grey
    for (int y = 2; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) EXPECT_EQ(cell_char(x, y), before[((y - 1) * 80 + x - 1) * 2]);
    EXPECT_EQ(row_text(1, 20, 10), "SSSSSSSSSS");  // row 1 is not touched
    EXPECT_EQ(cell_attr(12, 1), 12);               // light red still current
    EXPECT_EQ(curfore, 12);
    EXPECT_EQ(curback, 0);
    EXPECT_EQ(doc_changed(), 1);
    EXPECT_EQ(cursor_x(), 2);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(cursor_shape(), 1);
}

TEST_F(global, UnderABlinkingCellItsColourWithoutBlinkIsReplaced) {
    keys.press({key::right, key::right, 16, '6', key::alt_g});
    run_top();
    EXPECT_EQ(cell_attr(3, 2), 0x8F);  // the blinking cell under the cursor keeps its colour
    EXPECT_EQ(cell_attr(2, 2), 12);
    EXPECT_EQ(cell_attr(80, 25), 12);
    EXPECT_EQ(cell_attr(4, 2), 14);
}

TEST_F(global, TheCurrentColourUnderTheCursorLeavesTheCanvas) {
    keys.press({16, 'p'});  // white on black, as under the cursor
    run_top();
    auto before = screen_cells();
    keys.press(key::alt_g);
    run_top();
    auto after = screen_cells();
    EXPECT_TRUE(std::equal(before.begin() + 160, before.end(), after.begin() + 160));
    EXPECT_EQ(curfore, 15);
}

}  // namespace
