// What a heart-code save cannot keep: the counts for a table of drawings,
// and, for random drawings, that a save counted as losing nothing reads back
// as it was drawn.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "convert/convert.h"
#include "format/heart.h"

namespace {

// The table KATRO.INI ships.
heartfmt::code_table shipped_table() {
    heartfmt::code_table t;
    const int colors[16] = {7, 11, 14, 5, 31, 2, 12, 9, 6, 3, 1, 4, 8, 10, 13, 15};
    const char* codes[16] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "b", "e", "i", "k", "n", "p"};
    for (int n = 0; n < 16; ++n) {
        t.color[static_cast<size_t>(n)] = static_cast<int16_t>(colors[n]);
        t.heart[static_cast<size_t>(n)] = codes[n];
    }
    return t;
}

struct grid {
    std::vector<unsigned char> cells;
    explicit grid(int rows) : cells(static_cast<size_t>(rows) * 160) {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 7;
        }
    }
    void set(int row, int col, int ch, int attr) {  // 0-based
        size_t i = (static_cast<size_t>(row) * 80 + static_cast<size_t>(col)) * 2;
        cells[i] = static_cast<unsigned char>(ch);
        cells[i + 1] = static_cast<unsigned char>(attr);
    }
    void text(int row, int col, const std::string& s, int attr) {
        for (unsigned char c : s) set(row, col++, c, attr);
    }
};

struct loss_case {
    const char* what;
    std::function<void(grid&)> draw;
    int rows;  // rows saved of 5
    heartfmt::heart_losses want;
};

heartfmt::heart_losses counts(long col80, long controls, long ctrl_z, long colours, long backgrounds, long below) {
    heartfmt::heart_losses l;
    l.col80 = col80;
    l.controls = controls;
    l.ctrl_z = ctrl_z;
    l.colours = colours;
    l.backgrounds = backgrounds;
    l.rows_below = below;
    return l;
}

TEST(HeartLosses, CountsForATableOfDrawings) {
    const std::vector<loss_case> cases = {
        {"text in table colours loses nothing",
         [](grid& g) { g.text(0, 0, "Hello", 7), g.text(1, 3, "there", 14), g.text(2, 0, "x", 0); }, 5,
         counts(0, 0, 0, 1, 0, 0)},  // black on black comes back grey: code 0 is entry 0
        {"an empty drawing loses nothing", [](grid&) {}, 5, counts(0, 0, 0, 0, 0, 0)},
        {"blanks in a colour without a code on black lose nothing", [](grid& g) { g.text(0, 0, "   ", 0x06 | 0x80); }, 5,
         counts(0, 0, 0, 0, 0, 0)},
        {"column 80: a character, and a blank with a background",
         [](grid& g) { g.set(0, 79, 'Z', 7), g.set(1, 79, ' ', 0x10), g.set(2, 79, ' ', 7); }, 5,
         counts(2, 0, 0, 0, 0, 0)},
        {"byte 3 and byte 0 and the other controls",
         [](grid& g) {
             g.text(0, 0, "a\x03" "b", 7);
             g.set(1, 2, 0, 7);
             g.text(1, 3, "c", 7);
             for (int k = 0; k < 5; ++k) g.set(2, k, "\x07\x08\x09\x0a\x0d"[k], 7);
         },
         5, counts(0, 7, 0, 0, 0, 0)},
        {"byte 26", [](grid& g) { g.text(0, 0, "a\x1a" "b\x1a", 7); }, 5, counts(0, 0, 2, 0, 0, 0)},
        {"colours without a code: text, and blanks with a background inside the row",
         [](grid& g) { g.text(0, 0, "ab", 0x70), g.text(0, 2, "  ", 0x40), g.text(0, 4, "c", 7); }, 5,
         counts(0, 0, 0, 4, 0, 0)},
        {"blanks with a background after the last character, in a colour with a code",
         [](grid& g) { g.text(0, 0, "ab", 31), g.text(0, 2, "   ", 31), g.text(1, 0, std::string(79, ' '), 31); }, 5,
         counts(0, 0, 0, 0, 3 + 79, 0)},
        {"rows below the saved ones that hold something",
         [](grid& g) { g.text(0, 0, "kept", 7), g.text(2, 5, "x", 7), g.set(3, 79, ' ', 0x20); }, 2,
         counts(0, 0, 0, 0, 0, 2)},
        {"nothing below the saved rows but blanks", [](grid& g) { g.text(0, 0, "kept", 7), g.text(3, 0, "   ", 11); }, 1,
         counts(0, 0, 0, 0, 0, 0)},
    };
    const heartfmt::code_table t = shipped_table();
    for (const loss_case& c : cases) {
        SCOPED_TRACE(c.what);
        grid g(5);
        c.draw(g);
        heartfmt::heart_losses got = heartfmt::losses_of(g.cells, c.rows, t);
        EXPECT_EQ(got.col80, c.want.col80);
        EXPECT_EQ(got.controls, c.want.controls);
        EXPECT_EQ(got.ctrl_z, c.want.ctrl_z);
        EXPECT_EQ(got.colours, c.want.colours);
        EXPECT_EQ(got.backgrounds, c.want.backgrounds);
        EXPECT_EQ(got.rows_below, c.want.rows_below);
    }
}

