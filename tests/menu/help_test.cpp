// The help page (Alt-Z) and the about page, and the pull-down kit on its own.
#include <set>

#include "core/commands.h"
#include "editor/document.h"
#include "pictures/pictures.h"
#include "menu_fixture.h"
#include "platform/wkit.h"
#include "platform/wmenu.h"

namespace {

using help = menu_test;

struct entry_row {
    int row;  // within the picture
    int col;
    const char* text;
};

TEST_F(help, AltZShowsTheKeysOverTheDrawing) {
    draw();
    go_on();
    auto before = screen_cells();
    size_t b = batch({key::alt_z});
    auto s = frames.cells(b + 1);
    // The picture sits at (10,4)-(70,22); its row r, column c is screen
    // row r + 3, column c + 9.
    auto at = [&](int c, int r, int n) { return text_of(s, c + 9, r + 3, n); };
    auto attr_at = [&](int c, int r) { return cell_of(s, c + 9, r + 3, 1); };
    EXPECT_EQ(cell_of(s, 10, 4, 0), 0xDA);
    EXPECT_EQ(cell_of(s, 70, 4, 0), 0xBF);
    EXPECT_EQ(cell_of(s, 10, 22, 0), 0xC0);
    EXPECT_EQ(cell_of(s, 70, 22, 0), 0xD9);
    EXPECT_EQ(cell_of(s, 40, 22, 0), 0xC4);
    EXPECT_EQ(cell_of(s, 70, 12, 0), 0xB3);
    EXPECT_EQ(cell_of(s, 10, 4, 1), DARKGRAY);
    EXPECT_EQ(at(17, 2, 12), "KATRO! v1.08");
    EXPECT_EQ(attr_at(17, 2), WHITE);
    EXPECT_EQ(at(20, 18, 25), "Press any key to continue");
    EXPECT_EQ(attr_at(20, 18), WHITE);
    const entry_row entries[] = {
        {4, 3, "ALT-A : Change Color & Fset"},  {4, 34, "CTRL-UP : Next Foreground"},
        {5, 34, "CTRL-DWN: Previous Foregnd"},  {6, 34, "CTRL-P+#: Change Color"},
        {7, 3, "ALT-W : Load WWIV Menus File"}, {10, 3, "ALT-C : Clear Screen"},
        {11, 34, "ALT-= : Screen Saver"},       {13, 34, "ALT-M : Substitution Codes"},
        {14, 34, "ESC   : Pulldown Menus"},     {16, 3, "ALT- F1-F10, 1-5: Changes Char Set"},
        {16, 39, "F1-F10 : Characters"},
    };
    for (const entry_row& e : entries) EXPECT_EQ(at(e.col, e.row, static_cast<int>(std::string(e.text).size())), e.text);
    EXPECT_EQ(at(3, 14, 28), std::string(28, ' '));
    EXPECT_EQ(at(34, 12, 26), std::string(26, ' '));
    // Key names light blue, "-", "+" and ":" blue, the description light cyan.
    const int want[] = {LIGHTBLUE, LIGHTBLUE, LIGHTBLUE, LIGHTBLUE, BLUE, LIGHTBLUE, BLUE,
                        LIGHTBLUE, BLUE, LIGHTCYAN, LIGHTCYAN};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(attr_at(34 + i, 6), want[i]) << i;
    EXPECT_EQ(attr_at(32, 6), DARKGRAY);  // between the entries
    // The status line and rows 23..25 stay visible.
    for (int y : {1, 2, 3, 23, 24, 25}) EXPECT_EQ(text_of(s, 1, y, 80), text_of(before, 1, y, 80)) << y;
    EXPECT_EQ(frames[b + 1].shape, 0);
}

TEST_F(help, AKeyPutsEverythingBackAndDoesNothingElse) {
    struct restore_case {
        const char* what;
        int mode_key;  // 0, or Ins for insert mode first
        int end_key;
    };
    const restore_case cases[] = {
        {"plain key", 0, 'A'}, {"extended key", 0, key::F1}, {"insert mode", key::ins, key::alt_x}};
    for (const restore_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        draw();
        if (c.mode_key) keys.press(c.mode_key);
        go_on();
        set_doc_changed(0);
        auto before = screen_cells();
        int shape = cursor_shape();
        batch({key::alt_z, c.end_key});
        EXPECT_EQ(screen_cells(), before);
        EXPECT_EQ(cursor_x(), 5);
        EXPECT_EQ(cursor_y(), 6);
        EXPECT_EQ(cursor_shape(), shape);
        EXPECT_EQ(doc_changed(), 0);
    }
}

// PgDn on the help page shows every key of the command table with what it
// does, a page at a time; PgUp goes back, Esc leaves.
TEST_F(help, PgDnListsEveryKeyOfTheCommandTable) {
    draw();
    go_on();
    set_doc_changed(0);
    auto before = screen_cells();
    std::vector<std::pair<std::string, std::string>> want;
    for (const command& c : commands())
        if (c.keys) want.emplace_back(c.keys, c.what);
    for (const help_line& h : help_notes()) want.emplace_back(h.keys, h.what);
    const std::size_t pages = (want.size() + KEY_ROWS - 1) / KEY_ROWS;
    ASSERT_GE(pages, 2u);  // so that PgUp and PgDn between list pages are tried

    // PgDn through every list page, once more on the last (it stays), then
    // PgUp back to the first list page and to the picture, and Esc.
    std::vector<int> ks = {key::alt_z};
    for (std::size_t i = 0; i <= pages; ++i) ks.push_back(key::pgdn);
    for (std::size_t i = 0; i < pages; ++i) ks.push_back(key::pgup);
    ks.push_back(key::esc);
    size_t b = frames.size();
    for (int k : ks) keys.press(k);
    go_on();

    auto trim = [](std::string t) { return t.substr(0, t.find_last_not_of(' ') + 1); };
    std::vector<std::pair<std::string, std::string>> shown;
    for (std::size_t p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        auto s = frames.cells(b + 2 + p);  // before the key after the p-th PgDn
        EXPECT_EQ(trim(text_of(s, 3, 2, 40)),
                  "KATRO! keys, page " + std::to_string(p + 2) + " of " + std::to_string(pages + 1));
        EXPECT_EQ(cell_of(s, 1, 1, 0), 0xDA);
        EXPECT_EQ(cell_of(s, 80, 25, 0), 0xD9);
        EXPECT_EQ(cell_of(s, 1, 1, 1), DARKGRAY);
        EXPECT_EQ(trim(text_of(s, 3, 24, 70)), "PgUp/PgDn: other pages    Esc: back to the drawing");
        for (int y = KEY_TOP; y < KEY_TOP + static_cast<int>(KEY_ROWS); ++y) {
            std::string k = trim(text_of(s, 3, y, static_cast<int>(KEY_NAME_MAX)));
            std::string w = trim(text_of(s, KEY_WHAT_COL, y, static_cast<int>(KEY_WHAT_MAX)));
            if (k.empty() && w.empty()) continue;
            shown.emplace_back(k, w);
            EXPECT_EQ(cell_of(s, 3, y, 1), LIGHTBLUE);
            EXPECT_EQ(cell_of(s, KEY_WHAT_COL, y, 1), LIGHTCYAN);
        }
    }
    EXPECT_EQ(shown, want);
    // PgDn on the last page stays on it.
    EXPECT_EQ(frames.cells(b + 1 + pages + 1), frames.cells(b + 1 + pages));
    // PgUp from the first list page shows the picture over the drawing again.
    auto back = frames.cells(b + 1 + pages + 1 + pages);
    EXPECT_EQ(back, frames.cells(b + 1));
    EXPECT_EQ(text_of(back, 26, 5, 12), "KATRO! v1.08");
    EXPECT_EQ(text_of(back, 1, 2, 13), "Under the bar");
    // Esc leaves: everything as before.
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(cursor_x(), 5);
    EXPECT_EQ(cursor_y(), 6);
    EXPECT_EQ(doc_changed(), 0);
}

TEST_F(help, AboutPage) {
    draw();
    go_on();
    auto before = screen_cells();
    gotoxy(7, 9);
    _setcursortype(2);
    keys.press('q');
    size_t b = frames.size();
    aboutscr();
    auto s = frames.cells(b);
    EXPECT_EQ(cell_of(s, 3, 5, 0), 0xDA);
    EXPECT_EQ(cell_of(s, 78, 20, 0), 0xD9);
    EXPECT_EQ(cell_of(s, 3, 5, 1), GREEN);
    // The big letters: only single-line box characters and blanks, in
    // green, yellow and white.
    const std::set<int> box = {' ', 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    std::set<int> colours;
    int strokes = 0;
    for (int y = 7; y <= 14; ++y)
        for (int x = 4; x <= 77; ++x) {
            EXPECT_TRUE(box.count(cell_of(s, x, y, 0))) << x << "," << y;
            if (cell_of(s, x, y, 0) != ' ') {
                ++strokes;
                colours.insert(cell_of(s, x, y, 1));
            }
        }
    EXPECT_GT(strokes, 150);
    EXPECT_EQ(colours, (std::set<int>{GREEN, YELLOW, WHITE}));
    EXPECT_EQ(text_of(s, 33, 16, 16), "K A T R O  v1.08");
    EXPECT_EQ(cell_of(s, 33, 16, 1), YELLOW);
    EXPECT_EQ(cell_of(s, 44, 16, 1), WHITE);
    EXPECT_NE(text_of(s, 4, 18, 74).find("Thanks"), std::string::npos);
    for (int y : {1, 2, 3, 4, 21, 22, 23, 24, 25}) EXPECT_EQ(text_of(s, 1, y, 80), text_of(before, 1, y, 80)) << y;
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(cursor_x(), 7);
    EXPECT_EQ(cursor_y(), 9);
    EXPECT_EQ(cursor_shape(), 2);
}

// The kit alone.
int closes_run = 0;
void closes_both() {
    ++closes_run;
    wclose();
    wclose();
}

TEST_F(help, KitEndsTheRunWhenAnActionClosesItsWindowsAndRefusesBadMenus) {
    fresh();
    auto before = screen_cells();
    // An action that closes the pull-down and the bar itself, after
    // "stays": the run is over all the same.
    wmenubeg(1, 1, 1, 78, BOX_NONE, 0, 0x13);
    wmenuitem(0, 1, "One", 'O', 1, MI_OPENS, nullptr);
    wmenubeg(2, 1, 4, 19, 0, 0x17, 0x10);
    wmenuitem(0, 0, "Close all", 'C', 2, MI_STAYS, closes_both);
    wmenuend(2, MT_PD, 16, 1, 0x1e, 0x1b, 0x5e);
    wmenuend(1, MT_HORZ, 0, 0, 0x1e, 0x1b, 0x5e);
    keys.press({key::down, 'c'});
    EXPECT_EQ(wmenuget(), 2);
    EXPECT_EQ(closes_run, 1);
    EXPECT_EQ(wdepth(), 0);
    EXPECT_EQ(screen_cells(), before);

    // A bar that does not fit on the screen: nothing is drawn, no key read.
    wmenubeg(1, 1, 1, 80, BOX_NONE, 0, 0x13);
    wmenuitem(0, 1, "One", 'O', 1, MI_ENDS, nullptr);
    wmenuend(1, MT_HORZ, 0, 0, 0x1e, 0x1b, 0x5e);
    keys.press('o');
    EXPECT_EQ(wmenuget(), -1);
    EXPECT_EQ(_werrno, W_INVCOORD);
    EXPECT_EQ(keys.keys.size(), 1u);
    keys.keys.clear();

    // Out of order: an item before any menu, a definition left open.
    EXPECT_EQ(wmenuitem(0, 0, "x", 'x', 1, MI_ENDS, nullptr), 0);
    EXPECT_EQ(wmenubeg(1, 1, 1, 78, BOX_NONE, 0, 0x13), 1);
    EXPECT_EQ(wmenuget(), -1);
    EXPECT_EQ(_werrno, W_NOITEMS);
    EXPECT_EQ(screen_cells(), before);
}

}  // namespace
