// ANSI pieces wider than 80 columns: the width a text is read at, where it
// wraps, what a wider text keeps, and the two ways the writer ends rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "format/ansi.h"

namespace {

std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A record as art editors write it, naming a width.
std::string record(int width, int datatype = 1, int filetype = 1) {
    ansifmt::sauce s;
    s.title = "wide";
    s.datatype = static_cast<uint8_t>(datatype);
    s.filetype = static_cast<uint8_t>(filetype);
    s.tinfo1 = static_cast<uint16_t>(width);
    return ansifmt::sauce_bytes(s);
}

int ch(const ansifmt::picture& p, int row, int col) {
    return p.cells.at((static_cast<size_t>(row) * static_cast<size_t>(p.cols) + static_cast<size_t>(col)) * 2);
}

struct grid {
    int cols;
    std::vector<unsigned char> cells;
    grid(int c, int rows) : cols(c), cells(static_cast<size_t>(c) * static_cast<size_t>(rows) * 2) {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 7;
        }
    }
    void set(int row, int col, int c, int a) {
        size_t i = (static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)) * 2;
        cells[i] = static_cast<unsigned char>(c);
        cells[i + 1] = static_cast<unsigned char>(a);
    }
    int rows() const { return static_cast<int>(cells.size() / (static_cast<size_t>(cols) * 2)); }
};

struct width_case {
    const char* what;
    std::string bytes;
    int asked;         // the width asked for (0: none)
    int width, cols;   // read at, cells a row held
    int row, col, ch;  // a cell that shows where the text went
    int rows;
};

TEST(AnsiWidth, TheTextIsReadAtTheWidthOfItsRecordOrTheOneAsked) {
    const std::string a160(160, 'a'), a80(80, 'a');
    const std::vector<width_case> cases = {
        {"no record: 80, the 81st character starts row 2", a80 + "b", 0, 80, 80, 1, 0, 'b', 2},
        {"a record of 160 columns: the 161st starts row 2", a160 + "b" + record(160), 0, 160, 160, 1, 0, 'b', 2},
        {"... and the 81st stays on row 1", a80 + "b" + record(160), 0, 160, 160, 0, 80, 'b', 1},
        {"CR LF after a full row of the width leaves an empty row", a160 + "\r\nb" + record(160), 0, 160, 160, 2, 0,
         'b', 3},
        {"CUF stops at the width", "\x1b[200Cb" + record(160), 0, 160, 160, 1, 0, 'b', 2},
        {"CUP beyond the width writes nothing there", "\x1b[1;170Hz\x1b[2;160Hy" + record(160), 0, 160, 160, 1, 159,
         'y', 2},
        {"the width asked for wins over the record's", a80 + "b" + record(160), 132, 132, 132, 0, 80, 'b', 1},
        {"the width asked for without a record", a80 + "b", 132, 132, 132, 0, 80, 'b', 1},
        {"a record of 0 columns: 80", a80 + "b" + record(0), 0, 80, 80, 1, 0, 'b', 2},
        {"a record that is not character data names no width", a80 + "b" + record(160, 5), 0, 80, 80, 1, 0, 'b', 2},
        {"a narrow record wraps there and holds 80 cells", std::string(40, 'a') + "b" + record(40), 0, 40, 80, 1, 0,
         'b', 2},
        {"wider than 1,000: the first 1,000 kept, the row still wraps at its width",
         std::string(1000, 'a') + "cc" + std::string(198, 'a') + "b" + record(1200), 0, 1200, 1000, 1, 0, 'b', 2},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.what);
        ansifmt::picture p = ansifmt::read_ansi(bytes_of(c.bytes), ansifmt::ROWS_MAX, c.asked);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.cols, c.cols);
        ASSERT_EQ(p.rows, c.rows);
        ASSERT_EQ(p.cells.size(), static_cast<size_t>(p.rows) * static_cast<size_t>(p.cols) * 2);
        EXPECT_EQ(ch(p, c.row, c.col), c.ch);
    }
}

TEST(AnsiWidth, EraseToTheEndOfTheRowReachesTheWidth) {
    std::string text = std::string(160, 'a') + "\x1b[1;100H\x1b[44m\x1b[K" + record(160);
    ansifmt::picture p = ansifmt::read_ansi(bytes_of(text));
    ASSERT_EQ(p.cols, 160);
    EXPECT_EQ(ch(p, 0, 98), 'a');
    EXPECT_EQ(ch(p, 0, 99), ' ');
    EXPECT_EQ(p.cells.at(159 * 2 + 1), 0x17);  // light grey on blue
}

TEST(AnsiWidth, AWideReadingKeepsNoMoreCellsThanANarrowOne) {
    std::string tall;
    for (int r = 0; r < 20000; ++r) tall += "x\r\n";
    ansifmt::picture p = ansifmt::read_ansi(bytes_of(tall + record(1000)), ansifmt::ROWS_HELD_MAX);
    EXPECT_EQ(p.cols, 1000);
    EXPECT_EQ(p.rows, ansifmt::rows_held_max(1000));
    EXPECT_EQ(p.rows_in_text, 20000);
    EXPECT_LE(static_cast<long>(p.cells.size()) / 2, ansifmt::CELLS_HELD_MAX);
    // Rows of their own keep 80 cells each: as many rows as at 80 columns.
    std::vector<ansifmt::row_cells> rows;
    ansifmt::picture q = ansifmt::read_ansi_rows(bytes_of(tall + record(1000)), rows, 15000);
    EXPECT_EQ(q.rows, 15000);
    EXPECT_EQ(rows.size(), 15000u);
}

