// TheDraw font files: fonts of each type built here, read back, and damaged
// in the ways real files are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/tdf.h"

namespace {

using tdffmt::font;
using tdffmt::kind;

std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A glyph from rows of text, every cell in attribute `attr`.
tdffmt::glyph make_glyph(const std::vector<std::string>& rows, unsigned char attr = 0) {
    tdffmt::glyph g;
    g.rows = static_cast<int>(rows.size());
    for (const auto& r : rows) g.cols = std::max(g.cols, static_cast<int>(r.size()));
    for (const auto& r : rows)
        for (int c = 0; c < g.cols; ++c) {
            g.cells.push_back(c < static_cast<int>(r.size()) ? static_cast<unsigned char>(r[static_cast<size_t>(c)]) : ' ');
            g.cells.push_back(attr);
        }
    return g;
}

void set(font& f, char key, const tdffmt::glyph& g) { f.glyphs[static_cast<size_t>(key - '!')] = g; }

font sample(kind type, const std::string& name, int spacing) {
    font f;
    f.type = type;
    f.name = name;
    f.spacing = spacing;
    unsigned char attr = type == kind::colour ? 0x1E : 0;
    set(f, 'A', make_glyph({"/\\", "||"}, attr));
    set(f, 'B', make_glyph({"B", "BB", "B"}, attr));
    set(f, 'z', make_glyph({"z"}, attr));
    return f;
}

// The cells of a glyph as text rows (the characters only).
std::vector<std::string> rows_of(const tdffmt::glyph& g) {
    std::vector<std::string> out;
    for (int r = 0; r < g.rows; ++r) {
        std::string s;
        for (int c = 0; c < g.cols; ++c) s += static_cast<char>(g.cells[static_cast<size_t>((r * g.cols + c) * 2)]);
        out.push_back(s);
    }
    return out;
}

const tdffmt::glyph& glyph_of(const font& f, char key) { return f.glyphs[static_cast<size_t>(key - '!')]; }

TEST(TdfRead, EachTypeWithSeveralFontsInOneFile) {
    std::vector<font> fonts = {sample(kind::colour, "COLOURS", 1), sample(kind::block, "BLOCKS", 0),
                               sample(kind::outline, "LINES", 40)};
    std::string bytes = tdffmt::tdf_bytes(fonts);
    ASSERT_FALSE(bytes.empty());
    tdffmt::file f = tdffmt::read_tdf(bytes_of(bytes));
    EXPECT_EQ(f.error, "");
    ASSERT_EQ(f.fonts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.fonts[i].name, fonts[i].name);
        EXPECT_EQ(f.fonts[i].type, fonts[i].type);
        EXPECT_EQ(f.fonts[i].spacing, fonts[i].spacing);
        EXPECT_EQ(f.fonts[i].glyph_count, 3);
        EXPECT_EQ(rows_of(glyph_of(f.fonts[i], 'A')), (std::vector<std::string>{"/\\", "||"}));
        // Short rows are padded to the widest.
        EXPECT_EQ(rows_of(glyph_of(f.fonts[i], 'B')), (std::vector<std::string>{"B ", "BB", "B "}));
        EXPECT_FALSE(glyph_of(f.fonts[i], 'C').present());
    }
    EXPECT_EQ(glyph_of(f.fonts[0], 'A').cells[1], 0x1E);
    // Only the font asked for keeps its cells; the others keep their facts.
    tdffmt::file one = tdffmt::read_tdf(bytes_of(bytes), 1);
    ASSERT_EQ(one.fonts.size(), 3u);
    EXPECT_TRUE(glyph_of(one.fonts[1], 'A').present());
    EXPECT_FALSE(glyph_of(one.fonts[0], 'A').present());
    EXPECT_EQ(one.fonts[0].glyph_count, 3);
}

TEST(TdfRead, NamesTakeTheirDeclaredLengthAndSpacingIsCapped) {
    std::string bytes = tdffmt::tdf_bytes({sample(kind::block, "ABCDEFGHIJKL", 3)});
    // Garbage after a shorter declared length is not part of the name.
    bytes[24] = 4;
    bytes[42] = static_cast<char>(200);
    tdffmt::file f = tdffmt::read_tdf(bytes_of(bytes));
    ASSERT_EQ(f.fonts.size(), 1u);
    EXPECT_EQ(f.fonts[0].name, "ABCD");
    EXPECT_EQ(f.fonts[0].spacing, 40);
}

