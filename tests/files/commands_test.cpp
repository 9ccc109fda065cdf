// The save and load commands, driven through the key loop: keys in, files
// and screen cells out.
#include <set>

#include "files_fixture.h"
#include "editor/document.h"
#include "support/shown_screens.h"

namespace {

// Scripts the answers to the save, load, menu and exit commands, runs the key loop until the keys
// are used up, and checks files, screen and document state. Prompts are gone from the screen once
// a command ends, so shown records the frames on the way and saw() looks through them all. Most
// save tests begin with draw(), which runs its own keys first and leaves a changed two-row
// drawing. The letters in a script must match the questions one for one: a question too many or
// too few shifts every later answer.
struct commands : files_test {
    shown_screens shown;
    void SetUp() override {
        // SetUp here hides the one of the base class, which therefore has to be called by name.
        files_test::SetUp();
        shown.watch(keys);
    }
    // Draws "Hi" in light grey and "!" in dark grey on row 2 and leaves the
    // cursor at (1,3).
    void draw() {
        keys.type("Hi");
        keys.press(key::ctrl_up);
        keys.type("!\r");
        run_top();
    }
    // The screen, but for the font-mark cell at (9,1), which the Alt-L key
    // rewrites after every load command.
    std::array<unsigned char, SCR_BYTES> screen() const {
        // This is a copy, so the screen itself is not touched. Column 9 of row 1 is cell 8, with
        // its character at byte 16 and its attribute at byte 17.
        auto s = screen_cells();
        s[2 * 8] = s[2 * 8 + 1] = 0;
        return s;
    }
};

TEST_F(commands, SaveGoesThroughEveryPromptAndPutsTheScreenBack) {
    draw();
    auto before = screen();
    keys.press(key::alt_s);
    keys.type("y");  // Save 2 lines?
    keys.type("OUT.MSG\r");
    keys.type("w");
    run_top();
    EXPECT_TRUE(shown.saw("Save 2 lines? [y/N] "));
    EXPECT_TRUE(shown.saw("Current File: "));
    EXPECT_TRUE(shown.saw("Filename:"));
    EXPECT_TRUE(shown.saw(":OUT.MSG"));
    EXPECT_TRUE(shown.saw("Which Format: (W)WIV, Asci(I), (A)NSI, (T)erm ANSI [Enter: WWIV] : "));
    // Code 0 starts the grey text, C the dark grey "!", and 0 comes back before the line end; the
    // empty second row is written as spaces. The literals are split after each \x03 because 0 and
    // C are hex digits and would be taken into the escape.
    EXPECT_EQ(temp_dir::read("OUT.MSG"), "\x03"
                                         "0Hi\x03"
                                         "C!\x03"
                                         "0\r\n      \r\n");
    EXPECT_EQ(doc_changed(), 0);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 3);
    EXPECT_TRUE(doc_file().empty());  // saving never changes the current file
}

