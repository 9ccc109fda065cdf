// TheDraw fonts in the editor: chosen through Alt-F (a list of a file's
// fonts when it holds several), typed with Alt-O (colour fonts in their
// colours, block and outline fonts in the current one, the font's spacing
// after each glyph), never captured into; and the font store's edges: an
// empty font's notice, a FIFO as a font file, messages that keep to a row.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "editor/drawing.h"
#include "font_fixture.h"

namespace {

tdffmt::glyph tdf_glyph(const std::vector<std::string>& rows, unsigned char attr) {
    tdffmt::glyph g;
    g.rows = static_cast<int>(rows.size());
    g.cols = static_cast<int>(rows[0].size());
    for (const auto& r : rows)
        for (char c : r) {
            g.cells.push_back(static_cast<unsigned char>(c));
            g.cells.push_back(attr);
        }
    return g;
}

// 'A' 3 x 2, 'B' 2 x 3, no lower case; colour glyphs in yellow on blue.
tdffmt::font tdf_sample(tdffmt::kind type, const std::string& name, int spacing) {
    tdffmt::font f;
    f.type = type;
    f.name = name;
    f.spacing = spacing;
    unsigned char attr = type == tdffmt::kind::colour ? 0x1E : 0;
    f.glyphs['A' - 33] = tdf_glyph({"aAa", "a\xff" "a"}, attr);
    f.glyphs['B' - 33] = tdf_glyph({"CB", "bb", "DB"}, attr);
    return f;
}

void write_tdf(const std::string& name, const std::vector<tdffmt::font>& fonts) {
    temp_dir::write(name, tdffmt::tdf_bytes(fonts));
}

struct tdf_typing : font_test {
    // The font number `n` of the file current, font mode on, the cursor at (x, y).
    void start_with(const std::vector<tdffmt::font>& fonts, int n, int x, int y) {
        write_tdf("TEST.TDF", fonts);
        ASSERT_TRUE(read_tdf_font("TEST.TDF", n));
        keys.press(key::alt_o);
        go(x, y);
        run_top();
    }
    static std::string chars(int x1, int y, int x2) { return row_text(y, x1, x2 - x1 + 1); }
};

TEST_F(tdf_typing, AColourFontStampsInItsColoursWithItsSpacing) {
    start_with({tdf_sample(tdffmt::kind::colour, "COL", 2)}, 0, 10, 5);
    textattr(0x4F);
    keys.type("AbxB");  // 'b' falls back to 'B'; 'x' has no glyph and types nothing
    run_top();
    EXPECT_EQ(chars(10, 5, 22), "aAa  CB  CB  ");
    EXPECT_EQ(chars(10, 6, 22), "a\xff" "a  bb  bb  ");
    EXPECT_EQ(chars(10, 7, 22), "     DB  DB  ");
    EXPECT_EQ(cell_attr(10, 5), 0x1E);
    EXPECT_EQ(cell_attr(16, 7), 0x1E);
    EXPECT_EQ(cursor_x(), 23);  // 10 + 3 + 2 + 2 + 2 + 2 + 2
    EXPECT_EQ(cursor_y(), 5);
    EXPECT_EQ(fontline, "AbB");

    // Backspace takes back each glyph with its spacing; Space is one column.
    keys.press(key::backspace);
    keys.press(key::backspace);
    run_top();
    EXPECT_EQ(cursor_x(), 15);
    EXPECT_EQ(chars(15, 5, 22), "        ");
    EXPECT_EQ(chars(15, 7, 22), "        ");
    EXPECT_EQ(chars(10, 5, 12), "aAa");
    keys.type(" A");
    run_top();
    EXPECT_EQ(chars(16, 5, 18), "aAa");
    EXPECT_EQ(cursor_x(), 21);
}

TEST_F(tdf_typing, ABlockFontStampsInTheCurrentColourWithHardBlanksAsSpaces) {
    start_with({tdf_sample(tdffmt::kind::colour, "COL", 1), tdf_sample(tdffmt::kind::block, "BLK", 0)}, 1, 3, 4);
    curfore = 12;  // the current colour
    curback = 2;
    EXPECT_TRUE(tdf_chosen);
    EXPECT_EQ(thistdf.name, "BLK");
    keys.type("AA");
    run_top();
    EXPECT_EQ(chars(3, 4, 8), "aAaaAa");
    EXPECT_EQ(chars(3, 5, 8), "a aa a");
    for (int x = 3; x <= 8; ++x) EXPECT_EQ(cell_attr(x, 5), 0x2C);
    EXPECT_EQ(cursor_x(), 9);
}

TEST_F(tdf_typing, AnOutlineFontTurnsItsPlaceholdersIntoTheStylesLines) {
    tdffmt::font f;
    f.type = tdffmt::kind::outline;
    f.glyphs['O' - 33] = tdf_glyph({"EAF", "C@D", "IAJ"}, 0);
    for (int style : {0, 15}) {
        SCOPED_TRACE(style);
        restart();
        outline_style = style;
        start_with({f}, 0, 1, 2);
        keys.type("O");
        run_top();
        EXPECT_EQ(row_text(2, 1, 3), style == 0 ? "\xda\xc4\xbf" : "\xc9\xcd\xbb");
        EXPECT_EQ(row_text(3, 1, 3), style == 0 ? "\xb3 \xb3" : "\xba \xba");
        EXPECT_EQ(row_text(4, 1, 3), style == 0 ? "\xc0\xc4\xd9" : "\xc8\xcd\xbc");
    }
}

TEST_F(tdf_typing, AnOutlineGlyphLeavesWhatIsBelowItsBlanksAndMarkers) {
    tdffmt::font f;
    f.type = tdffmt::kind::outline;
    // A plain space and '&' are not drawn; 'O' and '@' are blanks in the colour.
    f.glyphs['O' - 33] = tdf_glyph({"A &", "O@C"}, 0);
    restart();
    keys.type("xyz\rXYZ");
    keys.press({key::home, key::up});  // back to (1,2)
    run_top();
    outline_style = 0;
    start_with({f}, 0, 1, 2);
    keys.type("O");
    run_top();
    EXPECT_EQ(row_text(2, 1, 3), "\xc4yz");
    EXPECT_EQ(row_text(3, 1, 3), "  \xb3");
}

TEST(outline_setting, NamesANumberOrALetterAndReadsTheEarlierStyles) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},   {"4", 4},   {"18", 18}, {" 9 ; comment", 9}, {"A", 0}, {"b", 1}, {"S", 18},
        {"P", 15},  {"1", 15},  {"2", 12},  {"3", 17},  // katro's earlier double, mixed, blocks
        {"19", -1}, {"T", -1},  {"-1", -1}, {"", -1},   {"AB", -1}, {"100", -1}, {"1x", -1},
    };
    for (const auto& [text, style] : cases) EXPECT_EQ(outline_style_named(text), style) << text;
    EXPECT_EQ(outline_style_letter(0), 'A');
    EXPECT_EQ(outline_style_letter(18), 'S');
}

