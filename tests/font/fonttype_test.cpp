// Font typing (Alt-O, then keys stamp glyphs) and glyph capture from a block.
#include <filesystem>

#include <functional>

#include "editor/document.h"
#include "editor/drawing.h"
#include "font_fixture.h"

namespace {

struct typing : font_test {
    // The sample font current, font mode on, the cursor at (x, y).
    void start_at(int x, int y) {
        thisfont = sample_font();
        keys.press(key::alt_o);
        go(x, y);
        run_top();
    }
    std::vector<unsigned char> a_cells() const { return sample_font().glyph['A' - 33]; }
};

TEST_F(typing, AltOTogglesTheMarkAndPutsCursorAndColourBack) {
    thisfont = sample_font();
    go(5, 6);
    keys.press(key::alt_o);
    run_top();
    EXPECT_EQ(font_on, 1);
    EXPECT_EQ(cell_char(9, 1), 'F');
    EXPECT_EQ(cell_attr(9, 1), LIGHTMAGENTA);
    EXPECT_EQ(cursor_x(), 5);
    EXPECT_EQ(cursor_y(), 6);
    EXPECT_EQ(gettextattr(), curfore + 16 * curback);
    keys.press(key::alt_o);
    run_top();
    EXPECT_EQ(font_on, 0);
    EXPECT_EQ(cell_char(9, 1), ' ');
    EXPECT_EQ(cell_attr(9, 1), LIGHTMAGENTA);
}

TEST_F(typing, AGlyphIsStampedOnlyWhereItFits) {
    struct c {
        int x, y;
        bool fits;
    };
    for (const c& t : {c{10, 5, true}, c{76, 5, false}, c{75, 5, true}, c{1, 23, true}, c{1, 24, false}}) {
        SCOPED_TRACE(testing::Message() << "at (" << t.x << "," << t.y << ")");
        restart();
        start_at(t.x, t.y);
        auto before = screen_cells();
        keys.type("A");
        run_top();
        if (t.fits) {
            EXPECT_EQ(cells(t.x, t.y, t.x + 4, t.y + 2), a_cells());
            EXPECT_EQ(cursor_x(), t.x + 5);
            EXPECT_EQ(fontline, "A");
        } else {
            EXPECT_EQ(screen_cells(), before);
            EXPECT_EQ(cursor_x(), t.x);
            EXPECT_EQ(fontline, "");
        }
        EXPECT_EQ(cursor_y(), t.y);
    }
}

TEST_F(typing, AtTheBottomOfTheViewTheDrawingScrollsUnderTheGlyph) {
    struct c {
        int height, y;
        int want_top, want_y;  // want_y 0: not stamped
    };
    for (const c& t : {c{100, 24, 1, 23}, c{100, 25, 2, 23}, c{24, 24, 0, 0}, c{25, 25, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "height " << t.height << " row " << t.y);
        restart();
        set_dheight(t.height);
        start_at(10, t.y);
        keys.type("A");
        run_top();
        EXPECT_EQ(vtop(), t.want_top);
        if (t.want_y) {
            EXPECT_EQ(cells(10, t.want_y, 14, t.want_y + 2), a_cells());
            EXPECT_EQ(cursor_x(), 15);
            EXPECT_EQ(cursor_y(), t.want_y);
        } else {
            EXPECT_EQ(cursor_x(), 10);
            EXPECT_EQ(fontline, "");
        }
    }
    // Enter on the last row of the view brings the next drawing row in.
    restart();
    set_dheight(30);
    start_at(10, 25);
    keys.type("\r");
    run_top();
    EXPECT_EQ(vtop(), 1);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 25);
}

TEST_F(typing, SpaceLeavesAGapAndBackspaceTakesBackGlyphByGlyph) {
    start_at(10, 5);
    textattr(0x4E);  // the glyph colours are the glyphs' own
    curfore = 14;
    curback = 4;
    keys.type("A B");
    run_top();
    EXPECT_EQ(cells(10, 5, 14, 7), a_cells());
    EXPECT_EQ(cell_char(15, 5), ' ');
    EXPECT_EQ(cell_attr(15, 5), 0x4E);  // the blank in the current colour
    EXPECT_EQ(cells(16, 5, 18, 6), sample_font().glyph['B' - 33]);
    EXPECT_EQ(cursor_x(), 19);
    EXPECT_EQ(fontline, "A B");

    keys.type("\b");  // B's rectangle cleared, the cursor where B began
    run_top();
    EXPECT_TRUE(blank_white(16, 5, 18, 6));
    EXPECT_EQ(cursor_x(), 16);
    EXPECT_EQ(fontline, "A ");

    keys.type("\b");  // over the gap, erasing nothing
    run_top();
    EXPECT_EQ(cursor_x(), 15);
    EXPECT_EQ(cell_attr(15, 5), 0x4E);
    EXPECT_EQ(cells(10, 5, 14, 7), a_cells());

    keys.type("\b");
    run_top();
    EXPECT_TRUE(blank_white(10, 5, 14, 7));
    EXPECT_EQ(cursor_x(), 10);
    EXPECT_EQ(cursor_y(), 5);
    EXPECT_EQ(fontline, "");

    auto before = screen_cells();
    keys.type("\b");  // an empty line: nothing
    run_top();
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(cursor_x(), 10);
}

TEST_F(typing, EnterGoesBelowTheCursorRowAndStartsANewLine) {
    start_at(10, 5);
    keys.type("A\r");
    run_top();
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 6);  // below the cursor's row, not below the glyph
    EXPECT_EQ(fontline, "");
    auto before = screen_cells();
    keys.type("\b");
    run_top();
    EXPECT_EQ(screen_cells(), before);

