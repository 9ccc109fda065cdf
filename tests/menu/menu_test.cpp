// The menu bar driven from the key loop: layout, keys, pull-downs, the
// actions that close it, clear screen and quit.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/hangup.h"
#include "editor/document.h"
#include "files/screenfile.h"
#include "menu_fixture.h"

namespace {

constexpr int BAR = 0x13, TEXT = 0x1e, HOT = 0x1b, SEL = 0x5e, FRAME = 0x17, FILL = 0x10;

struct title {
    int col;
    const char* text;
    int hot_at;  // index of the marked letter
};
constexpr title titles[] = {{3, "File", 0},  {17, "Editing", 0}, {33, "Toggles", 0},
                            {49, "Misc", 0}, {61, "fOnts", 1},   {75, "Help", 0}};

// Checks row 2 as the bar with title `sel` (index) selected.
void expect_bar(const std::array<unsigned char, SCR_BYTES>& s, int sel) {
    std::vector<bool> title_cell(81, false);
    for (int t = 0; t < 6; ++t) {
        const title& ti = titles[t];
        int n = static_cast<int>(std::string(ti.text).size());
        EXPECT_EQ(text_of(s, ti.col, 2, n), ti.text);
        for (int i = 0; i < n; ++i) {
            title_cell[static_cast<size_t>(ti.col + i)] = true;
            int want = t == sel ? SEL : i == ti.hot_at ? HOT : TEXT;
            EXPECT_EQ(cell_of(s, ti.col + i, 2, 1), want) << ti.text << " letter " << i;
        }
    }
    for (int x = 2; x <= 79; ++x)
        if (!title_cell[static_cast<size_t>(x)]) {
            EXPECT_EQ(cell_of(s, x, 2, 0), ' ') << x;
            EXPECT_EQ(cell_of(s, x, 2, 1), BAR) << x;
        }
}

using menu = menu_test;

TEST_F(menu, BarLayoutAndColoursOverTheDrawing) {
    draw();
    go_on();
    auto before = screen_cells();
    batch({key::esc});
    auto s = screen_cells();
    expect_bar(s, 0);
    for (int y : {1, 2})
        for (int x : {1, 80}) EXPECT_EQ(cell_of(s, x, y, 0), cell_of(before, x, y, 0));
    for (int y = 3; y <= 25; ++y) EXPECT_EQ(text_of(s, 1, y, 80), text_of(before, 1, y, 80));
    EXPECT_EQ(cursor_shape(), 0);
}

TEST_F(menu, EscEscPutsTheDrawingCursorAndShapeBack) {
    draw();
    go_on();
    auto before = screen_cells();
    batch({key::esc, key::esc});
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(cursor_x(), 5);
    EXPECT_EQ(cursor_y(), 6);
    EXPECT_EQ(cursor_shape(), 1);
}

struct pd_case {
    int hot;
    int sel_title;
    const char* first;  // the first item's text
};

TEST_F(menu, EachTitleHotKeyOpensItsPullDownInEitherCase) {
    const pd_case cases[] = {
        {'F', 0, "Load"},        {'e', 1, "Clear screen"},       {'T', 2, "Insert mode"},
        {'m', 3, "Substitution codes"}, {'O', 4, "Toggle On/Off"}, {'h', 5, "Help"},
    };
    // File's pull-down as it has always been.
    const pd_box file = pulldown_box(0);
    EXPECT_EQ(file.left, 2);
    EXPECT_EQ(file.right, 20);
    EXPECT_EQ(file.bottom, 8);
    EXPECT_EQ(file.text_col, 4);
    EXPECT_EQ(file.bar_w, 16);
    for (const pd_case& pc : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(pc.hot)));
        const pd_box c = pulldown_box(pc.sel_title);
        // Under the bar, one row per item, inside the screen, the texts whole.
        const auto& items = menu_titles()[static_cast<std::size_t>(pc.sel_title)].items;
        EXPECT_EQ(c.top, 3);
        EXPECT_EQ(c.bottom, c.top + static_cast<int>(items.size()) + 1);
        EXPECT_LE(c.right, 80);
        for (const menu_entry& it : items) EXPECT_LE(c.text_col + static_cast<int>(std::strlen(it.text)), c.right);
        fresh();
        batch({key::esc, pc.hot});
        auto s = screen_cells();
        expect_bar(s, pc.sel_title);
        EXPECT_EQ(cell_of(s, c.left, c.top, 0), 0xDA);
        EXPECT_EQ(cell_of(s, c.right, c.top, 0), 0xBF);
        EXPECT_EQ(cell_of(s, c.left, c.bottom, 0), 0xC0);
        EXPECT_EQ(cell_of(s, c.right, c.bottom, 0), 0xD9);
        EXPECT_EQ(cell_of(s, c.right, c.top + 1, 0), 0xB3);
        for (int x = c.left; x <= c.right; ++x) EXPECT_EQ(cell_of(s, x, c.top, 1), FRAME);
        std::string first = pc.first;
        EXPECT_EQ(text_of(s, c.text_col, 4, static_cast<int>(first.size())), first);
        // The selection bar: from the item's column, its fixed width.
        for (int x = c.left + 1; x < c.left + 1 + c.bar_w; ++x) EXPECT_EQ(cell_of(s, x, 4, 1), SEL) << x;
        EXPECT_NE(cell_of(s, c.left + 1 + c.bar_w, 4, 1), SEL);
        // Below the last item, inside the frame: the window's fill.
        EXPECT_EQ(cell_of(s, c.left + 1, c.bottom - 1, 1) == FILL || c.bottom - c.top == 2 ||
                      cell_of(s, c.left + 1, c.bottom - 1, 1) == TEXT,
                  true);
    }
}

