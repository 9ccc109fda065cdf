// XBin and BIN: headers, palettes, fonts, compressed cells and widths.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "format/board.h"

namespace {

// The span borrows the string's bytes and copies nothing, so the string has to outlive the read. A
// temporary built inside the call does, because it lives to the end of the full expression.
std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Low byte first: 333 is 0x014D and gives the bytes 4D 01. The braces build a string of exactly
// two characters, so zero bytes are kept.
std::string le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Eleven bytes in all: five of signature, two each for width and height, then font height and
// flags. As the tests use them, flag 1 announces a palette, 2 a font, 4 compressed cells, 8 ice
// colours and 16 a font of 512 glyphs.
std::string xbin_header(int w, int h, int font_height, int flags) {
    return std::string("XBIN\x1a") + le16(w) + le16(h) + static_cast<char>(font_height) + static_cast<char>(flags);
}

std::string cells_text(const boardfmt::screen& s) {
    return std::string(s.cells.begin(), s.cells.end());
}

TEST(Xbin, CompressedRunsOfEveryKind) {
    // 10 columns, 2 rows: two plain cells, three of one character, three of
    // one attribute, two alike; the second row one run of ten alike.
    std::string data;
    // The top two bits of a run's first byte choose its kind and the low six hold the cell count
    // less one, so 0x01 is kind 0 with two cells and four bytes follow.
    data += '\x01';                          // plain, 2 cells
    // The literal is split because a hex escape swallows each hex digit after it: unsplit, the b
    // would join \x1e.
    data += "a\x1e" "b\x2f";
    data += static_cast<char>(0x40 | 2);     // one character, 3 attributes
    data += "c\x01\x02\x03";
    data += static_cast<char>(0x80 | 2);     // one attribute, 3 characters
    data += "\x4e" "xyz";
    data += static_cast<char>(0xC0 | 1);     // 2 cells alike
    data += "=\x07";
    // 0xC0 | 9 stands for 9 + 1 cells. The first row's runs add up to 2 + 3 + 3 + 2 = 10, so this
    // run starts exactly at the second row.
    data += static_cast<char>(0xC0 | 9);     // 10 alike
    data += "\xdb\x9c";
    boardfmt::screen s = boardfmt::read_xbin(bytes_of(xbin_header(10, 2, 16, 4) + data));
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.cols, 10);
    ASSERT_EQ(s.rows, 2);
    std::string want = "a\x1e" "b\x2f" "c\x01" "c\x02" "c\x03" "x\x4e" "y\x4e" "z\x4e" "=\x07=\x07";
    for (int k = 0; k < 10; ++k) want += "\xdb\x9c";
    EXPECT_EQ(cells_text(s), want);
    EXPECT_TRUE(s.palette.empty());
    EXPECT_TRUE(s.font.empty());
}

TEST(Xbin, PaletteFontAndFlagsAreKeptAndWrittenBack) {
    std::string palette, font;
    for (int i = 0; i < 48; ++i) palette += static_cast<char>((i * 5) % 64);
    // 512 glyphs of 8 rows, one byte a row: 4096 bytes, which is why the header below sets flag 16
    // and a font height of 8.
    for (int i = 0; i < 8 * 512; ++i) font += static_cast<char>(i * 7);
    // Without flag 4 the leading \x01 is a character and not a run of two cells.
    std::string plain = "\x01\x9f\x02\x1e";  // two cells, not compressed
    std::string file = xbin_header(2, 1, 8, 1 | 2 | 8 | 16) + palette + font + plain;
    boardfmt::screen s = boardfmt::read_xbin(bytes_of(file));
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(std::string(s.palette.begin(), s.palette.end()), palette);
    EXPECT_EQ(std::string(s.font.begin(), s.font.end()), font);
    EXPECT_EQ(s.font_height, 8);
    EXPECT_TRUE(s.ice);
    EXPECT_EQ(cells_text(s), plain);
    // Written back: the same header, palette and font, compressed cells.
    std::string again = boardfmt::xbin_file(s);
    // The writer adds flag 4 to those of the file that was read, since it compresses the cells
    // itself.
    EXPECT_EQ(again.substr(0, 11), xbin_header(2, 1, 8, 1 | 2 | 4 | 8 | 16));
    EXPECT_EQ(again.substr(11, 48 + 8 * 512), palette + font);
    boardfmt::screen back = boardfmt::read_xbin(bytes_of(again));
    EXPECT_EQ(cells_text(back), plain);
    EXPECT_EQ(back.palette, s.palette);
    EXPECT_EQ(back.font, s.font);
}

