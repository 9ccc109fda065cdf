// The writers of the boards' text formats: exact bytes for small screens,
// random screens read back cell for cell, and the losses they count.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "format/board.h"
#include "format/board_fixture.h"

namespace {

using board_test::bytes_of;
using board_test::wwiv_table;
// The WWIV writer below hands out this table's address, so it has to live as long as the tests
// run.
const heartfmt::code_table TABLE = wwiv_table();

// A screen of one row: the characters of `text`, each in `attrs[i]` (the
// last attribute for the rest).
boardfmt::screen row_of(const std::string& text, std::vector<int> attrs) {
    // The width is left at the screen's default, 80 columns, which the 160 bytes of cells below
    // match.
    boardfmt::screen s;
    s.rows = 1;
    s.cells.assign(160, 0);
    // Blanks in light grey fill the row first, so whatever follows the text counts as trailing
    // blanks, which the writers leave out. The text may hold at most 80 characters.
    for (int k = 0; k < 80; ++k) {
        s.cells[2 * k] = ' ';
        s.cells[2 * k + 1] = 7;
    }
    for (size_t k = 0; k < text.size(); ++k) {
        s.cells[2 * k] = static_cast<unsigned char>(text[k]);
        // The index stops at the last attribute: "abc" with one attribute uses entry 0 three
        // times. The list must not be empty, as size() - 1 would then wrap round to a huge number.
        s.cells[2 * k + 1] = static_cast<unsigned char>(attrs[std::min(k, attrs.size() - 1)]);
    }
    return s;
}

using writer = std::function<std::string(const boardfmt::screen&)>;
// A null table gives fixed codes only: 0x4E is written as |14|20. With the table the same colour
// becomes |#4.
const writer PIPE = [](const boardfmt::screen& s) { return boardfmt::pipe_text(s, nullptr); };
const writer WWIV = [](const boardfmt::screen& s) { return boardfmt::pipe_text(s, &TABLE); };
const writer PCB = [](const boardfmt::screen& s) { return boardfmt::pcboard_text(s); };
const writer AVT = [](const boardfmt::screen& s) { return boardfmt::avatar_text(s); };
const writer SYN = [](const boardfmt::screen& s) { return boardfmt::ctrla_text(s); };

// The wanted bytes are the writer's entire output, with the colour it sets at the start and the
// line end, so an extra or missing code fails the case.
struct write_case {
    const char* what;
    writer write;
    std::string text;
    std::vector<int> attrs;
    std::string want;
};

TEST(BoardWrite, CellsToCodes) {
    // Some cases depend on how the bytes are read back. A bar followed by 1 gets |07 between them,
    // so that the bar and the digit can't begin a colour code. Avatar's run takes three bytes, so
    // it pays from four characters on. ^V^A drops the blink bit, so ^V^B has to follow it.
    // Synchronet goes from 0x0E to 0x06 by a reset, which also loses the foreground, and so Y is
    // sent again.
    const std::vector<write_case> cases = {
        {"pipe: foreground and background first", PIPE, "ab", {0x1E}, "|14|17ab\r\n"},
        {"pipe: only what changes", PIPE, "abc", {0x1E, 0x1C, 0x4C}, "|14|17a|12b|20c\r\n"},
        {"pipe: blink cannot be written", PIPE, "a", {0x9E}, "|14|17a\r\n"},
        {"pipe: a bar before a digit is kept apart", PIPE, "|1#", {0x07}, "|07|16||071#\r\n"},
        {"wwiv: a table colour is its heart code", WWIV, "ab", {0x4E, 0x8C}, "|#4a|#7b\r\n"},
        {"wwiv: another colour in fixed codes", WWIV, "ab", {0x4E, 0x4A}, "|#4a|10b\r\n"},
        {"pcb: background then foreground", PCB, "ab", {0x1E, 0xC7}, "@X1Ea@XC7b\r\n"},
        {"pcb: an @ before X or C is kept apart", PCB, "@X@C", {0x07}, "@X07@@X07X@@X07C\r\n"},
        {"avt: attribute, then blink", AVT, "ab", {0x1E, 0x9E}, "\x16\x01\x1E" "a\x16\x01\x1E\x16\x02" "b\r\n"},
        {"avt: four or more alike are a run", AVT, "xxxyyyy", {0x07}, "\x16\x01\x07xxx\x19y\x04\r\n"},
        {"avt: its own codes cannot be written", AVT, "a\x16\x19\x0c" "b", {0x07}, "\x16\x01\x07" "a   b\r\n"},
        {"syn: normal first, then the rest", SYN, "a", {0x1E}, "\x01N\x01Y\x01" "4\x01Ha\r\n"},
        {"syn: high stays on", SYN, "ab", {0x1E, 0x0C}, "\x01N\x01Y\x01" "4\x01Ha\x01R\x01" "0b\r\n"},
        {"syn: high off is a reset", SYN, "ab", {0x0E, 0x06}, "\x01N\x01Y\x01Ha\x01N\x01Yb\r\n"},
        {"syn: blink", SYN, "a", {0x87}, "\x01N\x01Ia\r\n"},
        {"syn: a ^A character", SYN, "\x01", {0x07}, "\x01N\x01" "A\r\n"},
        {"controls are written as blanks", PCB, "a\rb\x1b" "c", {0x07}, "@X07a b c\r\n"},
        {"trailing blanks on black are not written", PIPE, "a  ", {0x07}, "|07|16a\r\n"},
        {"a trailing blank on blue is", PIPE, "a ", {0x07, 0x17}, "|07|16a|17 \r\n"},
    };
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.write(row_of(c.text, c.attrs)), c.want);
    }
}

