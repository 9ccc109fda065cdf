// The screen saver: the parting animation, the wandering message, and the
// drawing, cursor and colour coming back exactly.
#include <array>
#include <string>
#include <vector>

#include "saver/saver.h"
#include "editor/document.h"
#include "support/editor_fixture.h"
#include "support/shown_screens.h"

namespace {

constexpr const char* MESSAGE = "KATRO Screen Saver, Press a Key";

struct saver : editor_test {
    void SetUp() override {
        editor_test::SetUp();
        for (size_t n = 0; n < 16; ++n) color[n] = static_cast<int16_t>(default_color[n]);
    }
    // A drawing in several colours, with the cursor at (7,9) in light cyan
    // on blue.
    void draw() {
        for (int y = 2; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) set_cell(x, y, 'A' + (x + y) % 26, (x * 7 + y) % 128);
        set_cell(3, 1, 'S', 0x1f);
        cursor_col = 7;
        cursor_row = 9;
        curfore = LIGHTCYAN;
        curback = BLUE;
        gotoxy(7, 9);
        textcolor(curfore);
        textbackground(curback);
        insmode = 0;
        _setcursortype(2);
        set_doc_changed(0);
    }
    // Where the message stands on the screen: (x, y, colour), or x = 0.
    static std::array<int, 3> message_place(const screen& s = screen_cells()) {
        for (int y = 1; y <= 25; ++y) {
            std::string row = text_of(s, 1, y, SCR_W);
            size_t at = row.find(MESSAGE);
            if (at != std::string::npos) {
                int x = static_cast<int>(at) + 1;
                return {x, y, cell_of(s, x, y, 1)};
            }
        }
        return {0, 0, 0};
    }
};

TEST_F(saver, APressedKeyEndsItAndEverythingComesBack) {
    for (int k : {static_cast<int>('A'), key::F1, key::alt_x}) {
        SCOPED_TRACE(k);
        restart();
        for (size_t n = 0; n < 16; ++n) color[n] = static_cast<int16_t>(default_color[n]);
        draw();
        auto before = screen_cells();
        keys.delays.clear();
        keys.press(k);
        screen_saver(1);
        EXPECT_EQ(screen_cells(), before);
        EXPECT_EQ(cursor_x(), 7);
        EXPECT_EQ(cursor_y(), 9);
        EXPECT_EQ(cursor_shape(), 2);
        EXPECT_EQ(gettextattr(), LIGHTCYAN | BLUE << 4);
        EXPECT_TRUE(keys.keys.empty());  // consumed, extended keys whole
        EXPECT_EQ(doc_changed(), 0);
        // A key waiting before the parting is over ends the saver before any
        // message: 41 short steps, no second-long wait.
        EXPECT_EQ(keys.delays.size(), 41u);
    }
}

TEST_F(saver, FromTheKeyLoopTheKeyIsNotTyped) {
    keys.press({'x', key::left, key::alt_eq, 'q', key::alt_eq, key::F2});
    run_top();
    EXPECT_EQ(row_text(2, 1, 3), "x  ");
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(cursor_shape(), 1);
}

TEST_F(saver, PartingFromTheMiddleLeavesBlanksInTheDrawingColourOnBlack) {
    draw();
    textattr(LIGHTCYAN);
    split_screen(25);
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(cell_char(x, y), ' ') << x << "," << y;
            ASSERT_EQ(cell_attr(x, y), LIGHTCYAN) << x << "," << y;
        }
}

TEST_F(saver, TheMessageMovesOnceASecondUntilAKey) {
    draw();
    auto before = screen_cells();
    // Record where the message stands at each second-long wait; press a key
    // during the tenth.
    std::vector<std::array<int, 3>> places;
    shown_screens shown;
    shown.watch(keys);
    shown.then = [&](const shown_frame& f) {
        if (f.delays < 41 || f.keys_left != 0) return;
        places.push_back(message_place(f.cells));
        if (places.size() == 10) keys.press('z');
    };
    screen_saver(1);
    ASSERT_EQ(places.size(), 10u);
    std::vector<int> waits(keys.delays.begin() + 41, keys.delays.end());
    EXPECT_EQ(waits, std::vector<int>(10, 1000));
    int moved = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        auto [x, y, a] = places[i];
        ASSERT_GE(x, 1);
        EXPECT_LE(x, 50);
        EXPECT_LE(y, 25);
        EXPECT_GE(a & 15, 1);
        EXPECT_LE(a & 15, 15);
        EXPECT_EQ(a >> 4, 0);
        if (i > 0 && places[i] != places[i - 1]) ++moved;
    }
    EXPECT_GE(moved, 5);
    EXPECT_EQ(screen_cells(), before);
    EXPECT_TRUE(keys.keys.empty());
}

TEST_F(saver, OnlyTheMessageShowsWhileItWaits) {
    draw();
    // No key ever comes: the script ends after an hour of waiting.
    EXPECT_THROW(screen_saver(1), script_end);
    auto [x, y, a] = message_place();
    ASSERT_GT(x, 0);
    int marks = 0;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            if (cell_char(c, r) != ' ') ++marks;
    EXPECT_EQ(marks, 31 - 5);  // the message's letters, its five blanks aside
    EXPECT_EQ(cursor_shape(), 0);
    EXPECT_GE(keys.delays.size(), 41u + 3600u);
}

}  // namespace
