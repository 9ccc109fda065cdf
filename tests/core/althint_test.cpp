// Alt as a Latin-1 letter inside tmux or screen: the letter is typed, and the
// prompt rows say once how to read it as Alt, until a key.
#include "support/editor_fixture.h"

namespace {

struct alt_hint : editor_test {};

TEST_F(alt_hint, TheLetterIsTypedAndTheWordWaitsForAKey) {
    run_top();
    keys.alt_hint_due = true;  // the back end saw U+00E1 inside tmux, meta8 off
    keys.type("\xA0");
    run_top();  // the word, waiting
    EXPECT_EQ(cell_char(1, 2), 0xA0);
    EXPECT_EQ(row_text(24, 1, 34), "Here Alt arrives as a letter with ");
    EXPECT_EQ(row_text(25, 1, 35), "--meta8, or Meta8 = Yes in KATRO.IN");
    restart();
    run_top();
    keys.alt_hint_due = true;
    keys.type("\xA0" "xy");  // x ends the word, y is typed
    run_top();
    EXPECT_EQ(cell_char(2, 2), 'y');
    EXPECT_EQ(row_text(24, 1, 10), "          ");  // the rows are put back
    EXPECT_EQ(row_text(25, 1, 10), "          ");
    EXPECT_EQ(cursor_x(), 3);
    EXPECT_EQ(cursor_y(), 2);
    keys.type("\xA0");  // no word again unless the back end says so
    run_top();
    EXPECT_EQ(cell_char(3, 2), 0xA0);
    EXPECT_EQ(row_text(24, 1, 10), "          ");
}

}  // namespace
