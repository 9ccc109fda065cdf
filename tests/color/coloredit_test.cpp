// The colour editor (Alt-E): its page, the entry stepping, reset, and the
// save through the settings store, including a save that fails.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "color/coloredit.h"
#include "files/screenfile.h"
#include "base/dosfs.h"
#include "platform/wstack.h"
#include "support/hangup.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"

namespace {

std::string entry_line(int n, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-22s = %d", ("COLOR[" + std::to_string(n) + "]").c_str(), v);
    return buf;
}

// KATRO.INI as shipped: the built-in table, codes, and the start-up settings.
std::string default_ini() {
    std::string s = "; settings\r\n[KATRO]\r\nShow Intro = No\r\n";
    for (int n = 0; n < 16; ++n) s += "COLOR[" + std::to_string(n) + "] = " + std::to_string(default_color[static_cast<size_t>(n)]) + "\r\n";
    for (int n = 0; n < 16; ++n) s += "HEART[" + std::to_string(n) + "] = " + "0123456789ABCDEF"[n] + "\r\n";
    s += "[OTHER]\r\nkeep = me\r\n";
    return s;
}

struct editor_page : editor_test {
    temp_dir dir;
    void SetUp() override {
        editor_test::SetUp();
        temp_dir::write("KATRO.INI", default_ini());
        read_color();
        read_heart();
    }
    void TearDown() override { set_replace_fault_hook(nullptr); }
    // Runs the key loop with a drawing on the canvas, up to the keys given.
    void draw_then(std::initializer_list<int> ks) {
        keys.type("DRAWING");
        keys.press(key::down);
        keys.type("row two");
        keys.press(ks);
        run_top();
    }
    std::string ini() { return temp_dir::read("KATRO.INI"); }
    bool has_line(const std::string& file, const std::string& line) {
        return ("\r\n" + file).find("\r\n" + line + "\r\n") != std::string::npos;
    }
};

TEST_F(editor_page, Page) {
    color[0] = 99;  // the page reads the file afresh
    keys.press(key::alt_e);
    run_top();
    EXPECT_EQ(color[0], 7);
    EXPECT_EQ(row_text(1), std::string(80, ' '));
    EXPECT_EQ(row_text(2, 1, 19), "KATRO Color Editor ");
    EXPECT_EQ(cell_attr(1, 2), WHITE);
    EXPECT_EQ(row_text(3), std::string(80, ' '));
    EXPECT_EQ(row_text(4, 1, 22), "0) COLOR[0]     : 7   ");
    EXPECT_EQ(row_text(13, 1, 22), "9) COLOR[9]     : 3   ");
    EXPECT_EQ(row_text(14, 1, 22), "10) COLOR[10] * : 1   ");
    EXPECT_EQ(row_text(19, 1, 22), "15) COLOR[15] * : 15  ");
    EXPECT_EQ(cell_attr(1, 4), WHITE);
    EXPECT_EQ(cell_attr(18, 4), WHITE);
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(cell_attr(19, 4 + n), default_color[static_cast<size_t>(n)]) << n;
        EXPECT_EQ(cell_attr(21, 4 + n), default_color[static_cast<size_t>(n)]) << n;  // "%-3d"
    }
    EXPECT_EQ(row_text(20), std::string(80, ' '));
    EXPECT_EQ(row_text(21, 1, 40), "Which Option [0-15, R=Reset, Q=Quit] :  ");
    EXPECT_EQ(cell_attr(1, 21), CYAN);
    EXPECT_EQ(cursor_x(), 40);
    EXPECT_EQ(cursor_y(), 21);
    EXPECT_EQ(cursor_shape(), 1);
}

