// The console model: cursor, output rules, rectangles, window, prompt-line
// operations.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/scripted.h"

namespace {

struct console_test : ::testing::Test {
    scripted_console sc;
    scripted_backend& keys = sc.keys;
};

std::string row(int y, int x, int n) { return screen_row_text(y).substr(x - 1, n); }

TEST_F(console_test, GotoxyOutsideTheWindowLeavesTheCursor) {
    gotoxy(10, 5);
    for (auto [x, y] : {std::pair{81, 5}, {0, 5}, {10, 26}, {10, 0}, {-3, -3}}) {
        gotoxy(x, y);
        EXPECT_EQ(wherex(), 10);
        EXPECT_EQ(wherey(), 5);
    }
}

TEST_F(console_test, TextcolorAndTextbackgroundKeepTheirBits) {
    textattr(0x80 | 0x30 | 2);
    textcolor(20);
    EXPECT_EQ(gettextattr(), 0x34);  // foreground 4, blink cleared, cyan background kept
    textcolor(0x8E);
    EXPECT_EQ(gettextattr(), 0xBE);
    textbackground(9);
    EXPECT_EQ(gettextattr(), 0x9E);  // blue background, foreground and blink stay
}

TEST_F(console_test, WritingWithoutScrollWrapsOnTheSameRow) {
    _wscroll = 0;
    textattr(0x1F);
    gotoxy(80, 25);
    putch('Z');
    EXPECT_EQ(cell_char(80, 25), 'Z');
    EXPECT_EQ(cell_attr(80, 25), 0x1F);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 25);
    EXPECT_EQ(cell_char(1, 24), ' ');  // nothing moved

    gotoxy(78, 10);
    cputs("abcde");
    EXPECT_EQ(row(10, 78, 3), "abc");
    EXPECT_EQ(row(10, 1, 2), "de");
    EXPECT_EQ(wherex(), 3);
    EXPECT_EQ(wherey(), 10);
}

TEST_F(console_test, LineFeedOnTheBottomRowScrollsTheWholeWindow) {
    _wscroll = 0;
    set_cell(1, 1, 'A', 7);
    set_cell(1, 2, 'B', 7);
    textattr(0x40);
    gotoxy(5, 25);
    putch(10);
    EXPECT_EQ(cell_char(1, 1), 'B');
    EXPECT_EQ(cell_char(1, 25), ' ');
    EXPECT_EQ(cell_attr(1, 25), 0x40);
    EXPECT_EQ(wherex(), 5);
    EXPECT_EQ(wherey(), 25);
}

TEST_F(console_test, ControlBytesThroughPutch) {
    gotoxy(5, 3);
    putch(7);
    EXPECT_EQ(keys.bells, 1);
    EXPECT_EQ(wherex(), 5);
    putch(8);
    EXPECT_EQ(wherex(), 4);
    putch(13);
    EXPECT_EQ(wherex(), 1);
    putch(8);  // not past the left edge
    EXPECT_EQ(wherex(), 1);
    putch(10);
    EXPECT_EQ(wherey(), 4);
    EXPECT_EQ(row(3, 1, 10), std::string(10, ' '));  // nothing was written
    putch(0);
    EXPECT_EQ(cell_char(1, 4), 0);  // byte 0 is a cell like any other
}

TEST_F(console_test, WritingPastColumn80ScrollsWhenTheSwitchIsOn) {
    _wscroll = 1;
    set_cell(1, 1, 'T', 7);
    gotoxy(80, 25);
    putch('x');
    EXPECT_EQ(cell_char(80, 24), 'x');
    EXPECT_EQ(cell_char(1, 1), ' ');
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 25);
}

