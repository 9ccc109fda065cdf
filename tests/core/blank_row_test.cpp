// Alt-V, a command that came with its entry in the command table and its id
// in the menu's list alone: the key, the menu item, the help page's key
// list and the manual all have it.
#include <fstream>
#include <sstream>

#include "core/commands.h"
#include "editor/document.h"
#include "menu/menu.h"
#include "support/editor_fixture.h"

namespace {

struct blank_row : editor_test {
    // Art on canvas rows 5 and 6, the cursor at (7,5).
    void art() {
        for (int x = 1; x <= 80; ++x) {
            set_cell(x, 5, 'a', 0x1E);
            set_cell(x, 6, 'b', 0x1E);
        }
        as_saved();
        go(7, 5);
    }
};

TEST_F(blank_row, FromTheKeyAndFromTheMenuOneUndoStep) {
    for (auto ks : {std::vector<int>{key::alt_v}, std::vector<int>{key::esc, 'e', 'k'}}) {
        restart();
        art();
        for (int k : ks) keys.press(k);
        run_top();
        for (int x = 1; x <= 80; ++x) {
            EXPECT_EQ(cell_char(x, 5), ' ');
            EXPECT_EQ(cell_attr(x, 5), WHITE);
            EXPECT_EQ(cell_char(x, 6), 'b');
        }
        EXPECT_EQ(cursor_x(), 7);
        EXPECT_EQ(cursor_y(), 5);
        EXPECT_EQ(doc_changed(), 1);
        keys.press(key::alt_backspace);
        run_top();
        EXPECT_EQ(row_text(5), std::string(80, 'a'));
    }
}

TEST_F(blank_row, TheHelpPageAndTheManualListIt) {
    bool in_menu = false;
    for (const menu_title& t : menu_titles())
        for (const menu_entry& e : t.items) in_menu = in_menu || std::string(e.command) == "blank-row";
    EXPECT_TRUE(in_menu);
    // The help page's key list, page by page, holds it.
    keys.press({key::alt_z, key::pgdn});
    bool shown = false;
    keys.on_read = [&] {
        for (int y = 1; y <= 25; ++y) shown = shown || row_text(y).find("Alt-V") != std::string::npos;
    };
    for (int i = 0; i < 4; ++i) keys.press(key::pgdn);
    keys.press(key::esc);
    run_top();
    EXPECT_TRUE(shown);
    std::ifstream man(std::string(KATRO_BINARY_DIR) + "/man/katro.1");
    std::stringstream text;
    text << man.rdbuf();
    EXPECT_NE(text.str().find(".B Alt\\-V\nblank the cursor's row, white on black"), std::string::npos);
}

}  // namespace