TEST(BoardWrite, AFullRowHasNoLineEnd) {
    boardfmt::screen s = row_of(std::string(80, '#'), {0x07});
    // The readers wrap after column 80, so a CR LF here would add an empty row.
    EXPECT_EQ(boardfmt::pcboard_text(s), "@X07" + std::string(80, '#'));
}

// What a reader sees of a cell: the blanks on black alike.
std::pair<int, int> shown(const boardfmt::screen& s, int r, int k) {
    // Cells beyond the screen count as blank, so a cell left out and a blank one compare alike.
    if (r >= s.rows || k >= s.cols) return {' ', 7};
    const unsigned char* c = s.cells.data() + (static_cast<size_t>(r) * static_cast<size_t>(s.cols) + static_cast<size_t>(k)) * 2;
    // The mask takes in the blink bit as well as the background. A blank in 0x0C becomes light
    // grey, but one in 0x30 or 0x87 keeps its attribute and must survive the trip.
    if ((c[0] == ' ' || c[0] == 0) && (c[1] & 0xF0) == 0) return {' ', 7};
    return {c[0], c[1]};
}

// Random screens of the glyphs the codes start with, digits, letters and
// blocks, in every attribute (and often in one of a few, so that glyphs
// follow each other without a code between); full rows, empty rows and
// trailing blanks.
boardfmt::screen random_screen(std::mt19937& rnd, int rows) {
    // Random neighbours form pairs such as |1, |#, @X and @C that a writer has to keep apart.
    // There are no control characters, since those would come back as blanks.
    const std::string glyphs = "|#@XCxA019 \xdb\xdc\xb0";
    boardfmt::screen s;
    s.rows = rows;
    s.cells.resize(static_cast<size_t>(rows) * 160);
    for (int r = 0; r < rows; ++r) {
        // Rows 0, 5, 10 and so on are full, and this test comes first: row 10 also gives 3 modulo
        // 7 but is still full. The other rows use 0 to 79 cells.
        int used = r % 5 == 0 ? 80 : r % 7 == 3 ? 0 : static_cast<int>(rnd() % 80);
        for (int k = 0; k < 80; ++k) {
            unsigned char* c = s.cells.data() + (static_cast<size_t>(r) * 80 + static_cast<size_t>(k)) * 2;
            c[0] = k < used ? static_cast<unsigned char>(glyphs[rnd() % glyphs.size()]) : ' ';
            const unsigned char few[3] = {0x07, 0x1F, 0x8C};
            unsigned char attr = rnd() % 3 == 0 ? static_cast<unsigned char>(rnd() % 256) : few[rnd() % 3];
            // About a quarter of the cells past the used ones are blanks on a coloured background.
            // They can't be left out as trailing blanks, so even a row without glyphs usually has
            // something to write.
            c[1] = k < used ? attr : (rnd() % 4 == 0 ? 0x30 : 0x07);
        }
    }
    return s;
}

// A writer, the reader that undoes it, and the change an attribute is allowed to suffer on the
// way. Formats that hold all eight bits use same, so any difference fails.
struct round_trip {
    const char* what;
    writer write;
    std::function<boardfmt::screen(const std::string&)> read;
    std::function<int(int)> keep;  // the attribute a cell's comes back as
};

int same(int a) { return a; }
// Clears bit 7 only: 0x9E is expected back as 0x1E.
int no_blink(int a) { return a & 0x7F; }
// WWIV pipe codes blink in the table's colours only.
int table_blink(int a) {
    // Code 7 of the table is 0x8C, so that attribute keeps its blink. 0x9C is no table colour and
    // is expected as 0x1C.
    for (int n = 0; n < 10; ++n)
        if (heartfmt::code_attr('0' + n, TABLE) == a) return a;
    return a & 0x7F;
}

