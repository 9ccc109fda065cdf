// The ANSI reader: sequences in, cells out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/ansi.h"

namespace {

ansifmt::picture read(const std::string& s) {
    return ansifmt::read_ansi(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
}

int ch(const ansifmt::picture& p, int row, int col) {
    return p.cells.at((static_cast<size_t>(row) * 80 + static_cast<size_t>(col)) * 2);
}
int attr(const ansifmt::picture& p, int row, int col) {
    return p.cells.at((static_cast<size_t>(row) * 80 + static_cast<size_t>(col)) * 2 + 1);
}

struct cell_case {
    const char* what;
    std::string bytes;
    int row, col;  // 0-based
    int ch, attr;
    int rows;      // rows the picture has
};

TEST(AnsiRead, SequencesToCells) {
    const std::string full(80, '=');
    const std::vector<cell_case> cases = {
        {"plain text in light grey", "ab", 0, 1, 'b', 0x07, 1},
        {"bold is the bright foreground", "\x1b[1;31mR", 0, 0, 'R', 0x0C, 1},
        {"colour after bold stays bright", "\x1b[1m\x1b[34mB", 0, 0, 'B', 0x09, 1},
        {"background", "\x1b[32;44mG", 0, 0, 'G', 0x12, 1},
        {"blink is the high bit", "\x1b[5;47mX", 0, 0, 'X', 0xF7, 1},
        {"reset", "\x1b[1;5;31;44m\x1b[0mZ", 0, 0, 'Z', 0x07, 1},
        {"ESC[m resets too", "\x1b[1;31m\x1b[mZ", 0, 0, 'Z', 0x07, 1},
        {"22 ends bold only", "\x1b[1;33m\x1b[22mY", 0, 0, 'Y', 0x06, 1},
        {"25 ends blink only", "\x1b[5;41m\x1b[25mY", 0, 0, 'Y', 0x47, 1},
        {"39 and 49 are the default colours", "\x1b[1;31;42m\x1b[39;49mD", 0, 0, 'D', 0x0F, 1},
        {"7 swaps the colours, bold stays on the front", "\x1b[1;31;44m\x1b[7mI", 0, 0, 'I', 0x49, 1},
        {"27 swaps them back", "\x1b[31;44m\x1b[7m\x1b[27mI", 0, 0, 'I', 0x14, 1},
        {"CUP is row;column, 1-based", "\x1b[3;5HP", 2, 4, 'P', 0x07, 3},
        {"HVP is CUP", "\x1b[2;2fP", 1, 1, 'P', 0x07, 2},
        {"CUP without numbers goes home", "abc\x1b[Hx", 0, 0, 'x', 0x07, 1},
        {"CUP with only a column", "\x1b[;7Hc", 0, 6, 'c', 0x07, 1},
        {"CUF", "a\x1b[3Cb", 0, 4, 'b', 0x07, 1},
        {"CUB stops at column 1", "abc\x1b[9Dz", 0, 0, 'z', 0x07, 1},
        {"CUU stops at the top", "\x1b[3;1H\x1b[9Au", 0, 0, 'u', 0x07, 1},
        {"CUD", "\x1b[2Bd", 2, 0, 'd', 0x07, 3},
        {"CUF stops at column 80, then the row wraps", "\x1b[99Cw", 1, 0, 'w', 0x07, 2},
        {"save and restore the cursor", "ab\x1b[s\x1b[5;5Hx\x1b[uc", 0, 2, 'c', 0x07, 5},
        {"column 80 written: the next byte starts the next row", full + "n", 1, 0, 'n', 0x07, 2},
        {"CR LF after a full row leaves an empty row", full + "\r\nx", 2, 0, 'x', 0x07, 3},
        {"LF alone starts the next row", "a\nb", 1, 0, 'b', 0x07, 2},
        {"CR alone does nothing", "a\rb", 0, 1, 'b', 0x07, 1},
        {"TAB moves eight columns", "a\tb", 0, 9, 'b', 0x07, 1},
        {"2J clears and goes home", "\x1b[5;5Hzz\x1b[2Jy", 0, 0, 'y', 0x07, 1},
        {"2J: what was there is gone", "\x1b[1;3Hzz\x1b[2Jy", 0, 2, ' ', 0x07, 1},
        {"K erases to the end of the row in the current colours", "abcdef\x1b[1;3H\x1b[44m\x1b[K", 0, 4, ' ', 0x17, 1},
        {"K leaves what is left of the cursor", "abcdef\x1b[1;3H\x1b[K", 0, 1, 'b', 0x07, 1},
        {"unknown sequences are skipped", "\x1b[?7h\x1b[1;2;3Z\x1b[0;255;0;0tq", 0, 0, 'q', 0x07, 1},
        {"Esc without [ is dropped", "\x1bQa", 0, 0, 'Q', 0x07, 1},
        {"a sequence cut by a control byte is text", "\x1b[12\nx", 0, 1, '2', 0x07, 2},
        {"every other control byte is a glyph", std::string("\x01\x07\x08\x0c", 4), 0, 3, 0x0C, 0x07, 1},
        {"the NUL byte is a glyph", std::string("a\0b", 3), 0, 1, 0, 0x07, 1},
        {"CP437 bytes as they are", "\xdb\xb1", 0, 1, 0xB1, 0x07, 1},
        {"Ctrl-Z ends the text", "a\x1a" "b", 0, 1, ' ', 0x07, 1},
    };
    for (const cell_case& c : cases) {
        SCOPED_TRACE(c.what);
        ansifmt::picture p = read(c.bytes);
        ASSERT_EQ(p.rows, c.rows);
        ASSERT_EQ(p.cells.size(), static_cast<size_t>(p.rows) * 160);
        EXPECT_EQ(ch(p, c.row, c.col), c.ch);
        EXPECT_EQ(attr(p, c.row, c.col), c.attr);
        EXPECT_FALSE(p.record);
    }
}

TEST(AnsiRead, RowsCountToTheLastRowWithACharacter) {
    EXPECT_EQ(read("").rows, 0);
    EXPECT_EQ(read("\r\n\r\n\x1b[9B").rows, 0);  // moves alone write nothing
    EXPECT_EQ(read("a\r\n\r\n").rows, 1);
    EXPECT_EQ(read("\x1b[30;1Hx\x1b[2;1H\x1b[K").rows, 30);
    // Text beyond column 80 is not drawn, but its row counts.
    ansifmt::picture p = read("\x1b[2;200Hx");
    EXPECT_EQ(p.rows, 2);
    EXPECT_EQ(ch(p, 1, 79), ' ');
}

TEST(AnsiRead, StaysWithinItsRowsWhateverTheCursorDoes) {
    // Sent far down again and again and cleared in between: linear, bounded.
    std::string s;
    for (int i = 0; i < 20000; ++i) s += "\x1b[999999B\x1b[999999Cx\x1b[2J";
    s += "\x1b[65000;1Hlast";
    ansifmt::picture p = read(s);
    EXPECT_EQ(p.rows, 0);  // below the rows kept: dropped
    p = read("\x1b[" + std::to_string(ansifmt::ROWS_MAX) + ";1Hz");
    EXPECT_EQ(p.rows, ansifmt::ROWS_MAX);
    EXPECT_EQ(ch(p, ansifmt::ROWS_MAX - 1, 0), 'z');
}

// Reading into rows of their own gives the flat reading's cells, row by row,
// also where a clear wipes what came before it.
TEST(AnsiRead, RowsOfTheirOwnHoldTheFlatCells) {
    struct rows_case {
        const char* what;
        std::string bytes;
        int rows_max;
        int rows;
        int row, col, ch;  // one cell to look at
    };
    const std::vector<rows_case> cases = {
        {"plain rows", "ab\r\ncd\x1b[5;3H\x1b[1;44mx", 10000, 5, 4, 2, 'x'},
        {"text before a clear is gone", "\x1b[2;1Hq\x1b[2J\x1b[3;1Hw", 10000, 3, 1, 0, ' '},
        {"erase just after a clear", "abc\x1b[2J\x1b[44m\x1b[Kz", 10000, 1, 0, 0, 'z'},
        {"erase below the last written row is dropped", "z\x1b[2J\x1b[9;1H\x1b[K\x1b[1;1Hy", 10000, 1, 0, 0, 'y'},
        {"rows past the limit are cut", "a\x1b[3;1Hb\x1b[9;1Hc", 3, 3, 2, 0, 'b'},
        {"nothing kept", "\x1b[2Jx\x1b[2J", 10000, 0, 0, 0, 0},
        {"a SAUCE-less tall piece", std::string(80 * 300, '#'), 10000, 300, 299, 79, '#'},
    };
    for (const rows_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::span<const unsigned char> in(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        ansifmt::picture flat = ansifmt::read_ansi(in, c.rows_max);
        std::vector<ansifmt::row_cells> rows(3);  // what was there before goes
        ansifmt::picture split = ansifmt::read_ansi_rows(in, rows, c.rows_max);
        ASSERT_EQ(flat.rows, c.rows);
        EXPECT_EQ(split.rows, c.rows);
        EXPECT_EQ(split.rows_in_text, flat.rows_in_text);
        EXPECT_TRUE(split.cells.empty());
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows));
        std::vector<unsigned char> joined;
        for (const ansifmt::row_cells& r : rows) joined.insert(joined.end(), r.begin(), r.end());
        EXPECT_EQ(joined, flat.cells);
        if (c.rows > 0) {
            EXPECT_EQ(ch(flat, c.row, c.col), c.ch);
        }
    }
}

}  // namespace