    restart();
    start_at(7, 25);
    keys.type(" \r");
    run_top();
    EXPECT_EQ(cursor_x(), 8);  // on row 25 Enter stays put
    EXPECT_EQ(cursor_y(), 25);
    EXPECT_EQ(fontline, "");
}

TEST_F(typing, KeysWithoutAGlyphAndSpaceInColumn80DoNothing) {
    start_at(80, 10);
    auto before = canvas();
    keys.type(" ");  // column 80
    keys.press(key::home);
    keys.type("Cz\t\x01~");  // empty glyphs, Tab, Ctrl-A
    run_top();
    EXPECT_EQ(canvas(), before);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(fontline, "");
}

TEST_F(typing, TheLineKeepsItsLast80Keys) {
    start_at(10, 5);
    fontline = "B" + std::string(79, ' ');
    keys.type("A");
    run_top();
    EXPECT_EQ(fontline.size(), 80u);
    EXPECT_EQ(fontline, std::string(79, ' ') + "A");
    keys.type("\b\b");
    run_top();
    EXPECT_TRUE(blank_white(10, 5, 14, 7));
    EXPECT_EQ(cursor_x(), 9);
    EXPECT_EQ(fontline.size(), 78u);
}

// Backspace takes back the cells the glyph went to in the drawing, however
// the view scrolled or whatever was typed since: a 5 x 3 glyph typed at
// (10,2) over art on a 100-row drawing viewed from row 5.
TEST_F(typing, BackspaceTakesBackTheGlyphsOwnCellsAfterAScrollOrAPaste) {
    struct c {
        const char* what;
        std::function<void(scripted_backend&)> then;
        int want_top, want_y;  // the view and the cursor's row after Backspace
    };
    const c cases[] = {
        {"Up on the first canvas row", [](scripted_backend& k) { k.press(key::up); }, 4, 3},
        {"the wheel up", [](scripted_backend& k) { k.mouse(mouse_act::press, mouse_event::wheel_up, 40, 12); }, 2,
         5},
        {"a paste after the glyph", [](scripted_backend& k) { k.paste({"xyz"}); }, 5, 2},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.what);
        restart();
        set_dheight(100);
        drow_t art;
        for (std::size_t i = 0; i < art.size(); i += 2) {
            art[i] = 'o';
            art[i + 1] = 0x13;
        }
        for (int r = 0; r < 100; ++r) put_drow(r, art);
        set_vtop(5);
        as_saved();
        start_at(10, 2);
        keys.type("A");
        t.then(keys);
        keys.type("\b");
        run_top();
        EXPECT_EQ(vtop(), t.want_top);
        EXPECT_EQ(cursor_x(), 10);
        EXPECT_EQ(cursor_y(), t.want_y);
        EXPECT_EQ(fontline, "");
        pull_view();
        std::string wrong;
        for (int r = 0; r < 100; ++r)
            for (int x = 0; x < 80; ++x) {
                const bool glyph = r >= 5 && r <= 7 && x >= 9 && x <= 13;
                const bool pasted = t.want_top == 5 && r == 5 && x >= 14 && x <= 16;
                const cell want = glyph ? cell{' ', WHITE} : pasted ? cell{static_cast<unsigned char>("xyz"[x - 14]), 0}
                                                                   : cell{'o', 0x13};
                const cell got = doc_get(x, r);
                if (got.ch != want.ch || (!pasted && got.attr != want.attr))
                    wrong += " (" + std::to_string(x) + "," + std::to_string(r) + ")";
            }
        EXPECT_EQ(wrong, "");
    }
}

