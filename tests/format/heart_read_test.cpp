// The heart-code reader as a pure function: bytes in, cells, rows and the
// place typing ended out, typed as onto a canvas of a few rows.
#include <gtest/gtest.h>

#include <string>

#include "format/heart.h"

namespace {

using heartfmt::COLS;

heartfmt::code_table table() {
    heartfmt::code_table t;
    for (int n = 0; n < 16; ++n) {
        t.color[static_cast<std::size_t>(n)] = static_cast<int16_t>(n);
        t.heart[static_cast<std::size_t>(n)] = std::string(1, "0123456789ABCDEF"[n]);
    }
    return t;
}

heartfmt::heart_screen read(const std::string& text, int view = 3, int max_rows = 100, bool section = false) {
    return heartfmt::read_heart(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
                                table(), section, view, max_rows, 15);
}

std::string row(const heartfmt::heart_screen& s, int r, int n = 6) {
    std::string t;
    for (int x = 0; x < n; ++x) t += static_cast<char>(s.cells[static_cast<std::size_t>((r * COLS + x) * 2)]);
    return t;
}

TEST(heart_read, TypesAsOntoACanvasThatScrollsItsRowsAboveIt) {
    struct c {
        const char* what;
        std::string text;
        int rows;
        std::vector<std::string> want;  // each row's first 6 characters
        int x, y;
    };
    const c cases[] = {
        {"short", "ab\r\ncd", 3, {"ab    ", "cd    ", "      "}, 3, 1},
        {"a full canvas ends without scrolling", "a\nb\nc\n", 3, {"a     ", "b     ", "c     "}, 1, 2},
        {"the fourth line scrolls the first up", "a\nb\nc\nd", 4, {"a     ", "b     ", "c     ", "d     "}, 2, 2},
        {"backspace, never past column 1; a tab is seven blanks", "\bab\bc\tx", 3, {"ac    ", "      ", "      "}, 11,
         0},
        {"a zero byte starts a new line and types itself", std::string("ab\0cd", 5), 3, {"ab    ", std::string("\0cd   ", 6), "      "},
         4, 1},
        {"Ctrl-Z ends the text", "ab\x1A" "cd", 3, {"ab    ", "      ", "      "}, 3, 0},
        {"a line feed in column 1 after a full row is dropped", std::string(80, 'x') + "\ny", 3,
         {"xxxxxx", "y     ", "      "}, 2, 1},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.what);
        const heartfmt::heart_screen s = read(t.text);
        ASSERT_EQ(s.rows, t.rows);
        ASSERT_EQ(s.cells.size(), static_cast<std::size_t>(s.rows) * COLS * 2);
        for (int r = 0; r < s.rows; ++r) EXPECT_EQ(row(s, r), t.want[static_cast<std::size_t>(r)]) << r;
        EXPECT_EQ(s.x, t.x);
        EXPECT_EQ(s.y, t.y);
    }
}

TEST(heart_read, ColoursBellsTheLastCellAndTheMostRows) {
    heartfmt::heart_screen s = read("\x03" "4a\x07\x07" "\x03" "Eb");
    EXPECT_EQ(s.cells[1], 4);
    EXPECT_EQ(s.cells[3], 14);
    EXPECT_EQ(s.cells[5], 15);  // the canvas's clearing colour
    EXPECT_EQ(s.bells, 2);
    EXPECT_EQ(s.attr, 14);
    // The last cell of the last row: the next row waits for something typed.
    s = read(std::string(80 * 3, 'z'));
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(s.y, 2);
    // Past the most rows: the rows kept are the first ones, the rest counted.
    s = read("1\n2\n3\n4\n5\n6\n7\n8", 3, 5);
    EXPECT_EQ(s.rows, 5);
    EXPECT_EQ(row(s, 4, 1), "5");
    EXPECT_EQ(s.rows_seen, 8);
    // A section ends at a backquote in column 1.
    s = read("ab\n`next", 3, 100, true);
    EXPECT_EQ(row(s, 1, 1), " ");
}

}  // namespace
