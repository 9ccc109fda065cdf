// ANSI art files in the editor: loading a piece as the drawing, the notice
// for a piece longer than a drawing, and saving as ANSI with its SAUCE.
#include "files/ansifile.h"

#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/ice.h"
#include "files_fixture.h"
#include "format/ansi.h"
#include "platform/display.h"
#include "platform/wstack.h"
#include "support/hangup.h"

namespace {

// Builds pieces in memory, writes them to a temporary directory, loads them mostly through
// scripted keys and checks the screen, the drawing's rows or the bytes of a saved file. A script
// that ends while a notice or question waits leaves it on row 24, so several tests run twice: once
// to read the words, and after restart() with the answer. Saved bytes go back through
// ansifmt::read_ansi, which judges a save by the picture it gives. The iCE mode, the SAUCE record
// and the load width are shared state that one load can leave for the next. bytes_of only views
// its string, which must outlive the span.
std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A piece of `rows` rows, "row N" in a colour of its own on each, with a
// SAUCE record when `title` is given.
std::string piece(int rows, const std::string& title = {}, uint8_t flags = 1) {
    std::string s;
    for (int r = 1; r <= rows; ++r) {
        // The text colour follows the row number modulo 8 and the background modulo 3, so
        // neighbouring rows differ: row 10 gets ESC[32;41m, as 10 % 8 is 2 and 10 % 3 is 1.
        s += "\x1b[" + std::to_string(30 + r % 8) + ";4" + std::to_string(r % 3) + "mrow " + std::to_string(r);
        // The reset comes before the line end, so the cells after the text have attribute 7, which
        // the first test checks at column 10.
        s += "\x1b[0m\r\n";
    }
    if (!title.empty()) {
        ansifmt::sauce rec;
        rec.title = title;
        rec.author = "Artist";
        rec.date = "19960704";
        rec.tinfo1 = 80;
        rec.tinfo2 = static_cast<uint16_t>(rows);
        rec.flags = flags;
        rec.comments = {"made for the test"};
        s += ansifmt::sauce_bytes(rec);
    }
    return s;
}

using ansi_files = files_test;

// The first n characters of drawing row r (0-based).
std::string drow_text(int r, std::size_t n) {
    const drow_t& d = get_drow(r);
    std::string text;
    // A row holds pairs of character and attribute, so character i is at 2 * i. The loop also
    // stops at the row's own width: 160 asked of an 80-column row gives 80, and the comparison
    // fails without reading past the end.
    for (std::size_t i = 0; i < n && i < static_cast<std::size_t>(d.cells()); ++i) text += static_cast<char>(d[2 * i]);
    return text;
}

TEST_F(ansi_files, ALongPieceLoadsWholeWithTheViewAtItsTop) {
    temp_dir::write("long.ans", piece(30, "Long"));
    keys.press({key::alt_l});
    keys.type("long.ans\r");
    run_top();
    EXPECT_EQ(dheight(), 30);
    EXPECT_EQ(vtop(), 0);
    for (int r = 1; r <= 24; ++r) {
        std::string want = "row " + std::to_string(r);
        // Drawing row r is on screen row r + 1, below the status line. The blank at the end tells
        // "row 1" from "row 10".
        EXPECT_EQ(row_text(r + 1, 1, static_cast<int>(want.size()) + 1), want + " ") << r;
        // ESC[3n;4mm: the colours in the attribute byte's own order.
        const int ansi_to_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        // ANSI counts red as 1 and blue as 4, the attribute byte the other way round. Row 4 is
        // written as ESC[34;41m and must give 1 for blue text and 4 << 4 for the red background:
        // 0x41.
        EXPECT_EQ(cell_attr(1, r + 1), ansi_to_pc[r % 8] | ansi_to_pc[r % 3] << 4) << r;
        EXPECT_EQ(cell_attr(10, r + 1), 7);
    }
    // The rows below the view are the piece's too.
    for (int r = 25; r <= 30; ++r) {
        std::string want = "row " + std::to_string(r);
        EXPECT_EQ(drow_text(r - 1, want.size()), want);
    }
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(doc_file(), "long.ans");
    ASSERT_TRUE(doc_sauce());
    EXPECT_EQ(ansifmt::field_text(doc_sauce()->title), "Long");
}

TEST_F(ansi_files, APieceLongerThanADrawingIsCutAndTold) {
    // The cursor jump at the end makes the piece 30000 rows high although only 10002 rows have a
    // line end, so the notice must count the furthest row reached.
    temp_dir::write("huge.ans", piece(10002) + "\x1b[30000Hlast");
    keys.press({key::alt_l});
    keys.type("huge.ans\r");
    run_top();
    const std::string notice = "This piece has 30000 rows; the first 10000 are loaded. Press a key.";
    EXPECT_EQ(row_text(24, 1, static_cast<int>(notice.size())), notice);
    EXPECT_EQ(row_text(2, 1, 6), "row 1 ");
    restart();
    keys.press({key::alt_l});
    keys.type("huge.ans\rq");
    run_top();
    EXPECT_EQ(dheight(), DRAW_MAX);
    EXPECT_EQ(row_text(24, 1, 7), "row 23 ");
    EXPECT_EQ(drow_text(DRAW_MAX - 1, 10), "row 10000 ");
}

TEST_F(ansi_files, AShortPieceFromTheCommandLineNeedsNoKey) {
    temp_dir::write("SHORT.ANS", piece(3));
    // The z is there to be left over: a load with nothing to tell must not take a key, and getch()
    // below still finds it.
    keys.type("z");
    EXPECT_EQ(loadfile2("SHORT.ANS"), 0);
    EXPECT_EQ(row_text(4, 1, 5), "row 3");
    EXPECT_EQ(row_text(5), std::string(80, ' '));
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 2);
    EXPECT_EQ(getch(), 'z');  // still waiting
    EXPECT_FALSE(doc_sauce());
}