TEST_F(editor_page, EachEntryShowsASampleThatFollowsEveryEdit) {
    keys.press(key::alt_e);
    run_top();
    const std::string sample = "\xDB\xDB\xDB\xDB Sample";
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(row_text(4 + n, 24, static_cast<int>(sample.size())), sample) << n;
        for (int x = 24; x < 24 + static_cast<int>(sample.size()); ++x)
            ASSERT_EQ(cell_attr(x, 4 + n), default_color[static_cast<size_t>(n)]) << n << " " << x;
    }
    EXPECT_EQ(row_text(23, 1, 32), "Q saves the table to KATRO.INI. ");

    // Entry 4 (31, white on blue): each step shows at once.
    const std::vector<int> steps = {'F', 'B', 'T', 'F'};
    const int after[] = {16, 32, 160, 161};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        restart();
        keys.press({key::alt_e, '4'});
        for (std::size_t j = 0; j <= i; ++j) keys.press(steps[j]);
        run_top();
        EXPECT_EQ(cell_attr(24, 8), after[i]) << i;
        EXPECT_EQ(cell_attr(33, 8), after[i]) << i;
        EXPECT_EQ(row_text(8, 24, 11), "\xDB\xDB\xDB\xDB Sample");
    }
}

TEST_F(editor_page, AfterQTheFileWrittenIsNamedUntilAKey) {
    draw_then({});
    auto before = screen_cells();
    keys.press({key::alt_e, '2', 'F', 13, 'Q'});
    run_top();
    std::string file = (std::filesystem::current_path() / "KATRO.INI").string();
    std::string want = "Colours saved in " + file + ". Press a key.";
    if (want.size() <= 79) EXPECT_EQ(row_text(24, 1, static_cast<int>(want.size())), want);
    else EXPECT_EQ(row_text(24, 1, 20), "Colours saved in ...");
    EXPECT_EQ(cell_attr(1, 24), LIGHTGREEN);
    EXPECT_TRUE(has_line(ini(), entry_line(2, 15)));

    // The key that ends it is not typed: the drawing is back as it was.
    restart();
    read_color();
    draw_then({key::alt_e, 'Q', 'x'});
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(wdepth(), 0);
}

TEST_F(editor_page, Stepping) {
    struct c { int v, k, want; };
    for (const c& t : {c{31, 'F', 16}, c{31, 'B', 47}, c{31, 'T', 159}, c{15, 'f', 0}, c{112, 'b', 0},
                       c{143, 'F', 128}, c{159, 't', 31}, c{300, 'F', 45}, c{-1, 'T', 127},
                       c{31, 'x', 31}, c{31, key::F1, 31}}) {
        EXPECT_EQ(step_entry(static_cast<int16_t>(t.v), t.k), t.want) << t.v << " " << t.k;
    }
}

TEST_F(editor_page, EditingAnEntry) {
    // Entry 4 (white on blue): F, B, T, then Enter; the edit flashes first.
    keys.press({key::alt_e, '4', 'F', 'B'});
    run_top();
    EXPECT_EQ(row_text(21, 1, 53), "[F]oreground, [B]ackground, [T]winkle, [ENTER] = Done");
    EXPECT_EQ(cell_attr(1, 21), CYAN);
    EXPECT_EQ(row_text(21, 54, 27), std::string(27, ' '));
    EXPECT_EQ(row_text(8, 19, 3), "32 ");
    EXPECT_EQ(cell_attr(19, 8), 32);
    EXPECT_EQ(cursor_shape(), 0);
    std::vector<int> flash(15, 75);
    EXPECT_EQ(keys.delays, flash);

    restart();
    read_color();
    keys.press({key::alt_e, '4', 'F', 'B', 'T', 'x', 13});
    run_top();
    EXPECT_EQ(color[4], 128 + 32);
    EXPECT_EQ(row_text(8, 19, 3), "160");
    EXPECT_EQ(row_text(21, 1, 12), "Which Option");  // back on the page
}

TEST_F(editor_page, AClickOnAnEntryEditsItAndAClickEndsTheEdit) {
    // Entry 12's line is row 16; F steps its foreground; a click is Done.
    int16_t before = color[12];
    keys.press(key::alt_e);
    keys.click(5, 16);
    keys.press('F');
    keys.click(40, 3);
    keys.click(60, 23);  // on no entry: nothing
    run_top();
    EXPECT_EQ(color[12], step_entry(before, 'F'));
    EXPECT_EQ(row_text(21, 1, 12), "Which Option");  // back on the page
}

