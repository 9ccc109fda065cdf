// The changed flag follows the drawing: a command that changes a cell marks
// it changed, so a dropped line writes the emergency copy and Alt-X asks
// whether to save; a command that changes nothing leaves it alone.
#include <filesystem>

#include "support/hangup.h"
#include "block_fixture.h"
#include "core/reset.h"
#include "editor/document.h"
#include "editor/state.h"
#include "support/temp_dir.h"

namespace {

struct change_case {
    const char* what;
    std::vector<int> press;  // from (1,2) over a saved drawing of "ART" at (10,5)
    bool changes;
};

const std::vector<change_case>& cases() {
    static const std::vector<change_case> c = {
        // Alt-B at (10,5), the corner at (12,5), move it 5 right.
        {"block move", {key::alt_b, key::right, key::right, ' ', 'm', key::right, key::right, key::right,
                        key::right, key::right, key::enter}, true},
        {"block move put back with Esc", {key::alt_b, key::right, key::right, ' ', 'm', key::right, key::esc},
         false},
        {"Alt-C, yes", {key::alt_c, 'y'}, true},
        {"Alt-C, no", {key::alt_c, 'n'}, false},
        {"Del on the art", {key::del}, true},
        {"Alt-Right", {key::alt_right}, true},
        {"Alt-G on the art", {key::ctrl_up, key::alt_g}, true},
        {"Alt-I", {key::alt_i}, true},
    };
    return c;
}

struct changed_flag : editor_test {
    temp_dir dir;
    // The saved drawing, the cursor on its first cell.
    void saved_art(scripted_backend& b) {
        console_reset();
        reset_all_state();
        standard_table();
        set_console_backend(&b);
        for (int x = 10; x <= 12; ++x) set_cell(x, 5, "ART"[x - 10], 0x1E);
        as_saved();
        for (int i = 1; i < 10; ++i) b.press(key::right);
        for (int i = 2; i < 5; ++i) b.press(key::down);
    }
};

TEST_F(changed_flag, AChangeIsSavedOnAHangUpAndAskedAboutAtExit) {
    for (const change_case& c : cases()) {
        SCOPED_TRACE(c.what);
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (e.path().filename().string().starts_with("katro.save")) std::filesystem::remove(e.path());
        {
            hangup_backend b;
            saved_art(b);
            for (int k : c.press) b.press(k);
            try {
                top();
            } catch (const script_end&) {
            }
            set_console_backend(&keys);
            EXPECT_EQ(doc_changed(), c.changes ? 1 : 0);
            // The emergency copy (heart code, or ANSI when that would lose
            // colours), only for a changed drawing.
            EXPECT_EQ(b.saved.starts_with("katro.save"), c.changes) << b.saved;
            EXPECT_EQ(!b.saved.empty() && std::filesystem::exists(b.saved), c.changes);
        }
        {
            scripted_backend b;
            saved_art(b);
            for (int k : c.press) b.press(k);
            b.press(key::alt_x);
            try {
                top();
            } catch (const script_end&) {
            }
            set_console_backend(&keys);
            EXPECT_EQ(row_text(24, 1, c.changes ? 22 : 12), c.changes ? "File Changed, Save it?" : "Exit KATRO? ")
                << row_text(24);
        }
    }
}

}  // namespace