TEST_F(ansi_files, AMissingPieceIsAnErrorLikeAnyFile) {
    set_cell(1, 5, 'K', 7);
    keys.type("x");
    // A failed load returns 1 and leaves the canvas alone. The K would be gone if the screen were
    // cleared before the file had been opened.
    EXPECT_EQ(loadfile2("gone.ans"), 1);
    EXPECT_EQ(cell_char(1, 5), 'K');
    EXPECT_EQ(cursor_y(), 2);
}

TEST_F(ansi_files, SavedAsAnsiWithTheSauceOfTheLoadedPiece) {
    temp_dir::write("long.ans", piece(30, "Long"));
    keys.press({key::alt_l});
    keys.type("long.ans\r");
    // Page Down takes the cursor to row 25, and a save writes the rows down to the cursor: 24 of
    // the 30.
    keys.press({key::pgdn, key::alt_s});
    keys.type("yn");             // 24 lines; not under the current name
    keys.type("out.ans\r");      // a new name
    run_top();
    EXPECT_EQ(row_text(24, 1, 68), "Which Format: (W)WIV, Asci(I), (A)NSI, (T)erm ANSI [Enter: ANSI] :  ");

    restart();
    standard_table();
    keys.press({key::alt_l});
    keys.type("long.ans\r");
    keys.press({key::pgdn, key::alt_s});
    keys.type("ynout.ans\ra");
    run_top();
    EXPECT_EQ(doc_changed(), 0);

    std::string out = temp_dir::read("out.ans");
    ansifmt::picture saved = ansifmt::read_ansi(bytes_of(out));
    ansifmt::picture original = ansifmt::read_ansi(bytes_of(piece(30, "Long")));
    ASSERT_EQ(saved.rows, 24);
    // The range is that of the saved cells, so the 24 saved rows are compared with the first 24 of
    // the original's 30.
    EXPECT_TRUE(std::equal(saved.cells.begin(), saved.cells.end(), original.cells.begin()));
    ASSERT_TRUE(saved.record);
    EXPECT_EQ(ansifmt::field_text(saved.record->title), "Long");
    EXPECT_EQ(ansifmt::field_text(saved.record->comments.at(0)), "made for the test");
    EXPECT_TRUE(ansifmt::ice_colors(*saved.record));
    EXPECT_EQ(saved.record->tinfo2, 24);
    // Byte 0x1A ends the text, and the record comes after it. The colours must be reset just
    // before, or what is shown after the piece would take its last colour.
    EXPECT_EQ(out.substr(out.find('\x1a') - 4, 4), "\x1b[0m");
}