TEST_F(typing, BackspaceNearTheLeftEdgeClearsOnlyWhatIsOnTheScreen) {
    // The cursor was moved without a cursor key (a load, a block command):
    // the glyph taken back would begin left of column 1.
    start_at(3, 5);
    set_cell(1, 5, 'k', 0x1F);
    set_cell(4, 5, 'r', 0x1F);
    fontline = "A";
    keys.type("\b");
    run_top();
    EXPECT_TRUE(blank_white(1, 5, 2, 7));
    EXPECT_EQ(cell_char(4, 5), 'r');
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 5);
}

struct capture : font_test {
    void SetUp() override {
        font_test::SetUp();
        // A 4 x 2 picture at (3,4)-(6,5), the cursor on its lower-right corner.
        for (int y = 4; y <= 5; ++y)
            for (int x = 3; x <= 6; ++x) set_cell(x, y, 'a' + x + y, 0x10 + x);
        cursor_col = 6;
        cursor_row = 5;
        fontfile = "round.kfn";
    }
};

TEST_F(capture, AKeyTakesTheBlockAsItsGlyphAndWritesTheFont) {
    insmode = 0;
    auto picture = cells(3, 4, 6, 5);
    keys.press({key::up, 13, 8, 200});  // ignored
    keys.type("Q");
    fontblock(4, 3, 5, 6);
    EXPECT_TRUE(shown.began("SAVE FONT BLOCK: Press Key to Assign Block to, [ESC] Aborts."));
    EXPECT_EQ(row_text(1), "SAVE FONT BLOCK: Press Key to Assign Block to, [ESC] Aborts." + std::string(20, ' '));
    EXPECT_EQ(cell_attr(1, 1), WHITE);
    EXPECT_EQ(cell_attr(48, 1), RED);
    EXPECT_EQ(cell_attr(49, 1), WHITE);
    EXPECT_EQ(cell_attr(52, 1), RED);
    EXPECT_EQ(cursor_x(), 6);
    EXPECT_EQ(cursor_y(), 5);
    EXPECT_EQ(cursor_shape(), 2);  // the insert-mode cursor again

    std::size_t q = 'Q' - 33;
    EXPECT_EQ(thisfont.width[q], 3);
    EXPECT_EQ(thisfont.height[q], 1);
    EXPECT_EQ(thisfont.glyph[q], picture);
    EXPECT_EQ(temp_dir::read("round.kfn"), kfn_bytes(thisfont));

    // It can be typed at once.
    keys.press(key::alt_o);
    go(20, 10);
    keys.type("Q");
    run_top();
    EXPECT_EQ(cells(20, 10, 23, 11), picture);
}

TEST_F(capture, EscLeavesFontAndFileAlone) {
    temp_dir::write("round.kfn", "old");
    keys.type("\x1b");
    fontblock(4, 3, 5, 6);
    EXPECT_TRUE(shown.began("SAVE FONT BLOCK: "));
    EXPECT_EQ(thisfont.width['Q' - 33], 0);
    EXPECT_EQ(temp_dir::read("round.kfn"), "old");
}

TEST_F(capture, AOneCellBlockIsWrittenButNeverStamped) {
    keys.type("x");
    fontblock(4, 3, 4, 3);
    std::size_t x = 'x' - 33;
    EXPECT_EQ(thisfont.width[x], 0);
    EXPECT_EQ(thisfont.height[x], 0);
    kfn_result r = kfn_parse(temp_dir::read("round.kfn"));
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.font.glyph[x], cells(3, 4, 3, 4));
    keys.press(key::alt_o);
    go(20, 10);
    run_top();
    auto before = canvas();
    keys.type("x");
    run_top();
    EXPECT_EQ(canvas(), before);
}

TEST_F(capture, ABlockMarkedFromItsLowerRightIsTheSameRectangle) {
    auto picture = cells(3, 4, 6, 5);
    keys.type("Q");
    fontblock(5, 6, 4, 3);
    EXPECT_EQ(thisfont.width['Q' - 33], 3);
    EXPECT_EQ(thisfont.height['Q' - 33], 1);
    EXPECT_EQ(thisfont.glyph['Q' - 33], picture);
}

TEST_F(capture, WithoutAFontFileTheGlyphStaysInMemory) {
    fontfile.clear();
    keys.type("Qk");
    fontblock(4, 3, 5, 6);
    EXPECT_TRUE(shown.began("Error Writing Font File!", LIGHTRED));
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(thisfont.width['Q' - 33], 3);
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

}  // namespace
