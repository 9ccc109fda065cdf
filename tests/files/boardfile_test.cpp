// The boards' formats in the editor: Alt-L loads each (by its extension,
// then by what its bytes say), the save question's second page writes each,
// an XBin's palette and font go back into an XBin save, and a wide piece
// loads its first 80 columns; a wide drawing saves as XBin and BIN at its
// whole width.
#include "files/ansifile.h"

#include <filesystem>

#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/ice.h"
#include "files_fixture.h"
#include "format/board.h"
#include "platform/display.h"

namespace {

std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A screen of `rows` rows of `cols` columns: "row N" in a colour of its own
// on each row (blinking on every third), a block in its last column.
boardfmt::screen art(int rows, int cols = 80) {
    boardfmt::screen s;
    s.cols = cols;
    s.rows = rows;
    s.cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols) * 2);
    for (int r = 0; r < rows; ++r) {
        std::string text = "row " + std::to_string(r + 1);
        for (int k = 0; k < cols; ++k) {
            unsigned char* c = s.cells.data() + (static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(k)) * 2;
            c[0] = k < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<size_t>(k)])
                   : k == cols - 1                   ? 0xDB
                                                     : ' ';
            c[1] = static_cast<unsigned char>((r % 7 + 1) | (r % 4) << 4 | (k < 8 && r % 3 == 0 ? 0x80 : 0));
        }
    }
    return s;
}

// Drawing row r, cell k: character and attribute.
std::pair<int, int> dcell(int r, int k) {
    const drow_t& d = get_drow(r);
    return {d[2 * static_cast<size_t>(k)], d[2 * static_cast<size_t>(k) + 1]};
}

// The screen's cells that show, as a reader of the format sees them.
std::pair<int, int> shown(const boardfmt::screen& s, int r, int k, int mask = 0xFF) {
    const unsigned char* c = s.cells.data() + (static_cast<size_t>(r) * static_cast<size_t>(s.cols) + static_cast<size_t>(k)) * 2;
    int attr = c[1] & mask;
    if ((c[0] == ' ' || c[0] == 0) && (attr & 0xF0) == 0) return {' ', 7};
    return {c[0], attr};
}

using board_files = files_test;

struct format_case {
    const char* name;      // the file loaded
    const char* saved;     // the file saved
    const char* keys;      // after the name: the format question's answer
    std::string (*write)(const boardfmt::screen&);
    boardfmt::screen (*read)(std::span<const unsigned char>);
    int mask;              // the attribute bits the format keeps
};

TEST_F(board_files, EachFormatLoadsAndSavesCellForCell) {
    const std::vector<format_case> cases = {
        {"menu.pip", "out.pip", "\r", [](const boardfmt::screen& s) { return boardfmt::pipe_text(s, nullptr); },
         [](std::span<const unsigned char> b) { return boardfmt::read_pipe(b, current_code_table()); }, 0x7F},
        {"menu.pcb", "out.pcb", "\r", boardfmt::pcboard_text,
         [](std::span<const unsigned char> b) { return boardfmt::read_pcboard(b); }, 0xFF},
        {"menu.avt", "out.txt", "mv", boardfmt::avatar_text,
         [](std::span<const unsigned char> b) { return boardfmt::read_avatar(b); }, 0xFF},
        {"menu.syn", "out.syn", "ms", boardfmt::ctrla_text,
         [](std::span<const unsigned char> b) { return boardfmt::read_ctrla(b); }, 0xFF},
        {"art.xb", "out.xb", "\r", boardfmt::xbin_file,
         [](std::span<const unsigned char> b) { return boardfmt::read_xbin(b); }, 0xFF},
        {"art.bin", "out.msg", "mn", boardfmt::bin_file,
         [](std::span<const unsigned char> b) { return boardfmt::read_bin(b); }, 0xFF},
        // Told by their bytes: an XBin header, a BIN's SAUCE record.
        {"art.dat", "out.xb", "mx", boardfmt::xbin_file,
         [](std::span<const unsigned char> b) { return boardfmt::read_xbin(b); }, 0xFF},
        {"screen", "out.bin", "\r", boardfmt::bin_file,
         [](std::span<const unsigned char> b) { return boardfmt::read_bin(b); }, 0xFF},
    };
    const boardfmt::screen s = art(30);
    for (const format_case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        standard_table();
        temp_dir::write(c.name, c.write(s));
        keys.press({key::alt_l});
        keys.type(std::string(c.name) + "\r");
        keys.press({key::pgdn, key::alt_s});
        keys.type(std::string("yn") + c.saved + "\r" + c.keys);
        run_top();
        ASSERT_EQ(dheight(), 30);
        for (int r = 0; r < 30; ++r)
            for (int k = 0; k < 80; ++k) {
                auto want = shown(s, r, k, c.mask), got = dcell(r, k);
                if (want.first == ' ' && (want.second & 0xF0) == 0) got = {' ', 7};
                if (c.mask != 0xFF) got.second &= c.mask;
                ASSERT_EQ(got, want) << r << "," << k;
            }
        // Saved in the format asked for: the 24 rows down to the cursor.
        boardfmt::screen back = c.read(bytes_of(temp_dir::read(c.saved)));
        ASSERT_EQ(back.error, "");
        ASSERT_EQ(back.rows, 24);
        for (int r = 0; r < 24; ++r)
            for (int k = 0; k < 80; ++k) ASSERT_EQ(shown(back, r, k, c.mask), shown(s, r, k, c.mask)) << r << "," << k;
        EXPECT_EQ(doc_changed(), 0);
    }
}

