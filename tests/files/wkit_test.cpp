// The window kit's file picker and pick list.
#include "files_fixture.h"
#include "platform/wkit.h"
#include "support/shown_screens.h"

namespace {

struct wkit : files_test {
    shown_screens frames;  // the screen at every key the kit waits for
    void SetUp() override {
        files_test::SetUp();
        frames.watch(keys);
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) set_cell(x, y, 'a' + (x + y) % 26, (x * y) & 0xFF);
    }
    std::string picker(const std::string& mask) {
        return wpickfile(10, 10, 20, 70, 0, 3, 9, 31, 1, mask);
    }
    // The text of screen row y, columns x.. x+n-1, in the frame shown at key k.
    std::string at(size_t k, int y, int x, int n) const {
        return frames[k].text(x, y, n);
    }
};

TEST_F(wkit, FilePickerListsDirectoriesThenMatchingFiles) {
    std::filesystem::create_directory("sub");
    for (const char* f : {"b.ANS", "a.ans", "c.txt", ".h.ans"}) temp_dir::write(f, "x");
    auto before = screen_cells();
    keys.press({key::down, key::down, key::down});
    keys.type("\r");
    std::string got = picker("*.ans");
    std::string where = std::filesystem::current_path().string();
    EXPECT_EQ(got, where + "/a.ans");
    EXPECT_EQ(_werrno, W_NOERROR);
    EXPECT_EQ(screen_cells(), before);  // the screen under the window is back
    ASSERT_FALSE(frames.empty());
    // The frame: rows 11..21, columns 11..71, single line, cyan; the title
    // is the directory and the mask.
    EXPECT_EQ(at(0, 11, 11, 1), "\xDA");
    EXPECT_EQ(at(0, 11, 71, 1), "\xBF");
    EXPECT_EQ(at(0, 21, 11, 1), "\xC0");
    EXPECT_EQ(at(0, 21, 71, 1), "\xD9");
    EXPECT_EQ(at(0, 15, 11, 1), "\xB3");
    EXPECT_NE(at(0, 11, 11, 61).find(" " + where + "/*.ans "), std::string::npos);
    EXPECT_EQ(at(0, 12, 12, 6), " ../  ");
    EXPECT_EQ(at(0, 13, 12, 6), " sub/ ");
    EXPECT_EQ(at(0, 14, 12, 8), " .h.ans ");
    EXPECT_EQ(at(0, 15, 12, 7), " a.ans ");
    EXPECT_EQ(at(0, 16, 12, 7), " b.ANS ");
    EXPECT_EQ(at(0, 17, 12, 7), "       ");
}

TEST_F(wkit, FilePickerShowsControlBytesInNamesAsQuestionMarks) {
    const std::string odd = "two\nrows\x1b[2J.ans";
    temp_dir::write(odd, "x");
    keys.press(key::down);
    keys.type("\r");
    std::string got = picker("*.ans");
    EXPECT_EQ(got, std::filesystem::current_path().string() + "/" + odd);  // the name itself is chosen
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(at(0, 13, 12, 18), " two?rows?[2J.ans ");
}

TEST_F(wkit, FilePickerAttributes) {
    temp_dir::write("a.ans", "x");
    keys.press(key::esc);
    picker("*.ans");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().attr(11, 11), 3);
    EXPECT_EQ(frames.back().attr(30, 12), 31);
    EXPECT_EQ(frames.back().attr(30, 13), 9);
}

TEST_F(wkit, FilePickerEntersDirectoriesAndGoesUp) {
    std::filesystem::create_directories("art/deep");
    temp_dir::write("art/pic.msg", "x");
    temp_dir::write("top.msg", "x");
    std::string where = std::filesystem::current_path().string();
    // Enter art/, then deep/, then .. back to art/ (the bar on deep/), .. to the top.
    keys.press(key::down);
    keys.type("\r");
    keys.press(key::down);
    keys.type("\r");
    keys.type("\r");  // ".." in deep
    keys.type("\r");  // the bar stands on deep/: enter it again
    keys.type("\r");  // ".." again
    keys.press(key::home);
    keys.type("\r");  // ".." in art
    keys.press(key::end);
    keys.type("\r");
    EXPECT_EQ(picker("*.MSG"), where + "/top.msg");
    bool saw_deep = false, saw_art = false;
    for (const auto& frame : frames.frames) {
        std::string f = frame.joined();
        saw_deep |= f.find(" " + where + "/art/deep/*.MSG ") != std::string::npos;
        saw_art |= f.find(" pic.msg") != std::string::npos;
    }
    EXPECT_TRUE(saw_deep);
    EXPECT_TRUE(saw_art);
}

TEST_F(wkit, FilePickerScrollsALongList) {
    for (int i = 0; i < 30; ++i) temp_dir::write("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt", "x");
    keys.press(key::pgdn);  // nine rows inside: the bar from ".." to f08, the next page shown
    keys.press(key::down);
    keys.type("\r");
    EXPECT_EQ(std::filesystem::path(picker("*.txt")).filename(), "f09.txt");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(at(0, 20, 13, 7), "f07.txt");
    EXPECT_EQ(at(2, 12, 13, 7), "f08.txt");
    EXPECT_EQ(at(2, 20, 13, 7), "f16.txt");
    keys.press(key::end);
    keys.press(key::pgup);
    keys.type("\r");
    EXPECT_EQ(std::filesystem::path(picker("*.txt")).filename(), "f20.txt");
}