TEST(Xbin, BadFilesAreRefusedAndCutOnesKeepWhatTheyHold) {
    struct bad {
        std::string bytes;
        const char* says;
    };
    // Each message is looked for as a part of the error, so the words around it may change. The
    // palette case holds 3 of its 48 bytes, the font case 100 of 16 * 256 = 4096.
    for (const bad& b : {bad{"XBIN", "no XBIN header"}, {"ABCD\x1a" + le16(1) + le16(1) + "\x10\x00", "no XBIN header"},
                         {xbin_header(0, 1, 16, 0), "no columns"},
                         {xbin_header(1, 1, 16, 1) + "abc", "palette"},
                         {xbin_header(1, 1, 16, 2) + std::string(100, 'f'), "font"},
                         {xbin_header(1, 1, 40, 2), "40 pixel rows"}}) {
        boardfmt::screen s = boardfmt::read_xbin(bytes_of(b.bytes));
        EXPECT_NE(s.error.find(b.says), std::string::npos) << s.error;
        EXPECT_EQ(s.rows, 0);
    }
    // Cells cut short: the rest is blank; a run cut short stops there.
    for (std::string data : {std::string("a\x1e"), std::string("\x41q\x1e"), std::string("\xc5q")}) {
        // The first byte is a run header in all three: 'a' is 0x61, one character with 34
        // attributes, none of which follow; \x41 promises two attributes and has one; \xc5
        // promises six cells alike but lacks the attribute.
        boardfmt::screen s = boardfmt::read_xbin(bytes_of(xbin_header(4, 2, 16, 4) + data));
        ASSERT_EQ(s.error, "");
        ASSERT_EQ(s.cells.size(), 16u);
        // Byte 14 is the character of the last of the 4 * 2 cells.
        EXPECT_EQ(s.cells[14], ' ');
    }
}

TEST(Xbin, WideAndRandomScreensRoundTrip) {
    std::mt19937 rnd(160);
    // The widths cover a single column, odd counts, and 333, which needs the high byte of the
    // header's width.
    for (int cols : {1, 79, 80, 200, 333}) {
        boardfmt::screen s;
        s.cols = cols;
        s.rows = 7;
        s.cells.resize(static_cast<size_t>(cols) * 7 * 2);
        // Runs of alike cells, characters and attributes among random ones.
        for (size_t i = 0; i < s.cells.size(); i += 2) {
            bool run = rnd() % 3 != 0 && i >= 2;
            // Character and attribute are copied from the cell before independently, so all run
            // kinds can turn up. The i >= 2 above keeps i - 2 inside the vector.
            s.cells[i] = run && rnd() % 2 ? s.cells[i - 2] : static_cast<unsigned char>(rnd());
            s.cells[i + 1] = run && rnd() % 2 ? s.cells[i - 1] : static_cast<unsigned char>(rnd());
        }
        SCOPED_TRACE(cols);
        std::string file = boardfmt::xbin_file(s);
        boardfmt::screen back = boardfmt::read_xbin(bytes_of(file));
        ASSERT_EQ(back.error, "");
        EXPECT_EQ(back.cols, cols);
        EXPECT_EQ(back.rows, 7);
        EXPECT_EQ(back.cells, s.cells);
        // Compressed, the runs take less room than the cells.
        if (cols >= 80) {
            EXPECT_LT(file.size(), 11 + s.cells.size() + s.cells.size() / 4);
        }
        boardfmt::screen bin = boardfmt::read_bin(bytes_of(boardfmt::bin_file(s)));
        // The record stores a BIN's width halved, so an odd width grows by one column: 79 becomes
        // 80 and 333 becomes 334. The rows are therefore compared below with a stride for each
        // screen, over the original columns only.
        EXPECT_EQ(bin.cols, cols + cols % 2);
        EXPECT_EQ(bin.rows, 7);
        for (int r = 0; r < 7; ++r)
            EXPECT_EQ(std::vector<unsigned char>(bin.cells.begin() + r * bin.cols * 2, bin.cells.begin() + r * bin.cols * 2 + cols * 2),
                      std::vector<unsigned char>(s.cells.begin() + r * cols * 2, s.cells.begin() + (r + 1) * cols * 2));
    }
}