TEST_F(ansi_files, ADrawingWithoutSauceGetsNone) {
    // Drawn here, or loaded from a heart-code file after an .ANS piece.
    temp_dir::write("long.ans", piece(30, "Long"));
    // The literal is in two parts because a hex escape takes every hex digit that follows: written
    // as one, byte 3 and the 4 would become a single character.
    temp_dir::write("pic.msg", "\x03" "4red\r\n");
    // The ANSI piece goes first so that there is a record to drop; the heart-code load after it
    // must leave none for the save.
    keys.press({key::alt_l});
    keys.type("long.ans\r");
    keys.press({key::alt_l});
    keys.type("pic.msg\r");
    keys.press({key::down, key::alt_s});
    keys.type("ynout.ans\ra");
    run_top();
    EXPECT_FALSE(doc_sauce());
    std::string out = temp_dir::read("out.ans");
    EXPECT_EQ(out.find("SAUCE"), std::string::npos);
    ansifmt::picture saved = ansifmt::read_ansi(bytes_of(out));
    ASSERT_EQ(saved.rows, 2);  // the cursor was on row 3: two rows saved
    EXPECT_EQ(saved.cells[0], 'r');
    EXPECT_EQ(saved.cells[1], color[4]);
}

// The line drops while the notice waits: the emergency copy is the drawing
// that was on the canvas, not the notice.
TEST_F(ansi_files, HangUpInTheNoticeSavesTheDrawingOnly) {
    temp_dir::write("long.ans", piece(DRAW_MAX + 1, "Long"));
    hangup_backend b;
    set_console_backend(&b);
    b.type("DRAWING");
    b.press(key::alt_l);
    b.type("long.ans\r");
    try {
        top();
    } catch (const script_end&) {
    }
    // The console goes back to keys before the first ASSERT, which returns from the test when it
    // fails and would leave the console pointing at the destroyed local b.
    set_console_backend(&keys);
    ASSERT_EQ(b.saved, "katro.save");
    std::string bytes = temp_dir::read("katro.save");
    EXPECT_NE(bytes.find("DRAWING"), std::string::npos);
    EXPECT_EQ(bytes.find("This piece"), std::string::npos);
}

TEST_F(ansi_files, TheSauceIceFlagSetsTheModeAndIsWrittenBack) {
    // The rule behind the table: the saved file has a record when the piece came with one or when
    // the mode is on at the save. Alt-K twice on a piece without SAUCE therefore writes none.
    struct {
        const char* what;
        std::string file;
        std::vector<int> then;  // keys after the load
        bool ice;               // the mode before the save
        bool record;            // the saved file has a record
    } cases[] = {
        {"flag set", piece(3, "Ice", 1), {}, true, true},
        {"flag clear", piece(3, "Plain", 0), {}, false, true},
        {"other flags kept", piece(3, "Plain", 0x10), {}, false, true},
        {"no SAUCE", piece(3), {}, false, false},
        {"flag set, Alt-K", piece(3, "Ice", 1), {key::alt_k}, false, true},
        {"flag clear, Alt-K", piece(3, "Plain", 0x10), {key::alt_k}, true, true},
        {"no SAUCE, Alt-K", piece(3), {key::alt_k}, true, true},
        {"no SAUCE, Alt-K twice", piece(3), {key::alt_k, key::alt_k}, false, false},
        {"no SAUCE, the Toggles menu", piece(3), {key::esc, 't', 'c', key::esc, key::esc}, true, true},
    };
    int n = 0;
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        restart();
        standard_table();
        set_doc_ice(!k.ice);  // whatever came before, the piece decides
        const std::string in = "in" + std::to_string(++n) + ".ans", saved_as = "out" + std::to_string(n) + ".ans";
        temp_dir::write(in, k.file);
        keys.press({key::alt_l});
        keys.type(in + "\r");
        for (int key_value : k.then) keys.press(key_value);
        // Three steps down from row 2 put the cursor on row 5, so four rows are saved from a piece
        // of three, and tinfo2 must say 4.
        keys.press({key::down, key::down, key::down, key::alt_s});
        keys.type("yn" + saved_as + "\ra");
        run_top();
        EXPECT_EQ(doc_ice(), k.ice);
        // The mark stands apart from the set shown after it.
        EXPECT_EQ(row_text(1, ICE_MARK_COL, 7), k.ice ? "iCE Set" : "    Set");
        std::string out = temp_dir::read(saved_as);
        ansifmt::picture saved = ansifmt::read_ansi(bytes_of(out));
        ASSERT_EQ(saved.record.has_value(), k.record);
        if (k.record) {
            EXPECT_EQ(ansifmt::ice_colors(*saved.record), k.ice);
            ansifmt::picture original = ansifmt::read_ansi(bytes_of(k.file));
            // Bit 0 is the iCE flag and follows the mode; the other bits must come through
            // unchanged. A piece with 0x10 saved after Alt-K has 0x11, and a new record has no
            // other bit set.
            EXPECT_EQ(saved.record->flags & ~1, original.record ? original.record->flags & ~1 : 0);
            EXPECT_EQ(ansifmt::field_text(saved.record->title),
                      original.record ? ansifmt::field_text(original.record->title) : "");
            EXPECT_EQ(saved.record->tinfo1, 80);
            EXPECT_EQ(saved.record->tinfo2, 4);
        }
        EXPECT_EQ(saved.rows, 4);
        EXPECT_EQ(row_text(2, 1, 5), "row 1");
    }
}