TEST_F(console_test, MovetextShiftsPartOfARowBothWays) {
    for (int x = 1; x <= 80; ++x) set_cell(x, 7, 'A' + (x % 26), x);
    auto before = screen_row_text(7);
    movetext(10, 7, 79, 7, 11, 7);
    auto after = screen_row_text(7);
    EXPECT_EQ(after.substr(10, 70), before.substr(9, 70));
    EXPECT_EQ(after[9], before[9]);  // column 10 unchanged
    EXPECT_EQ(cell_attr(11, 7), 10);

    before = after;
    movetext(11, 7, 80, 7, 10, 7);
    after = screen_row_text(7);
    EXPECT_EQ(after.substr(9, 70), before.substr(10, 70));
    EXPECT_EQ(after[79], before[79]);  // column 80 unchanged
}

TEST_F(console_test, MovetextOverlapsInEveryDirection) {
    auto fill = [] {
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) set_cell(x, y, (x * 7 + y * 13) & 0xFF, y);
    };
    struct mv { int l, t, r, b, nl, nt; };
    for (mv m : {mv{2, 2, 40, 20, 3, 4}, mv{3, 4, 40, 20, 2, 2}, mv{2, 2, 40, 20, 2, 5},
                 mv{2, 5, 40, 20, 2, 2}, mv{5, 5, 30, 10, 1, 5}}) {
        fill();
        screen_buf src{};
        gettext(m.l, m.t, m.r, m.b, src);
        ASSERT_EQ(movetext(m.l, m.t, m.r, m.b, m.nl, m.nt), 1);
        screen_buf dst{};
        gettext(m.nl, m.nt, m.nl + m.r - m.l, m.nt + m.b - m.t, dst);
        EXPECT_EQ(src, dst) << m.l << "," << m.t << " -> " << m.nl << "," << m.nt;
    }
}

TEST_F(console_test, InvalidRectanglesChangeNothing) {
    set_cell(80, 3, 'q', 7);
    auto before = screen_cells();
    EXPECT_EQ(movetext(80, 3, 79, 3, 79, 3), 0);
    EXPECT_EQ(movetext(70, 3, 80, 3, 71, 3), 0);  // destination off the screen
    screen_buf buf{};
    EXPECT_EQ(gettext(0, 1, 10, 1, buf), 0);
    EXPECT_EQ(gettext(1, 1, 80, 26, buf), 0);
    EXPECT_EQ(screen_cells(), before);
}

TEST_F(console_test, SnapshotsAreTwoBytesACellRowByRow) {
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) set_cell(x, y, x, y);
    screen_buf whole{};
    ASSERT_EQ(gettext(1, 1, 80, 25, whole), 1);
    EXPECT_EQ(whole[3998], 80);
    EXPECT_EQ(whole[3999], 25);
    EXPECT_EQ(whole[4000], 0);  // exactly 4000 bytes
    std::array<unsigned char, 2 * 3 * 2> small{};
    ASSERT_EQ(gettext(5, 6, 7, 7, small), 1);
    EXPECT_EQ(small[0], 5);
    EXPECT_EQ(small[1], 6);
    EXPECT_EQ(small[6], 5);
    EXPECT_EQ(small[7], 7);
    std::array<unsigned char, 11> tooSmall{};
    EXPECT_EQ(gettext(5, 6, 7, 7, tooSmall), 0);

    clrscr();
    ASSERT_EQ(puttext(1, 1, 80, 25, whole), 1);
    EXPECT_EQ(cell_char(40, 12), 40);
    EXPECT_EQ(cell_attr(40, 12), 12);
}

TEST_F(console_test, ClearsAndLineEdits) {
    for (int y = 1; y <= 25; ++y) set_cell(1, y, 'a' + y, 7);
    textattr(0x20);
    gotoxy(30, 10);
    clreol();
    EXPECT_EQ(cell_attr(29, 10), 7);
    EXPECT_EQ(cell_attr(30, 10), 0x20);
    EXPECT_EQ(cell_attr(80, 10), 0x20);
    EXPECT_EQ(wherex(), 30);

    insline();
    EXPECT_EQ(cell_char(1, 11), 'a' + 10);
    EXPECT_EQ(cell_char(1, 10), ' ');
    EXPECT_EQ(cell_attr(1, 10), 0x20);
    EXPECT_EQ(cell_char(1, 25), 'a' + 24);  // old row 25 lost, 24 moved down

    delline();
    delline();
    EXPECT_EQ(cell_char(1, 10), 'a' + 11);
    EXPECT_EQ(cell_attr(1, 25), 0x20);
    EXPECT_EQ(wherey(), 10);

    clrscr();
    EXPECT_EQ(cell_attr(80, 25), 0x20);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
}

