// A dropped connection anywhere inside the block command saves the drawing
// as it was before the command: never a prompt, a half-moved block or an
// unfinished stamp.
#include <filesystem>

#include "support/hangup.h"
#include "block_fixture.h"
#include "files/screenfile.h"
#include "platform/display.h"
#include "support/shown_screens.h"
#include "support/temp_dir.h"
#include "core/reset.h"

namespace {

// The line drops while the command waits for a key: the back end runs the
// emergency save from inside the wait, as the terminal back end does.
struct hangup_case {
    const char* wait;
    std::vector<int> keys;  // after Alt-B on "DRAWING" at (1,2)
};

struct hangup : editor_test {
    temp_dir dir;
};

// Whether the marked block was showing when the line dropped.
bool marked_at_drop = false;


// Draws two rows from (1,2), runs `then`, and lets the line drop when the
// keys run out. Returns the file the emergency save wrote.
std::string drop_after(const std::vector<int>& then) {
    std::filesystem::remove("katro.save");
    console_reset();
    reset_all_state();
    standard_table();
    hangup_backend b;
    shown_screens shown;
    shown.watch(b);
    set_console_backend(&b);
    b.type("DRAWING");
    b.press({key::home, key::down});
    b.type("row two");
    b.press({key::up, key::home});
    for (int k : then) b.press(k);
    try {
        top();
    } catch (const script_end&) {
    }
    set_console_backend(nullptr);
    EXPECT_EQ(b.saved, "katro.save");
    marked_at_drop = !shown.empty() && shown.back().mark_on;  // the screen at the last wait
    return temp_dir::read("katro.save");
}

TEST_F(hangup, InsideTheBlockCommandSavesTheDrawingBeforeIt) {
    const std::string drawing = drop_after({});
    ASSERT_EQ(drawing.substr(0, 20), "\x03" "0DRAWING\r\n\x03" "0row two");
    const std::vector<hangup_case> cases = {
        {"marking", {key::right, key::down}},
        {"BLOCK menu", {key::end, key::down, ' '}},
        {"moving", {key::right, key::right, ' ', 'm', key::down, key::down, key::right}},
        {"copying after stamps", {key::right, key::right, ' ', 'c', key::down, 's', key::down, 's', key::right}},
        {"box prompt", {key::right, ' ', 'b'}},
        {"fill prompt", {key::right, ' ', 'f'}},
    };
    for (const hangup_case& c : cases) {
        SCOPED_TRACE(c.wait);
        std::vector<int> ks = {key::alt_b};
        ks.insert(ks.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(drop_after(ks), drawing);
        // While marking, at the menu and while carried, the block (or its
        // frame) shows inverted: the copy has none of it.
        EXPECT_EQ(marked_at_drop, c.wait != std::string("box prompt") && c.wait != std::string("fill prompt"));
    }
}

}  // namespace