TEST_F(ansi_files, WithoutBrightBackgroundsTheIceModeSaysSoOnce) {
    const std::string note = "No bright backgrounds on this terminal: iCE colours show as blink. Press a key.";
    keys.bright = false;
    temp_dir::write("ice.ans", piece(3, "Ice", 1));
    keys.press({key::alt_l});
    keys.type("ice.ans\r");
    run_top();
    EXPECT_EQ(row_text(24, 1, static_cast<int>(note.size())), note);
    EXPECT_TRUE(doc_ice());

    restart();
    standard_table();
    keys.bright = false;
    keys.press({key::alt_l});
    keys.type("ice.ans\rq");  // the key that ends the note is not typed
    run_top();
    EXPECT_EQ(row_text(24, 1, 5), "     ");
    EXPECT_EQ(row_text(2, 1, 6), "row 1 ");
    // There is no restart() here, so this is the second load of one run. A note shown again would
    // stay on row 24, as the script has no key to end it.
    keys.press({key::alt_l});
    keys.type("ice.ans\r");
    run_top();
    EXPECT_NE(row_text(24, 1, 20), note.substr(0, 20)) << "once a run";
    EXPECT_EQ(cursor_y(), 2);
}

TEST_F(ansi_files, HeartCodeAndAsciiFilesAreTheSameWhateverTheIceMode) {
    // The same blinking piece saved as heart code and as ASCII, the mode off
    // and then on: the same bytes.
    temp_dir::write("blink.ans", "\x1b[0;5;1;33;44mblink\x1b[0m\r\nplain\r\n");
    // The first index is the iCE mode, the second the format. The attribute of "blink" is 0x9E,
    // whose bit 7 means blinking with the mode off and a bright background with it on; the saved
    // bytes must not depend on that.
    std::string saved[2][2];
    for (int on = 0; on < 2; ++on) {
        const char* formats[] = {"wy", "iy"};  // yes to what each loses
        for (int f = 0; f < 2; ++f) {
            restart();
            standard_table();
            keys.press({key::alt_l});
            keys.type("blink.ans\r");
            if (on) keys.press(key::alt_k);
            keys.press({key::down, key::down, key::alt_s});
            const std::string name = "out" + std::to_string(on) + std::to_string(f);
            keys.type("yn" + name + "\r" + formats[f]);
            run_top();
            EXPECT_EQ(doc_ice(), on == 1);
            saved[on][f] = temp_dir::read(name);
        }
    }
    // Without this check the two heart-code files would also compare equal if both were empty.
    EXPECT_NE(saved[0][0].find("blink"), std::string::npos);
    EXPECT_EQ(saved[1][0], saved[0][0]);
    EXPECT_EQ(saved[1][1], saved[0][1]);
}

}  // namespace

