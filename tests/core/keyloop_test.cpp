// The key loop driven the way a user does: keys in, cells out.
#include <string>
#include <vector>

#include "editor/document.h"
#include "support/editor_fixture.h"

namespace {

using keyloop = editor_test;

TEST_F(keyloop, SetUpWritesOnlyItsStatusItems) {
    set_cell(60, 1, 'S', 7);  // status-line cells between items keep their contents
    set_cell(10, 1, 'q', 0x21);
    color[0] = 7;
    run_top();
    EXPECT_EQ(row_text(1, 1, 5), "(1,1)");
    EXPECT_EQ(cell_attr(1, 1), 12);
    EXPECT_EQ(row_text(1, 10, 1), "q");
    EXPECT_EQ(row_text(1, 12, 5), "Color");
    EXPECT_EQ(cell_attr(12, 1), 7);
    EXPECT_EQ(row_text(1, 30, 51),
              "Set 1 : 1=\xDA 2=\xBF 3=\xC0 4=\xD9 5=\xC4 6=\xB3 7=\xC3 8=\xB4 9=\xC1 10=\xC2   ");
    EXPECT_EQ(cell_attr(30, 1), 0x1F);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(cursor_shape(), 1);
    EXPECT_EQ(_wscroll, 0);
    EXPECT_EQ(curfore, 7);
    EXPECT_EQ(gettextattr(), 7);
}

TEST_F(keyloop, TypingInOverwriteWrapsWithoutScrolling) {
    color[0] = 7;
    set_cell(1, 1, '#', 7);
    go(80, 10);
    keys.type("a");
    go(80, 25);  // from (1,11) the loop keeps going: Right 79 more, Down 14
    keys.type("b");
    run_top();
    EXPECT_EQ(cell_char(80, 10), 'a');
    EXPECT_EQ(cell_attr(80, 10), 7);
    EXPECT_EQ(cell_char(80, 25), 'b');
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 25);
    EXPECT_EQ(row_text(1, 1, 8), "(1,24)  ");
    EXPECT_EQ(doc_changed(), 1);
}

TEST_F(keyloop, PositionDisplayAfterEveryKey) {
    set_cell(9, 1, 'Q', 7);
    go(80, 25);
    run_top();
    EXPECT_EQ(row_text(1, 1, 9), "(80,24) Q");
    EXPECT_EQ(cell_attr(1, 1), 12);
    keys.press({key::pgup});
    run_top();
    // A shorter text leaves what was there after it.
    EXPECT_EQ(row_text(1, 1, 9), "(80,1)  Q");
    EXPECT_EQ(doc_changed(), 0);  // moves do not mark the drawing
}

TEST_F(keyloop, InsertModeShiftsTheRowRight) {
    go(5, 3);
    keys.type("ABCDEFGH");
    keys.press({key::home, key::right, key::right, key::right, key::right, key::ins});
    keys.type("x");
    run_top();
    EXPECT_EQ(row_text(3, 1, 14), "    xABCDEFGH ");
    EXPECT_EQ(row_text(1, 20, 6), "Insert");
    EXPECT_EQ(cell_attr(20, 1), 10);
    EXPECT_EQ(cursor_shape(), 2);
    EXPECT_EQ(insmode, 0);
}

TEST_F(keyloop, InsertModeLosesColumn80AndOverwritesThere) {
    for (int x = 1; x <= 80; ++x) set_cell(x, 3, '0' + x % 10, 7);
    go(5, 3);
    keys.press(key::ins).type("x");
    keys.press(key::end).type("y");
    run_top();
    EXPECT_EQ(row_text(3, 1, 7), "1234x56");
    EXPECT_EQ(cell_char(79, 3), '8');  // old 78 moved to 79, old 79 to 80 ...
    EXPECT_EQ(cell_char(80, 3), 'y');  // ... and then overwritten
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 4);
}

TEST_F(keyloop, InsToggledTwiceBlanksTheMark) {
    run({key::ins, key::ins});
    EXPECT_EQ(row_text(1, 20, 6), "      ");
    EXPECT_EQ(insmode, 1);
    EXPECT_EQ(cursor_shape(), 1);
}