// A heart-code save that would drop part of the drawing asks first, naming
// the counts; a yes writes the file. Rows below the saved ones, which the
// first question already names, are told after the save.
TEST_F(commands, AHeartCodeSaveSaysWhatTheFileCannotKeep) {
    struct cell {
        int x, y, ch, attr;
    };
    struct save_case {
        const char* what;
        std::vector<cell> cells;            // put on the screen before the save
        std::vector<std::string> question;  // rows 24 and 25 before the answer; none
        std::vector<std::string> notice;    // rows 24 and 25 after the save; none
    };
    // Bytes 3 and 0 share one count, while byte 26 has its own. In the rows below the saved ones a
    // blank with a coloured background counts as drawn, so rows 10 and 25 make 2. The last case
    // also has something on row 10 but expects no notice: that one comes only when no question was
    // asked before the save.
    const std::vector<save_case> cases = {
        {"text the file keeps", {{1, 2, 'H', 7}, {2, 2, 'i', 11}, {3, 3, 'x', 0x0E}}, {}, {}},
        {"column 80", {{80, 2, 'Z', 7}}, {"WWIV loses 1 cell in column 80. Save anyway? [y/N] "}, {}},
        {"byte 3 and byte 0",
         {{5, 2, 3, 7}, {6, 2, 0, 7}, {7, 2, 'a', 7}},
         {"WWIV loses 2 of byte 3, 0 or control. Save anyway? [y/N] "},
         {}},
        {"Ctrl-Z", {{1, 3, 26, 7}, {2, 3, 'b', 7}}, {"WWIV loses 1 of byte 26. Save anyway? [y/N] "}, {}},
        {"a colour missing from the table",
         {{3, 2, 'x', 0x4E}},
         {"WWIV loses 1 in colours with no code. Save anyway? [y/N] "},
         {}},
        {"rows below the saved ones", {{1, 10, 'y', 7}, {1, 25, ' ', 0x10}}, {}, {"Saved. Lost: 2 rows below."}},
        {"all at once",
         {{80, 2, 'Z', 7}, {5, 2, 3, 7}, {6, 3, 26, 7}, {3, 2, 'x', 0x4E}, {1, 10, 'y', 7}},
         {"WWIV loses 1 cell in column 80, 1 of byte 3, 0 or control, 1",
          "of byte 26 and 1 in colours with no code. Save anyway? [y/N] "},
         {}},
    };
    // Both rows must match in the same frame and over all 80 columns. A missing second row is
    // compared as blanks, so a one-row question also fails if anything is left on row 25.
    auto saw_rows = [&](const std::vector<std::string>& rows) {
        for (const auto& f : shown.frames) {
            bool all = true;
            for (size_t n = 0; n < 2; ++n) {
                std::string want = n < rows.size() ? rows[n] : "";
                want.resize(80, ' ');
                all = all && f.row(24 + static_cast<int>(n)) == want;
            }
            if (all) return true;
        }
        return false;
    };
    for (const save_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        standard_table();
        shown.clear();
        // A file left by the case before would bring up the overwrite question, for which the
        // script has no answer.
        std::filesystem::remove("OUT.MSG");
        run_top();
        for (const cell& k : c.cells) {
            gotoxy(k.x, k.y);
            textattr(k.attr);
            putch(k.ch);
        }
        gotoxy(1, 2);
        std::vector<unsigned char> canvas_now = current_canvas();
        keys.press({key::down, key::down});  // the cursor on row 4: 3 rows saved
        keys.press(key::alt_s);
        keys.type("yOUT.MSG\rw");
        // These keys are added only where the case expects a wait. Typed without one, they would
        // land in the drawing or answer something else.
        if (!c.question.empty()) keys.type("y");
        if (!c.notice.empty()) keys.type("q");  // the key that ends the notice
        run_top();
        // The file is what the writer writes, question or none.
        EXPECT_EQ(temp_dir::read("OUT.MSG"), heart_text(canvas_now, 3));
        if (c.question.empty()) EXPECT_FALSE(shown.saw("Save anyway?"));
        else EXPECT_TRUE(saw_rows(c.question)) << c.question[0];
        if (c.notice.empty()) {
            EXPECT_FALSE(shown.saw("Saved. Lost"));
        } else {
            EXPECT_TRUE(saw_rows(c.notice)) << c.notice[0];
            EXPECT_EQ(cell_char(1, 4), ' ');  // the key went to the notice
        }
        EXPECT_EQ(cursor_y(), 4);
    }
}

TEST_F(commands, SaveOffersTheCurrentFileAndWritesAscii) {
    draw();
    set_doc_file("cur.txt");
    temp_dir::write("cur.txt", "old");
    keys.press(key::alt_s);
    keys.type("y");
    // Saying yes to the current file is enough to replace it, although it exists; a typed name
    // that exists is asked about, as .hidden shows below.
    keys.type("y");  // Save file as: cur.txt ? -- no overwrite question
    keys.type("iy");  // ASCII, and yes to losing the colours
    run_top();
    EXPECT_TRUE(shown.saw("Save file as: cur.txt ? [y/N] "));
    EXPECT_FALSE(shown.saw("Exists"));
    EXPECT_EQ(temp_dir::read("cur.txt"), "Hi!\r\n       \r\n");
}

TEST_F(commands, NoToTheCurrentFileAsksForAName) {
    draw();
    set_doc_file("cur.txt");
    keys.press(key::alt_s);
    keys.type("yn");
    keys.type("other.txt\riy");
    run_top();
    EXPECT_TRUE(shown.saw("Current File: cur.txt"));
    EXPECT_FALSE(std::filesystem::exists("cur.txt"));
    EXPECT_EQ(temp_dir::read("other.txt"), "Hi!\r\n       \r\n");
    EXPECT_EQ(doc_file(), "cur.txt");
}

TEST_F(commands, ExistingNameAsksBeforeOverwriting) {
    draw();
    temp_dir::write(".hidden", "keep");
    keys.press(key::alt_s);
    // The y is for the number of lines, the name follows at once because there is no current file
    // to offer, and the n refuses the overwrite.
    keys.type("y.hidden\rn");
    run_top();
    EXPECT_TRUE(shown.saw(".hidden Exists, Overwrite? [y/N] "));
    EXPECT_EQ(temp_dir::read(".hidden"), "keep");
    EXPECT_EQ(doc_changed(), 1);
    keys.press(key::alt_s);
    keys.type("y.hidden\ryiy");
    run_top();
    EXPECT_EQ(temp_dir::read(".hidden"), "Hi!\r\n       \r\n");
}