namespace {

// The rescue copy of a piece whose colours and cells heart code cannot hold
// is ANSI with SAUCE, and reads back as the drawing, every cell of every row.
struct rescue_case {
    const char* what;
    std::string file;     // loaded first
    std::string title;    // the copy's SAUCE title
    bool heart;           // written as heart code
};

TEST_F(ansi_files, RescueCopyKeepsEveryCell) {
    std::string col80 = "\x1b[1;80H\x1b[33;44mX\x1b[0m";
    const std::vector<rescue_case> cases = {
        {"a piece with its record", piece(30, "Long"), "Long", false},
        {"colours off the table, column 80", piece(3) + col80, "", false},
        {"a drawing heart code keeps", "plain\r\n", "", true},
    };
    for (const rescue_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        standard_table();
        // Each case needs an empty directory, since a rescue never writes over an earlier copy:
        // with p.ans.save.ans left from the case before, the next copy would be p.ans.save.1.ans
        // and the name check would fail.
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
        temp_dir::write("p.ans", c.file);
        if (c.heart) {
            temp_dir::write("p.msg", c.file);
            ASSERT_EQ(loadfile2("p.msg"), 0);
            set_doc_file("p.msg");
        } else {
            ASSERT_EQ(loadfile2("p.ans"), 0);
            set_doc_file("p.ans");
        }
        set_cell(3, 4, 'k', c.heart ? 11 : 0x1E);  // one key typed
        set_doc_changed(1);
        std::vector<unsigned char> want = current_drawing();
        std::string name = emergency_file();
        if (c.heart) {
            EXPECT_EQ(name, "p.msg.save");
            continue;
        }
        ASSERT_EQ(name, "p.ans.save.ans");
        EXPECT_EQ(emergency_file(), "p.ans.save.1.ans");  // never over an earlier one
        std::string bytes = temp_dir::read(name);
        ansifmt::picture back = ansifmt::read_ansi(bytes_of(bytes));
        ASSERT_TRUE(back.record);
        EXPECT_EQ(ansifmt::field_text(back.record->title), c.title);
        EXPECT_EQ(back.record->tinfo2, dheight());
        ASSERT_LE(back.cells.size(), want.size());
        for (std::size_t i = 0; i < want.size(); i += 2) {
            // The copy may read back with fewer rows than the drawing has, as blank rows at the
            // end need not be written. Cells past its end count as blanks, so a lost character
            // there still fails.
            unsigned char ch = i < back.cells.size() ? back.cells[i] : ansifmt::BLANK_CHAR;
            unsigned char at = i < back.cells.size() ? back.cells[i + 1] : ansifmt::BLANK_ATTR;
            ASSERT_EQ(ch, want[i]) << "cell " << i / 2;
            ASSERT_EQ(at, want[i + 1]) << "cell " << i / 2;
        }
    }
}

}  // namespace

namespace {

// Row 1 fills all 80 columns, row 2 does not.
std::string full_row_piece() {
    return std::string(80, '#') + "\x1b[1;31mshort\x1b[0m\r\n";
}

}  // namespace

// After 80 characters a DOS viewer is already on the next row, so a CR LF there leaves an empty
// row. A terminal often waits at column 80 instead, and the CR LF just ends the row. The two
// answers differ only in that place.
TEST_F(ansi_files, TheSaveOffersBothRowEndsAndEnterTakesTheSettings) {
    temp_dir::write("full.ans", full_row_piece());
    struct save_case {
        const char* what;
        int terminal_setting;  // Row Ends = Terminal
        const char* answer;    // to the format question
        const char* offered;   // what Enter gives
        bool crlf_after_full;  // CR LF right after the full row
    };
    const std::vector<save_case> cases = {
        {"A: the bytes of a DOS viewer", 0, "a", "ANSI", false},
        {"T: every row ends with CR LF", 0, "t", "ANSI", true},
        {"Enter without the setting: DOS", 0, "\r", "ANSI", false},
        {"Enter with Row Ends = Terminal", 1, "\r", "Term ANSI", true},
        {"A whatever the setting", 1, "a", "Term ANSI", false},
    };
    int n = 0;
    for (const save_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        row_ends_terminal = c.terminal_setting;
        const std::string name = "out" + std::to_string(n++) + ".ans";
        keys.press({key::alt_l});
        keys.type("full.ans\r");
        keys.press({key::down, key::alt_s});
        keys.type("yn" + name + "\r" + c.answer);  // 2 lines, under a new name
        run_top();
        std::string out = temp_dir::read(name);
        EXPECT_EQ(out.substr(0, 82) == std::string(80, '#') + "\r\n", c.crlf_after_full) << out.substr(0, 90);
        EXPECT_NE(out.find("short\r\n"), std::string::npos);
        ansifmt::picture saved = ansifmt::read_ansi(bytes_of(out));
        // The reader wraps as DOS does, so the terminal form reads back as the full row, an empty
        // one and "short": 3 rows.
        EXPECT_EQ(saved.rows, c.crlf_after_full ? 3 : 2);
    }
    // What Enter offers, in the question.
    for (const save_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        row_ends_terminal = c.terminal_setting;
        keys.press({key::alt_l});
        keys.type("full.ans\r");
        // The script stops at the format question, which stays on row 24. Nothing is written, so
        // out.ans can be typed in every case without an overwrite question.
        keys.press({key::down, key::alt_s});
        keys.type("ynout.ans\r");
        run_top();
        std::string want = std::string("[Enter: ") + c.offered + "] : ";
        EXPECT_NE(row_text(24).find(want), std::string::npos) << row_text(24);
    }
}

