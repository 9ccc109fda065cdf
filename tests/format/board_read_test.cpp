// The readers of the boards' text formats: codes in, cells out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "format/board.h"
#include "format/board_fixture.h"

namespace {

using board_test::bytes_of;
using board_test::wwiv_table;

using reader = std::function<boardfmt::screen(const std::string&)>;

// A case checks one cell, usually the one written last, because its place shows where the cursor
// went and its attribute what the codes left set. The row count catches codes that add or lose
// rows.
struct cell_case {
    const char* what;
    reader read;
    std::string bytes;
    int row, col;  // 0-based
    int ch, attr;
    int rows;  // rows the screen has
};

const heartfmt::code_table TABLE = wwiv_table();
// The pipe reader needs the table for codes such as |#4, which stands for the table's colour 4,
// 0x4E. The other readers take their colours from the bytes alone.
const reader PIPE = [](const std::string& s) { return boardfmt::read_pipe(bytes_of(s), TABLE); };
const reader PCB = [](const std::string& s) { return boardfmt::read_pcboard(bytes_of(s)); };
const reader AVT = [](const std::string& s) { return boardfmt::read_avatar(bytes_of(s)); };
const reader SYN = [](const std::string& s) { return boardfmt::read_ctrla(bytes_of(s)); };

TEST(BoardRead, CodesToCells) {
    // The cursor wraps as soon as column 80 is written. A CR LF after this row therefore moves
    // down once more: row 1 stays empty and the x lands in row 2, for 3 rows.
    const std::string full(80, '=');
    // Some results traced: |#7 sets 0x8C, then |16 sets background 0 and clears the blink bit,
    // leaving 0x0C. Avatar positions count from 1, so row 3, column 5 is the cell 2, 4. A TAB adds
    // eight to the column and seeks no tab stop: after the a in column 0 the b goes to column 9.
    // Synchronet's background digit 1 is red, which is 4 in an attribute, hence 0x47.
    const std::vector<cell_case> cases = {
        // pipe codes
        {"pipe: foreground", PIPE, "|12R", 0, 0, 'R', 0x0C, 1},
        {"pipe: background keeps the foreground", PIPE, "|14|17Y", 0, 0, 'Y', 0x1E, 1},
        {"pipe: foreground keeps the background", PIPE, "|20|03c", 0, 0, 'c', 0x43, 1},
        {"pipe: |23 is the last background", PIPE, "|23x", 0, 0, 'x', 0x77, 1},
        {"pipe: |24 is text", PIPE, "|24", 0, 0, '|', 0x07, 1},
        {"pipe: a lone bar is text", PIPE, "a|b", 0, 1, '|', 0x07, 1},
        {"pipe: one digit is text", PIPE, "|1", 0, 1, '1', 0x07, 1},
        {"pipe: WWIV code through the table", PIPE, "|#4w", 0, 0, 'w', 0x4E, 1},
        {"pipe: WWIV code with blink", PIPE, "|#7b", 0, 0, 'b', 0x8C, 1},
        {"pipe: background code ends blink", PIPE, "|#7|16b", 0, 0, 'b', 0x0C, 1},
        {"pipe: |# without a digit is text", PIPE, "|#x", 0, 1, '#', 0x07, 1},
        // PCBoard
        {"pcb: background then foreground", PCB, "@X1Fw", 0, 0, 'w', 0x1F, 1},
        {"pcb: lower-case hex digits", PCB, "@X4ew", 0, 0, 'w', 0x4E, 1},
        {"pcb: high background bit is blink", PCB, "@XC7b", 0, 0, 'b', 0xC7, 1},
        {"pcb: @X without hex is text", PCB, "@XZZ", 0, 0, '@', 0x07, 1},
        {"pcb: other macros are text", PCB, "@USER@", 0, 1, 'U', 0x07, 1},
        {"pcb: @CLS@ clears and goes home", PCB, "a\r\nbb@CLS@c", 0, 0, 'c', 0x07, 1},
        {"pcb: lower-case x is text", PCB, "@x1F", 0, 1, 'x', 0x07, 1},
        // Avatar
        {"avt: ^V^A sets the attribute", AVT, "\x16\x01\x1Ew", 0, 0, 'w', 0x1E, 1},
        {"avt: ^V^A drops the blink bit", AVT, "\x16\x01\x9Ew", 0, 0, 'w', 0x1E, 1},
        {"avt: ^V^B blinks", AVT, "\x16\x01\x1E\x16\x02w", 0, 0, 'w', 0x9E, 1},
        {"avt: ^Y repeats", AVT, "\x19Z\x05!", 0, 5, '!', 0x07, 1},
        {"avt: ^Y repeats in the colour", AVT, "\x16\x01\x2A\x19Z\x03", 0, 2, 'Z', 0x2A, 1},
        {"avt: ^V^H row and column", AVT, "\x16\x08\x03\x05P", 2, 4, 'P', 0x07, 3},
        {"avt: ^V^C up", AVT, "\n\n\x16\x03u", 1, 0, 'u', 0x07, 2},
        {"avt: ^V^D down", AVT, "\x16\x04" "d", 1, 0, 'd', 0x07, 2},
        {"avt: ^V^E left", AVT, "ab\x16\x05x", 0, 1, 'x', 0x07, 1},
        {"avt: ^V^F right", AVT, "a\x16\x06x", 0, 2, 'x', 0x07, 1},
        {"avt: ^V^G clears to the row's end", AVT, "abcd\r\x16\x01\x20\x16\x07", 0, 2, ' ', 0x20, 1},
        {"avt: ^L clears; cyan after", AVT, "abc\r\ndef\x0cz", 0, 0, 'z', 0x03, 1},
        {"avt: an attribute of 26 is no end", AVT, "\x16\x01\x1aq", 0, 0, 'q', 0x1A, 1},
        // Synchronet
        {"syn: foreground letter", SYN, "\x01rR", 0, 0, 'R', 0x04, 1},
        {"syn: letters in either case", SYN, "\x01Y\x01" "b" "B", 0, 0, 'B', 0x01, 1},
        {"syn: high", SYN, "\x01h\x01gG", 0, 0, 'G', 0x0A, 1},
        {"syn: background digits count red 1, blue 4", SYN, "\x01" "1a\x01" "4b", 0, 1, 'b', 0x17, 1},
        {"syn: red background", SYN, "\x01" "1a", 0, 0, 'a', 0x47, 1},
        {"syn: blink", SYN, "\x01i\x01" "6x", 0, 0, 'x', 0xB7, 1},
        {"syn: normal", SYN, "\x01h\x01i\x01r\x01" "3\x01n." , 0, 0, '.', 0x07, 1},
        {"syn: other codes are dropped", SYN, "\x01p\x01" ",\x01Qq", 0, 0, 'q', 0x07, 1},
        {"syn: ^AA is a ^A", SYN, "\x01" "A", 0, 0, 1, 0x07, 1},
        {"syn: ^AL clears", SYN, "x\r\ny\x01Lz", 0, 0, 'z', 0x07, 1},
        // the terminal they share
        {"column 80 written: the next byte starts the next row", PCB, full + "n", 1, 0, 'n', 0x07, 2},
        {"CR LF after a full row leaves an empty row", PIPE, full + "\r\nx", 2, 0, 'x', 0x07, 3},
        {"CR goes back to column 1", SYN, "abc\rX", 0, 0, 'X', 0x07, 1},
        {"TAB moves eight columns", AVT, "a\tb", 0, 9, 'b', 0x07, 1},
        {"Ctrl-Z ends the text", PIPE, "a\r\nb\x1a\r\nc", 1, 0, 'b', 0x07, 2},
    };
    for (const cell_case& c : cases) {
        SCOPED_TRACE(c.what);
        boardfmt::screen s = c.read(c.bytes);
        // These three checks are fatal because the index below relies on them: a screen with fewer
        // rows would be read past its end. A failure ends the whole test, so later cases don't
        // run.
        ASSERT_EQ(s.rows, c.rows);
        ASSERT_EQ(s.cols, 80);
        ASSERT_EQ(s.cells.size(), static_cast<size_t>(s.rows) * 160);
        // Two bytes a cell, character first: row 2, column 4 is (160 + 4) * 2 = byte 328.
        size_t at = (static_cast<size_t>(c.row) * 80 + static_cast<size_t>(c.col)) * 2;
        EXPECT_EQ(s.cells[at], c.ch);
        EXPECT_EQ(s.cells[at + 1], c.attr);
    }
}

TEST(BoardRead, RowsPastTheKeptOnesAreCountedAndBoundsHold) {
    // Avatar's position command reaches row 200; only 100 rows are kept.
    std::string far = "top\x16\x08\xC8\x01" "bottom";
    // \xC8 is row 200, beyond the limit of 100 passed here. "bottom" is dropped, so only the row
    // of "top" counts in rows, while rows_in_text still reaches 200.
    boardfmt::screen s = boardfmt::read_avatar(bytes_of(far), 100);
    EXPECT_EQ(s.rows, 1);
    EXPECT_EQ(s.rows_in_text, 200);
    // Cut codes at the end: no reading past the bytes.
    for (std::string cut : {"\x16", "\x16\x01", "\x16\x08\x02", "\x19", "\x19x"}) {
        // Each string stops inside a command: no command byte, no attribute, no column, nothing to
        // repeat, no count.
        boardfmt::screen t = boardfmt::read_avatar(bytes_of("ab" + cut));
        EXPECT_EQ(t.rows, 1);
        // Byte 4 is the third cell, right after "ab". It stays blank, so an unfinished command
        // draws nothing, not even the x of a repeat without its count.
        EXPECT_EQ(t.cells[4], ' ');
    }
    // A lone ^A at the end is dropped, whereas an unfinished @X or pipe code is drawn as text from
    // its first character.
    EXPECT_EQ(boardfmt::read_ctrla(bytes_of("ab\x01")).rows, 1);
    EXPECT_EQ(boardfmt::read_pcboard(bytes_of("@X1")).cells[0], '@');
    EXPECT_EQ(boardfmt::read_pipe(bytes_of("|1"), TABLE).cells[0], '|');
}

TEST(BoardRead, ASauceRecordIsKeptAndGivesTheIceMode) {
    ansifmt::sauce rec;
    // Bit 0 of the flags asks for ice colours, where the high attribute bit brightens the
    // background instead of blinking.
    rec.flags = 1;
    std::string file = "@X9Fz" + ansifmt::sauce_bytes(rec);
    boardfmt::screen s = boardfmt::read_pcboard(bytes_of(file));
    ASSERT_TRUE(s.record.has_value());
    EXPECT_TRUE(s.ice);
    // One row shows that the record's bytes were split off before the text was drawn.
    EXPECT_EQ(s.rows, 1);
    EXPECT_EQ(s.cells[0], 'z');
}

}  // namespace