TEST(TdfRead, DeclaredGlyphSizesAreNotTrusted) {
    std::string bytes = tdffmt::tdf_bytes({sample(kind::colour, "X", 1)});
    // The first glyph's data starts right after the 213-byte font header.
    size_t a = 20 + tdffmt::FONT_HEADER;
    bytes[a] = 50;      // width
    bytes[a + 1] = 0;   // height
    tdffmt::file f = tdffmt::read_tdf(bytes_of(bytes));
    EXPECT_EQ(f.error, "");
    const auto& g = glyph_of(f.fonts.at(0), 'A');
    EXPECT_EQ(g.cols, 2);
    EXPECT_EQ(g.rows, 2);
}

TEST(TdfRead, WrongDataSizeStillFindsTheNextFont) {
    std::string bytes = tdffmt::tdf_bytes({sample(kind::block, "ONE", 1), sample(kind::colour, "TWO", 2)});
    // The data size of the first font, at 20 + 4 + 1 + 12 + 4 + 2.
    for (int size : {3, 900}) {
        SCOPED_TRACE(size);
        std::string b = bytes;
        b[43] = static_cast<char>(size & 0xFF);
        b[44] = static_cast<char>(size >> 8);
        tdffmt::file f = tdffmt::read_tdf(bytes_of(b));
        ASSERT_EQ(f.fonts.size(), 2u);
        EXPECT_EQ(f.fonts[0].glyph_count, 3);
        EXPECT_EQ(f.fonts[1].name, "TWO");
        EXPECT_EQ(rows_of(glyph_of(f.fonts[1], 'A')), (std::vector<std::string>{"/\\", "||"}));
        EXPECT_NE(f.error.find("font 1 (ONE)"), std::string::npos) << f.error;
    }
}

TEST(TdfRead, AGlyphRunningPastItsFontsDataCostsOnlyItself) {
    // As in real font files: the first font's glyph 'Q' has no end within the
    // font's data (its data size is right), so walked on it would run into
    // the next font's marker. The next fonts are still found where the size
    // says, and the first keeps its other glyphs.
    font first = sample(kind::block, "SmAtlantis", 1);
    set(first, 'z', {});
    set(first, 'Q', make_glyph({"QQ"}));
    std::string bytes = tdffmt::tdf_bytes({first, sample(kind::colour, "Metal", 0), sample(kind::outline, "Third", 2)});
    const size_t data = 20 + tdffmt::FONT_HEADER;
    const size_t size = static_cast<unsigned char>(bytes[43]) | static_cast<size_t>(static_cast<unsigned char>(bytes[44])) << 8;
    // 'Q' is written last: its end byte is the last of the font's data. A
    // cell byte there instead leaves 'Q' open to the next font's marker.
    ASSERT_EQ(bytes[data + size - 1], '\0');
    bytes[data + size - 1] = 'Q';
    for (int want : {-1, 1, tdffmt::KEEP_NONE}) {
        SCOPED_TRACE(want);
        tdffmt::file f = tdffmt::read_tdf(bytes_of(bytes), want);
        ASSERT_EQ(f.fonts.size(), 3u);
        EXPECT_EQ(f.fonts[0].name, "SmAtlantis");
        EXPECT_EQ(f.fonts[0].glyph_count, 2);
        EXPECT_EQ(f.fonts[1].name, "Metal");
        EXPECT_EQ(f.fonts[1].glyph_count, 3);
        EXPECT_EQ(f.fonts[2].name, "Third");
        EXPECT_EQ(f.error, "font 1 (SmAtlantis): glyph 'Q' is damaged");
        if (want == 1) {
            EXPECT_EQ(rows_of(glyph_of(f.fonts[1], 'A')), (std::vector<std::string>{"/\\", "||"}));
        }
    }
    tdffmt::file all = tdffmt::read_tdf(bytes_of(bytes));
    EXPECT_FALSE(glyph_of(all.fonts[0], 'Q').present());
    EXPECT_EQ(rows_of(glyph_of(all.fonts[0], 'A')), (std::vector<std::string>{"/\\", "||"}));
}