TEST_F(menu, ItemTextsAndMarkedLetters) {
    fresh();
    batch({key::esc, 'f'});
    auto s = screen_cells();
    EXPECT_EQ(text_of(s, 3, 5, 17), " Load Menus File ");
    EXPECT_EQ(cell_of(s, 9, 5, 1), HOT);   // the M of Menus
    EXPECT_EQ(cell_of(s, 10, 5, 1), TEXT);
    EXPECT_EQ(cell_of(s, 19, 5, 1), FILL);  // the bar is 16 wide, the inside 17
    EXPECT_EQ(text_of(s, 4, 7, 4), "Quit");
    EXPECT_EQ(cell_of(s, 4, 7, 1), HOT);

    // Help's hot keys N and Y are not in its texts: no letter is marked.
    fresh();
    batch({key::esc, 'h'});
    s = screen_cells();
    const pd_box help = pulldown_box(5);
    EXPECT_EQ(text_of(s, help.text_col - 1, 5, 7), " About ");
    for (int x = help.left + 1; x < help.left + 1 + help.bar_w; ++x) EXPECT_EQ(cell_of(s, x, 5, 1), TEXT) << x;

    // Every Editing item whole inside the bar's width, its letter marked.
    fresh();
    batch({key::esc, 'e'});
    s = screen_cells();
    const char* editing[] = {"Clear screen", "chAnge color", "Grab color",  "gLobal color", "Block edit",
                             "Insert line",  "Delete line",  "set Height", "Undo",         "Redo"};
    // Each on the row of its place in the pull-down.
    auto row_of = [](const char* text) {
        const auto& items = menu_titles()[1].items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (std::string(items[i].text) == text) return 4 + static_cast<int>(i);
        return 0;
    };
    for (const char* e : editing) {
        std::string want = std::string(" ") + e + " ";
        EXPECT_EQ(text_of(s, pulldown_box(1).left + 1, row_of(e), static_cast<int>(want.size())), want) << e;
    }
    EXPECT_EQ(cell_of(s, pulldown_box(1).text_col + 4, row_of("set Height"), 1), HOT);  // the H of Height

    // The Misc pull-down: its two items, then the drawing tools.
    fresh();
    batch({key::esc, 'm'});
    s = screen_cells();
    EXPECT_EQ(text_of(s, 50, 5, 12), "sCreen saver");
    EXPECT_EQ(cell_of(s, 51, 5, 1), HOT);
    EXPECT_EQ(text_of(s, 50, 13, 19), "Draw with the brush");
    EXPECT_EQ(text_of(s, 50, 12, 16), "brUsh size, kind");
    EXPECT_EQ(cell_of(s, 52, 12, 1), HOT);
    EXPECT_EQ(cell_of(s, 48, 14, 0), 0xC0);
}

