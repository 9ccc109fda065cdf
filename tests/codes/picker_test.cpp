// The substitution-code picker, driven from the key loop with Alt-M.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/hangup.h"
#include "editor/document.h"
#include "codes/codes.h"
#include "files/files_fixture.h"
#include "platform/wstack.h"
#include "support/shown_screens.h"

namespace {

using picker = editor_test;

constexpr int FRAME = WHITE + (BLUE << 4);
constexpr int MARKED = YELLOW + (BLUE << 4);

// The picker's cells that hold the mark (byte 254), on the screen now or in
// a frame shown.
std::vector<std::pair<int, int>> marks(const screen& s = screen_cells()) {
    std::vector<std::pair<int, int>> at;
    for (int y = 5; y <= 21; ++y)
        for (int x = 5; x <= 77; ++x)
            if (cell_of(s, x, y, 0) == 254) at.emplace_back(x, y);
    return at;
}

TEST_F(picker, DrawsTheFramedListOverTheCanvasWithEntryZeroMarked) {
    for (int y = 2; y <= 25; ++y) set_cell(4, y, 'a' + y, 7);
    set_cell(40, 21, '#', 7);  // the row under the frame stays visible
    run({key::alt_m});
    EXPECT_EQ(row_text(5, 5, 73),
              "\xD5" + std::string(26, '\xCD') + "Substitution Codes" + std::string(27, '\xCD') + "\xB8");
    EXPECT_EQ(row_text(6, 5, 73),
              "\xB3~\xFE=Total e-mails  / =Today's Date   J =Message conf   j =Dir conf name \xB3");
    EXPECT_EQ(row_text(17, 5, 73),
              "\xB3" "F =Feedbacks sent f =First call     X =User's seX" + std::string(22, ' ') + "\xB3");
    EXPECT_EQ(row_text(19, 5, 73),
              "\xB3I =User callsIgn  i =Illegal logons Z =User's zipcode" + std::string(18, ' ') + "\xB3");
    EXPECT_EQ(row_text(20, 5, 73),
              "\xD4" + std::string(57, '\xCD') + "ESC\xCD\x18\xCD\x19" + std::string(7, '\xCD') + "\xBE");
    EXPECT_EQ(cell_char(40, 21), '#');
    EXPECT_EQ(cell_char(4, 10), 'a' + 10);  // left of the frame
    EXPECT_EQ(cell_char(78, 10), ' ');      // right of it
    // The mark's column carries the mark's colours (spaces where it is not).
    for (int y = 5; y <= 20; ++y)
        for (int x = 5; x <= 77; ++x) {
            int want = (x == 7 && y >= 6 && y <= 7) ? MARKED : FRAME;
            ASSERT_EQ(cell_attr(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(marks(), (std::vector<std::pair<int, int>>{{7, 6}}));
    EXPECT_EQ(cell_attr(7, 6), MARKED);
    EXPECT_EQ(cursor_shape(), 0);
}

struct choice {
    const char* name;
    std::vector<int> keys;  // inside the picker, before Enter
    int code;               // the code character typed
    std::pair<int, int> mark;  // where the only mark stands before Enter
};

TEST_F(picker, KeysMoveTheSingleMarkAndEnterTypesTheChosenCode) {
    using namespace key;
    const std::vector<choice> cases = {
        {"enter at once", {}, '~', {7, 6}},
        {"right three times", {right, right, right}, 'j', {61, 6}},
        {"a fourth right does nothing", {right, right, right, right}, 'j', {61, 6}},
        {"down from entry 3", {right, right, right, down}, 'k', {61, 7}},
        {"left and up at the first place", {left, up}, '~', {7, 6}},
        {"back left", {right, right, left}, '/', {25, 6}},
        {"pgdn: the last place, a space", {pgdn}, ' ', {61, 19}},
        {"pgdn then pgup", {right, down, pgdn, pgup}, '~', {7, 6}},
        {"up from the last place", {pgdn, up}, 'y', {61, 18}},
        {"down stops on the last row", std::vector<int>(20, down), 'I', {7, 19}},
        {"entry 47, the other empty place", {pgdn, up, up}, ' ', {61, 17}},
        {"home, end and letters are ignored", {right, home, end, 'x', alt_m, F1}, '/', {25, 6}},
    };
    for (const choice& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        go(10, 5);
        keys.press(alt_m);
        for (int k : c.keys) keys.press(k);
        keys.press(enter);
        shown_screens shown;
        shown.watch(keys);
        run_top();
        keys.on_present = nullptr;
        std::vector<std::pair<int, int>> before_enter;  // the marks at the wait for Enter
        for (const auto& f : shown.frames)
            if (f.keys_left == 1) before_enter = marks(f.cells);
        EXPECT_EQ(before_enter, (std::vector<std::pair<int, int>>{c.mark}));
        EXPECT_EQ(row_text(5, 10, 4), std::string("\x0F\x0F") + static_cast<char>(c.code) + " ");
        EXPECT_EQ(cursor_x(), 13);
        EXPECT_EQ(cursor_y(), 5);
        EXPECT_EQ(marks(), (std::vector<std::pair<int, int>>{}));
    }
}

TEST_F(picker, TheCodeGoesInTheDrawingColourOverwritingEvenInInsertMode) {
    for (int x = 1; x <= 10; ++x) set_cell(x, 3, '0' + x - 1, 7);
    go(4, 3);
    keys.press({key::ctrl_up, key::ctrl_up, key::ins, key::alt_m, key::right, key::enter});
    run_top();
    EXPECT_EQ(row_text(3, 1, 10), std::string("012\x0F\x0F/6789"));
    for (int x = 4; x <= 6; ++x) EXPECT_EQ(cell_attr(x, 3), curfore + (curback << 4));
    EXPECT_EQ(cell_attr(7, 3), 7);
    EXPECT_EQ(insmode, 0);
    EXPECT_EQ(cursor_shape(), 2);  // insert mode's cursor again
    EXPECT_EQ(_wscroll, 0);
    EXPECT_EQ(doc_changed(), 1);         // the code changed the drawing
}

TEST_F(picker, EnterWhereTheCodeDoesNotFitKeepsThePickerOpen) {
    struct where {
        int x, y;
        bool fits;
    };
    for (where w : {where{77, 10, true}, where{78, 10, false}, where{80, 10, false}, where{1, 24, false},
                    where{1, 25, true}, where{77, 25, true}}) {
        SCOPED_TRACE(testing::Message() << w.x << "," << w.y);
        restart();
        go(w.x, w.y);
        run_top();
        auto before = screen_cells();
        keys.press({key::alt_m, key::enter});
        if (!w.fits) keys.press(key::esc);
        shown_screens shown;
        shown.watch(keys);
        run_top();
        keys.on_present = nullptr;
        size_t open_after_enter = 0;  // the marks at the wait for Esc
        for (const auto& f : shown.frames)
            if (f.keys_left == 1 && f.next_key == key::esc) open_after_enter = marks(f.cells).size();
        if (w.fits) {
            EXPECT_EQ(row_text(w.y, w.x, 3), "\x0F\x0F~");
            EXPECT_EQ(cursor_x(), w.x + 3);
            // Nothing else on the screen moved (row 1 shows the new position).
            auto after = screen_cells();
            for (size_t i = 160; i < after.size(); ++i) {
                size_t cell = i / 2 % 80 + 1;
                if (i / 160 + 1 == static_cast<size_t>(w.y) && cell >= static_cast<size_t>(w.x) &&
                    cell < static_cast<size_t>(w.x + 3))
                    continue;
                ASSERT_EQ(after[i], before[i]) << i;
            }
        } else {
            EXPECT_EQ(open_after_enter, 1u);  // still open after Enter
            EXPECT_EQ(screen_cells(), before);
            EXPECT_EQ(cursor_x(), w.x);
            EXPECT_EQ(cursor_y(), w.y);
        }
    }
}

TEST_F(picker, EscLeavesTheScreenAndCursorExactlyAsBefore) {
    for (int y = 2; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) set_cell(x, y, 'A' + (x + y) % 26, (x * 7 + y) % 256);
    go(30, 12);
    run_top();
    auto before = screen_cells();
    int shape = cursor_shape();
    keys.press({key::alt_m, key::pgdn, key::left, key::esc});
    run_top();
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(cursor_x(), 30);
    EXPECT_EQ(cursor_y(), 12);
    EXPECT_EQ(cursor_shape(), shape);
    EXPECT_EQ(_wscroll, 0);
    EXPECT_EQ(wdepth(), 0);
    // The console window is the whole screen again.
    keys.press({key::up});
    run_top();
    EXPECT_EQ(cursor_y(), 11);
}

TEST(send_code, GivesTheEntryAtAColumnPositionOrError) {
    EXPECT_EQ(send_code(1, 2), "~");
    EXPECT_EQ(send_code(55, 2), "j");
    EXPECT_EQ(send_code(37, 9), "R");
    EXPECT_EQ(send_code(55, 15), " ");
    for (int x : {0, 2, 18, 20, 56, 73}) EXPECT_EQ(send_code(x, 2), "error") << x;
    EXPECT_EQ(send_code(1, 1), "error");
    EXPECT_EQ(send_code(1, 16), "error");
}

// The line drops while the picker waits for a key, the picker on the screen.

using picker_files = files_test;

TEST_F(picker_files, HangUpInsideThePickerSavesTheDrawingOnly) {
    hangup_backend b;
    shown_screens shown;
    shown.watch(b);
    set_console_backend(&b);
    b.type("DRAWING");
    for (int i = 0; i < 6; ++i) b.press(key::down);
    b.type("row eight");
    b.press({key::alt_m, key::right, key::down});
    try {
        top();
    } catch (const script_end&) {
    }
    set_console_backend(&keys);
    ASSERT_FALSE(shown.empty());
    ASSERT_NE(shown.back().row(5).find("Substitution Codes"), std::string::npos);  // at the last wait
    ASSERT_EQ(b.saved, "katro.save");
    std::string bytes = temp_dir::read("katro.save");
    EXPECT_EQ(bytes.substr(0, 9), "\x03" "0DRAWING");
    EXPECT_NE(bytes.find("row eight"), std::string::npos);
    for (const char* frame : {"Substitution", "Total e-mails", "\xB3", "\xCD", "\xFE"})
        EXPECT_EQ(bytes.find(frame), std::string::npos) << frame;
    size_t lines = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) lines += bytes[i] == '\r' && bytes[i + 1] == '\n';
    EXPECT_EQ(lines, 24u);
}

}  // namespace
