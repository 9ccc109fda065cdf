// The reader: typing heart-code and ASCII files back onto the screen, and
// the sections of WWIV menu files.
#include "editor/drawing.h"
#include "files_fixture.h"
#include "support/shown_screens.h"

namespace {

using reader = files_test;

std::string row(int y, int n = 80) { return row_text(y, 1, n); }
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

TEST_F(reader, TypesLinesFromRowTwoInTheirColours) {
    set_cell(5, 1, 'S', 0x1F);
    temp_dir::write("a.msg", "\x03"
                             "0Hi\r\n\x03"
                             "1Yo\x03"
                             "2!\r\n");
    int saved = _wscroll = 0;
    ASSERT_EQ(loadfile2("a.msg"), 0);
    EXPECT_EQ(_wscroll, saved);
    EXPECT_EQ(row(2, 3), "Hi ");
    EXPECT_EQ(cell_attr(1, 2), 7);
    EXPECT_EQ(row(3, 4), "Yo! ");
    EXPECT_EQ(cell_attr(2, 3), 11);
    EXPECT_EQ(cell_attr(3, 3), 14);
    // Everything else is the cleared screen: spaces in white on black.
    EXPECT_EQ(row(1), blanks(80));
    EXPECT_EQ(cell_attr(5, 1), 15);
    EXPECT_EQ(cell_attr(4, 3), 15);
    EXPECT_EQ(row(4), blanks(80));
    EXPECT_EQ(gettextattr(), 14);  // the last colour of the file stays set
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 4);
}

struct read_case {
    const char* what;
    std::string bytes;
    std::string row2, row3;  // the first cells of rows 2 and 3
};