TEST_F(menu, ALetterThatIsNoTitlesHotKeyDoesNothingOnTheBar) {
    fresh();
    auto before = screen_cells();
    batch({key::esc, 'l', 'x'});
    auto s = screen_cells();
    expect_bar(s, 0);
    EXPECT_EQ(text_of(s, 1, 3, 80), text_of(before, 1, 3, 80));
}

struct move_case {
    const char* what;
    std::vector<int> keys;
    int sel_title;
    int open;  // the title whose pull-down is open, -1 for none
};

TEST_F(menu, LeftRightHomeEndAlongTheBarAndBetweenPullDowns) {
    const std::vector<move_case> cases = {
        {"right on the bar", {key::esc, key::right}, 1, -1},
        {"left wraps to Help", {key::esc, key::left}, 5, -1},
        {"end", {key::esc, key::end}, 5, -1},
        {"home", {key::esc, key::end, key::home}, 0, -1},
        {"up does nothing", {key::esc, key::up}, 0, -1},
        {"down opens", {key::esc, key::right, key::down}, 1, 1},
        {"enter opens", {key::esc, key::left, key::enter}, 5, 5},
        {"right inside File opens Editing", {key::esc, 'f', key::right}, 1, 1},
        {"left inside File opens Help", {key::esc, 'f', key::left}, 5, 5},
        {"right inside Help wraps to File", {key::esc, 'h', key::right}, 0, 0},
        {"once a pull-down was open, the bar opens as it moves", {key::esc, 'f', key::esc, key::right}, 1, 1},
        {"esc in a pull-down goes back to the bar", {key::esc, 'o', key::esc}, 4, -1},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto before = screen_cells();
        for (int k : c.keys) keys.press(k);
        go_on();
        auto s = screen_cells();
        expect_bar(s, c.sel_title);
        const pd_box open = pulldown_box(c.open < 0 ? 0 : c.open);
        for (int t = 0; t < 6; ++t) {
            const int l = pulldown_box(t).left;
            if (t == c.open) {
                EXPECT_EQ(cell_of(s, l, 3, 0), 0xDA) << l;
            } else if (c.open < 0 || l < open.left || l > open.right) {
                EXPECT_EQ(cell_of(s, l, 3, 0), cell_of(before, l, 3, 0)) << l;
            }
        }
    }
}

struct remember_case {
    const char* what;
    std::vector<int> keys;
    int selected_row;  // screen row of the selected item; 0: the pull-down's last
    int title;         // the pull-down (a column inside its bar is looked at)
};

TEST_F(menu, PullDownsRememberTheirItemWithinOneRunOnly) {
    const std::vector<remember_case> cases = {
        {"File reopens on Save", {key::esc, 'f', key::down, key::down, key::esc, key::down}, 6, 0},
        {"up wraps to Quit", {key::esc, 'f', key::up}, 7, 0},
        {"end and home", {key::esc, 'e', key::end, key::home, key::end}, 0, 1},
        {"down wraps to Load", {key::esc, 'f', key::end, key::down}, 4, 0},
        {"Help always starts on Help", {key::esc, 'h', key::down, key::esc, key::down}, 4, 5},
        {"a new run starts on Load",
         {key::esc, 'f', key::down, key::esc, key::esc, key::esc, 'f'}, 4, 0},
        {"left and right keep the remembered item",
         {key::esc, 'e', key::down, key::down, key::right, key::left}, 6, 1},
    };
    for (const remember_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        for (int k : c.keys) keys.press(k);
        go_on();
        const int col = pulldown_box(c.title).left + 1;
        const int last = pulldown_box(c.title).bottom - 1;
        const int want = c.selected_row == 0 ? last : c.selected_row;
        for (int y = 4; y <= last; ++y) {
            if (y == want)
                EXPECT_EQ(cell_attr(col, y), SEL) << y;
            else
                EXPECT_NE(cell_attr(col, y), SEL) << y;
        }
    }
}

