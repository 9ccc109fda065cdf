// The font store: reading, writing, new font (Alt-N), choosing a font
// (Alt-F) and the check for font.kfn at start-up.
#include <filesystem>

#include "support/hangup.h"
#include "files/screenfile.h"
#include "font_fixture.h"
#include "platform/wstack.h"

namespace {

using store = font_test;

void write_font_file(const std::string& name, const font_t& f) { temp_dir::write(name, kfn_bytes(f)); }

TEST_F(store, ReadingAMissingFileChangesNothingAndNamesIt) {
    thisfont = sample_font();
    fontfile = "old.kfn";
    set_cell(1, 24, 'x', 0x2A);
    auto before = screen_cells();
    cursor_col = 7;
    cursor_row = 9;
    keys.press(key::F1);  // an extended key is taken whole
    read_font("nothere.kfn");
    EXPECT_TRUE(shown.began("Error Reading Font File nothere.kfn!", LIGHTRED));
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(cursor_x(), 7);
    EXPECT_EQ(cursor_y(), 9);
    EXPECT_EQ(fontfile, "old.kfn");
    EXPECT_EQ(kfn_bytes(thisfont), kfn_bytes(sample_font()));
}

TEST_F(store, ReadingADamagedFileReportsItAndKeepsTheGlyphsBeforeTheDamage) {
    std::string b = kfn_bytes(sample_font());
    std::size_t rec_b = 754 + 32 * 4 + 32;
    b[rec_b] = b[rec_b + 1] = '\x10';  // B's count: 4,112
    temp_dir::write("DAMAGED.KFN", b);
    temp_dir::write("short.kfn", b.substr(0, 100));
    set_cell(1, 24, 'x', 0x2A);
    auto before = screen_cells();

    keys.type(" ");
    read_font("damaged.kfn");  // found whatever the letter case
    EXPECT_TRUE(shown.began("Font File damaged.kfn is damaged!", LIGHTRED));
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(fontfile, "damaged.kfn");
    EXPECT_EQ(thisfont.width['A' - 33], 4);
    EXPECT_EQ(thisfont.glyph['A' - 33], sample_font().glyph['A' - 33]);
    EXPECT_EQ(thisfont.width['B' - 33], 0);
    EXPECT_TRUE(thisfont.glyph['B' - 33].empty());

    keys.type(" ");
    read_font("short.kfn");
    EXPECT_TRUE(shown.began("Font File short.kfn is damaged!", LIGHTRED));
    EXPECT_EQ(thisfont.width['A' - 33], 0);
    EXPECT_EQ(screen_cells(), before);
}

TEST_F(store, AGoodFileIsReadWithoutAWordOrAKey) {
    write_font_file("round.kfn", sample_font());
    read_font("round.kfn");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(fontfile, "round.kfn");
    EXPECT_EQ(kfn_bytes(thisfont), kfn_bytes(sample_font()));
}

TEST_F(store, WritingReplacesTheFileWholeOrNotAtAll) {
    thisfont = sample_font();
    write_font("out.kfn");
    EXPECT_EQ(temp_dir::read("out.kfn"), kfn_bytes(sample_font()));
    EXPECT_EQ(fontfile, "out.kfn");
    EXPECT_TRUE(shown.empty());

    // The rename fails: the old file stays, nothing is left beside it.
    free_font();
    set_replace_fault_hook([](replace_step s) { return s == replace_step::rename_temp; });
    fontfile = "other.kfn";
    auto before = screen_cells();
    keys.type("k");
    write_font("out.kfn");
    EXPECT_TRUE(shown.began("Error Writing Font File!", LIGHTRED));
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(fontfile, "other.kfn");
    EXPECT_EQ(temp_dir::read("out.kfn"), kfn_bytes(sample_font()));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(store, WritingWithoutAFontFileFails) {
    keys.type("k");
    write_font(fontfile);
    EXPECT_TRUE(shown.began("Error Writing Font File!", LIGHTRED));
    EXPECT_TRUE(fontfile.empty());
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(store, FreeFontEmptiesTheGlyphsAndKeepsTheWordAndTheFile) {
    thisfont = sample_font();
    fontfile = "f.kfn";
    free_font();
    EXPECT_EQ(thisfont.header_word, 0x1234);
    EXPECT_EQ(fontfile, "f.kfn");
    EXPECT_EQ(kfn_bytes(thisfont).size(), 1130u);
}

TEST_F(store, NewFontWritesAnEmptyFontAndSwitchesFontModeOn) {
    thisfont = sample_font();
    keys.type("Hi");
    keys.press(key::alt_n);
    keys.type("round.kfn\r");
    run_top();
    EXPECT_TRUE(shown.began("Font Filename: i.e. ROUND.KFN", CYAN));
    EXPECT_TRUE(shown.began(":round.kfn"));
    std::string b = temp_dir::read("round.kfn");
    EXPECT_EQ(b.size(), 1130u);
    EXPECT_EQ(b.substr(0, 2), "\x34\x12");  // the header word carries over
    EXPECT_EQ(fontfile, "round.kfn");
    EXPECT_EQ(font_on, 1);
    EXPECT_EQ(cell_char(9, 1), 'F');
    EXPECT_EQ(cell_attr(9, 1), LIGHTMAGENTA);
    EXPECT_EQ(row_text(2, 1, 3), "Hi ");
    EXPECT_EQ(row_text(24), std::string(80, ' '));
    EXPECT_EQ(cursor_x(), 3);
    EXPECT_EQ(cursor_y(), 2);
}

TEST_F(store, NewFontWithAnEmptyAnswerChangesNothing) {
    thisfont = sample_font();
    fontfile = "keep.kfn";
    keys.type("Hi");
    run_top();
    auto before = screen_cells();
    keys.press(key::alt_n);
    keys.type("\r");
    run_top();
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(font_on, 0);
    EXPECT_EQ(fontfile, "keep.kfn");
    EXPECT_EQ(kfn_bytes(thisfont), kfn_bytes(sample_font()));
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(store, NewFontThatCannotBeCreatedReportsBothAndStillTurnsFontModeOn) {
    thisfont = sample_font();
    fontfile = "keep.kfn";
    keys.press(key::alt_n);
    keys.type("no/such/dir.kfn\r");
    keys.type("xx");  // the two messages
    run_top();
    EXPECT_TRUE(shown.began("Error Writing Font File!", LIGHTRED));
    EXPECT_TRUE(shown.began("Error Reading Font File no/such/dir.kfn!", LIGHTRED));
    EXPECT_EQ(fontfile, "keep.kfn");
    EXPECT_EQ(font_on, 1);
    EXPECT_EQ(thisfont.width['A' - 33], 0);
    EXPECT_EQ(row_text(2, 1, 2), "  ");  // neither "x" was typed
}

TEST_F(store, ChooseFontReadsThePickedFileAndTurnsFontModeOn) {
    write_font_file("round.kfn", sample_font());
    temp_dir::write("pic.msg", "not a font");
    std::string where = std::filesystem::current_path().string();
    for (int mode_on : {0, 1}) {
        SCOPED_TRACE(mode_on);
        restart();
        font_on = mode_on;
        fontline = "AB";
        keys.press(key::alt_f);
        keys.press(key::down);  // past ".."
        keys.type("\r");
        run_top();
        EXPECT_TRUE(shown.saw(where + "/*.KFN"));
        EXPECT_TRUE(shown.saw(" round.kfn"));
        EXPECT_FALSE(shown.saw("pic.msg"));
        EXPECT_EQ(fontfile, where + "/round.kfn");
        EXPECT_EQ(kfn_bytes(thisfont), kfn_bytes(sample_font()));
        EXPECT_EQ(font_on, 1);
        EXPECT_EQ(cell_char(9, 1), 'F');
        // Chosen while font mode was on, the font line starts afresh.
        EXPECT_EQ(fontline, mode_on ? "" : "AB");
        EXPECT_EQ(row_text(12), std::string(80, ' '));  // the picker is gone
        EXPECT_EQ(cursor_x(), 1);
        EXPECT_EQ(cursor_y(), 2);
    }
}

TEST_F(store, EscInThePickerChangesNothing) {
    write_font_file("round.kfn", sample_font());
    keys.type("Hi");
    run_top();
    auto before = screen_cells();
    keys.press(key::alt_f);
    keys.type("\x1b");
    run_top();
    EXPECT_TRUE(shown.saw(" round.kfn"));
    EXPECT_EQ(screen_cells(), before);
    EXPECT_EQ(font_on, 0);
    EXPECT_TRUE(fontfile.empty());
    EXPECT_EQ(thisfont.width['A' - 33], 0);
}

TEST_F(store, StartUpReadsFontKfnAndEmptiesTheFontAgain) {
    write_font_file("FONT.KFN", sample_font());
    check_default_font();
    EXPECT_TRUE(shown.empty());  // no message, no key awaited
    EXPECT_EQ(fontfile, "font.kfn");
    EXPECT_EQ(thisfont.header_word, 0x1234);
    EXPECT_EQ(kfn_bytes(thisfont).size(), 1130u);
    // Font mode on: typing stamps nothing until a font is chosen.
    keys.press(key::alt_o);
    keys.type("AB");
    run_top();
    EXPECT_EQ(row_text(2, 1, 5), "     ");
}

TEST_F(store, StartUpWithoutFontKfnWarnsAndWaitsForAKey) {
    textattr(0x07);
    keys.press(key::F1);
    check_default_font();
    EXPECT_TRUE(keys.keys.empty());
    const std::string warning = "FONT.KFN was not found.. fonts may not function properly!";
    EXPECT_EQ(row_text(1, 1, static_cast<int>(warning.size()) + 1), warning + " ");
    // Where it looked, and that no settings file was found either.
    EXPECT_EQ(row_text(2, 1, 11), "Looked in: ");
    int y = 3;
    while (y < 25 && row_text(y, 1, 9) != "KATRO.INI") ++y;
    EXPECT_EQ(row_text(y, 1, 62), "KATRO.INI was not found either: the sample's colours are used.");
    EXPECT_EQ(row_text(y + 1, 1, 28), "Press any key to continue...");
    EXPECT_EQ(cell_attr(1, 1), 0x07);
    EXPECT_EQ(cursor_y(), y + 2);
    EXPECT_TRUE(fontfile.empty());
}

// The line drops while a dialogue of the font store waits for a key.
TEST_F(store, HangUpInsideEveryFontDialogueSavesTheDrawingOnly) {
    struct hangup_case {
        const char* dialogue;
        std::vector<int> keys;
        bool block = false;  // the wait is the capture, called on a block
    };
    write_font_file("round.kfn", sample_font());
    const std::vector<hangup_case> cases = {
        {"new font: file name prompt", {key::alt_n}},
        {"new font: write error", {key::alt_n, '/', 13}},
        {"font picker", {key::alt_f}},
        {"capture: key to assign", {}, true},
        {"capture: write error", {'A'}, true},
    };
    for (const hangup_case& c : cases) {
        SCOPED_TRACE(c.dialogue);
        std::filesystem::remove("katro.save");
        restart();
        standard_table();
        hangup_backend b;
        b.armed = !c.block;
        set_console_backend(&b);
        b.type("DRAWING");
        b.press(key::down);
        b.type("row two");
        if (!c.block)
            for (int k : c.keys) b.press(k);
        try {
            top();
        } catch (const script_end&) {
        }
        if (c.block) {
            b.armed = true;
            for (int k : c.keys) b.press(k);
            try {
                fontblock(2, 1, 3, 7);
            } catch (const script_end&) {
            }
        }
        set_console_backend(&keys);
        ASSERT_EQ(b.saved, "katro.save");
        std::string bytes = temp_dir::read("katro.save");
        EXPECT_EQ(bytes.substr(0, 9), "\x03" "0DRAWING");
        EXPECT_NE(bytes.find("row two"), std::string::npos);
        for (const char* frame : {"Font", "Error", "KFN", "round", "\xDA", "\xC4"})
            EXPECT_EQ(bytes.find(frame), std::string::npos) << frame;
        while (wdepth() > 0) wclose();
    }
}

}  // namespace