// An ASCII file keeps no colour: what holds anything in a colour other than
// grey or white on black is counted, the rest as for heart code.
TEST(HeartLosses, AsciiCountsEveryCellInColour) {
    grid g(5);
    g.text(0, 0, "grey", 7);
    g.text(0, 4, "white", 15);
    g.text(1, 0, "cyan", 11);
    g.text(1, 4, "  ", 0x40);    // blanks with a background
    g.text(1, 6, "  ", 0x0E);    // blanks on black show nothing
    g.set(2, 79, 'Z', 7);         // column 80
    g.set(3, 0, 26, 7);
    g.text(4, 0, "below", 12);
    heartfmt::heart_losses got = heartfmt::ascii_losses_of(g.cells, 4);
    EXPECT_EQ(got.tinted, 6);
    EXPECT_EQ(got.col80, 1);
    EXPECT_EQ(got.ctrl_z, 1);
    EXPECT_EQ(got.rows_below, 1);
    EXPECT_EQ(got.colours + got.backgrounds + got.controls, 0);
    EXPECT_EQ(heartfmt::loss_list(got), "1 cell in column 80, 1 of byte 26, 1 row below and 6 cells in colour");
    EXPECT_TRUE(heartfmt::ascii_losses_of(grid(3).cells, 3).none());
}

TEST(HeartLosses, TheNoticeNamesEachCountAndFitsItsLines) {
    EXPECT_TRUE(heartfmt::loss_lines(counts(0, 0, 0, 0, 0, 0), 79, 2).empty());
    EXPECT_EQ(heartfmt::loss_text(counts(0, 0, 0, 0, 0, 0)), "");
    EXPECT_EQ(heartfmt::loss_text(counts(1, 0, 0, 0, 0, 0)), "Saved. Lost: 1 cell in column 80.");
    EXPECT_EQ(heartfmt::loss_text(counts(0, 2, 0, 0, 0, 3)), "Saved. Lost: 2 of byte 3, 0 or control and 3 rows below.");
    // Every count at once still fits the two prompt rows.
    heartfmt::heart_losses all = counts(12, 34, 5, 678, 90, 11);
    std::vector<std::string> lines = heartfmt::loss_lines(all, 79, 2);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
    EXPECT_EQ(lines[0] + " " + lines[1],
              "Saved. Lost: 12 cells in column 80, 34 of byte 3, 0 or control, 5 of byte 26, 678 in colours with "
              "no code, 90 trimmed backgrounds and 11 rows below.");
    // Past what two rows hold, the second ends in "...".
    lines = heartfmt::loss_lines(counts(10000, 200000, 200000, 200000, 190000, 9999), 30, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].ends_with("...")) << lines[1];
    EXPECT_LE(lines[1].size(), 30u);
}

// A cell as it shows: blanks show only their background.
bool same_look(const unsigned char* a, const unsigned char* b) {
    auto blank = [](int ch) { return ch == ' ' || ch == 0; };
    if (blank(a[0]) && blank(b[0])) return (a[1] & 0x70) == (b[1] & 0x70);
    return a[0] == b[0] && a[1] == b[1];
}

TEST(HeartLosses, ASaveThatLosesNothingReadsBackAsDrawn) {
    const heartfmt::code_table t = shipped_table();
    std::mt19937 rng(26);
    const int chars[] = {' ', ' ', ' ', 'a', 'b', 0, 3, 26, 10, 9, 0xDB};
    const int attrs[] = {7, 7, 11, 14, 0, 31, 0x17, 0x70, 0x87};
    int clean = 0, lossy = 0;
    for (int round = 0; round < 3000; ++round) {
        grid g(4);
        int marks = static_cast<int>(rng() % 12);
        for (int m = 0; m < marks; ++m) {
            int row = static_cast<int>(rng() % 4), col = static_cast<int>(rng() % 80);
            // Mostly text the table can keep, so that clean drawings come up often.
            bool rough = rng() % 4 == 0;
            int ch = rough ? chars[rng() % std::size(chars)] : "ab "[rng() % 3];
            int attr = rough ? attrs[rng() % std::size(attrs)] : attrs[rng() % 4];
            g.set(row, col, ch, attr);
        }
        int rows = 1 + static_cast<int>(rng() % 4);
        std::string file = heartfmt::heart_text(g.cells, rows, t);
        heart_grid back =
            read_heart_grid(std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size()), t);
        bool same = true;
        const unsigned char blank[2] = {' ', 15};
        for (int r = 0; r < 4 && same; ++r)
            for (int k = 0; k < 80 && same; ++k) {
                const unsigned char* a = &g.cells[(static_cast<size_t>(r) * 80 + static_cast<size_t>(k)) * 2];
                const unsigned char* b =
                    r < back.rows ? &back.cells[(static_cast<size_t>(r) * 80 + static_cast<size_t>(k)) * 2] : blank;
                same = same_look(a, b);
            }
        heartfmt::heart_losses l = heartfmt::losses_of(g.cells, rows, t);
        if (l.none()) {
            ++clean;
            EXPECT_TRUE(same) << "round " << round << ": counted as whole, but it reads back otherwise";
        } else {
            ++lossy;
        }
    }
    EXPECT_GT(clean, 300);  // both kinds came up
    EXPECT_GT(lossy, 300);
}

}  // namespace