TEST_F(keyloop, Backspace) {
    set_cell(80, 6, 'z', 7);
    set_cell(9, 7, 'z', 7);
    go(1, 7);
    keys.press(8);
    run_top();
    EXPECT_EQ(cell_char(80, 6), ' ');
    EXPECT_EQ(cursor_x(), 80);
    EXPECT_EQ(cursor_y(), 6);

    restart();
    go(10, 7);
    keys.press(8);
    run_top();
    EXPECT_EQ(cell_char(9, 7), ' ');
    EXPECT_EQ(cursor_x(), 9);

    set_cell(1, 2, 'k', 7);
    keys.press({key::pgup, key::home, 8});
    run_top();
    EXPECT_EQ(cell_char(1, 2), 'k');
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(doc_changed(), 1);  // every ordinary key marks the drawing
}

TEST_F(keyloop, TabAtTheEdges) {
    for (int x = 1; x <= 80; ++x) {
        set_cell(x, 10, '.', 7);
        set_cell(x, 25, '.', 7);
    }
    go(78, 10);
    keys.press(9);
    run_top();
    EXPECT_EQ(row_text(10, 78, 3), "   ");
    EXPECT_EQ(row_text(10, 1, 3), "  .");
    EXPECT_EQ(cursor_x(), 3);
    EXPECT_EQ(cursor_y(), 10);

    keys.press({key::pgdn, key::home});
    for (int i = 1; i < 76; ++i) keys.press(key::right);
    keys.press(9);
    run_top();
    EXPECT_EQ(row_text(25, 76, 5), ".....");  // (76,25): nothing
    keys.press({key::left, 9});
    run_top();
    EXPECT_EQ(row_text(25, 75, 6), "     .");  // (75,25): five spaces
}

TEST_F(keyloop, CursorStopsAtTheCanvasEdges) {
    struct c { std::vector<int> keys; int x, y; };
    for (const c& t : {c{{key::up}, 1, 2}, c{{key::left}, 1, 2}, c{{key::pgdn, key::down}, 1, 25},
                       c{{key::pgdn, 13}, 1, 25}, c{{key::end, key::right}, 80, 2},
                       c{{key::end, 13}, 1, 3}, c{{key::pgdn, key::end, key::pgup}, 80, 2}}) {
        restart();
        for (int k : t.keys) keys.press(k);
        run_top();
        EXPECT_EQ(cursor_x(), t.x);
        EXPECT_EQ(cursor_y(), t.y);
    }
}

TEST_F(keyloop, DelPullsTheRowLeft) {
    for (int x = 1; x <= 80; ++x) {
        set_cell(x, 5, 'a' + x % 26, 0x13);
        set_cell(x, 25, 'a' + x % 26, 0x13);
    }
    as_saved();
    color[0] = 14;
    go(10, 5);
    keys.press(key::del);
    run_top();
    EXPECT_EQ(cell_char(10, 5), 'a' + 11);
    EXPECT_EQ(cell_char(79, 5), 'a' + 80 % 26);
    EXPECT_EQ(cell_char(80, 5), ' ');
    EXPECT_EQ(cell_attr(80, 5), 14);  // curfore on black
    EXPECT_EQ(cursor_x(), 10);
    EXPECT_EQ(doc_changed(), 1);  // the row changed: the drawing is not the saved one

    keys.press({key::pgdn, key::end, key::del});
    run_top();
    EXPECT_EQ(cell_char(80, 25), 'a' + 80 % 26);  // row 25 keeps its old column 80 ...
    keys.press({key::home, key::del});
    run_top();
    EXPECT_EQ(cell_char(79, 25), 'a' + 80 % 26);  // ... so it stands in 79 and 80
    EXPECT_EQ(cell_char(80, 25), 'a' + 80 % 26);
}

TEST_F(keyloop, CtrlUpAndDownStepOnBlackOnly) {
    color[0] = 15;
    run({key::ctrl_up});
    EXPECT_EQ(curfore, 0);
    run({key::ctrl_down, key::ctrl_down});
    EXPECT_EQ(curfore, 14);
    EXPECT_EQ(cell_attr(12, 1), 14);
    EXPECT_EQ(doc_changed(), 0);
    curback = 3;
    keys.press(key::ctrl_up);
    EXPECT_EQ(run_top(), -1);
    EXPECT_EQ(curfore, 14);  // not on a background other than black
    EXPECT_EQ(cell_attr(12, 1), 14);
}

