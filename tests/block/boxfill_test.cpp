// Box and fill from the BLOCK menu: keys in, cells out.
#include "block_fixture.h"
#include "editor/charset.h"
#include "editor/document.h"

namespace {

using boxfill = block_test;

// Rows of a block as text, top to bottom.
std::vector<std::string> rows(int left, int top, int right, int bottom) {
    std::vector<std::string> r;
    for (int y = top; y <= bottom; ++y) r.push_back(row_text(y, left, right - left + 1));
    return r;
}

TEST_F(boxfill, EveryStyleOnThreeByThree) {
    struct style_case {
        int key;
        const char* top;
        const char* middle;  // centre cell shown as '.'
        const char* bottom;
    };
    const style_case cases[] = {
        {'s', "\xDA\xC4\xBF", "\xB3.\xB3", "\xC0\xC4\xD9"},
        {'S', "\xDA\xC4\xBF", "\xB3.\xB3", "\xC0\xC4\xD9"},
        {'d', "\xC9\xCD\xBB", "\xBA.\xBA", "\xC8\xCD\xBC"},
        {'1', "\xD6\xC4\xB7", "\xBA.\xBA", "\xD3\xC4\xBD"},
        {'2', "\xD5\xCD\xB8", "\xB3.\xB3", "\xD4\xCD\xBE"},
        {'T', "\xDC\xDC\xDC", "\xDD.\xDE", "\xDF\xDF\xDF"},
        {'n', "   ", " . ", "   "},
    };
    for (const style_case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        restart();
        draw_pattern();
        set_cell(21, 11, '.', 0x2E);
        start = screen_cells();
        run_top();
        curfore = LIGHTCYAN;
        curback = RED;
        mark(20, 10, 22, 12);
        keys.press({'b', key::F1, key::up, 'x', c.key});  // F1, arrows and other keys are ignored
        run_top();
        EXPECT_EQ(rows(20, 10, 22, 12), (std::vector<std::string>{c.top, c.middle, c.bottom}));
        screen want = start;
        for (int y = 10; y <= 12; ++y)
            for (int x = 20; x <= 22; ++x)
                if (x != 21 || y != 11) {
                    want[at(x, y)] = static_cast<unsigned char>(cell_char(x, y));
                    want[at(x, y) + 1] = LIGHTCYAN + 16 * RED;
                }
        EXPECT_EQ(canvas_diff(want), "");  // only the border changed, in the drawing colour
        EXPECT_EQ(doc_changed(), 1);
        EXPECT_EQ(row_text(1, 30, 7), "Set 1 :");
    }
}

TEST_F(boxfill, ThinBlocksShowTheLaterWrites) {
    struct thin {
        const char* what;
        int key, x1, y1, x2, y2;
        std::vector<std::string> want;
    };
    const thin cases[] = {
        {"thick, 4 x 2", 't', 10, 5, 13, 6, {"\xDC\xDC\xDC\xDC", "\xDF\xDF\xDF\xDF"}},
        {"single, one row", 's', 10, 5, 14, 5, {"\xC0\xC4\xC4\xC4\xD9"}},
        {"double, one column", 'd', 10, 5, 10, 7, {"\xBB", "\xBA", "\xBC"}},
        {"mixed 1, one cell", '1', 10, 5, 10, 5, {"\xBD"}},
        {"single, whole canvas", 's', 1, 2, 80, 25, {}},
    };
    for (const thin& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        draw_pattern();
        mark(c.x1, c.y1, c.x2, c.y2);
        keys.press({'b', c.key});
        run_top();
        if (!c.want.empty()) {
            EXPECT_EQ(rows(c.x1, c.y1, c.x2, c.y2), c.want);
        }
    }
    EXPECT_EQ(row_text(2), "\xDA" + std::string(78, '\xC4') + "\xBF");
    EXPECT_EQ(row_text(13, 1, 1), "\xB3");
    EXPECT_EQ(row_text(13, 80, 1), "\xB3");
    EXPECT_EQ(row_text(25), "\xC0" + std::string(78, '\xC4') + "\xD9");
}

TEST_F(boxfill, LeavingTheBoxPromptDrawsNothing) {
    for (int k : {key::esc, int{'q'}, int{'Q'}}) {
        SCOPED_TRACE(k);
        restart();
        draw_pattern();
        mark(5, 5, 9, 9);
        keys.press({'b', k});
        run_top();
        EXPECT_EQ(canvas_diff(start), "");
        EXPECT_EQ(row_text(1, 30, 7), "Set 1 :");
        EXPECT_EQ(cursor_shape(), 1);
    }
}

TEST_F(boxfill, FillWithAKey) {
    draw_pattern();
    run_top();  // started; now a colour no key of the built-in table gives
    curfore = LIGHTRED;
    curback = BLUE;
    mark(30, 8, 34, 10);
    keys.press({'f', '#'});
    run_top();
    screen want = start;
    blank(want, 30, 8, 34, 10, 0x1C);
    for (int y = 8; y <= 10; ++y)
        for (int x = 30; x <= 34; ++x) want[at(x, y)] = '#';
    EXPECT_EQ(canvas_diff(want), "");
    EXPECT_EQ(doc_changed(), 1);
    EXPECT_EQ(row_text(1, 30, 7), "Set 1 :");
}

TEST_F(boxfill, FillCharacters) {
    struct fill_case {
        const char* what;
        std::vector<int> press;  // after F at the menu
        int ch;                  // -1: nothing filled
    };
    const fill_case cases[] = {
        {"F3 in character set 2", {key::F3}, set[1][2]},
        {"F10 in character set 2", {key::F10}, set[1][9]},
        {"Enter is character 13", {13}, 13},
        {"a control code", {key::ctrl_p}, 16},
        {"a byte above 127", {0xB1}, 0xB1},
        {"ESC fills nothing", {key::esc}, -1},
        {"arrows and Alt keys are passed over", {key::left, key::alt_x, key::home, 'z'}, 'z'},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        draw_pattern();
        keys.press(key::alt_fn(2));  // character set 2
        mark(3, 20, 6, 21);
        keys.press('F');
        for (int k : c.press) keys.press(k);
        run_top();
        ASSERT_EQ(fsetnum, 1);
        screen want = start;
        if (c.ch >= 0) {
            for (int y = 20; y <= 21; ++y)
                for (int x = 3; x <= 6; ++x) {
                    want[at(x, y)] = static_cast<unsigned char>(c.ch);
                    want[at(x, y) + 1] = static_cast<unsigned char>(curback * 16 + curfore);
                }
        }
        EXPECT_EQ(canvas_diff(want), "");
        EXPECT_EQ(fsetnum, 1);
    }
}

}  // namespace