TEST_F(commands, SaveEndsWithoutWritingOnNoOrAnEmptyName) {
    draw();
    auto before = screen();
    keys.press(key::alt_s);
    keys.type("n");
    keys.press(key::alt_s);
    keys.type("y\r");
    run_top();
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(doc_changed(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(commands, SaveOnTheLastRowWritesTheWholeCanvas) {
    go(1, 25);
    keys.type("x");
    keys.press(key::left);
    keys.press(key::alt_s);
    // No y follows the i, as a drawing in one colour loses nothing in ASCII. The size below is 23
    // blank rows of 7 spaces and CR LF, 207 bytes, plus 3 for the row with the x.
    keys.type("yall.txt\ri");
    run_top();
    EXPECT_TRUE(shown.saw("Save 24 lines? "));
    std::string f = temp_dir::read("all.txt");
    EXPECT_EQ(f.size(), 23 * 9 + 3u);
    EXPECT_EQ(f.substr(f.size() - 3), "x\r\n");
}

TEST_F(commands, FailedSaveIsReportedAndKeepsTheOldFile) {
    draw();
    temp_dir::write("art.msg", "old art");
    set_replace_fault_hook([](replace_step s) { return s == replace_step::write_temp; });
    auto before = screen();
    keys.press(key::alt_s);
    keys.type("yart.msg\ryw");
    keys.press(key::fn(2));  // the key after the message, consumed whole
    run_top();
    EXPECT_TRUE(shown.saw("Error Saving File!"));
    EXPECT_EQ(temp_dir::read("art.msg"), "old art");
    EXPECT_EQ(doc_changed(), 1);
    EXPECT_EQ(screen(), before);
}

TEST_F(commands, ASaveNeverReplacesAReadOnlyFileNorWritesUnderACutName) {
    draw();
    temp_dir::write("locked.msg", "kept");
    chmod("locked.msg", 0444);
    set_doc_file("locked.msg");
    // The current file offered, then typed: both refused, no question asked.
    keys.press(key::alt_s);
    keys.type("yy");
    keys.press(key::fn(2));
    keys.press(key::alt_s);
    keys.type("ynLOCKED.MSG\r");
    keys.press(key::fn(2));
    run_top();
    EXPECT_TRUE(shown.saw("Read-only, not saved: locked.msg"));
    EXPECT_TRUE(shown.saw("Read-only, not saved: LOCKED.MSG"));
    EXPECT_FALSE(shown.saw("Exists"));
    EXPECT_FALSE(shown.saw("Which Format"));
    EXPECT_EQ(temp_dir::read("locked.msg"), "kept");
    EXPECT_EQ(doc_changed(), 1);

    // More typed than the field holds: refused, nothing written under the
    // part that fitted.
    keys.press(key::alt_s);
    // The name has 104 characters and the field holds 78. Writing under the first 78 would make a
    // file nobody named, so the save must stop before the format question.
    keys.type("yn" + std::string(100, 'a') + ".msg\r");
    keys.press(key::fn(2));
    run_top();
    EXPECT_TRUE(shown.saw("The name is longer than 78 characters: not saved."));
    EXPECT_FALSE(shown.saw("Which Format"));
    // Rubbed out to what fits, it saves as shown.
    keys.press(key::alt_s);
    keys.type("yn" + std::string(100, 'b'));
    // Code 8 is Backspace. Of the 100 characters typed the field kept 78, so 74 steps back leave
    // 4, and the name becomes bbbb.msg. Shortening it must also lift the refusal that the overlong
    // typing would have caused.
    for (int i = 0; i < 74; ++i) keys.press(8);
    keys.type(".msg\rw");
    run_top();
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"locked.msg", std::string(4, 'b') + ".msg"}));
}

TEST_F(commands, ControlBytesInTheCurrentFilesNameStayOnTheirRow) {
    draw();
    // The line feed and the escape byte are each shown as one question mark; printed raw they
    // would move the cursor or clear a terminal. The rest of the name stays as it is.
    set_doc_file("two\nrows\x1b[2J.msg");
    keys.press(key::alt_s);
    keys.type("yn\r");
    run_top();
    EXPECT_TRUE(shown.saw("Save file as: two?rows?[2J.msg ? [y/N] "));
    EXPECT_TRUE(shown.saw("Current File: two?rows?[2J.msg"));
}