TEST_F(console_test, WindowMakesCursorAndOutputRelative) {
    window(10, 5, 20, 8);
    EXPECT_EQ(cursor_x(), 10);
    gotoxy(2, 2);
    EXPECT_EQ(cursor_x(), 11);
    EXPECT_EQ(cursor_y(), 6);
    gotoxy(12, 1);  // outside the window
    EXPECT_EQ(cursor_x(), 11);
    _wscroll = 1;
    textattr(0x17);
    gotoxy(1, 4);
    cputs("0123456789AB");  // wraps at column 20 and scrolls the window only
    EXPECT_EQ(cell_char(10, 7), '0');
    EXPECT_EQ(cell_char(10, 8), 'B');
    EXPECT_EQ(cell_char(1, 8), ' ');
    window(0, 0, 5, 5);  // invalid: ignored
    EXPECT_EQ(cursor_x(), 11);
    window(1, 1, 80, 25);
}

TEST_F(console_test, StandardOutputKeepsTheCellAttribute) {
    set_cell(1, 20, 'x', 0x4E);
    gotoxy(5, 20);
    outchar(13);
    EXPECT_EQ(cursor_x(), 1);
    outchar(' ');
    EXPECT_EQ(cell_char(1, 20), ' ');
    EXPECT_EQ(cell_attr(1, 20), 0x4E);
    gotoxy(4, 20);
    backspace();
    EXPECT_EQ(cursor_x(), 3);
    outchar(10);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 21);
    set_cell(1, 1, 'T', 7);
    gotoxy(80, 25);
    outchar('e');  // after (80,25) the screen scrolls
    EXPECT_EQ(cell_char(80, 24), 'e');
    EXPECT_EQ(cell_char(1, 1), ' ');
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 25);
}

TEST_F(console_test, CprintfWritesEmbeddedZeroBytes) {
    gotoxy(1, 3);
    EXPECT_EQ(cprintf("a%cb%d", 0, 42), 5);
    EXPECT_EQ(cell_char(2, 3), 0);
    EXPECT_EQ(row(3, 3, 3), "b42");
}

TEST_F(console_test, GetchSplitsExtendedKeys) {
    keys.press({'a', key::fn(1), key::del});
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(kbhit(), 1);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(kbhit(), 1);  // the scan code waits
    EXPECT_EQ(getch(), 0x3B);
    hit_a_key();            // consumes Del whole
    EXPECT_EQ(kbhit(), 0);
    EXPECT_GT(keys.presents, 0);
    delay(75);
    EXPECT_EQ(keys.delays, std::vector<int>{75});
}

TEST_F(console_test, ReadKeyGivesWholeKeysAndPicksUpAScanCodeGetchHolds) {
    keys.press({key::alt_s, 'a', key::F1, key::up});
    EXPECT_EQ(read_key(), key::alt_s);
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(getch(), 0);             // half of F1 taken the old way
    EXPECT_EQ(read_key(), key::F1);    // the rest comes back whole
    EXPECT_EQ(read_key(), key::up);
    EXPECT_EQ(now_ms(), 0);
    delay(40);
    EXPECT_EQ(now_ms(), 40);           // the scripted clock runs with the delays
}

// ---- prompt-line operations