TEST_F(ansi_files, AWidePieceLoadsWithAllItsColumnsAndUndoGivesTheNarrowDrawingBack) {
    ansifmt::sauce rec;
    rec.tinfo1 = 160;
    // These are 161 characters at a width of 160, so only the c goes to the second row.
    temp_dir::write("wide.ans", std::string(80, 'a') + std::string(80, 'b') + "c" + ansifmt::sauce_bytes(rec));
    keys.press({key::alt_l});
    keys.type("wide.ans\r");
    keys.press({key::alt_backspace});
    run_top();
    EXPECT_EQ(dwidth(), DRAW_W);  // undone
    EXPECT_EQ(drow_text(0, 1), " ");
    restart();
    keys.press({key::alt_l});
    keys.type("wide.ans\r");
    run_top();
    EXPECT_EQ(row_text(24, 1, 12), std::string(12, ' '));  // nothing was cut, nothing to say
    EXPECT_EQ(dwidth(), 160);
    EXPECT_EQ(row_text(2), std::string(80, 'a'));  // the row wraps at 160, not at 80
    EXPECT_EQ(drow_text(0, 160), std::string(80, 'a') + std::string(80, 'b'));
    EXPECT_EQ(drow_text(1, 1), "c");
}

TEST_F(ansi_files, APieceWiderThanTheMostLoadsItsFirstColumnsAndSaysSo) {
    ansifmt::sauce rec;
    rec.tinfo1 = 1200;
    // The rows wrap at the piece's own 1200 columns before the cut to 1000. The 200 b's are
    // dropped and the c starts row 2; a wrap at 1000 would put the b's there instead.
    temp_dir::write("wide.ans", std::string(1000, 'a') + std::string(200, 'b') + "c" + ansifmt::sauce_bytes(rec));
    keys.press({key::alt_l});
    keys.type("wide.ans\r");
    run_top();
    const std::string notice = "This piece is 1200 columns wide; the first 1000 are loaded. Press a key.";
    EXPECT_EQ(row_text(24, 1, static_cast<int>(notice.size())), notice);
    restart();
    keys.press({key::alt_l});
    keys.type("wide.ans\rq");
    run_top();
    EXPECT_EQ(dwidth(), DRAW_WMAX);
    EXPECT_EQ(drow_text(0, 1000), std::string(1000, 'a'));
    EXPECT_EQ(drow_text(1, 1), "c");
}

TEST_F(ansi_files, AWidthAskedForReadsAPieceWithoutARecordAtIt) {
    temp_dir::write("wide.ans", std::string(80, 'a') + std::string(52, 'b') + "c");
    // The width stays set for later loads until it is put back to 0, so it is cleared right after
    // the load, before the second one below.
    set_ansi_load_width(132);
    keys.type("q");
    EXPECT_EQ(loadfile2("wide.ans"), 0);
    set_ansi_load_width(0);
    EXPECT_EQ(drow_text(0, 80), std::string(80, 'a'));
    EXPECT_EQ(drow_text(1, 1), "c");
    // Without it the piece is read at 80.
    EXPECT_EQ(loadfile2("wide.ans"), 0);
    // At 80 columns the 52 b's wrap to the second row, where the c stood alone at 132.
    EXPECT_EQ(drow_text(1, 3), "bbb");
}