TEST_F(commands, ExitSavesThenGoesOnEditing) {
    draw();
    keys.press(key::alt_x);
    keys.type("y");  // File Changed, Save it?
    keys.type("yquit.txt\riy");
    run_top();
    EXPECT_EQ(temp_dir::read("quit.txt"), "Hi!\r\n       \r\n");
    EXPECT_EQ(doc_changed(), 0);
    // The save cleared the changed flag, so this Alt-X goes straight to the exit question, without
    // asking about a save again.
    keys.press(key::alt_x);
    keys.type("y");  // Exit KATRO?
    EXPECT_EQ(run_top(), 0);
}

TEST_F(commands, ExitSaveFromTheBottomRowsWritesTheDrawingNotThePrompt) {
    keys.press(key::pgdn);
    // Page Down goes to row 25 and Up to row 24. The text has to be on these two rows because the
    // prompts are drawn over them, and a save reading the screen at that moment would write the
    // questions.
    keys.press(key::up);
    keys.type("row24");
    keys.press({key::down, key::home});
    keys.type("row25");
    keys.press(key::alt_x);
    keys.type("y");  // File Changed, Save it?
    keys.type("ybottom.txt\ri");
    run_top();
    std::string file = temp_dir::read("bottom.txt");
    // The last 14 bytes are the two rows, each five characters and CR LF.
    EXPECT_EQ(file.substr(file.size() - 14), "row24\r\nrow25\r\n");
    EXPECT_EQ(file.find("Save"), std::string::npos);
    EXPECT_EQ(row_text(24, 1, 5), "row24");  // and the screen is put back
}

// ---- loading

TEST_F(commands, LoadTypedNameRebuildsTheStatusLine) {
    temp_dir::write("pic.msg", "\x03"
                               "4Loaded\r\n");
    go(5, 10);
    keys.type("z");  // marks the drawing changed
    // Insert mode and the font set are both changed before the load, because it treats them
    // differently: the font goes back to Set 1, while insert mode, with its cursor shape and the
    // changed flag, stays.
    keys.press(key::ins);
    keys.press(key::alt_fn(3));
    keys.press(key::alt_l);
    keys.type("pic.msg\r");
    run_top();
    EXPECT_TRUE(shown.saw("Filename:"));
    EXPECT_EQ(row_text(2, 1, 7), "Loaded ");
    EXPECT_EQ(cell_attr(1, 2), 31);
    EXPECT_EQ(doc_file(), "pic.msg");
    EXPECT_EQ(doc_changed(), 1);  // loading leaves the flag alone
    EXPECT_EQ(fsetnum, 0);
    EXPECT_EQ(row_text(1, 30, 5), "Set 1");
    EXPECT_EQ(insmode, 1);
    EXPECT_EQ(cursor_shape(), 1);
    EXPECT_EQ(row_text(1, 1, 6), "(1,1) ");
    EXPECT_EQ(row_text(1, 12, 5), "Color");
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(gettextattr(), 7);  // the drawing colour, not the file's last one
}

TEST_F(commands, QuestionMarkIsNoWildcard) {
    temp_dir::write("a.msg", "A");
    keys.press(key::alt_l);
    // a.msg would fit the mask, but the name is taken as typed and no such file exists. The space
    // is the key that ends the error message.
    keys.type("?.msg\r ");
    run_top();
    EXPECT_TRUE(shown.saw("Error Opening File ?.msg!"));
}

TEST_F(commands, AsteriskOpensThePickerAndItsPathBecomesTheCurrentFile) {
    temp_dir::write("one.msg", "first");
    temp_dir::write("two.MSG", "second");
    temp_dir::write("three.txt", "third");
    keys.press(key::alt_l);
    keys.type("*.msg\r");
    // The list starts on "..", so two steps pass one.msg and reach two.MSG, which the lower-case
    // mask has to match as well.
    keys.press({key::down, key::down});
    keys.type("\r");
    run_top();
    std::string where = std::filesystem::current_path().string();
    EXPECT_TRUE(shown.saw(" " + where + "/*.msg "));
    EXPECT_TRUE(shown.saw(" one.msg"));
    EXPECT_FALSE(shown.saw("three.txt"));
    EXPECT_EQ(row_text(2, 1, 7), "second ");
    EXPECT_EQ(doc_file(), where + "/two.MSG");
}