TEST(BoardWrite, RandomScreensReadBackCellForCell) {
    // The plain pipe text is also read with the table, so a drawn bar, # and digit must not turn
    // into a heart code there either.
    const std::vector<round_trip> trips = {
        {"pipe", PIPE, [](const std::string& b) { return boardfmt::read_pipe(bytes_of(b), TABLE); }, no_blink},
        {"wwiv pipe", WWIV, [](const std::string& b) { return boardfmt::read_pipe(bytes_of(b), TABLE); }, table_blink},
        {"pcboard", PCB, [](const std::string& b) { return boardfmt::read_pcboard(bytes_of(b)); }, same},
        {"avatar", AVT, [](const std::string& b) { return boardfmt::read_avatar(bytes_of(b)); }, same},
        {"synchronet", SYN, [](const std::string& b) { return boardfmt::read_ctrla(bytes_of(b)); }, same},
    };
    // The fixed seed makes the same screens on each run, so the number in a failure's trace finds
    // the same screen again.
    std::mt19937 rnd(34);
    for (int n = 0; n < 20; ++n) {
        boardfmt::screen s = random_screen(rnd, 1 + n * 3);
        for (const round_trip& t : trips) {
            SCOPED_TRACE(std::string(t.what) + " screen " + std::to_string(n));
            boardfmt::screen back = t.read(t.write(s));
            // This must come before the cells: shown() gives a blank for any row past the end, so
            // a lost blank row would go unnoticed in the loop below.
            ASSERT_EQ(back.rows, s.rows);
            for (int r = 0; r < s.rows; ++r)
                for (int k = 0; k < 80; ++k) {
                    auto want = shown(s, r, k), got = shown(back, r, k);
                    // A blank on black that only blinked is blank when the
                    // blink cannot be written.
                    want.second = t.keep(want.second);
                    // A blank in 0x8C through plain pipe codes becomes 0x0C after keep. What was
                    // read back has already been turned into 7 by shown(), so the expected side
                    // has to follow.
                    if ((want.second & 0xF0) == 0 && want.first == ' ') want = {' ', 7};
                    ASSERT_EQ(got.first, want.first) << r << "," << k;
                    ASSERT_EQ(got.second, want.second) << r << "," << k;
                }
        }
    }
}

TEST(BoardWrite, WwivPipeCodesKeepTheTablesBlinkingColours) {
    // 0x8C is code 7 of the table, while 0x9C is in no entry and has to give up its blink.
    boardfmt::screen s = row_of("ab", {0x8C, 0x9C});
    boardfmt::screen back = boardfmt::read_pipe(bytes_of(boardfmt::pipe_text(s, &TABLE)), TABLE);
    EXPECT_EQ(back.cells[1], 0x8C);
    EXPECT_EQ(back.cells[3], 0x1C);
    boardfmt::losses l = boardfmt::losses_of(boardfmt::format::wwiv_pipe, s, &TABLE);
    EXPECT_EQ(l.blink, 1);
    // The plain pipe format ignores the table it is given here, so both blinking cells count as
    // lost.
    EXPECT_EQ(boardfmt::losses_of(boardfmt::format::pipe, s, &TABLE).blink, 2);
}

TEST(BoardWrite, LossesCountWhatTheFormatCannotHold) {
    // 100 columns: a glyph past column 80, a blinking cell, a CR and ^V.
    boardfmt::screen s;
    // Columns 80 to 99 are out of reach for the text formats. Two cells there hold something, the
    // # and the blank on blue, which gives the wide count of 2.
    s.cols = 100;
    s.rows = 1;
    s.cells.assign(200, 0);
    for (int k = 0; k < 100; ++k) s.cells[2 * k] = ' ', s.cells[2 * k + 1] = 7;
    s.cells[0] = 'a', s.cells[1] = 0x87;
    s.cells[2] = '\r';
    s.cells[4] = 0x16;
    s.cells[2 * 90] = '#';
    s.cells[2 * 95 + 1] = 0x10;  // a blank on blue holds its colour
    s.palette.assign(48, 0);
    struct want {
        boardfmt::format f;
        long wide, controls, blink;
        bool palette;
    };
    // The CR is a control character to all four text formats, but 0x16 only to Avatar, whose
    // commands begin with it. XBin keeps everything in this screen, and BIN loses just the
    // palette.
    for (want w : {want{boardfmt::format::pipe, 2, 1, 1, true}, {boardfmt::format::pcboard, 2, 1, 0, true},
                   {boardfmt::format::avatar, 2, 2, 0, true}, {boardfmt::format::ctrla, 2, 1, 0, true},
                   {boardfmt::format::xbin, 0, 0, 0, false}, {boardfmt::format::bin, 0, 0, 0, true}}) {
        SCOPED_TRACE(static_cast<int>(w.f));
        boardfmt::losses l = boardfmt::losses_of(w.f, s, &TABLE);
        EXPECT_EQ(l.wide, w.wide);
        EXPECT_EQ(l.controls, w.controls);
        EXPECT_EQ(l.blink, w.blink);
        EXPECT_EQ(l.palette, w.palette);
        EXPECT_FALSE(l.font);
    }
    // The sentence puts the four losses in order and takes singular or plural from the counts: 2
    // cells, but 1 blinking cell.
    EXPECT_EQ(heartfmt::loss_sentence(boardfmt::loss_items(boardfmt::losses_of(boardfmt::format::pipe, s))),
              "Saved. Lost: 2 cells past column 80, 1 control character, 1 blinking cell and the palette.");
    // A screen the format holds whole says nothing.
    EXPECT_TRUE(boardfmt::losses_of(boardfmt::format::pcboard, row_of("ok", {0x9F})).none());
}

