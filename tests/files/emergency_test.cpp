// The emergency save on a dropped connection, and the canvas under a dialogue.
#include "files_fixture.h"
#include "editor/document.h"
#include "platform/wstack.h"
#include "support/hangup.h"

namespace {

using emergency = files_test;

TEST_F(emergency, NothingWrittenWithoutChanges) {
    set_doc_changed(0);
    EXPECT_EQ(emergency_file(), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(emergency, WritesTheWholeCanvasBesideTheCurrentFileAndNeverOverwrites) {
    std::filesystem::create_directory("art");
    temp_dir::write("art/pic.msg", "the old picture");
    temp_dir::write("art/pic.msg.save.1", "an older rescue");
    set_doc_file("art/pic.msg");
    set_doc_changed(1);
    set_cell(1, 1, 'S', 7);  // the status line is not part of the drawing
    set_cell(1, 2, 'T', 11);
    set_cell(5, 25, 'B', 14);
    EXPECT_EQ(emergency_file(), "art/pic.msg.save");
    EXPECT_EQ(emergency_file(), "art/pic.msg.save.2");
    std::string bytes = temp_dir::read("art/pic.msg.save");
    EXPECT_EQ(bytes, temp_dir::read("art/pic.msg.save.2"));
    EXPECT_EQ(temp_dir::read("art/pic.msg"), "the old picture");
    EXPECT_EQ(temp_dir::read("art/pic.msg.save.1"), "an older rescue");
    std::string last = "\x03" "0    \x03" "2B\x03" "0\r\n";
    EXPECT_EQ(bytes.substr(0, 5), "\x03" "1T\x03" "0");
    EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);
    size_t lines = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) lines += bytes[i] == '\r' && bytes[i + 1] == '\n';
    EXPECT_EQ(lines, 24u);

    // Loaded back it is the same screen.
    auto before = screen_cells();
    console_reset();
    ASSERT_EQ(loadfile2("art/pic.msg.save"), 0);
    for (int y = 2; y <= 25; ++y)
        for (int x = 1; x <= 79; ++x)
            if (before[((y - 1) * 80 + x - 1) * 2] != ' ') {
                EXPECT_EQ(cell_char(x, y), before[((y - 1) * 80 + x - 1) * 2]);
                EXPECT_EQ(cell_attr(x, y), before[((y - 1) * 80 + x - 1) * 2 + 1]);
            }
}

TEST_F(emergency, WithoutACurrentFileOrWhereItsDirectoryIsGone) {
    set_doc_changed(1);
    EXPECT_EQ(emergency_file(), "katro.save");
    set_doc_file("gone/dir/x.msg");
    EXPECT_EQ(emergency_file(), "katro.save.1");
    std::filesystem::create_symlink("nowhere", "y.msg.save");  // a dangling link is taken too
    set_doc_file("y.msg");
    EXPECT_EQ(emergency_file(), "y.msg.save.1");
    EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

// The current folder gone (as full or read-only, nothing can be made there):
// the user's folder, then the temporary folder, and a note either way.
TEST_F(emergency, WhereTheCurrentFolderTakesNothingOtherFoldersDo) {
    struct env_var {
        const char* name;
        std::string old;
        bool had;
    };
    std::vector<env_var> saved;
    for (const char* v : {"XDG_DATA_HOME", "HOME", "TMPDIR"}) {
        const char* o = std::getenv(v);
        saved.push_back({v, o ? o : "", o != nullptr});
    }
    auto set = [](const char* var, const std::string& value) {
        if (value.empty())
            unsetenv(var);
        else
            setenv(var, value.c_str(), 1);
    };
    const std::string top = dir.path.string();
    std::filesystem::create_directory("home");
    std::filesystem::create_directory("tmp");
    std::filesystem::create_directory("work");
    std::filesystem::current_path("work");
    std::filesystem::remove(dir.path / "work");  // the folder katro is in is gone
    set_doc_changed(1);
    set_cell(1, 2, 'R', 7);
    struct place {
        const char* what;
        std::string data, home, tmp;
        std::string want;  // the file written; empty: none
    };
    const std::vector<place> places = {
        {"the user's data folder, made", top + "/data", top + "/home", top + "/tmp", top + "/data/katro/katro.save"},
        {"and again, under the next number", top + "/data", top + "/home", top + "/tmp",
         top + "/data/katro/katro.save.1"},
        {"the home folder without XDG_DATA_HOME", "", top + "/home", top + "/tmp", top + "/home/katro.save"},
        {"the temporary folder", top + "/gone/data", top + "/gone", top + "/tmp", top + "/tmp/katro.save"},
        {"nowhere", top + "/gone/data", top + "/gone", top + "/gone", ""},
    };
    for (const place& p : places) {
        SCOPED_TRACE(p.what);
        set("XDG_DATA_HOME", p.data);
        set("HOME", p.home);
        set("TMPDIR", p.tmp);
        std::string note = emergency_note();
        if (p.want.empty()) {
            EXPECT_EQ(note.find("katro: the unsaved drawing could not be written"), 0u) << note;
        } else {
            EXPECT_EQ(note, "katro: the unsaved drawing was written to " + p.want);
            EXPECT_EQ(temp_dir::read(p.want).substr(0, 3), "\x03" "0R");
        }
        EXPECT_EQ(note.find('\n'), std::string::npos);  // one line; the caller ends it
    }
    set_doc_changed(0);
    EXPECT_EQ(emergency_note(), "");  // nothing to save, nothing to say
    std::filesystem::current_path(dir.path);
    for (const env_var& v : saved) set(v.name, v.had ? v.old : "");
}

TEST_F(emergency, TakesTheCanvasUnderEveryOpenWindow) {
    set_doc_changed(1);
    set_cell(1, 24, 'D', 7);
    {
        window_scope question(1, 1, 80, 25);
        gotoxy(1, 24);
        cputs("File Changed, Save it? ");
        window_scope picker(10, 11, 70, 21);
        fill_(10, 9, 20, 69, '#', 3);
        EXPECT_EQ(emergency_file(), "katro.save");
    }
    std::string bytes = temp_dir::read("katro.save");
    EXPECT_EQ(bytes.find("File Changed"), std::string::npos);
    EXPECT_EQ(bytes.find("#"), std::string::npos);
    EXPECT_NE(bytes.find("D"), std::string::npos);
    // With the windows closed the screen is the canvas again.
    gotoxy(1, 24);
    cputs("now on the canvas");
    EXPECT_EQ(emergency_file(), "katro.save.1");
    EXPECT_NE(temp_dir::read("katro.save.1").find("now on the canvas"), std::string::npos);
}

TEST_F(emergency, SaveUnderTheExitQuestionWritesTheDrawingNotThePrompt) {
    // A command that asks in a window and then runs the save command: the
    // save takes the canvas from under the question.
    set_doc_changed(1);
    set_cell(1, 24, 'D', 7);
    window_scope question(1, 1, 80, 25);
    gotoxy(1, 24);
    delline();
    cputs("File Changed, Save it? [Yes] ");
    cursor_col = 1;
    cursor_row = 25;
    keys.type("yx.txt\ri");
    savescrn();
    std::string f = temp_dir::read("x.txt");
    EXPECT_EQ(f.find("File Changed"), std::string::npos);
    EXPECT_EQ(f.substr(f.size() - 12), "D\r\n       \r\n");
}

struct hangup_case {
    const char* dialogue;
    std::vector<int> keys;  // from the key loop, up to the wait the line drops in
};

TEST_F(emergency, HangUpInsideEveryDialogueSavesTheDrawingOnly) {
    std::filesystem::create_directory("sub");
    temp_dir::write("menus.msg", "`ONE=x\r\nfirst\r\n`TWO=y\r\nsecond\r\n");
    const std::vector<hangup_case> cases = {
        {"exit question", {key::alt_x}},
        {"save: how many lines", {key::alt_s}},
        {"save: file name prompt", {key::alt_s, 'y'}},
        {"save: format question", {key::alt_s, 'y', 'n', 'e', 'w', '.', 'm', 's', 'g', 13}},
        {"save from the exit question", {key::alt_x, 'y'}},
        {"load: file name prompt", {key::alt_l}},
        {"load: file picker", {key::alt_l, 13}},
        {"menu file: section list", {key::alt_w, 'm', 'e', 'n', 'u', 's', '.', 'm', 's', 'g', 13}},
    };
    for (const hangup_case& c : cases) {
        SCOPED_TRACE(c.dialogue);
        restart();
        standard_table();
        expect_drawing_only(drop_line_after(c.keys, &keys),
                            {"Save", "File", "Exit", "\xDA", "\xC4", "ONE", "sub"});
    }
}

}  // namespace