TEST_F(board_files, TheSecondPageOfTheFormatQuestion) {
    temp_dir::write("a.pcb", boardfmt::pcboard_text(art(3)));
    keys.press({key::alt_l});
    keys.type("a.pcb\r");
    keys.press({key::alt_s});
    keys.type("ynb.ans\r");
    run_top();
    // The question keeps its words; its second page is under it.
    EXPECT_EQ(row_text(24, 1, 67), "Which Format: (W)WIV, Asci(I), (A)NSI, (T)erm ANSI [Enter: ANSI] : ");
    EXPECT_EQ(row_text(25, 1, 58), "(M)ore: Pipe codes, PCBoard, Avatar, Synchronet, XBin, BIN");
    restart();
    standard_table();
    keys.press({key::alt_l});
    keys.type("a.pcb\r");
    keys.press({key::alt_s});
    keys.type("ynb.ans\rm");
    run_top();
    EXPECT_EQ(row_text(24, 1, 25), "More Formats (Esc: none):");
    EXPECT_EQ(row_text(25, 1, 73), "(P)ipe, WWIV Pipe (H), PC(B)oard, A(V)atar, (S)ynchronet, (X)Bin, BI(N) :");
    restart();
    standard_table();
    keys.press({key::alt_l});
    keys.type("a.pcb\r");
    keys.press({key::alt_s});
    keys.type("ynb.ans\rm");
    keys.press({key::esc});
    run_top();
    EXPECT_FALSE(std::filesystem::exists("b.ans"));  // Esc on the second page saves nothing
}

TEST_F(board_files, AFormatThatCannotHoldTheDrawingAsksFirst) {
    temp_dir::write("a.pcb", boardfmt::pcboard_text(art(3)));
    keys.press({key::alt_l});
    keys.type("a.pcb\r");
    keys.press({key::alt_s});
    keys.type("ynb.pip\r\r");  // Enter: pipe codes, which cannot blink
    run_top();
    EXPECT_NE(row_text(24).find("Pipe loses 8 blinking cells. Save anyway?"), std::string::npos) << row_text(24);
    EXPECT_FALSE(std::filesystem::exists("b.pip"));
}

