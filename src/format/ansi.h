// ANSI art (.ANS) as pure functions over a cell grid: a number of cells a
// row (80 to 1,000) of character (code page 437) and attribute byte, any
// number of rows.
//
// The reader works as DOS and the scene's renderer do: text is read at a
// width (the SAUCE record's, else 80, unless the caller names one), and the
// cursor goes to the next row as soon as the last column is written (so a
// CR LF right after a full row leaves an empty row), bold is the bright foreground and blink the
// high attribute bit, Ctrl-Z ends the text, and every byte other than CR,
// LF, TAB, Ctrl-Z and Esc is a glyph. The writer uses only SGR 0, 1, 5,
// 30-37 and 40-47, the set every viewer reads.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/sauce.h"

namespace ansifmt {

// The width of a text without a record, and the fewest cells a row holds.
constexpr int COLS = 80;
// The most cells a row holds: a wider text keeps its first COLS_MAX columns.
constexpr int COLS_MAX = 1000;
// The rows a reader keeps unless told otherwise; text below them is dropped.
constexpr int ROWS_MAX = 10000;
// The most rows any reading keeps (16 MB of cells at 80 columns).
constexpr int ROWS_HELD_MAX = 100000;
// The most cells any reading keeps, whatever its width.
constexpr long CELLS_HELD_MAX = static_cast<long>(ROWS_HELD_MAX) * COLS;
// The cell a grid is filled with: a space in light grey on black.
constexpr unsigned char BLANK_CHAR = ' ';
constexpr unsigned char BLANK_ATTR = 7;

// One row of an 80-column grid: 80 cells of character and attribute.
using row_cells = std::array<unsigned char, COLS * 2>;

struct picture {
    std::vector<unsigned char> cells;  // rows * cols cells, 2 bytes a cell
    int cols = COLS;                   // cells a row: the width, at least COLS, at most COLS_MAX
    int width = COLS;                  // the width the text was read at (more than cols: cut)
    int rows = 0;                      // down to the last row with a character written
    long rows_in_text = 0;             // the same, counting the rows past those kept
    std::optional<sauce> record;
};

// The width a text is read at: `asked` when it is above 0, else the
// record's width (TInfo1 of character data that names one), else COLS.
int text_width(const std::optional<sauce>& record, int asked);
// The cells a row of a text read at `width` holds.
inline int held_cols(int width) { return width < COLS ? COLS : width > COLS_MAX ? COLS_MAX : width; }
// The most rows a reading of `cols` cells a row keeps.
inline int rows_held_max(int cols) {
    return static_cast<int>(CELLS_HELD_MAX / (cols < COLS ? COLS : cols));
}

// Reads any bytes at the width text_width(record, width) gives; keeps at
// most `rows_max` rows (at most rows_held_max of its cells a row), linear
// in the input. rows_in_text > rows tells that text was dropped, width >
// cols that columns were.
picture read_ansi(std::span<const unsigned char> bytes, int rows_max = ROWS_MAX, int width = 0);

// The same reading with the first 80 cells of each row written into `rows`,
// one element a row (pic.rows of them), and pic.cells left empty.
picture read_ansi_rows(std::span<const unsigned char> bytes, std::vector<row_cells>& rows, int rows_max = ROWS_MAX,
                       int width = 0);

// How a writer ends a row. dos: a row that fills the last column ends by
// the wrap, which DOS and the scene's viewers make there, and every other
// row with CR LF. terminal: every row ends with CR LF, which a VT terminal
// of any width draws right (it holds the wrap at its last column).
enum class row_ends { dos, terminal };

// The text for the first `rows` rows of a grid of `cols` cells a row (as
// far as it holds), ending with ESC[0m, without any SAUCE.
std::string ansi_body(std::span<const unsigned char> cells, int rows, int cols = COLS, row_ends ends = row_ends::dos);

// The same picture for a renderer that starts on black: runs of blanks on
// black inside a row are stepped over with the cursor (ESC[nC) rather than
// drawn. Not for files: the blanks' foreground is not kept.
std::string ansi_render_text(std::span<const unsigned char> cells, int rows, int cols = COLS);

// A whole file: the text, then, when `record` is given, the record with its
// size, width and rows brought up to date. A grid wider than COLS gets a
// record without one being given, so that viewers read it at its width.
std::string ansi_file(std::span<const unsigned char> cells, int rows, const sauce* record, int cols = COLS,
                      row_ends ends = row_ends::dos);

// The first `keep` columns of a grid of `cols` cells a row, and how many of
// the cells past them hold something (a character that is not a blank, or a
// background that is not black).
std::vector<unsigned char> first_columns(std::span<const unsigned char> cells, int cols, int keep, long& cut);

}  // namespace ansifmt