TEST_F(editor_page, TwoDigitEntries) {
    struct c {
        const char* what;
        std::vector<int> keys;
        int entry;  // -1: nothing edited
    };
    const std::vector<c> cases = {
        {"1 Enter", {'1', 13}, 1},
        {"1 0", {'1', '0'}, 10},
        {"1 5", {'1', '5'}, 15},
        {"1 6", {'1', '6'}, -1},
        {"1 9", {'1', '9'}, -1},
        {"1 Esc", {'1', 27}, -1},
        {"0", {'0'}, 0},
        {"9", {'9'}, 9},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.what);
        restart();
        keys.press(key::alt_e);
        for (int k : t.keys) keys.press(k);
        keys.press({'F', 13});
        run_top();
        for (int n = 0; n < 16; ++n) {
            int want = default_color[static_cast<size_t>(n)];
            if (n == t.entry) want = (want & 0xF0) | (((want & 15) + 1) & 15);
            EXPECT_EQ(color[static_cast<size_t>(n)], want) << n;
        }
        EXPECT_EQ(row_text(21, 1, 12), "Which Option");
    }
    // The first digit is echoed after the prompt.
    restart();
    keys.press({key::alt_e, '1'});
    run_top();
    EXPECT_EQ(row_text(21, 40, 2), "1 ");
}

TEST_F(editor_page, QuitWritesAllSixteenThroughTheStore) {
    const std::string old = ini();
    draw_then({key::alt_e, '2', 'F', 13, 'q'});
    std::string f = ini();
    for (int n = 0; n < 16; ++n)
        EXPECT_TRUE(has_line(f, entry_line(n, n == 2 ? 15 : default_color[static_cast<size_t>(n)]))) << n;
    EXPECT_TRUE(has_line(f, "HEART[2] = 2"));
    EXPECT_TRUE(has_line(f, "Show Intro = No"));
    EXPECT_TRUE(has_line(f, "keep = me"));
    EXPECT_EQ(f.find("COLOR[2] = 14"), std::string::npos);
    EXPECT_EQ(temp_dir::read("KATRO.BAK"), old);
    EXPECT_EQ(color[2], 15);
    EXPECT_EQ(curfore, 7);  // the drawing colour is not changed

    // Unchanged, Q still writes every entry.
    std::filesystem::remove("KATRO.BAK");
    restart();
    keys.press({key::alt_e, 'Q'});
    run_top();
    EXPECT_EQ(temp_dir::read("KATRO.BAK"), f);
    for (int n = 0; n < 16; ++n) EXPECT_TRUE(has_line(ini(), entry_line(n, color[static_cast<size_t>(n)])));
    // Saving the unchanged table again gives the same file, byte for byte.
    EXPECT_EQ(ini(), f);
    restart();
    keys.press({key::alt_e, 'Q'});
    run_top();
    EXPECT_EQ(ini(), f);
}

TEST_F(editor_page, AnAreaLongerThanTheLineTableIsNotCut) {
    // 70,000 lines in the area: a commit could write back only 65,535 of them.
    std::string big = default_ini();
    std::string notes;
    for (int n = 0; n < 70000; ++n) notes += "note" + std::to_string(n) + " = " + std::to_string(n) + "\r\n";
    big.insert(big.find("[OTHER]"), notes);
    temp_dir::write("KATRO.INI", big);
    draw_then({key::alt_e, '6', 'F', 13, 'Q'});
    EXPECT_EQ(row_text(24, 1, 23), "Error Saving KATRO.INI!");
    EXPECT_TRUE(ini() == big);  // (not EXPECT_EQ: a diff of a megabyte takes minutes)
    EXPECT_FALSE(std::filesystem::exists("KATRO.BAK"));
}