TEST_F(menu, HelpAndAboutFromTheHelpPullDownLeaveTheBarActive) {
    draw();
    go_on();
    auto before = screen_cells();
    size_t b = batch({key::esc, 'h', 'n', 'x', key::esc});
    auto help = frames.cells(b + 3);
    EXPECT_EQ(text_of(help, 26, 5, 12), "KATRO! v1.08");
    EXPECT_EQ(frames[b + 3].shape, 0);
    auto bar = frames.cells(b + 4);
    expect_bar(bar, 5);
    for (int y = 3; y <= 25; ++y) EXPECT_EQ(text_of(bar, 1, y, 80), text_of(before, 1, y, 80)) << y;
    EXPECT_EQ(frames[b + 4].shape, 0);
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(cursor_shape(), 1);

    b = batch({key::esc, 'H', 'Y', key::F1, key::esc});
    auto about = frames.cells(b + 3);
    EXPECT_EQ(cell_of(about, 3, 5, 0), 0xDA);
    EXPECT_EQ(text_of(about, 3 + 30, 16, 16), "K A T R O  v1.08");
    expect_bar(frames.cells(b + 4), 5);
    EXPECT_EQ(screen_cells(), before);
}

TEST_F(menu, InsertModeToggleKeepsTheTogglesPullDownOpen) {
    fresh();
    size_t b = batch({key::esc, 't', 'i', 'I', key::esc, key::esc});
    auto once = frames.cells(b + 3);
    EXPECT_EQ(text_of(once, 20, 1, 6), "Insert");
    EXPECT_EQ(cell_of(once, 20, 1, 1), LIGHTGREEN);
    const int toggles = pulldown_box(2).left;
    EXPECT_EQ(cell_of(once, toggles, 3, 0), 0xDA);
    EXPECT_EQ(cell_of(once, toggles + 1, 4, 1), SEL);
    auto twice = frames.cells(b + 4);
    EXPECT_EQ(text_of(twice, 20, 1, 6), "      ");
    EXPECT_EQ(cell_of(twice, toggles, 3, 0), 0xDA);
    EXPECT_EQ(insmode, 1);
    EXPECT_EQ(cursor_shape(), 1);

    batch({key::esc, 't', 'i', key::esc, key::esc});
    EXPECT_EQ(insmode, 0);
    EXPECT_EQ(cursor_shape(), 2);  // the new shape shows once the run ends
}

struct clear_case {
    const char* what;
    std::vector<int> keys;  // up to the question
    int answer;
    bool cleared;
};