TEST(TdfRead, DamagedGlyphsAreLeftOutAndTheWholeOnesKept) {
    std::string bytes = tdffmt::tdf_bytes({sample(kind::block, "D", 1)});
    size_t offsets = 20 + 4 + 1 + 12 + 4 + 1 + 1 + 2;
    // 'C' points past the end of the file; 'D' at the middle of 'A' so it
    // runs on into 'B' (still whole); 'A' is cut by a row far too wide.
    bytes[offsets + 2 * ('C' - '!')] = static_cast<char>(0xF0);
    bytes[offsets + 2 * ('C' - '!') + 1] = 0x7F;
    std::string big = bytes.substr(0, 20 + tdffmt::FONT_HEADER) + "\x02\x02" + std::string(100, 'x') + '\0';
    std::string rest = bytes.substr(20 + tdffmt::FONT_HEADER + 8);  // past 'A': 2 + "/\\" CR "||" 0
    std::string b = big + rest;
    // B moved: it now starts after the long glyph.
    size_t b_at = big.size() - (20 + tdffmt::FONT_HEADER);
    b[offsets + 2 * ('B' - '!')] = static_cast<char>(b_at & 0xFF);
    b[offsets + 2 * ('B' - '!') + 1] = static_cast<char>(b_at >> 8);
    tdffmt::file f = tdffmt::read_tdf(bytes_of(b));
    ASSERT_EQ(f.fonts.size(), 1u);
    EXPECT_FALSE(glyph_of(f.fonts[0], 'A').present());
    EXPECT_FALSE(glyph_of(f.fonts[0], 'C').present());
    EXPECT_EQ(rows_of(glyph_of(f.fonts[0], 'B')), (std::vector<std::string>{"B ", "BB", "B "}));
    EXPECT_EQ(f.error, "font 1 (D): glyph 'A' is damaged");
}

TEST(TdfRead, TruncatedAtEveryByteGivesAnErrorOrAPartialFont) {
    std::string bytes = tdffmt::tdf_bytes({sample(kind::colour, "CUT", 1), sample(kind::outline, "TWO", 1)});
    const size_t first_end = tdffmt::tdf_bytes({sample(kind::colour, "CUT", 1)}).size() - 1;
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        std::string cut = bytes.substr(0, n);
        tdffmt::file f = tdffmt::read_tdf(bytes_of(cut));
        if (n < 20) {
            EXPECT_EQ(f.error, "not a TheDraw font file");
            continue;
        }
        // Every glyph kept is whole and matches the one written.
        for (const auto& ft : f.fonts) {
            for (char k : {'A', 'B', 'z'}) {
                if (glyph_of(ft, k).present()) {
                    EXPECT_EQ(rows_of(glyph_of(ft, k)), rows_of(glyph_of(sample(ft.type, "", 0), k)));
                }
            }
        }
        // Only a whole file reads without a problem: the end byte may go, and
        // the end of the file may end it after a whole font.
        if (n == first_end) {
            EXPECT_EQ(f.error, "");
            EXPECT_EQ(f.fonts.size(), 1u);
        } else {
            EXPECT_FALSE(f.error.empty());
        }
    }
    EXPECT_EQ(tdffmt::read_tdf(bytes_of(bytes.substr(0, bytes.size() - 1))).error, "");
}

TEST(TdfRead, NotAFontFile) {
    for (std::string s : {std::string(), std::string("hello"), std::string(40, '\0')}) {
        tdffmt::file f = tdffmt::read_tdf(bytes_of(s));
        EXPECT_TRUE(f.fonts.empty());
        EXPECT_EQ(f.error, "not a TheDraw font file");
    }
    std::string no_fonts = tdffmt::tdf_bytes({});
    EXPECT_EQ(tdffmt::read_tdf(bytes_of(no_fonts)).error, "no fonts in the file");
    std::string bad_type = tdffmt::tdf_bytes({sample(kind::block, "T", 1)});
    bad_type[41] = 7;
    EXPECT_EQ(tdffmt::read_tdf(bytes_of(bad_type)).error, "font 1: unknown font type 7");
}

TEST(TdfCells, EachTypeStampsItsOwnWay) {
    struct row {
        kind type;
        std::string in;
        std::string out;
        unsigned char attr;  // of the first cell
    };
    const row table[] = {
        {kind::colour, "a\xff", "a\xff", 0x1E},
        {kind::block, "a\xff", "a ", 0x4F},
        {kind::outline, "AC@x", "\xc4\xb3 x", 0x4F},
    };
    for (const auto& t : table) {
        font f;
        f.type = t.type;
        tdffmt::glyph g = make_glyph({t.in}, 0x1E);
        std::vector<unsigned char> cells = tdffmt::glyph_cells(f, g, 0x4F, 0);
        std::string chars;
        for (size_t k = 0; k < cells.size(); k += 2) chars += static_cast<char>(cells[k]);
        EXPECT_EQ(chars, t.out);
        EXPECT_EQ(cells[1], t.attr);
    }
}

