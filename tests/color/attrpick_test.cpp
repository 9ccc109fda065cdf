// Any colour: the picker of every foreground on every background, and the
// keys that step the foreground and the background on any colour.
#include <string>

#include "color/attrpick.h"
#include "editor/document.h"
#include "platform/display.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"

namespace {

struct any_colour : editor_test {
    temp_dir dir;
};

// Keys in, the drawing colour out: from light grey on black (7).
struct key_case {
    const char* what;
    std::vector<int> keys;
    // Background times 16 plus foreground. Without iCE the top bit means blink; with it, that bit
    // belongs to a background of 8 to 15.
    int want;  // the attribute typing uses afterwards
    bool ice = false;
};

TEST_F(any_colour, KeysGiveTheAttribute) {
    // In the picker the row is the high half of the attribute and the column the low half, and
    // both wrap. Seven ups from row 0 give row 9, hence 0x97. The Ctrl-PgUp and Ctrl-PgDn keys
    // wrap within 0 to 7, or 0 to 15 with iCE. In the blink case 0xF7 is background 7 with blink;
    // one step up wraps the background to 0 and leaves the blink bit, giving 0x87.
    const std::vector<key_case> cases = {
        {"Shift-Tab, Enter: the colour it started on", {key::shift_tab, key::enter}, 0x07},
        {"Shift-Tab, Esc: nothing changes", {key::shift_tab, key::right, key::down, key::esc}, 0x07},
        {"right and down", {key::shift_tab, key::right, key::down, key::enter}, 0x18},
        {"left wraps to 15", {key::shift_tab, key::home, key::left, key::enter}, 0x0F},
        {"up wraps to the last row: grey on grey, blinking", {key::shift_tab, key::up, key::enter}, 0xF7},
        {"End: foreground 15", {key::shift_tab, key::end, key::down, key::down, key::enter}, 0x2F},
        {"row 9 with iCE: bright blue background", {key::shift_tab, key::up, key::up, key::up, key::up, key::up,
                                                    key::up, key::up, key::enter}, 0x97, true},
        {"from the colour picker with Tab", {key::alt_a, key::tab, key::down, key::enter}, 0x17},
        {"Tab, Esc: back in the colour picker, Esc", {key::alt_a, key::tab, key::down, key::esc, key::esc}, 0x07},
        {"Ctrl-Right on a background", {key::shift_tab, key::down, key::enter, key::ctrl_right}, 0x18},
        {"Ctrl-Left wraps", {key::shift_tab, key::home, key::down, key::enter, key::ctrl_left}, 0x1F},
        {"Ctrl-PgUp", {key::ctrl_pgup, key::ctrl_pgup}, 0x27},
        {"Ctrl-PgDn wraps to 7", {key::ctrl_pgdn}, 0x77},
        {"Ctrl-PgDn wraps to 15 with iCE", {key::ctrl_pgdn}, 0xF7, true},
        {"Ctrl-PgUp from 7 to 8 with iCE", {key::ctrl_pgup, key::ctrl_pgup, key::ctrl_pgup, key::ctrl_pgup,
                                            key::ctrl_pgup, key::ctrl_pgup, key::ctrl_pgup, key::ctrl_pgup},
         0x87, true},
        {"blink kept as the background steps without iCE", {key::shift_tab, key::up, key::enter, key::ctrl_pgup}, 0x87},
        {"Ctrl-Up still does nothing on a background", {key::ctrl_pgup, key::ctrl_up}, 0x17},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        run_top();
        // Set after run_top() so that the start of the key loop can't undo the flag or the colours
        // the case begins from.
        set_doc_ice(c.ice);
        curfore = 7;
        curback = 0;
        for (int k : c.keys) keys.press(k);
        // The typed x proves two things: the pickers are closed, since it reaches the canvas, and
        // the colour is really the one used for drawing.
        keys.type("x");
        run_top();
        EXPECT_EQ(cell_attr(1, 2), c.want);
        EXPECT_EQ(cell_char(1, 2), 'x');
        EXPECT_EQ(row_text(1, 12, 5), "Color");  // the sample, in the colour
        EXPECT_EQ(cell_attr(12, 1), c.want);
        // The iCE setting is put back so that it doesn't carry over past the last case.
        set_doc_ice(false);
    }
}

TEST_F(any_colour, EveryCellShowsInItsOwnColoursAndAClickTakesOne) {
    run_top();
    curfore = 7;
    curback = 0;
    keys.press(key::shift_tab);
    run_top();  // the picker, waiting
    for (int r = 0; r < 16; ++r)
        for (int f = 0; f < 16; ++f) {
            // A cell is four columns wide with its sample letters in the middle two, which leaves
            // the outer two free for the brackets of the mark.
            const int x = ATTR_FIRST_COL + ATTR_CELL_W * f, y = ATTR_FIRST_ROW + r;
            ASSERT_EQ(cell_attr(x + 1, y), attr_at(f, r)) << f << " on row " << r;
            ASSERT_EQ(row_text(y, x + 1, 2), "Ab");
        }
    EXPECT_EQ(row_text(ATTR_FIRST_ROW + 7, 2, 7), "back  7");
    // Without iCE the lower eight rows repeat backgrounds 0 to 7 with blink, so row 8 is
    // background 0 again.
    EXPECT_EQ(row_text(ATTR_FIRST_ROW + 8, 2, 9), "0 + blink");
    // The mark: brackets round the cell, its number and row label marked.
    EXPECT_EQ(row_text(ATTR_FIRST_ROW, ATTR_FIRST_COL + 4 * 7, 4), "[Ab]");
    // The column number above the mark is shown reversed, black on light grey (0x70), while its
    // neighbour for foreground 6 keeps plain light grey.
    EXPECT_EQ(cell_attr(ATTR_FIRST_COL + 4 * 7 + 1, ATTR_FIRST_ROW - 1), LIGHTGRAY << 4);
    EXPECT_EQ(cell_attr(ATTR_FIRST_COL + 4 * 6 + 1, ATTR_FIRST_ROW - 1), LIGHTGRAY);
    EXPECT_EQ(row_text(ATTR_FIRST_ROW + 17, 2, 44), "Foreground 7 on background 0 (attribute 7)  ");

    // A click marks, a click on the mark takes it.
    const int x = ATTR_FIRST_COL + ATTR_CELL_W * 12 + 2, y = ATTR_FIRST_ROW + 5;
    // Started afresh so the mark is back on foreground 7, and the single click has to move it. The
    // status text then reads 5 * 16 + 12 = 92.
    restart();
    run_top();
    keys.press(key::shift_tab);
    keys.click(x, y);
    run_top();
    EXPECT_EQ(row_text(y, ATTR_FIRST_COL + 4 * 12, 4), "[Ab]");
    EXPECT_EQ(row_text(ATTR_FIRST_ROW + 17, 2, 44), "Foreground 12 on background 5 (attribute 92)");
    // The same click is sent twice in a new run: the first moves the mark, the second accepts it
    // and closes the picker, so the c lands on the canvas in 0x5C.
    restart();
    run_top();
    keys.press(key::shift_tab);
    keys.click(x, y);
    keys.click(x, y);
    keys.type("c");
    run_top();
    EXPECT_EQ(cell_attr(1, 2), 0x5C);
    EXPECT_EQ(cell_char(1, 2), 'c');
}

TEST_F(any_colour, TheMenuItemOpensThePicker) {
    run_top();
    keys.press({key::esc, 'e', 'o'});
    run_top();
    EXPECT_EQ(row_text(2, 6, 10), "Any Colour");
    restart();
    run_top();
    // The starting colour is fixed after the restart, so one step right from foreground 7 must
    // give 8.
    curfore = 7;
    curback = 0;
    keys.press({key::esc, 'e', 'o', key::right, key::enter});
    run_top();
    EXPECT_EQ(curfore, 8);
}

}  // namespace