TEST_F(commands, EmptyNameUsesTheDefaultDirMask) {
    std::filesystem::create_directory("art");
    temp_dir::write("art/x.ans", "from art");
    temp_dir::write("y.ans", "here");
    // The mask is in DOS form, with a backslash and capitals, and must still find art/x.ans; y.ans
    // in the current directory must not be taken.
    default_dir = "ART\\*.ANS";
    keys.press(key::alt_l);
    keys.type("\r");
    keys.press(key::down);  // past ".."
    keys.type("\r");
    run_top();
    EXPECT_EQ(row_text(2, 1, 9), "from art ");
}

// A backquote starts each section, and what stands between it and the equals sign goes into the
// section's file name: `2= becomes MENU2.MSG. The text runs up to the next backquote line.
const std::string menu3 =
    "`1=main\r\nMAIN MENU\r\n"
    "`2=files\r\n\x03"
    "2FILES\r\nsecond row\r\n"
    "`3=mail\r\nMAIL\r\n";

TEST_F(commands, MenuSectionPickedBecomesTheCurrentFile) {
    temp_dir::write("BBS.MNU", menu3);
    keys.press(key::alt_w);
    keys.type("bbs.mnu\r");
    keys.press(key::down);
    keys.type("\r");
    run_top();
    EXPECT_TRUE(shown.saw("WWIV Menu Filename:"));
    EXPECT_TRUE(shown.saw(" MENU1.MSG "));
    EXPECT_TRUE(shown.saw(" MENU3.MSG "));
    EXPECT_EQ(row_text(2, 1, 6), "FILES ");
    EXPECT_EQ(cell_attr(1, 2), 14);
    EXPECT_EQ(row_text(3, 1, 11), "second row ");
    EXPECT_EQ(row_text(4), std::string(80, ' '));
    EXPECT_EQ(doc_file(), "MENU2.MSG");
    EXPECT_EQ(cursor_y(), 2);
    keys.press(key::alt_s);
    keys.type("y");
    run_top();
    EXPECT_TRUE(shown.saw("Save file as: MENU2.MSG ? "));
}

// Every way a load command can fail or be cancelled leaves the drawing,
// the cursor and the current file as they were.
TEST_F(commands, FailedOrCancelledLoadsPutTheScreenBack) {
    struct c {
        const char* what;
        int command;
        std::string typed;
        std::vector<std::string> shown_on_the_way;
    };
    temp_dir::write("one.msg", "first");
    temp_dir::write("bbs.mnu", menu3);
    temp_dir::write("plain.mnu", "no sections here\r\n");
    // In the typed keys a space ends an error message and \x1b is Esc in a list. The file without
    // sections needs neither, as the command ends by itself with no list to show.
    for (const c& t : {c{"a file that cannot be opened", key::alt_l, "nosuch.msg\r ", {"Error Opening File nosuch.msg!"}},
                       c{"Esc in the file picker", key::alt_l, "*\r\x1b", {" one.msg"}},
                       c{"Esc in the menu command's file picker", key::alt_w, "*\r\x1b", {" bbs.mnu"}},
                       c{"Esc in the menu's pick list", key::alt_w, "bbs.mnu\r\x1b", {" MENU1.MSG "}},
                       c{"a menu file that cannot be opened", key::alt_w, "none.mnu\r ",
                         {"Error Reading File!", "Error Opening File!"}},
                       c{"a menu file without sections", key::alt_w, "plain.mnu\r", {"WWIV Menu Filename:"}}}) {
        SCOPED_TRACE(t.what);
        restart();
        standard_table();
        shown.clear();
        draw();
        set_doc_file("keep.msg");
        auto before = screen();
        keys.press(t.command);
        keys.type(t.typed);
        run_top();
        for (const auto& text : t.shown_on_the_way) EXPECT_TRUE(shown.saw(text)) << text;
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(doc_file(), "keep.msg");
        EXPECT_EQ(cursor_x(), 1);
        EXPECT_EQ(cursor_y(), 3);
        // No key may be left over, which shows that the command waited as often as the case says.
        EXPECT_TRUE(keys.keys.empty());
    }
}

TEST_F(commands, OverlongSectionNameIsNotKeptAsTheCurrentFile) {
    // The section's file name would be MENU, 77 n's and .MSG, 85 characters and more than the 78 a
    // save prompt takes. The section still loads; only its name is dropped.
    temp_dir::write("long.mnu", "`" + std::string(77, 'n') + "=\r\nLONG\r\n");
    set_doc_file("old.msg");
    keys.press(key::alt_w);
    keys.type("long.mnu\r\r");
    run_top();
    EXPECT_EQ(row_text(2, 1, 5), "LONG ");
    EXPECT_TRUE(doc_file().empty());  // a save then asks for a name
}

}  // namespace