TEST_F(reader, ReadingRules) {
    const std::vector<read_case> cases = {
        {"CR is dropped wherever it stands", "A\rB\r\r\nC", "AB", "C"},
        {"Ctrl-Z ends the file", "AB\x1a" "CD\r\nEF", "AB  ", "    "},
        {"a tab is seven spaces", "\tX\tY", "       X       Y ", " "},
        {"an empty line makes no row", "A\r\n\r\n\r\nB", "A", "B"},
        {"an 80-character line and its line end make one row", std::string(80, 'x') + "\r\nZ",
         std::string(80, 'x'), "Z"},
        {"a longer line goes on in the next row", std::string(81, 'y') + "\r\nZ", std::string(80, 'y'),
         "y "},
        {"byte 0 starts a new row and is typed", std::string("A\0B", 3), "A ", std::string("\0B", 2)},
        {"backspace moves left, the bell types nothing", "AB\x08" "C\x07" "D", "ACD", " "},
        {"backspace stops at column 1", "\x08\x08X", "X", " "},
        {"byte 3 at the end of the file", "AB\x03", "AB ", " "},
        {"byte 3 and a code at the end of the file", "AB\x03" "1", "AB ", " "},
        {"an unknown code is dropped", "\x03qA", "A", " "},
        {"a backquote is text in a whole file", "`1=x\r\n`2", "`1=x", "`2"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        console_reset();
        temp_dir::write("r.txt", tc.bytes);
        ASSERT_EQ(loadfile2("r.txt"), 0);
        EXPECT_EQ(row(2, static_cast<int>(tc.row2.size())), tc.row2);
        EXPECT_EQ(row(3, static_cast<int>(tc.row3.size())), tc.row3);
    }
}

TEST_F(reader, CodesSetTheAttributeTheLastMatchWins) {
    color[5] = 0x4E;
    heart[5] = "1";  // entry 1 and entry 5 share the code character
    heart[2] = "7xy";  // only the first character is the code
    temp_dir::write("c.msg", "\x03"
                             "1A\x03"
                             "7xyB\x03"
                             "0C\x03\x03"
                             "2D");
    ASSERT_EQ(loadfile2("c.msg"), 0);
    EXPECT_EQ(row(2, 8), "AxyBC2D ");
    EXPECT_EQ(cell_attr(1, 2), 0x4E);
    EXPECT_EQ(cell_attr(2, 2), default_color[7]);  // "7xy" was read as code 7, then "xy"
    EXPECT_EQ(cell_attr(5, 2), 7);                 // code 0 is entry 0's colour, not black
    EXPECT_EQ(cell_attr(6, 2), 7);  // byte 3 after byte 3 is an unknown code; the 2 is text
}

TEST_F(reader, AFullCanvasOf24LinesDoesNotScroll) {
    for (bool long_last : {false, true}) {
        SCOPED_TRACE(long_last ? "last line fills all 80 columns" : "short lines");
        console_reset();
        std::string f;
        for (int k = 1; k <= 24; ++k)
            f += (k == 24 && long_last ? std::string(80, 'L') : "line " + std::to_string(k)) + "\r\n";
        temp_dir::write("full.txt", f);
        ASSERT_EQ(loadfile2("full.txt"), 0);
        EXPECT_EQ(row(1), blanks(80));
        EXPECT_EQ(row(2, 7), "line 1 ");
        EXPECT_EQ(row(24, 8), "line 23 ");
        EXPECT_EQ(row(25), long_last ? std::string(80, 'L') : "line 24" + blanks(73));
        EXPECT_EQ(cursor_x(), 1);
        EXPECT_EQ(cursor_y(), 25);
    }
}

TEST_F(reader, LongerFilesLoadEveryLineAsADrawingRow) {
    std::string f;
    for (int k = 1; k <= 26; ++k) f += "\x03" + std::string(1, k == 25 ? '4' : '0') + "line " + std::to_string(k) + "\r\n";
    temp_dir::write("long.msg", f);
    ASSERT_EQ(loadfile2("long.msg"), 0);
    // Row 1 keeps none of the rows that scrolled through it.
    EXPECT_EQ(row(1), blanks(80));
    // Every line is a drawing row, the view at the top.
    EXPECT_EQ(dheight(), 26);
    EXPECT_EQ(vtop(), 0);
    EXPECT_EQ(row(2, 7), "line 1 ");
    EXPECT_EQ(row(25, 8), "line 24 ");
    set_vtop(dheight() - VIEW_ROWS);
    EXPECT_EQ(row(23, 8), "line 24 ");
    EXPECT_EQ(row(24, 8), "line 25 ");
    EXPECT_EQ(cell_attr(1, 24), 31);
    EXPECT_EQ(row(25, 8), "line 26 ");
    // The rows below the screen are blank in white, as the cleared canvas.
    EXPECT_EQ(cell_attr(70, 24), 15);
    EXPECT_EQ(cell_attr(70, 25), 15);
}

TEST_F(reader, WrapFromTheLastCellIsHeldUntilMoreText) {
    std::string f(23 * 2, ' ');
    for (size_t i = 1; i < f.size(); i += 2) f[i] = '\n';  // 23 rows of one space
    f += std::string(80, 'a') + "b";
    temp_dir::write("wrap.txt", f);
    ASSERT_EQ(loadfile2("wrap.txt"), 0);
    EXPECT_EQ(dheight(), 25);
    set_vtop(1);
    EXPECT_EQ(row(24), std::string(80, 'a'));
    EXPECT_EQ(row(25, 2), "b ");
}

TEST_F(reader, FileThatCannotBeOpenedOrReadIsReported) {
    std::filesystem::create_directory("adir");
    for (const std::string name : {"nosuch.msg", "adir"}) {
        SCOPED_TRACE(name);
        console_reset();
        set_cell(1, 25, 'q', 7);
        set_cell(7, 10, 'k', 7);
        shown_screens seen;
        seen.watch(keys);
        keys.press(key::fn(1));  // an extended key is consumed whole
        keys.type("z");
        ASSERT_EQ(loadfile2(name), 1);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().row(24).substr(0, 20 + name.size()), "Error Opening File " + name + "!");
        EXPECT_EQ(row(24, 1), "q");  // row 24 deleted: row 25 moved up
        EXPECT_EQ(row(10, 7), "      k");  // the screen is not cleared
        EXPECT_EQ(cursor_x(), 1);
        EXPECT_EQ(cursor_y(), 2);
        EXPECT_EQ(keys.keys.size(), 1u);
        keys.keys.clear();
    }
}

TEST_F(reader, LongNameInTheMessageKeepsToOneRow) {
    // Heart-code and ANSI files show the same line.
    for (const char* ext : {".msg", ".ans"}) {
        SCOPED_TRACE(ext);
        std::string name = "dir/" + std::string(90, 'n') + ext;
        shown_screens seen;
        seen.watch(keys);
        keys.type("z");
        ASSERT_EQ(loadfile2(name), 1);
        const std::string& r = seen.back().row(24);
        EXPECT_EQ(r.substr(0, 22), "Error Opening File ...");
        EXPECT_EQ(r.substr(75), std::string(ext) + "!");
        EXPECT_EQ(screen_row_text(25), blanks(80));
    }
}

TEST(open_error, NamesTheFileOnOneRow) {
    EXPECT_EQ(open_error("art.msg"), "Error Opening File art.msg!");
    std::string fits(60, 'a'), longer(61, 'b');
    EXPECT_EQ(open_error(fits), "Error Opening File " + fits + "!");
    EXPECT_EQ(open_error(longer), "Error Opening File ..." + longer.substr(4) + "!");
    EXPECT_EQ(open_error(longer).size(), 80u);
}