// The whole canvas shifts, every row; the cell that comes free is blank in
// the current colour on black.
TEST_F(keyloop, AltLeftAndAltRightShiftColumns) {
    struct text_at { int x, y; std::string text; };
    struct attr_at { int x, y, attr; };
    struct c {
        const char* what;
        int x, y;  // where the cursor goes first
        std::vector<int> keys;
        std::vector<text_at> texts;
        std::vector<attr_at> attrs;
    };
    for (const c& t : {
             c{"Alt-Left in column 40: columns 2..40 one to the left", 40, 6, {key::alt_left},
               {{1, 6, "234"}, {38, 6, "90 12"}, {40, 2, " "}}, {{40, 25, 11}}},
             c{"Alt-Left in column 1: the whole row", 1, 6, {key::alt_left},
               {{1, 6, "234"}, {78, 6, "90 "}, {80, 2, " "}}, {{80, 2, 11}}},
             c{"Alt-Right in column 80: the whole row, old column 80 lost", 80, 2, {key::ctrl_up, key::alt_right},
               {{1, 9, " 123"}, {80, 9, "9"}}, {{1, 9, 12}}},
             c{"Alt-Right in column 1", 1, 2, {key::ctrl_up, key::alt_right}, {{1, 9, " 123"}}, {{1, 9, 12}}},
         }) {
        SCOPED_TRACE(t.what);
        restart();
        color[0] = 11;
        for (int y = 2; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) set_cell(x, y, '0' + x % 10, 0x20);
        go(t.x, t.y);
        for (int k : t.keys) keys.press(k);
        run_top();
        for (const auto& w : t.texts)
            EXPECT_EQ(row_text(w.y, w.x, static_cast<int>(w.text.size())), w.text) << w.x << "," << w.y;
        for (const auto& w : t.attrs) EXPECT_EQ(cell_attr(w.x, w.y), w.attr) << w.x << "," << w.y;
        EXPECT_EQ(cursor_x(), t.x);
        EXPECT_EQ(cursor_y(), t.y);
        EXPECT_EQ(cursor_shape(), 1);
    }
}

TEST_F(keyloop, AltIAndAltYEditRows) {
    for (int y = 2; y <= 25; ++y) set_cell(1, y, 'A' + y, 0x30);
    color[0] = 9;
    go(1, 10);
    keys.press(key::alt_i);
    run_top();
    EXPECT_EQ(cell_char(1, 10), ' ');
    EXPECT_EQ(cell_attr(1, 10), 9);
    EXPECT_EQ(cell_char(1, 11), 'A' + 10);
    EXPECT_EQ(cell_char(1, 25), 'A' + 24);
    EXPECT_EQ(doc_changed(), 1);
    set_doc_changed(0);
    keys.press({key::alt_y, key::alt_y});
    run_top();
    EXPECT_EQ(cell_char(1, 10), 'A' + 11);
    EXPECT_EQ(cell_attr(1, 25), 9);
    EXPECT_EQ(doc_changed(), 1);
    EXPECT_EQ(cell_char(1, 1), '(');  // the status line never moves
}

TEST_F(keyloop, CharacterSets) {
    keys.press(key::alt_digit(5));
    run_top();
    EXPECT_EQ(row_text(1, 30, 51),
              "Set 15 : 1=\x93 2=\x94 3=\x95 4=\xA2 5=\xA7 6=\x96 7=\x81 8=\x97 9=\xA3 10=\x9A  ");
    EXPECT_EQ(row_text(1, 1, 1), "(");  // the 52nd cell landed on (1,1), then the position
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(doc_changed(), 0);
    keys.press(key::fn(10));
    run_top();
    EXPECT_EQ(cell_char(1, 2), 154);
    EXPECT_EQ(doc_changed(), 1);

    keys.press({key::alt_fn(7), key::fn(3), key::fn(8), key::alt_fn(1), key::ins, key::home, key::fn(5)});
    run_top();
    EXPECT_EQ(row_text(2, 1, 4), "\xC4\x9A\x03\x7F");
    EXPECT_EQ(fsetnum, 0);
}

TEST_F(keyloop, ControlBytesAreTypedAsGlyphs) {
    go(10, 2);
    keys.press({1, 3, 26});
    run_top();
    EXPECT_EQ(row_text(2, 10, 3), "\x01\x03\x1A");
    keys.press({key::pgdn, 10});  // Ctrl-Enter on row 25 scrolls the whole screen
    run_top();
    EXPECT_EQ(row_text(1, 10, 3), "\x01\x03\x1A");
    EXPECT_EQ(row_text(1, 1, 8), "(13,24) ");
    EXPECT_EQ(cursor_y(), 25);
}