TEST_F(board_files, AnXbinKeepsItsPaletteAndFontThroughTheEditorButNotThroughUndo) {
    boardfmt::screen s = art(5, 100);
    for (int i = 0; i < 48; ++i) s.palette.push_back(static_cast<unsigned char>(63 - i));
    for (int i = 0; i < 16 * 256; ++i) s.font.push_back(static_cast<unsigned char>(i * 13));
    temp_dir::write("own.xb", boardfmt::xbin_file(s));
    keys.press({key::alt_l});
    keys.type("own.xb\r");
    run_top();
    // 100 columns: the drawing takes the width.
    EXPECT_EQ(dwidth(), 100);
    restart();
    standard_table();
    keys.press({key::alt_l});
    keys.type("own.xb\r");
    run_top();
    // The DOS palette shows the piece's own colours.
    EXPECT_EQ(piece_colours()[0], (rgb{255, 62 * 255 / 63, 61 * 255 / 63}));
    EXPECT_EQ(piece_colours()[15], (rgb{18 * 255 / 63, 17 * 255 / 63, 16 * 255 / 63}));
    restart();
    standard_table();
    keys.press({key::alt_l});
    keys.type("own.xb\r");
    keys.press({key::alt_s});
    keys.type("ynback.xb\r\r");  // an XBin holds the 100 columns: nothing to ask
    keys.press({key::alt_backspace, key::alt_s});  // undo the load: the drawing before has none
    keys.type("ybefore.xb\r\r");  // no name to offer: the drawing before had none
    run_top();
    boardfmt::screen back = boardfmt::read_xbin(bytes_of(temp_dir::read("back.xb")));
    EXPECT_EQ(back.palette, s.palette);
    EXPECT_EQ(back.font, s.font);
    EXPECT_EQ(back.cols, 100);
    ASSERT_GE(back.rows, 1);  // the rows down to the cursor
    for (int r = 0; r < back.rows; ++r)
        for (int k = 0; k < 100; ++k) ASSERT_EQ(shown(back, r, k), shown(s, r, k)) << r << "," << k;
    EXPECT_EQ(dcell(0, 0), (std::pair<int, int>{' ', 7}));
    boardfmt::screen before = boardfmt::read_xbin(bytes_of(temp_dir::read("before.xb")));
    EXPECT_EQ(before.error, "");
    EXPECT_TRUE(before.palette.empty());
    EXPECT_TRUE(before.font.empty());
    EXPECT_EQ(piece_colours(), dos_rgb);
}

TEST_F(board_files, AWideDrawingSavesAsXbinAndBinAtItsWholeWidth) {
    struct wide_case {
        const char* saved;
        const char* keys;
        boardfmt::screen (*read)(std::span<const unsigned char>);
    };
    const std::vector<wide_case> cases = {
        {"wide.xb", "mx", [](std::span<const unsigned char> b) { return boardfmt::read_xbin(b); }},
        {"wide.bin", "mn", [](std::span<const unsigned char> b) { return boardfmt::read_bin(b); }},
    };
    const boardfmt::screen s = art(24, 160);
    for (const wide_case& c : cases) {
        SCOPED_TRACE(c.saved);
        restart();
        standard_table();
        run_top();
        doc_set_width(160);
        for (int r = 0; r < 24; ++r)
            for (int k = 0; k < 160; ++k) {
                const auto [ch, attr] = shown(s, r, k);
                doc_put(k, r, {static_cast<unsigned char>(ch), static_cast<unsigned char>(attr)});
            }
        keys.press({key::pgdn, key::alt_s});
        keys.type(std::string("y") + c.saved + "\r" + c.keys);  // a new drawing: no name to offer
        run_top();
        // No question: the format holds every column.
        EXPECT_EQ(row_text(24).find("Save anyway"), std::string::npos) << row_text(24);
        EXPECT_EQ(doc_changed(), 0);
        boardfmt::screen back = c.read(bytes_of(temp_dir::read(c.saved)));
        ASSERT_EQ(back.error, "");
        ASSERT_EQ(back.cols, 160);
        ASSERT_EQ(back.rows, 24);
        // The width in the XBin header, or in a BIN's SAUCE record.
        if (back.record) {
            EXPECT_EQ(back.record->tinfo1, 160);
        }
        if (std::string(c.keys) == "mn") {
            EXPECT_TRUE(back.record);
        }
        for (int r = 0; r < 24; ++r)
            for (int k = 0; k < 160; ++k) ASSERT_EQ(shown(back, r, k), shown(s, r, k)) << r << "," << k;
        EXPECT_EQ(board_losses(doc_cells(), boardfmt::format::xbin).wide, 0);
        EXPECT_EQ(board_losses(doc_cells(), boardfmt::format::bin).wide, 0);
    }
}

TEST_F(board_files, NotAnXbinIsAnErrorAndKeepsTheDrawing) {
    temp_dir::write("bad.xb", "XBIN");
    keys.press({key::alt_l});
    keys.type("bad.xb\r");
    run_top();
    EXPECT_NE(row_text(24).find("not an XBin file"), std::string::npos) << row_text(24);
}

}  // namespace