TEST_F(tdf_typing, AGlyphIsStampedOnlyWhereItFitsAndTheCursorStopsAtTheEdge) {
    struct c {
        int x, y;
        bool fits;
    };
    // 'B' is 2 x 3: it may not reach column 80 or go below row 25.
    for (const c& t : {c{78, 5, true}, c{79, 5, false}, c{1, 23, true}, c{1, 24, false}}) {
        SCOPED_TRACE(testing::Message() << "at (" << t.x << "," << t.y << ")");
        restart();
        start_with({tdf_sample(tdffmt::kind::colour, "COL", 3)}, 0, t.x, t.y);
        auto before = screen_cells();
        keys.type("B");
        run_top();
        if (t.fits) {
            EXPECT_EQ(chars(t.x, t.y, t.x + 1), "CB");
            EXPECT_EQ(cursor_x(), std::min(80, t.x + 5));
        } else {
            EXPECT_EQ(screen_cells(), before);
            EXPECT_EQ(cursor_x(), t.x);
        }
    }
    // From the edge Backspace takes back the glyph where it was typed.
    keys.press(key::up);  // (1, 23)
    run_top();
    restart();
    start_with({tdf_sample(tdffmt::kind::colour, "COL", 3)}, 0, 78, 5);
    keys.type("B");
    keys.press(key::backspace);
    run_top();
    EXPECT_EQ(chars(76, 5, 80), "     ");
    EXPECT_EQ(cursor_x(), 78);
}