TEST_F(menu, ClearScreenAsksAndClearsTheCanvasOnly) {
    const std::vector<clear_case> cases = {
        {"Alt-C yes", {key::alt_c}, 'y', true},
        {"Alt-C no", {key::alt_c}, 'n', false},
        {"Alt-C Enter", {key::alt_c}, key::enter, false},
        {"menu yes", {key::esc, 'e', 'c'}, 'Y', true},
        {"menu no", {key::esc, 'E', 'C'}, 'n', false},
        {"menu Enter on the first item", {key::esc, 'e', key::enter}, 'y', true},
    };
    for (const clear_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        draw();
        go_on();
        int was_changed = doc_changed();
        auto before = screen_cells();
        size_t b = frames.size();
        for (int k : c.keys) keys.press(k);
        keys.press(c.answer);
        go_on();
        auto asking = frames.cells(b + c.keys.size());
        EXPECT_EQ(text_of(asking, 1, 24, 20), "Clear Screen? [y/N] ");
        EXPECT_EQ(cell_of(asking, 1, 24, 1), LIGHTRED);
        EXPECT_EQ(text_of(asking, 1, 25, 80), std::string(80, ' '));
        EXPECT_EQ(text_of(asking, 1, 2, 13), "Under the bar");  // the menu went first
        if (c.cleared) {
            EXPECT_EQ(text_of(screen_cells(), 1, 1, 80), text_of(before, 1, 1, 80));
            for (int y = 2; y <= 25; ++y)
                for (int x = 1; x <= 80; ++x) {
                    ASSERT_EQ(cell_char(x, y), ' ') << x << "," << y;
                    ASSERT_EQ(cell_attr(x, y), LIGHTGRAY) << x << "," << y;
                }
        } else {
            EXPECT_EQ(screen_cells(), before);
        }
        EXPECT_EQ(cursor_x(), 5);
        EXPECT_EQ(cursor_y(), 6);
        if (c.keys.size() == 1) {
            EXPECT_EQ(doc_changed(), was_changed);
        }
    }
}

TEST_F(menu, InsertAndDeleteLineFromTheMenu) {
    draw();
    keys.press({key::up, key::up, key::up});  // (5,3), on "second row"
    go_on();
    batch({key::esc, 'e', 'i'});
    EXPECT_EQ(row_text(3), std::string(80, ' '));
    EXPECT_EQ(row_text(4, 1, 10), "second row");
    EXPECT_EQ(cursor_x(), 1);  // unlike Alt-I, the cursor goes to column 1
    EXPECT_EQ(cursor_y(), 3);
    EXPECT_EQ(row_text(2, 1, 13), "Under the bar");
    batch({key::esc, 'e', 'd'});
    EXPECT_EQ(row_text(3, 1, 10), "second row");
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 3);
}

TEST_F(menu, LoadRunsWithTheMenuAlreadyGone) {
    draw();
    go_on();
    auto before = screen_cells();
    batch({key::esc, 'f', 'l'});
    for (int y = 1; y <= 20; ++y) EXPECT_EQ(row_text(y), text_of(before, 1, y, 80)) << y;
}

TEST_F(menu, ItemsOfOtherCommandsCloseTheMenuAndLeaveTheDrawing) {
    // Each item's command either runs or, not built yet, does nothing; the
    // menu is gone and the drawing is still there when it returns.
    const std::vector<std::vector<int>> items = {
        {'e', 'a'}, {'e', 'g'}, {'e', 'l'}, {'m', 's'}, {'o', 'c'}, {'o', 'n'},
    };
    for (const auto& keys_in : items) {
        SCOPED_TRACE(std::string(1, static_cast<char>(keys_in[1])));
        fresh();
        draw();
        go_on();
        keys.press(key::esc);
        for (int k : keys_in) keys.press(k);
        EXPECT_EQ(go_on(), -1);
        auto under = frames.back().under;
        EXPECT_EQ(text_of(under, 1, 2, 13), "Under the bar");
        EXPECT_EQ(text_of(under, 1, 3, 10), "second row");
    }
}

TEST_F(menu, QuitWritesAChangedDrawingToTheEmergencyCopyFirst) {
    draw();
    int status = 0;
    batch({key::esc, 'f', 'q'}, &status);
    EXPECT_EQ(status, 0);
    std::string saved = temp_dir::read("katro.save");
    EXPECT_NE(saved.find("Under the bar"), std::string::npos);
    EXPECT_NE(saved.find("second row"), std::string::npos);
    EXPECT_EQ(saved.find("File"), std::string::npos);
    EXPECT_EQ(exit_note(), "katro: the unsaved drawing was written to katro.save");
    EXPECT_EQ(row_text(15, 31, 20), "VALDRONE RELEASE '95");
    EXPECT_EQ(cursor_shape(), 2);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 24);

    // Beside the current file when there is one.
    fresh();
    draw();
    go_on();
    set_doc_file("pic.msg");
    batch({key::esc, key::enter, key::end, key::enter}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists("pic.msg.save"));
    EXPECT_EQ(exit_note(), "katro: the unsaved drawing was written to pic.msg.save");
}

