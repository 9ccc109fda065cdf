// What the readers and writers of the boards' text formats share: the
// terminal the readers type into, and the walk over the rows the writers
// make. Only the format folder includes it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "format/board.h"

namespace boardfmt {

// An 80-column terminal that keeps what is typed into a grid as tall as
// the text (at most rows_max rows; the rows reached below are counted).
class typist {
public:
    explicit typist(int rows_max);
    unsigned char attr = 7;
    // A glyph at the cursor in the current attribute; the cursor moves on,
    // to the next row after column 80.
    void put(unsigned char c);
    // CR, LF and TAB move the cursor (true); any other byte is no move.
    bool layout(unsigned char c);
    // Moves within the screen: rows from 0 down, columns 0..79.
    void move_to(long row, long col);
    long row() const { return row_; }
    long col() const { return col_; }
    // A clear screen: every cell gone, the cursor home.
    void clear();
    // Blanks in the current attribute from the cursor to the row's end.
    void clear_eol();
    screen done();

private:
    unsigned char* cell(long row, long col);
    std::vector<unsigned char> cells_;
    int rows_max_;
    long row_ = 0, col_ = 0, reached_ = 0;
    int last_ = -1;  // the lowest row a glyph went to, among those kept
};

// The bytes before a SAUCE record (and the Ctrl-Z before it); the record,
// when there is one, in `record`. A Ctrl-Z in the text still ends it: each
// reader stops where one stands as text (not as a code's argument).
std::span<const unsigned char> text_part(std::span<const unsigned char> bytes, std::optional<ansifmt::sauce>& record);

// Types the text of `bytes` (up to a Ctrl-Z standing as text) into a
// terminal of at most rows_max rows. code(text, i, out) acts on a code that
// starts at text[i], moves i to the code's last byte and returns true, or
// returns false for a byte that is typed; the screen gets the iCE flag and
// the record of the file's SAUCE.
template <class CodeFn>
screen read_text(std::span<const unsigned char> bytes, int rows_max, CodeFn code) {
    std::optional<ansifmt::sauce> record;
    auto text = text_part(bytes, record);
    typist out(rows_max);
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c == 26) break;
        if (code(text, i, out)) continue;
        if (!out.layout(c)) out.put(c);
    }
    screen s = out.done();
    s.ice = record && ansifmt::ice_colors(*record);
    s.record = record;
    return s;
}

// Whether a cell is a blank on black (a row's trailing ones are not written).
bool is_blank(const unsigned char* cell);

// Bytes a board or terminal acts on rather than shows: BEL, BS, TAB, LF,
// CR, Ctrl-Z and Esc; a writer writes them as spaces.
bool acted_on(unsigned char c);

// Calls row_fn(out, row, used) for every row, with the row's cells and the
// count written (up to the last that shows, at least one on the last row,
// at most 80), and ends each row that is not full with CR LF.
template <class RowFn>
std::string write_rows(const screen& s, RowFn row_fn) {
    std::string out;
    int width = std::min(s.cols, COLS);
    for (int r = 0; r < s.rows; ++r) {
        const unsigned char* row = s.cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.cols) * 2;
        int used = width;
        while (used > 0 && is_blank(row + 2 * (used - 1))) --used;
        if (r == s.rows - 1 && used == 0 && width > 0) used = 1;
        row_fn(out, row, used);
        if (used < COLS) out += "\r\n";
    }
    return out;
}

// Bytes that end with what reads as a SAUCE record (text that holds
// "SAUCE" 128 bytes from its end) get `pad` bytes until they do not.
void keep_off_sauce(std::string& out, char pad);

// The text with the screen's SAUCE record after it (size, width, rows and
// the iCE flag brought up to date, the data and file type given), or the
// text alone without one.
std::string with_record(std::string text, const screen& s, uint8_t datatype, uint8_t filetype, int width);

// The heart code 0..9 (in `t`) whose colour is `attr`, or -1.
int wwiv_code(int attr, const heartfmt::code_table& t);

}  // namespace boardfmt
