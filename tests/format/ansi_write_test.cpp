// The ANSI writer, and the writer and reader together.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "format/ansi.h"

namespace {

struct grid {
    std::vector<unsigned char> cells;
    explicit grid(int rows) : cells(static_cast<size_t>(rows) * 160) {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 7;
        }
    }
    void set(int row, int col, int ch, int attr) {
        size_t i = (static_cast<size_t>(row) * 80 + static_cast<size_t>(col)) * 2;
        cells[i] = static_cast<unsigned char>(ch);
        cells[i + 1] = static_cast<unsigned char>(attr);
    }
    void text(int row, int col, const std::string& s, int attr) {
        for (unsigned char c : s) set(row, col++, c, attr);
    }
    int rows() const { return static_cast<int>(cells.size() / 160); }
};

ansifmt::picture read(const std::string& s) {
    return ansifmt::read_ansi(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
}

struct sgr_case {
    const char* what;
    std::vector<int> attrs;  // one cell each, from column 1
    std::string bytes;
};

TEST(AnsiWrite, FewestColourChanges) {
    const std::vector<sgr_case> cases = {
        {"light grey needs nothing", {0x07, 0x07}, "ab\r\n\x1b[0m"},
        {"one change for a run; ANSI numbers the colours its own way", {0x04, 0x04}, "\x1b[31mab\r\n\x1b[0m"},
        {"bold on is 1", {0x07, 0x0F}, "a\x1b[1mb\r\n\x1b[0m"},
        {"bold stays on: 1 is not sent again", {0x0C, 0x0E}, "\x1b[1;31ma\x1b[33mb\r\n\x1b[0m"},
        {"bold off is a reset and what remains", {0x0C, 0x14}, "\x1b[1;31ma\x1b[0;31;44mb\r\n\x1b[0m"},
        {"blink on is 5", {0x17, 0x97}, "\x1b[44ma\x1b[5mb\r\n\x1b[0m"},
        {"blink off is a reset", {0x97, 0x17}, "\x1b[5;44ma\x1b[0;44mb\r\n\x1b[0m"},
        {"a reset when it is shorter", {0x23, 0x07}, "\x1b[36;42ma\x1b[0mb\r\n\x1b[0m"},
        {"background alone", {0x47, 0x27}, "\x1b[41ma\x1b[42mb\r\n\x1b[0m"},
    };
    for (const sgr_case& c : cases) {
        SCOPED_TRACE(c.what);
        grid g(1);
        for (size_t k = 0; k < c.attrs.size(); ++k) g.set(0, static_cast<int>(k), 'a' + static_cast<int>(k), c.attrs[k]);
        EXPECT_EQ(ansifmt::ansi_body(g.cells, 1), c.bytes);
    }
}

TEST(AnsiWrite, RowEnds) {
    grid g(4);
    g.text(0, 0, std::string(80, 'x'), 7);  // fills column 80: no CR LF
    g.text(1, 0, "short", 7);
    g.set(1, 10, ' ', 0x07);                 // trailing blanks are not written
    g.set(1, 11, ' ', 0x01);                 // whatever their foreground
    g.set(2, 5, ' ', 0x10);                  // a blank on blue is written
    EXPECT_EQ(ansifmt::ansi_body(g.cells, 4),
              std::string(80, 'x') + "short\r\n     \x1b[30;44m \r\n\x1b[0m \r\n\x1b[0m");
    // The last row is kept with one cell even when blank, so that a viewer
    // counts it; no rows give only the reset.
    EXPECT_EQ(ansifmt::ansi_body(g.cells, 0), "\x1b[0m");
    EXPECT_EQ(ansifmt::ansi_body(g.cells, 99).size(), ansifmt::ansi_body(g.cells, 4).size());
}

TEST(AnsiWrite, BytesAViewerWouldActOnBecomeSpaces) {
    grid g(1);
    g.text(0, 0, std::string("a\nb\rc\td\x1a" "e\x1b" "f", 11), 7);
    g.set(0, 11, 0x01, 7);
    EXPECT_EQ(ansifmt::ansi_body(g.cells, 1), "a b c d e f\x01\r\n\x1b[0m");
}

TEST(AnsiWrite, WhatIsWrittenReadsBackAsTheSameCells) {
    // Every attribute and glyph, rows that fill column 80, blank rows.
    std::mt19937 rng(16);
    grid g(40);
    for (int r = 0; r < 40; ++r) {
        int len = r % 5 == 0 ? 80 : r % 7 == 0 ? 0 : static_cast<int>(rng() % 81);
        for (int c = 0; c < len; ++c) {
            int chr = static_cast<int>(rng() % 256);
            if (chr == 10 || chr == 13 || chr == 9 || chr == 26 || chr == 27) chr = 'A';
            g.set(r, c, chr, static_cast<int>(rng() % 256));
        }
    }
    g.text(39, 0, "end", 0x4E);
    std::string text = ansifmt::ansi_body(g.cells, g.rows());
    ansifmt::picture p = read(text);
    ASSERT_EQ(p.rows, 40);
    // Blanks on black at the end of a row come back in light grey.
    for (int r = 0; r < 40; ++r) {
        int used = 80;
        auto at = [&](int c) { return (static_cast<size_t>(r) * 80 + static_cast<size_t>(c)) * 2; };
        while (used > 0 && (g.cells[at(used - 1)] == ' ' || g.cells[at(used - 1)] == 0) &&
               (g.cells[at(used - 1) + 1] & 0xF0) == 0)
            --used;
        for (int c = 0; c < 80; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            if (c < used) {
                EXPECT_EQ(p.cells[at(c)], g.cells[at(c)]);
                EXPECT_EQ(p.cells[at(c) + 1], g.cells[at(c) + 1]);
            } else {
                EXPECT_EQ(p.cells[at(c)], ' ');
                EXPECT_EQ(p.cells[at(c) + 1], 7);
            }
        }
    }
    // Written again it is the same text.
    EXPECT_EQ(ansifmt::ansi_body(p.cells, p.rows), text);

    // For a renderer, blanks on black are stepped over: every other cell
    // comes back as it was, in fewer bytes.
    std::string render = ansifmt::ansi_render_text(g.cells, g.rows());
    EXPECT_LT(render.size(), text.size());
    ansifmt::picture q = read(render);
    ASSERT_EQ(q.rows, 40);
    for (size_t i = 0; i < g.cells.size(); i += 2) {
        bool blank = (g.cells[i] == ' ' || g.cells[i] == 0) && (g.cells[i + 1] & 0xF0) == 0;
        if (!blank) {
            EXPECT_EQ(q.cells[i], g.cells[i]) << i / 2;
            EXPECT_EQ(q.cells[i + 1], g.cells[i + 1]) << i / 2;
        }
    }
    grid row(1);
    row.text(0, 0, "a   b", 0x07);
    EXPECT_EQ(ansifmt::ansi_render_text(row.cells, 1), "a\x1b[3Cb\r\n\x1b[0m");
}

}  // namespace