TEST_F(keyloop, ExitOnUnchangedDrawing) {
    for (int k : {13, int('n')}) {
        restart();
        go(7, 9);
        keys.press(key::alt_x).press(k);
        EXPECT_EQ(run_top(), -1);
        EXPECT_EQ(row_text(24, 1, 20), std::string(20, ' '));
        EXPECT_EQ(cursor_x(), 7);
        EXPECT_EQ(cursor_y(), 9);
    }
    go(1, 1);
    keys.press(key::alt_x).press('y');
    EXPECT_EQ(run_top(), 0);
    EXPECT_EQ(cursor_shape(), 2);
}

TEST_F(keyloop, ExitOnChangedDrawingAsksToSave) {
    keys.type("hi").press(key::alt_x);
    EXPECT_EQ(run_top(), -1);
    EXPECT_EQ(row_text(24, 1, 29), "File Changed, Save it? [y/N] ");
    EXPECT_EQ(cell_attr(1, 24), 12);

    restart();
    keys.type("hi").press({key::alt_x, 13});
    EXPECT_EQ(run_top(), 0);  // Enter: no, the program ends without saving
    EXPECT_TRUE(keys.keys.empty());
}

TEST_F(keyloop, ScreenIsPutBackAfterExitNo) {
    for (int y = 2; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) set_cell(x, y, 'a' + (x + y) % 26, (x * y) & 0x7F);
    keys.press({key::right, key::down});
    run_top();
    auto before = screen_cells();
    keys.press({key::alt_x, 'n'});
    run_top();
    auto after = screen_cells();
    EXPECT_EQ(before, after);
}

// Alt-6, Alt-7 and Alt-8 outside a joined drawing: each says on the prompt
// row that it needs --join, until a key, and changes nothing; joined, the
// hook runs instead.
together last_together;
TEST_F(keyloop, DrawingTogetherKeysNeedAJoinedDrawing) {
    for (int n : {6, 7, 8}) {
        SCOPED_TRACE(n);
        restart();
        set_cell(5, 24, 'z', 7);
        run_top();
        keys.press(key::alt_digit(n));
        run_top();  // the note, waiting
        EXPECT_EQ(row_text(24, 1, 48), "Alt-6, Alt-7 and Alt-8 work in a drawing joined ");
        restart();
        set_cell(5, 24, 'z', 7);
        run_top();
        keys.press(key::alt_digit(n)).type("q");  // q ends the note, untyped
        run_top();
        EXPECT_EQ(row_text(24, 5, 1), "z");
        EXPECT_EQ(cell_char(1, 2), ' ');
        EXPECT_EQ(cursor_x(), 1);
        EXPECT_EQ(cursor_y(), 2);
    }
    const together want[] = {together::users, together::chat, together::history};
    for (int n : {6, 7, 8}) {
        restart();
        run_top();
        set_key_loop_hooks({nullptr, [](together w) { last_together = w; }});
        last_together = together::users;
        keys.press(key::alt_digit(8)).press(key::alt_digit(n));
        run_top();
        EXPECT_EQ(last_together, want[n - 6]);
        EXPECT_NE(row_text(24, 1, 5), "Alt-6");
    }
}

}  // namespace

// A drawn cell takes the current colour, whatever attribute the console was
// last left in by a text of the screen's own (the colour is one value; the
// console's attribute only follows it).
TEST_F(keyloop, DrawnCellsTakeTheCurrentColourNotTheConsolesAttribute) {
    struct drawn {
        const char* what;
        int key;
        int attr;  // of cell (1,2) afterwards
    };
    const drawn cases[] = {
        {"a typed key", 'x', 0x9C},          // light red on blue, blinking
        {"Alt-I's freed row", key::alt_i, 0x8C},  // the foreground on black
    };
    for (const drawn& c : cases) {
        restart();
        set_cell(1, 2, '#', 7);
        run_top();
        set_current_attr(0x9C);
        textattr(WHITE);
        run({c.key});
        EXPECT_EQ(cell_attr(1, 2), c.attr) << c.what;
    }
}