// The rows a VT terminal of `cols` columns shows for `text`: it holds the
// wrap at its last column until the next character, CR goes to column 1 and
// LF down (only SGR sequences, which show nothing, are skipped).
std::vector<std::string> vt_screen(const std::string& text, int cols) {
    std::vector<std::string> rows(1, std::string(static_cast<size_t>(cols), ' '));
    int row = 0, col = 0;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\x1b') {
            i = text.find('m', i);
            continue;
        }
        if (c == '\r') {
            col = 0;
            pending = false;
        } else if (c == '\n') {
            ++row;
            pending = false;
        } else {
            if (pending) {
                col = 0;
                ++row;
                pending = false;
            }
            while (static_cast<int>(rows.size()) <= row) rows.emplace_back(static_cast<size_t>(cols), ' ');
            rows[static_cast<size_t>(row)][static_cast<size_t>(col)] = c;
            if (col == cols - 1) pending = true;
            else ++col;
        }
        while (static_cast<int>(rows.size()) <= row) rows.emplace_back(static_cast<size_t>(cols), ' ');
    }
    return rows;
}

TEST(AnsiWidth, RowEndsForDosViewersAndForTerminals) {
    // Row 1 fills the 160 columns, row 2 does not.
    grid g(160, 2);
    for (int k = 0; k < 160; ++k) g.set(0, k, 'a' + k % 26, 7);
    g.set(1, 0, 'z', 7);
    std::string dos = ansifmt::ansi_body(g.cells, 2, 160);
    std::string term = ansifmt::ansi_body(g.cells, 2, 160, ansifmt::row_ends::terminal);
    EXPECT_EQ(dos.find("\r\n"), dos.rfind("\r\n"));  // only the short row
    EXPECT_EQ(term, dos.substr(0, 160) + "\r\n" + dos.substr(160));

    // The DOS ends read back as the grid; the terminal ends leave an empty
    // row after the full one, as in every DOS viewer.
    ansifmt::picture p = ansifmt::read_ansi(bytes_of(dos), ansifmt::ROWS_MAX, 160);
    EXPECT_EQ(p.cells, g.cells);
    ansifmt::picture t = ansifmt::read_ansi(bytes_of(term), ansifmt::ROWS_MAX, 160);
    EXPECT_EQ(t.rows, 3);

    // A VT terminal as wide as the piece and a wider one show the terminal
    // ends right; the DOS ends run the short row on in the wider one.
    for (int cols : {160, 200}) {
        SCOPED_TRACE(cols);
        std::vector<std::string> screen = vt_screen(term, cols);
        ASSERT_GE(screen.size(), 2u);
        EXPECT_EQ(screen[0].substr(0, 160), dos.substr(0, 160));
        EXPECT_EQ(screen[1][0], 'z');
    }
    EXPECT_EQ(vt_screen(dos, 200)[0][160], 'z');
}

TEST(AnsiWidth, EightyColumnsWithoutARecordAreTheBytesTheyWere) {
    grid g(80, 2);
    for (int k = 0; k < 80; ++k) g.set(0, k, '#', 0x1E);
    g.set(1, 3, 'q', 7);
    std::string file = ansifmt::ansi_file(g.cells, 2, nullptr);
    EXPECT_EQ(file, ansifmt::ansi_body(g.cells, 2));
    EXPECT_EQ(file, ansifmt::ansi_file(g.cells, 2, nullptr, 80, ansifmt::row_ends::dos));
    EXPECT_EQ(file.find("\r\n"), file.rfind("\r\n"));
}

TEST(AnsiWidth, AWideFileCarriesItsWidthInTheRecord) {
    std::mt19937 rnd(31);
    for (int cols : {81, 132, 160, 1000}) {
        SCOPED_TRACE(cols);
        grid g(cols, 5);
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < (r == 2 ? cols : static_cast<int>(rnd() % static_cast<unsigned>(cols))); ++k)
                g.set(r, k, 0xB0 + static_cast<int>(rnd() % 4), static_cast<int>(rnd() % 256));
        // Without a record one is made; a record that is not ANSI is made one.
        for (int datatype : {0, 1, 5}) {
            ansifmt::sauce given;
            given.datatype = static_cast<uint8_t>(datatype);
            given.title = "given";
            std::string file = ansifmt::ansi_file(g.cells, 5, datatype ? &given : nullptr, cols);
            ansifmt::picture p = ansifmt::read_ansi(bytes_of(file));
            ASSERT_TRUE(p.record);
            EXPECT_EQ(p.record->tinfo1, cols);
            EXPECT_EQ(p.record->tinfo2, 5);
            EXPECT_EQ(p.record->datatype, 1);
            EXPECT_EQ(ansifmt::field_text(p.record->title), datatype ? "given" : "");
            EXPECT_EQ(p.cols, cols);
            EXPECT_EQ(p.cells, g.cells);
        }
    }
}

TEST(AnsiWidth, TheFirstColumnsOfAGridAndTheCellsCut) {
    grid g(100, 2);
    g.set(0, 0, 'k', 7);
    g.set(0, 80, 'x', 7);      // a character
    g.set(1, 99, ' ', 0x10);   // a background
    g.set(1, 90, ' ', 0x8F);   // blink and a bright foreground on black: nothing
    long cut = -1;
    std::vector<unsigned char> first = ansifmt::first_columns(g.cells, 100, 80, cut);
    EXPECT_EQ(cut, 2);
    ASSERT_EQ(first.size(), 2u * 80 * 2);
    EXPECT_EQ(first[0], 'k');
    EXPECT_EQ(first[80 * 2], ' ');
}

}  // namespace