TEST_F(console_test, YnAnswers) {
    struct c { std::vector<int> keys; int result; const char* shown; };
    for (const c& t : {c{{13}, 0, "[No]  "}, c{{'n'}, 0, "[No]  "}, c{{'s'}, 1, "[Yes] "},
                       c{{'S'}, 1, "[Yes] "}, c{{'y'}, 1, "[Yes] "},
                       c{{'x', 27, key::del, key::fn(1), 'Y'}, 1, "[Yes] "}}) {
        clrscr();
        gotoxy(1, 24);
        cputs("Exit? ");
        for (int k : t.keys) keys.press(k);
        EXPECT_EQ(yn(), t.result);
        EXPECT_EQ(row(24, 1, 12), std::string("Exit? ") + t.shown);
        EXPECT_TRUE(keys.keys.empty());
    }
}

TEST_F(console_test, YnIgnoresOtherKeysUntilAnswered) {
    keys.press({'x', 27});
    EXPECT_THROW(yn(), script_end);
    EXPECT_EQ(row(1, 1, 6), "[y/N] ");
}

TEST_F(console_test, OnekTakesOnlyAcceptedKeys) {
    keys.press({27, 13, '5', key::ext('W'), key::ext('I'), 'w'});
    EXPECT_EQ(onek("WI"), 'W');
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(row(1, 1, 10), std::string(10, ' '));  // nothing echoed
}

TEST_F(console_test, InputlStopsAtTheMaximum) {
    gotoxy(2, 25);
    textattr(15);
    keys.type(std::string(65, 'q')).press(13);
    std::string buf;
    inputl(buf, 64);
    EXPECT_EQ(buf, std::string(64, 'q'));
    EXPECT_EQ(cell_char(65, 25), 'q');
    EXPECT_EQ(cell_char(66, 25), ' ');
    EXPECT_EQ(wherex(), 1);  // back to column 1
}

TEST_F(console_test, InputlEditing) {
    gotoxy(2, 25);
    textattr(15);
    keys.press({8}).type("abcdefghij").press({24}).type("Hi").press({8}).type("o")
        .press({27, key::del, 14});
    std::string buf;
    inputl(buf, 64);
    EXPECT_EQ(buf, "Ho");
    EXPECT_EQ(row(25, 2, 12), "Ho          ");
    EXPECT_EQ(cell_attr(5, 25), 15);
}

TEST_F(console_test, Input1UpperCasesUnlessKeepCase) {
    gotoxy(1, 24);
    keys.type("abz\x82").press(13);
    std::string buf;
    input1(buf, 10, 0, 0);
    EXPECT_EQ(buf, "ABZ\x82");
    EXPECT_EQ(row(24, 1, 4), "ABZ\x82");
    EXPECT_EQ(wherex(), 5);  // stays after the text
}

TEST_F(console_test, APasteIntoLineInputTypesItsFirstLineOnly) {
    gotoxy(1, 24);
    keys.type("a").paste({"bcdefghijkl", "ignored"}).press(13);
    std::string buf;
    input1(buf, 10, 0, 0);
    EXPECT_EQ(buf, "ABCDEFGHIJ");  // up to the limit, upper-cased as typed
    EXPECT_EQ(row(24, 1, 11), "ABCDEFGHIJ ");
}

TEST_F(console_test, CtrlXLeavesTheCursorOnTheFirstCell) {
    gotoxy(3, 24);
    keys.type("0123456789").press({24});
    std::string buf;
    EXPECT_THROW(inputl(buf, 64), script_end);
    EXPECT_EQ(row(24, 3, 10), std::string(10, ' '));
    EXPECT_EQ(wherex(), 3);
}

TEST_F(console_test, SmallUtilities) {
    EXPECT_EQ(upcase('a'), 'A');
    EXPECT_EQ(upcase('z'), 'Z');
    EXPECT_EQ(upcase('{'), '{');
    EXPECT_EQ(upcase(130), 130);
    EXPECT_EQ(strip("abc"), "ab");
    EXPECT_EQ(strip("a"), "");
    EXPECT_EQ(strip(""), "");
}

}  // namespace