TEST_F(tdf_typing, AtTheBottomOfTheViewATallDrawingScrollsUnderTheGlyph) {
    struct c {
        int height, y;
        int want_top, want_y;  // want_y 0: not stamped
    };
    // 'B' is 3 rows: on row 24 it needs one row more, on row 25 two.
    for (const c& t : {c{100, 24, 1, 23}, c{100, 25, 2, 23}, c{26, 25, 2, 23}, c{24, 24, 0, 0}, c{25, 25, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "height " << t.height << " row " << t.y);
        restart();
        set_dheight(t.height);
        start_with({tdf_sample(tdffmt::kind::colour, "COL", 1)}, 0, 10, t.y);
        auto before = screen_cells();
        keys.type("B");
        run_top();
        EXPECT_EQ(vtop(), t.want_top);
        if (t.want_y) {
            EXPECT_EQ(chars(10, t.want_y, 11), "CB");
            EXPECT_EQ(chars(10, t.want_y + 2, 11), "DB");
            EXPECT_EQ(cell_attr(10, t.want_y + 2), 0x1E);
            EXPECT_EQ(cursor_x(), 13);
            EXPECT_EQ(cursor_y(), t.want_y);
            // Backspace takes it back where it went.
            keys.press(key::backspace);
            run_top();
            EXPECT_EQ(chars(10, t.want_y, 11), "  ");
            EXPECT_EQ(chars(10, t.want_y + 2, 11), "  ");
            EXPECT_EQ(cursor_x(), 10);
        } else {
            EXPECT_EQ(screen_cells(), before);
            EXPECT_EQ(cursor_x(), 10);
            EXPECT_EQ(fontline, "");
        }
    }
}

TEST_F(tdf_typing, CaptureWithATheDrawFontSaysSoAndWritesNothing) {
    start_with({tdf_sample(tdffmt::kind::colour, "COL", 1)}, 0, 1, 2);
    std::string before = temp_dir::read("TEST.TDF");
    auto glyph_before = thistdf.glyphs['A' - 33].cells;
    keys.type("A");  // the key that ends the message
    fontblock(2, 1, 3, 3);
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_TRUE(shown.began("A TheDraw font is read-only"));
    EXPECT_EQ(temp_dir::read("TEST.TDF"), before);
    EXPECT_EQ(thistdf.glyphs['A' - 33].cells, glyph_before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST_F(tdf_typing, AltNWithATheDrawNameWritesNothing) {
    start_with({tdf_sample(tdffmt::kind::colour, "COL", 1)}, 0, 1, 2);
    std::string before = temp_dir::read("TEST.TDF");
    keys.press(key::alt_n);
    keys.type("TEST.TDF\r ");
    run_top();
    EXPECT_TRUE(shown.began("TheDraw Font TEST.TDF is read-only!", LIGHTRED));
    EXPECT_EQ(temp_dir::read("TEST.TDF"), before);
    EXPECT_TRUE(tdf_chosen);
    EXPECT_EQ(thistdf.glyph_count, 2);
}

TEST_F(tdf_typing, TheChooserListsTheDrawFontsAndAFilesFontNames) {

    temp_dir::write("a.kfn", kfn_bytes(sample_font()));
    write_tdf("b.tdf", {tdf_sample(tdffmt::kind::colour, "FIRST", 1)});
    write_tdf("c.TDF", {tdf_sample(tdffmt::kind::colour, "ONE", 1), tdf_sample(tdffmt::kind::block, "TWO", 4)});
    temp_dir::write("d.txt", "x");
    ::setenv("XDG_CONFIG_HOME", (std::filesystem::current_path() / "cfg").c_str(), 1);
    // c.TDF: the list of its fonts; Esc goes back to the files, where the
    // second font is then chosen.
    keys.press(key::alt_f);
    for (int i = 0; i < 3; ++i) keys.press(key::down);  // "..", a.kfn, b.tdf, c.TDF
    keys.type("\r\x1b");
    for (int i = 0; i < 3; ++i) keys.press(key::down);  // the files again, in the same folder
    keys.type("\r");
    keys.press(key::down);
    keys.type("\r");
    run_top();
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(shown.saw(" a.kfn"));
    EXPECT_TRUE(shown.saw(" b.tdf"));
    EXPECT_TRUE(shown.saw(" c.TDF"));
    EXPECT_FALSE(shown.saw("d.txt"));
    EXPECT_TRUE(shown.saw(" ONE           colour"));
    EXPECT_TRUE(shown.saw(" TWO           block"));
    EXPECT_TRUE(tdf_chosen);
    EXPECT_EQ(thistdf.name, "TWO");
    EXPECT_EQ(thistdf.spacing, 4);
    EXPECT_EQ(fontfile, (std::filesystem::current_path() / "c.TDF").string());
    EXPECT_EQ(font_on, 1);
    // A .KFN chosen afterwards is typed as before.
    keys.press(key::alt_f);
    keys.press(key::down);
    keys.type("\r");
    run_top();
    EXPECT_FALSE(tdf_chosen);
    EXPECT_EQ(kfn_bytes(thisfont), kfn_bytes(sample_font()));
}

TEST_F(tdf_typing, ChoosingAnOutlineFontPicksItsStyleFromARowOfEach) {
    tdffmt::font f;
    f.type = tdffmt::kind::outline;
    f.name = "LINES";
    f.glyphs['O' - 33] = tdf_glyph({"EAF", "IBJ"}, 0);
    write_tdf("o.tdf", {f});
    ::setenv("XDG_CONFIG_HOME", (std::filesystem::current_path() / "cfg").c_str(), 1);
    outline_style = 2;
    // The file ("..", o.tdf), then the styles: the list opens on the style
    // in use; seven down is style 9 (J).
    keys.press(key::alt_f);
    keys.press(key::down);
    keys.type("\r");
    for (int i = 0; i < 7; ++i) keys.press(key::down);
    keys.type("\r");
    keys.type("O");
    run_top();
    ::unsetenv("XDG_CONFIG_HOME");
    // Each style's row: its letter, its number and its lines.
    EXPECT_TRUE(shown.saw(" A  0  \xda\xc4\xc4\xc4\xbf \xb3 \xb3 \xc0\xc4\xc4\xc4\xd9"));
    EXPECT_TRUE(shown.saw(" P 15  \xc9\xcd\xcd\xcd\xbb \xba \xba \xc8\xcd\xcd\xcd\xbc"));
    EXPECT_TRUE(shown.saw(" S 18  "));
    EXPECT_EQ(outline_style, 9);
    EXPECT_EQ(thistdf.name, "LINES");
    EXPECT_EQ(row_text(2, 1, 3), "\xd5\xcd\xbb");
    EXPECT_EQ(row_text(3, 1, 3), "\xc8\xc4\xbe");
    // Esc on the styles keeps the style; a font of another type asks nothing.
    keys.press(key::alt_f);
    keys.press(key::down);
    keys.type("\r\x1b");
    run_top();
    EXPECT_EQ(outline_style, 9);
    EXPECT_TRUE(tdf_chosen);
}

TEST_F(tdf_typing, EnterGoesBelowTheTallestGlyphOfTheLine) {
    struct c {
        const char* typed;
        int y;       // the row the line starts on
        int then_y;  // the row Enter goes to
    };
    // 'A' is 2 rows, 'B' 3; a line of spaces goes one row down; a glyph
    // whose next row is past the drawing's last leaves Enter its one row.
    for (const c& t : {c{"AB", 2, 5}, c{"BA ", 10, 13}, c{"A", 4, 6}, c{"  ", 4, 5}, c{"B", 23, 24}}) {
        SCOPED_TRACE(t.typed);
        restart();
        start_with({tdf_sample(tdffmt::kind::block, "BLK", 1)}, 0, 5, t.y);
        keys.type(std::string(t.typed) + "\r");
        run_top();
        EXPECT_EQ(cursor_x(), 1);
        EXPECT_EQ(cursor_y(), t.then_y);
        EXPECT_EQ(fontline, "");
    }
    // In a taller drawing the rows below come into view.
    restart();
    keys.press(key::alt_h);
    keys.type("\r100\r");  // Enter keeps the width
    run_top();
    start_with({tdf_sample(tdffmt::kind::block, "BLK", 1)}, 0, 1, 24);
    keys.type("B\r");
    run_top();
    EXPECT_EQ(cursor_y(), 25);
    EXPECT_EQ(vtop() + cursor_y() - 1, 26);  // drawing row 27 (0-based 26), below the glyph
}

TEST_F(tdf_typing, TheFontListShowsTheMarkedFontsNameAndGlyphs) {
    tdffmt::font big = tdf_sample(tdffmt::kind::block, "BIG", 2);
    big.glyphs['a' - 33] = tdf_glyph({"ZZ"}, 0);
    write_tdf("two.tdf", {tdf_sample(tdffmt::kind::colour, "FIRST", 1), big});
    ::setenv("XDG_CONFIG_HOME", (std::filesystem::current_path() / "cfg").c_str(), 1);
    run_top();
    auto before = screen_cells();
    keys.press(key::alt_f);
    keys.press(key::down);  // "..", two.tdf
    keys.type("\r");
    keys.press(key::down);
    keys.type("\x1b\x1b");
    run_top();
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(shown.saw("FIRST  colour, spacing 1, 2 glyphs"));
    EXPECT_TRUE(shown.saw("BIG  block, spacing 2, 3 glyphs"));
    // "AaB" of BIG side by side with its spacing: A (3) + 2, a (2) + 2, B.
    EXPECT_TRUE(shown.saw("aAa  ZZ  CB"));
    EXPECT_TRUE(shown.saw("a a      bb"));
    // Esc puts the canvas back (the status line is rewritten after a command).
    auto after = screen_cells();
    EXPECT_TRUE(std::equal(after.begin() + 2 * SCR_W, after.end(), before.begin() + 2 * SCR_W));
}

TEST_F(tdf_typing, ADamagedFontKeepsItsWholeGlyphsAndNamesTheProblem) {
    std::string bytes = tdffmt::tdf_bytes({tdf_sample(tdffmt::kind::colour, "COL", 1)});
    // The file ends inside 'B' (after the 16 bytes of 'A').
    temp_dir::write("CUT.TDF", bytes.substr(0, 20 + tdffmt::FONT_HEADER + 16 + 5));
    temp_dir::write("JUNK.TDF", "not a font");
    set_cell(1, 24, 'x', 0x2A);
    auto before = screen_cells();
    keys.type("  ");
    EXPECT_TRUE(read_tdf_font("CUT.TDF", 0));
    EXPECT_TRUE(shown.began("Font File CUT.TDF is damaged!", LIGHTRED));
    EXPECT_TRUE(shown.began("font 1 (COL): glyph 'B' is damaged", LIGHTRED));
    EXPECT_EQ(screen_cells(), before);
    EXPECT_TRUE(tdf_chosen);
    EXPECT_TRUE(thistdf.glyphs['A' - 33].present());
    EXPECT_FALSE(thistdf.glyphs['B' - 33].present());

    EXPECT_FALSE(read_tdf_font("JUNK.TDF", 0));
    EXPECT_TRUE(shown.began("Font File JUNK.TDF holds no font!", LIGHTRED));
    EXPECT_TRUE(shown.began("not a TheDraw font file", LIGHTRED));
    EXPECT_EQ(fontfile, "CUT.TDF");  // the font read before stays
    EXPECT_EQ(screen_cells(), before);
}

using font_edges = font_test;

TEST_F(font_edges, TheChooserOffersTheUserFontFolder) {
    std::filesystem::create_directories("cfg/katro");
    temp_dir::write("cfg/katro/mine.kfn", kfn_bytes(sample_font()));
    std::string cfg = (std::filesystem::current_path() / "cfg").string();
    ::setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    keys.press(key::alt_f);
    keys.press(key::home);  // the first entry: the user's font folder
    keys.type("\r");
    keys.press(key::down);  // "..", mine.kfn
    keys.type("\r");
    run_top();
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(shown.saw("[user fonts] " + cfg + "/katro/"));
    EXPECT_EQ(fontfile, cfg + "/katro/mine.kfn");
    EXPECT_EQ(kfn_bytes(thisfont), kfn_bytes(sample_font()));
}

TEST_F(font_edges, AltOWithAnEmptyFontSaysOnceWhichKeyChoosesOne) {
    keys.press(key::alt_o);
    keys.type("q");  // the key that ends the notice
    keys.type("A");
    run_top();
    EXPECT_TRUE(shown.began("No font is chosen: Alt-F chooses one", CYAN));
    EXPECT_EQ(font_on, 1);
    EXPECT_EQ(row_text(24), std::string(80, ' '));
    EXPECT_EQ(row_text(2, 1, 3), "   ");
    // Once: typing on says nothing more.
    auto notices = [&] {
        auto rows = shown.rows();
        return std::count_if(rows.begin(), rows.end(),
                             [](const auto& r) { return r.text.starts_with("No font is chosen"); });
    };
    auto seen = notices();
    keys.type("B");
    run_top();
    EXPECT_EQ(notices(), seen);
}

TEST_F(font_edges, AFifoAsAFontFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo("pipe.kfn", 0600), 0);
    ASSERT_EQ(::mkfifo("pipe.tdf", 0600), 0);
    thisfont = sample_font();
    fontfile = "keep.kfn";
    keys.type("  ");
    read_font("pipe.kfn");
    EXPECT_FALSE(read_tdf_font("pipe.tdf", 0));
    EXPECT_TRUE(shown.began("Error Reading Font File pipe.kfn!", LIGHTRED));
    EXPECT_TRUE(shown.began("Error Reading Font File pipe.tdf!", LIGHTRED));
    EXPECT_EQ(fontfile, "keep.kfn");
    EXPECT_FALSE(tdf_chosen);
    // Alt-N with the name of the FIFO: neither written nor read, no wait.
    keys.press(key::alt_n);
    keys.type("pipe.kfn\r  ");
    run_top();
    EXPECT_TRUE(shown.began("Error Writing Font File!", LIGHTRED));
    EXPECT_EQ(fontfile, "keep.kfn");
    struct stat st {};
    ASSERT_EQ(::stat("pipe.kfn", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(font_edges, MessagesKeepToTheirRow) {
    std::string name = std::string(70, 'd') + "/missing-font-file.kfn";
    keys.type(" ");
    read_font(name);
    std::string shown_row;
    for (const auto& r : shown.rows())
        if (r.text.starts_with("Error Reading")) shown_row = r.text;
    ASSERT_FALSE(shown_row.empty());
    EXPECT_EQ(shown_row.back(), '!');  // the whole message on row 24
    EXPECT_NE(shown_row.find("...") , std::string::npos);
    EXPECT_NE(shown_row.find("missing-font-file.kfn!"), std::string::npos);

    // Alt-N's error stands alone on its row.
    thisfont = sample_font();
    keys.press(key::alt_n);
    keys.type("no/such/D.KFN\r  ");
    run_top();
    EXPECT_TRUE(shown.began("Error Writing Font File!"));
    for (const auto& r : shown.rows())
        if (r.text.starts_with("Error Writing Font File!")) {
            EXPECT_EQ(r.text.find_last_not_of(' '), 23u);
        }
}

}  // namespace
