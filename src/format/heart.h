// The heart-code screen format, as pure functions over cells and bytes: no
// console, no files, no editor state. The editor and heartcap both write it.
//
// A heart-code file is one line per screen row (columns 1..79, trailing
// blanks trimmed, CR LF); each change of colour is written in-band as byte 3
// followed by the colour's code string from a code table. The ASCII format is
// the same without colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace heartfmt {

constexpr int COLS = 80;            // cells in a row of a cell grid
constexpr int SAVED_COLS = 79;      // column 80 is never stored
constexpr std::size_t CODE_MAX = 4; // characters of a code string

// The colour table: entry n pairs an attribute with the code text written
// after byte 3.
struct code_table {
    std::array<int16_t, 16> color{};
    std::array<std::string, 16> heart{};
};

// The bytes of a file holding the first `rows` rows of a cell grid (80 cells
// of character and attribute byte a row; rows beyond the grid are not
// written).
std::string heart_text(std::span<const unsigned char> cells, int rows, const code_table& t);
std::string ascii_text(std::span<const unsigned char> cells, int rows);

// Removes the trailing spaces (byte 32) of a line; the codes between blanks
// are not blanks and stay.
void trim_blanks(std::string& line);

// The attribute that the code character after byte 3 selects: the last
// entry whose code string starts with it (an empty string starts with the
// zero byte), or -1 when none does.
int code_attr(int code, const code_table& t);

}  // namespace heartfmt
