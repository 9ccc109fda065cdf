// ANSI art (.ANS) as pure functions over a cell grid: 80 cells a row of
// character (code page 437) and attribute byte, any number of rows.
//
// The reader works as DOS and the scene's renderer do: the cursor goes to
// the next row as soon as column 80 is written (so a CR LF right after a
// full row leaves an empty row), bold is the bright foreground and blink the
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

constexpr int COLS = 80;
// The rows a reader keeps unless told otherwise; text below them is dropped.
constexpr int ROWS_MAX = 10000;
// The most rows any reading keeps (16 MB of cells).
constexpr int ROWS_HELD_MAX = 100000;
// The cell a grid is filled with: a space in light grey on black.
constexpr unsigned char BLANK_CHAR = ' ';
constexpr unsigned char BLANK_ATTR = 7;

// One row of a grid: 80 cells of character and attribute.
using row_cells = std::array<unsigned char, COLS * 2>;

struct picture {
    std::vector<unsigned char> cells;  // rows * 80 cells, 2 bytes a cell
    int rows = 0;                      // down to the last row with a character written
    long rows_in_text = 0;             // the same, counting the rows past those kept
    std::optional<sauce> record;
};

// Reads any bytes; keeps at most `rows_max` rows (at most ROWS_HELD_MAX),
// linear in the input. rows_in_text > rows tells that text was dropped.
picture read_ansi(std::span<const unsigned char> bytes, int rows_max = ROWS_MAX);

// The same reading with the cells written into `rows`, one element a row
// (pic.rows of them), and pic.cells left empty.
picture read_ansi_rows(std::span<const unsigned char> bytes, std::vector<row_cells>& rows, int rows_max = ROWS_MAX);

// The text for the first `rows` rows of a grid (as far as it holds), ending
// with ESC[0m, without any SAUCE.
std::string ansi_body(std::span<const unsigned char> cells, int rows);

// The same picture for a renderer that starts on black: runs of blanks on
// black inside a row are stepped over with the cursor (ESC[nC) rather than
// drawn. Not for files: the blanks' foreground is not kept.
std::string ansi_render_text(std::span<const unsigned char> cells, int rows);

// A whole file: the text, then, when `record` is given, the record with its
// size, width and rows brought up to date.
std::string ansi_file(std::span<const unsigned char> cells, int rows, const sauce* record);

}  // namespace ansifmt