TEST_F(menu, QuitWithoutChangesWritesNothing) {
    keys.press({key::down, key::right, key::left, key::ins});
    int status = -1;
    batch({key::esc, 'f', 'q'}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    EXPECT_EQ(exit_note(), "");

    // Nor right after a save.
    fresh();
    draw();
    keys.press(key::alt_s);
    keys.type("ypic.txt\riy");
    go_on();
    ASSERT_EQ(doc_changed(), 0);
    batch({key::esc, 'f', 'q'}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists("katro.save"));
    EXPECT_TRUE(std::filesystem::exists("pic.txt"));
}

TEST_F(menu, QuitStaysWhenTheEmergencyCopyCannotBeWritten) {
    // The other folders the copy would go to do not exist either.
    struct env_for_test {
        const char* var;
        std::optional<std::string> old;
        env_for_test(const char* v, const std::string& value) : var(v) {
            if (const char* o = std::getenv(v)) old = o;
            setenv(v, value.c_str(), 1);
        }
        ~env_for_test() {
            if (old)
                setenv(var, old->c_str(), 1);
            else
                unsetenv(var);
        }
    };
    std::string none = (std::filesystem::current_path() / "none").string();
    env_for_test data("XDG_DATA_HOME", none + "/data"), tmp("TMPDIR", none);
    temp_dir::write("katro.save", "");
    for (int n = 1; n < 1000; ++n) temp_dir::write("katro.save." + std::to_string(n), "");
    draw();
    go_on();
    auto before = screen_cells();
    int status = 0;
    size_t b = batch({key::esc, 'f', 'q', 'x'}, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(text_of(frames.cells(b + 3), 1, 24, 18), "Error Saving File!");
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(exit_note(), "");
}

// The line drops while a window waits: the back end runs the emergency save
// from inside the wait, for a key or in a delay.
TEST_F(menu, HangUpInsideTheMenuHelpAboutAndSaverSavesTheDrawingOnly) {
    const std::vector<std::pair<const char*, std::vector<int>>> cases = {
        {"bar", {key::esc}},
        {"pull-down", {key::esc, 'f'}},
        {"pull-down after moves", {key::esc, 'e', key::down, key::right}},
        {"help", {key::alt_z}},
        {"help from the menu", {key::esc, 'h', 'n'}},
        {"about", {key::esc, 'h', 'y'}},
        {"clear question", {key::alt_c}},
        {"clear question from the menu", {key::esc, 'e', 'c'}},
        {"saver", {key::alt_eq}},
        {"saver from the menu", {key::esc, 'm', 'c'}},
    };
    for (const auto& [what, ks] : cases) {
        SCOPED_TRACE(what);
        for (const auto& e : std::filesystem::directory_iterator("."))
            std::filesystem::remove(e.path());
        fresh();
        hangup_backend h;
        set_console_backend(&h);
        h.type("Under the bar");
        h.press({key::enter});
        h.type("second row");
        for (int k : ks) h.press(k);
        try {
            go_on();
        } catch (const script_end&) {
        }
        set_console_backend(&keys);
        ASSERT_EQ(h.saved, "katro.save");
        std::string bytes = temp_dir::read("katro.save");
        EXPECT_NE(bytes.find("Under the bar"), std::string::npos);
        EXPECT_NE(bytes.find("second row"), std::string::npos);
        for (const char* menu_text : {"File", "Editing", "Press any key", "KATRO", "Clear Screen", "\xDA"})
            EXPECT_EQ(bytes.find(menu_text), std::string::npos) << menu_text;
    }
}

}  // namespace