TEST(TdfCells, OutlinePlaceholdersDrawTheLinesOfEachStyle) {
    // Placeholders A to N in order, then O P Q R @ & and a byte of its own.
    struct row {
        int style;
        const char* lines;  // A..N
    };
    const row table[] = {
        {0, "\xc4\xc4\xb3\xb3\xda\xbf\xda\xbf\xc0\xd9\xc0\xd9\xb4\xc3"},
        {1, "\xcd\xc4\xb3\xb3\xd5\xb8\xda\xbf\xd4\xbe\xc0\xd9\xb5\xc3"},
        {6, "\xc4\xcd\xba\xb3\xd6\xbf\xd5\xbb\xc0\xbd\xc8\xbe\xb6\xc6"},
        {9, "\xcd\xc4\xb3\xba\xd5\xbb\xd6\xbf\xc8\xbe\xc0\xbd\xb5\xc7"},
        {15, "\xcd\xcd\xba\xba\xc9\xbb\xc9\xbb\xc8\xbc\xc8\xbc\xb9\xcc"},
        {16, "\xdc\xdc\xdb\xdb\xdc\xdc\xdc\xdc\xdb\xdb\xdb\xdb\xdb\xdb"},
        {18, "\xdf\xdc\xde\xdd\xde\xdd\xdc\xdc\xdf\xdf\xde\xdd\xdb\xdb"},
        {19, "\xc4\xc4\xb3\xb3\xda\xbf\xda\xbf\xc0\xd9\xc0\xd9\xb4\xc3"},  // not a style: 0
        {-1, "\xc4\xc4\xb3\xb3\xda\xbf\xda\xbf\xc0\xd9\xc0\xd9\xb4\xc3"},
    };
    font f;
    f.type = kind::outline;
    tdffmt::glyph g = make_glyph({"ABCDEFGHIJKLMNOPQR@&x"});
    for (const row& t : table) {
        SCOPED_TRACE(t.style);
        std::vector<unsigned char> cells = tdffmt::glyph_cells(f, g, 0x4F, t.style);
        std::string chars;
        for (size_t k = 0; k < cells.size(); k += 2) chars += static_cast<char>(cells[k]);
        EXPECT_EQ(chars, std::string(t.lines) + "      x");
    }
    // Every style draws each role with a character of its own kind: no
    // placeholder stays a letter.
    for (int style = 0; style < tdffmt::OUTLINE_STYLES; ++style)
        for (unsigned char p = 'A'; p <= 'N'; ++p) EXPECT_GE(tdffmt::outline_char(p, style), 0xB3);
    // '&' and a plain space are not drawn in an outline font; in the others
    // every cell is.
    EXPECT_FALSE(tdffmt::cell_drawn(f, '&'));
    EXPECT_FALSE(tdffmt::cell_drawn(f, ' '));
    EXPECT_TRUE(tdffmt::cell_drawn(f, '@'));
    EXPECT_TRUE(tdffmt::cell_drawn(f, 'O'));
    f.type = kind::block;
    EXPECT_TRUE(tdffmt::cell_drawn(f, ' '));
}

TEST(TdfCells, LowerCaseFallsBackToUpperCase) {
    font f = sample(kind::block, "F", 1);
    EXPECT_EQ(tdffmt::glyph_for(f, 'a'), &glyph_of(f, 'A'));
    EXPECT_EQ(tdffmt::glyph_for(f, 'z'), &glyph_of(f, 'z'));  // its own
    EXPECT_EQ(tdffmt::glyph_for(f, 'c'), nullptr);
    EXPECT_EQ(tdffmt::glyph_for(f, ' '), nullptr);
}

TEST(TdfCells, TextIsSetSideBySideWithTheSpacing) {
    font f = sample(kind::block, "F", 2);
    tdffmt::banner b = tdffmt::render_text(f, "AB q a", 0x0C, 0);
    // A (2) + 2, B (2) + 2, space 1, q nothing, space 1, A (2) + 2
    EXPECT_EQ(b.cols, 14);
    EXPECT_EQ(b.rows, 3);
    std::vector<std::string> rows;
    for (int r = 0; r < b.rows; ++r) {
        std::string s;
        for (int c = 0; c < b.cols; ++c) s += static_cast<char>(b.cells[static_cast<size_t>((r * b.cols + c) * 2)]);
        rows.push_back(s);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"/\\  B     /\\  ", "||  BB    ||  ", "    B         "}));
    EXPECT_EQ(b.cells[1], 0x0C);
    EXPECT_EQ(b.cells[2 * 2 + 1], 7);  // the spacing is blank in grey
}

}  // namespace