TEST_F(editor_page, ResetThenQuit) {
    temp_dir::write("KATRO.INI", "[KATRO]\r\nCOLOR[0] = 100 ; mine\r\nCOLOR[7] = 300\r\n");
    keys.press({key::alt_e, '0', 'B', 'B', 13, 'r'});
    run_top();
    for (int n = 0; n < 16; ++n) EXPECT_EQ(color[static_cast<size_t>(n)], default_color[static_cast<size_t>(n)]);
    EXPECT_EQ(row_text(4, 19, 3), "7  ");
    EXPECT_EQ(ini(), "[KATRO]\r\nCOLOR[0] = 100 ; mine\r\nCOLOR[7] = 300\r\n");  // nothing saved yet
    restart();
    keys.press({key::alt_e, '0', 'B', 'B', 13, 'r', 'Q'});
    run_top();
    std::string f = ini();
    std::string first = entry_line(0, 7);
    first.resize(39, ' ');
    EXPECT_TRUE(has_line(f, first + "; mine"));  // its comment is kept
    for (int n = 1; n < 16; ++n) EXPECT_TRUE(has_line(f, entry_line(n, default_color[static_cast<size_t>(n)])));
}

TEST_F(editor_page, WithoutAFileTheSaveCreatesIt) {
    std::filesystem::remove("KATRO.INI");
    keys.press({key::alt_e, 'Q'});
    run_top();
    std::string want = "\r\n\r\n[KATRO]\r\n";
    for (int n = 0; n < 16; ++n) want += entry_line(n, 0) + "\r\n";
    EXPECT_EQ(ini(), want);
    EXPECT_FALSE(std::filesystem::exists("KATRO.BAK"));
}

TEST_F(editor_page, ACommentedOutEntryIsReadAndSavedLive) {
    temp_dir::write("KATRO.INI", "[KATRO]\r\nCOLOR[2] = 14\r\n;COLOR[3] = 5\r\nHEART[3] = 3\r\n");
    read_color();
    EXPECT_EQ(color[3], 0);
    keys.press(key::alt_e);
    run_top();
    EXPECT_EQ(color[3], 5);
    EXPECT_EQ(row_text(7, 19, 3), "5  ");
    restart();
    keys.press({key::alt_e, 'q'});
    run_top();
    std::string start = "\r\n\r\n[KATRO]\r\n" + entry_line(2, 14) + "\r\n" + entry_line(3, 5) + "\r\nHEART[3] = 3\r\n";
    EXPECT_EQ(ini().substr(0, start.size()), start);
    EXPECT_EQ(ini().find(";COLOR"), std::string::npos);
}

TEST_F(editor_page, TheDrawingIsBackAfterwards) {
    draw_then({});
    auto before = screen_cells();
    int x = cursor_x(), y = cursor_y();
    keys.press({key::alt_e, '5', 'T', 13, 'R', 'x', 'Q', ' '});
    run_top();
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(cursor_x(), x);
    EXPECT_EQ(cursor_y(), y);
    EXPECT_EQ(cursor_shape(), 1);
    EXPECT_EQ(wdepth(), 0);
}

// The save cannot be made: the message until a key, both files as they were,
// the edited table kept for this run.
struct failing_save {
    const char* what;
    void (*arrange)();
    bool (*can_fail)();
};

bool no_temp_file(replace_step s) { return s == replace_step::create_temp; }