TEST(BoardWrite, TheSauceRecordIsKeptWithItsSizes) {
    boardfmt::screen s = row_of("ab", {0x9F});
    // Only the title is filled in. The checks below show that the writer supplies the file type,
    // sizes and ice flag itself.
    s.record = ansifmt::sauce{};
    s.record->title = "menu";
    s.ice = true;
    std::string file = boardfmt::pcboard_text(s);
    std::size_t end = 0;
    auto rec = ansifmt::read_sauce(bytes_of(file), end);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->filetype, 4);
    // The size counts the text alone, up to the place where read_sauce finds its end, and not the
    // record.
    EXPECT_EQ(rec->filesize, end);
    EXPECT_EQ(rec->tinfo1, 80);
    EXPECT_EQ(rec->tinfo2, 1);
    EXPECT_TRUE(ansifmt::ice_colors(*rec));
    boardfmt::screen back = boardfmt::read_pcboard(bytes_of(file));
    EXPECT_TRUE(back.ice);
    EXPECT_EQ(ansifmt::field_text(back.record->title), "menu");
}

}  // namespace

namespace {

// "SAUCE" in the cells, followed by 0..200 more glyphs: at one of those
// lengths the text holds it 128 bytes from its end, where a record starts.
TEST(BoardWrite, TextThatLooksLikeARecordIsNotTakenForOne) {
    // Every cell has attribute 7, which each format holds, so the keep functions aren't used here.
    const std::vector<std::pair<const char*, round_trip>> trips = {
        {"pipe", {"pipe", PIPE, [](const std::string& b) { return boardfmt::read_pipe(bytes_of(b), TABLE); }, same}},
        {"pcboard", {"pcboard", PCB, [](const std::string& b) { return boardfmt::read_pcboard(bytes_of(b)); }, same}},
        {"avatar", {"avatar", AVT, [](const std::string& b) { return boardfmt::read_avatar(bytes_of(b)); }, same}},
        {"synchronet", {"synchronet", SYN, [](const std::string& b) { return boardfmt::read_ctrla(bytes_of(b)); }, same}},
        {"xbin", {"xbin", [](const boardfmt::screen& s) { return boardfmt::xbin_file(s); },
                  [](const std::string& b) { return boardfmt::read_xbin(bytes_of(b)); }, same}},
    };
    for (const auto& [what, t] : trips)
        for (int more = 0; more <= 200; ++more) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(more));
            // In plain text, 7 + 119 glyphs and a CR LF make 128 bytes from the S on. Trying all
            // 201 lengths saves working out where each format's codes and runs put that point.
            std::string text = "SAUCE00" + std::string(static_cast<size_t>(more), 'x');
            boardfmt::screen s;
            // Rounds up to whole rows: 80 glyphs give 159 / 80 = 1 row, 81 give 2, and the longest
            // text, 207, gives 3.
            s.rows = static_cast<int>(text.size() + 79) / 80;
            s.cells.assign(static_cast<size_t>(s.rows) * 160, ' ');
            for (size_t i = 0; i < s.cells.size(); i += 2) s.cells[i + 1] = 7;
            for (size_t i = 0; i < text.size(); ++i) s.cells[2 * i] = static_cast<unsigned char>(text[i]);
            boardfmt::screen back = t.read(t.write(s));
            // If the text were taken for a record, it would be cut off the picture. The row count
            // and the first S show that it is still drawn.
            ASSERT_FALSE(back.record.has_value());
            ASSERT_EQ(back.rows, s.rows);
            ASSERT_EQ(back.cells[0], 'S');
        }
}

}  // namespace