TEST_F(wkit, FilePickerMaskForms) {
    std::filesystem::create_directory("Art");
    temp_dir::write("Art/x.ans", "x");
    std::string where = std::filesystem::current_path().string();
    for (const std::string& mask : std::vector<std::string>{"art", "art/", "ART\\*.ANS", "ART/x.*", where + "/Art/*.*"}) {
        SCOPED_TRACE(mask);
        keys.press(key::end);
        keys.type("\r");
        EXPECT_EQ(picker(mask), where + "/Art/x.ans");
    }
    // An empty mask lists everything in the current directory.
    temp_dir::write("here.txt", "x");
    keys.press(key::end);
    keys.type("\r");
    EXPECT_EQ(picker(""), where + "/here.txt");
}

TEST_F(wkit, FilePickerOnADirectoryThatCannotBeListed) {
    auto before = screen_cells();
    keys.type("z");  // nothing waits for this key
    EXPECT_EQ(picker("nosuch/*.*"), "");
    EXPECT_EQ(_werrno, W_NODIR);
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(keys.keys.size(), 1u);
    EXPECT_TRUE(frames.empty());
}

TEST_F(wkit, PickListFitsTheLongestEntryAndReturnsTheIndex) {
    std::vector<std::string> items = {"MENU1.MSG", "MENULONGER.MSG", "MENU.MSG"};
    auto before = screen_cells();
    keys.press({key::down, key::down});
    keys.type("\r");
    EXPECT_EQ(wpickstr(5, 35, 20, -1, 0, 8, 1, 31, items, 0), 2);
    EXPECT_EQ(screen_cells(), before);
    ASSERT_FALSE(frames.empty());
    // Rows 6..10 (three entries), columns 36 to 36 + 14 + 3.
    EXPECT_EQ(at(0, 6, 36, 18), "\xDA" + std::string(16, '\xC4') + "\xBF");
    EXPECT_EQ(at(0, 7, 36, 18), "\xB3 MENU1.MSG      \xB3");
    EXPECT_EQ(at(0, 8, 36, 18), "\xB3 MENULONGER.MSG \xB3");
    EXPECT_EQ(at(0, 10, 36, 18), "\xC0" + std::string(16, '\xC4') + "\xD9");
    // Nothing outside the window is drawn.
    EXPECT_EQ(at(0, 7, 54, 1), std::string(1, static_cast<char>('a' + (54 + 7) % 26)));
    EXPECT_EQ(at(0, 11, 40, 1), std::string(1, static_cast<char>('a' + (40 + 11) % 26)));
}

TEST_F(wkit, PickListEscScrollAndEmpty) {
    std::vector<std::string> items;
    for (int i = 0; i < 40; ++i) items.push_back("MENU" + std::to_string(i) + ".MSG");
    keys.press(key::esc);
    EXPECT_EQ(wpickstr(5, 35, 20, -1, 0, 8, 1, 31, items, 0), -1);
    EXPECT_EQ(_werrno, W_ESCPRESS);
    frames.clear();
    keys.press({key::end});
    keys.type("\r");
    EXPECT_EQ(wpickstr(5, 35, 20, -1, 0, 8, 1, 31, items, 0), 39);
    // 14 rows inside rows 6..21: after End the last 14 entries show.
    EXPECT_EQ(at(1, 21 - 1, 38, 11), "MENU39.MSG ");
    EXPECT_EQ(at(1, 7, 38, 11), "MENU26.MSG ");
    EXPECT_EQ(wpickstr(5, 35, 20, -1, 0, 8, 1, 31, {}, 0), -1);
    EXPECT_EQ(_werrno, W_NOITEMS);
}

// The picker's directory removed while it is open: the picker shows the way
// up alone and keeps waiting for keys; it never loops on its own.
TEST_F(wkit, DirectoryRemovedUnderThePickerKeepsAnsweringKeys) {
    struct quiet_bells : scripted_backend {
        void bell() override {
            if (++bells > 20) throw script_end{};  // a picker that loops without reading keys
        }
    };
    struct vanish_case {
        const char* what;
        std::vector<int> keys;
        std::string result;  // relative to the test directory; "" for a cancel
        std::string listed;  // rows 12 and 13 after the first failed Enter
    };
    const std::string top = std::filesystem::current_path().string();
    const vanish_case cases[] = {
        {"into a sub-directory that has gone, then Esc", {key::down, 13, key::esc}, "", " ../  |      "},
        {"up from there, and up again to a directory still there",
         {key::down, 13, 13, 13, key::down, 13}, "/top.msg", " ../  |      "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories("d/sub");
        temp_dir::write("d/in.msg", "x");
        temp_dir::write("top.msg", "x");
        quiet_bells b;
        b.keys.insert(b.keys.end(), c.keys.begin(), c.keys.end());
        shown_screens shown;
        shown.watch(b);
        shown.then = [&](const shown_frame&) {
            if (b.presents == 1) std::filesystem::remove_all("d");
        };
        set_console_backend(&b);
        std::string got;
        EXPECT_NO_THROW(got = picker("d/*.*"));
        set_console_backend(&keys);
        EXPECT_EQ(got, c.result.empty() ? "" : top + c.result);
        EXPECT_EQ(_werrno, c.result.empty() ? W_ESCPRESS : W_NOERROR);
        EXPECT_TRUE(b.keys.empty());
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown[2].text(12, 12, 6) + "|" + shown[2].text(12, 13, 6), c.listed);  // after the failed Enter: the way up alone
    }
}

}  // namespace