TEST(Xbin, AHugeHeaderHoldsAtMostItsCellBound) {
    // \xff is a run of 64 cells alike, far fewer than the header claims. The kept rows are
    // bounded, while rows_in_text still reports the claimed height.
    boardfmt::screen s = boardfmt::read_xbin(bytes_of(xbin_header(65535, 65535, 16, 4) + "\xff\x41\x07"));
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.cols, boardfmt::WIDTH_MAX);
    EXPECT_LE(static_cast<long>(s.rows) * 65535, boardfmt::CELLS_MAX);
    EXPECT_EQ(s.rows_in_text, 65535);
    EXPECT_EQ(s.cells[0], 'A');
}

TEST(Bin, WidthComesFromTheSauceRecord) {
    std::string cells;
    for (int i = 0; i < 300; ++i) cells += std::string{static_cast<char>('a' + i % 26), static_cast<char>(i)};
    ansifmt::sauce binary;
    binary.datatype = 5;
    binary.filetype = 40;  // 80 columns
    ansifmt::sauce character;
    character.tinfo1 = 64;
    struct width_case {
        const char* what;
        std::string file;
        int cols, rows;
    };
    // The 600 bytes fill whole rows, rounded up: 320 bytes a row give 2 rows, 160 give 4 and 128
    // give 5.
    for (const width_case& c : {width_case{"no record: 160 columns", cells, 160, 2},
                                {"binary text: twice its file type", cells + ansifmt::sauce_bytes(binary), 80, 4},
                                {"another record: its first number", cells + ansifmt::sauce_bytes(character), 64, 5},
                                {"a cut last row is filled", cells + "Z", 160, 2}}) {
        SCOPED_TRACE(c.what);
        boardfmt::screen s = boardfmt::read_bin(bytes_of(c.file));
        EXPECT_EQ(s.cols, c.cols);
        EXPECT_EQ(s.rows, c.rows);
        ASSERT_EQ(s.cells.size(), static_cast<size_t>(c.cols * c.rows * 2));
        EXPECT_EQ(std::string(s.cells.begin(), s.cells.begin() + 600), cells);
        // The cells added to fill the last row end in attribute 7, light grey on black.
        EXPECT_EQ(s.cells.back(), 7);
    }
}

TEST(Bin, WrittenWithAWidthAndTheIceMode) {
    boardfmt::screen s;
    s.cols = 80;
    s.rows = 2;
    s.cells.assign(320, 0x9C);
    s.ice = true;
    std::string file = boardfmt::bin_file(s);
    std::size_t end = 0;
    auto rec = ansifmt::read_sauce(bytes_of(file), end);
    ASSERT_TRUE(rec.has_value());
    // The data ends after 80 * 2 * 2 = 320 bytes, so end marks where the cells stop, before the
    // record.
    EXPECT_EQ(end, 320u);
    EXPECT_EQ(rec->datatype, 5);
    EXPECT_EQ(rec->filetype, 40);
    EXPECT_TRUE(ansifmt::ice_colors(*rec));
    boardfmt::screen back = boardfmt::read_bin(bytes_of(file));
    EXPECT_EQ(back.cols, 80);
    EXPECT_EQ(back.cells, s.cells);
    EXPECT_TRUE(back.ice);
}

}  // namespace