// ---- menu files

const std::string menu =
    "intro text\r\n"
    "`1=first screen\r\n"
    "\x03"
    "1ONE\r\n"
    "`2=second\r\n"
    "TWO\r\n"
    "two b\r\n"
    "`third\r\n"
    "THREE";

TEST_F(reader, SectionNames) {
    temp_dir::write("m.mnu", menu + "\r\n`=x=y\r\n`" + std::string(90, 's') + "\r\n");
    bool ok = false;
    auto names = menu_sections("m.mnu", 249, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "1");
    EXPECT_EQ(names[1], "2");
    EXPECT_EQ(names[2], "third");          // no "=": the rest of the piece
    EXPECT_EQ(names[3], "");               // nothing before "="
    EXPECT_EQ(names[4], std::string(79, 's'));  // the first 80-character piece
    EXPECT_EQ(menu_sections("m.mnu", 2, ok).size(), 2u);
    menu_sections("none.mnu", 249, ok);
    EXPECT_FALSE(ok);
}

TEST_F(reader, ASplitLineThatGoesOnWithABackquoteCountsAsASection) {
    temp_dir::write("s.mnu", std::string(80, 'p') + "`hidden=1\r\nA\r\n`next\r\nB");
    bool ok = false;
    auto names = menu_sections("s.mnu", 249, ok);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "hidden");
    ASSERT_EQ(loadwwivfile2("s.mnu", 0), 0);
    EXPECT_EQ(row(2, 2), "A ");
    ASSERT_EQ(loadwwivfile2("s.mnu", 1), 0);
    EXPECT_EQ(row(2, 2), "B ");
}

TEST_F(reader, LoadsOneSection) {
    temp_dir::write("m.mnu", menu);
    ASSERT_EQ(loadwwivfile2("m.mnu", 1), 0);
    EXPECT_EQ(row(2, 4), "TWO ");
    EXPECT_EQ(row(3, 6), "two b ");
    EXPECT_EQ(row(4), blanks(80));
    ASSERT_EQ(loadwwivfile2("m.mnu", 0), 0);
    EXPECT_EQ(row(2, 4), "ONE ");
    EXPECT_EQ(cell_attr(1, 2), 11);
    EXPECT_EQ(row(3), blanks(80));
    ASSERT_EQ(loadwwivfile2("m.mnu", 2), 0);  // the last one runs to the end of the file
    EXPECT_EQ(row(2, 6), "THREE ");
}

TEST_F(reader, SectionEndsAtABackquoteAfterCodes) {
    temp_dir::write("c.mnu", "`a\r\nX\r\n\x03"
                             "2`b\r\nY");
    ASSERT_EQ(loadwwivfile2("c.mnu", 0), 0);
    EXPECT_EQ(row(2, 2), "X ");
    EXPECT_EQ(row(3), blanks(80));
    EXPECT_EQ(gettextattr(), 14);
}

TEST_F(reader, LongSectionLineGoesOnAsText) {
    temp_dir::write("l.mnu", "`" + std::string(79, 'n') + "rest\r\nbody");
    ASSERT_EQ(loadwwivfile2("l.mnu", 0), 0);
    EXPECT_EQ(row(2, 5), "rest ");
    EXPECT_EQ(row(3, 5), "body ");
}

TEST_F(reader, MissingSectionLeavesTheScreenAlone) {
    temp_dir::write("m.mnu", menu);
    temp_dir::write("plain.txt", "no sections\r\n");
    set_cell(3, 3, 'k', 0x21);
    keys.type("z");  // no message waits for this key
    for (auto [name, n] : std::vector<std::pair<std::string, int>>{{"m.mnu", 3}, {"m.mnu", -1}, {"plain.txt", 0}}) {
        EXPECT_EQ(loadwwivfile2(name, n), 1);
        EXPECT_EQ(cell_char(3, 3), 'k');
        EXPECT_EQ(cell_attr(3, 3), 0x21);
        EXPECT_EQ(keys.keys.size(), 1u) << name << " " << n;
    }
}

TEST_F(reader, MenuFileThatCannotBeOpenedOrRead) {
    std::filesystem::create_directory("adir");
    for (const std::string name : {"none.mnu", "adir"}) {
        shown_screens seen;
        seen.watch(keys);
        keys.type("z");
        EXPECT_EQ(loadwwivfile2(name, 0), 1);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().row(24).substr(0, 20), "Error Opening File! ");
        EXPECT_TRUE(keys.keys.empty());
    }
}

}  // namespace