TEST_F(editor_page, AFailedSaveIsReportedAndLosesNothing) {
    const std::vector<failing_save> cases = {
        {"no temporary file", [] { set_replace_fault_hook(no_temp_file); }, [] { return true; }},
        {"the backup cannot be replaced",
         [] {
             std::filesystem::create_directory("KATRO.BAK");
             temp_dir::write("KATRO.BAK/x", "in the way");
         },
         [] { return true; }},
        {"a directory that cannot be written", [] { chmod(".", 0555); },
         // The super-user writes anyway.
         [] { return access(".", W_OK) != 0; }},
    };
    for (const failing_save& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        chmod(".", 0755);
        std::filesystem::remove_all("KATRO.BAK");
        temp_dir::write("KATRO.INI", default_ini());
        temp_dir::write("KATRO.BAK", "the old backup");
        if (std::string(c.what) == "the backup cannot be replaced") std::filesystem::remove("KATRO.BAK");
        c.arrange();
        if (!c.can_fail()) {
            chmod(".", 0755);
            continue;
        }
        // Up to the message.
        draw_then({key::alt_e, '6', 'F', 13, 'Q'});
        EXPECT_EQ(row_text(24, 1, 24), "Error Saving KATRO.INI! ");
        EXPECT_EQ(cell_attr(1, 24), LIGHTRED);
        EXPECT_EQ(cell_attr(23, 24), LIGHTRED);
        EXPECT_EQ(row_text(2, 1, 18), "KATRO Color Editor");  // over the page
        EXPECT_EQ(ini(), default_ini());
        // And past it.
        restart();
        draw_then({});
        auto before = screen_cells();
        keys.press({key::alt_e, '6', 'F', 13, 'Q', 'x'});
        run_top();
        set_replace_fault_hook(nullptr);
        chmod(".", 0755);
        EXPECT_EQ(screen_cells(), before);
        EXPECT_EQ(ini(), default_ini());
        if (std::filesystem::is_regular_file("KATRO.BAK")) {
            EXPECT_EQ(temp_dir::read("KATRO.BAK"), "the old backup");
        }
        EXPECT_EQ(color[6], 13);  // kept in memory
        EXPECT_EQ(cell_char(8, 2), ' ');  // the 'x' went to the message, not the drawing
        for (const auto& e : std::filesystem::directory_iterator("."))
            EXPECT_TRUE(e.path().filename() == "KATRO.INI" || e.path().filename() == "KATRO.BAK")
                << e.path();
    }
}

ini_ptr no_handle(const std::string&, uint32_t) { return nullptr; }
ini_ptr no_write_handle(const std::string& name, uint32_t mode) {
    return mode & INI_UNCOMMENT_ON_WRITE ? nullptr : open_ini(name, mode);
}

TEST_F(editor_page, AHandleThatCannotBeHad) {
    // Without a handle to read, the table in memory stays.
    set_color_ini_opener(no_handle);
    color[1] = 42;
    keys.press(key::alt_e);
    run_top();
    EXPECT_EQ(color[1], 42);
    EXPECT_EQ(row_text(5, 19, 3), "42 ");

    // Without a handle to write, Q reports and leaves without writing.
    restart();
    set_color_ini_opener(no_write_handle);
    draw_then({key::alt_e, '0', 'F', 13, 'Q'});
    EXPECT_EQ(row_text(24, 1, 23), "Error Saving KATRO.INI!");
    restart();
    set_color_ini_opener(no_write_handle);
    draw_then({});
    auto before = screen_cells();
    keys.press({key::alt_e, '0', 'F', 13, 'Q', ' '});
    run_top();
    EXPECT_EQ(color[0], 8);
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(ini(), default_ini());
    EXPECT_FALSE(std::filesystem::exists("KATRO.BAK"));
}

// The line drops while a colour dialogue waits for a key: the emergency save
// writes the drawing, nothing of the dialogue.
bool no_backup(replace_step s) { return s == replace_step::write_backup; }

TEST_F(editor_page, HangUpInsideEveryColourDialogueSavesTheDrawingOnly) {
    struct hangup_case {
        const char* dialogue;
        std::vector<int> keys;
        bool failing = false;
    };
    const std::vector<hangup_case> cases = {
        {"picker", {key::alt_a, key::right, key::down}},
        {"editor page", {key::alt_e}},
        {"editor: second digit", {key::alt_e, '1'}},
        {"editor: entry edit", {key::alt_e, '1', '2', 'F'}},
        {"editor: failed save", {key::alt_e, 'Q'}, true},
    };
    for (const hangup_case& c : cases) {
        SCOPED_TRACE(c.dialogue);
        restart();
        for (size_t n = 0; n < 16; ++n) heart[n] = std::string(1, "0123456789ABCDEF"[n]);
        read_color();
        if (c.failing) set_replace_fault_hook(no_backup);
        expect_drawing_only(drop_line_after(c.keys, &keys),
                            {"Choose", "Set 1", "KATRO", "COLOR", "Which", "Foreground", "Error"});
        set_replace_fault_hook(nullptr);
        EXPECT_EQ(ini(), default_ini());
    }
}

}  // namespace
