// heartcap's picture of the text screen, and the heart-code image it writes
// of it with its own fixed code table.
#pragma once

#include <array>
#include <string>

namespace heartcap {

constexpr int ROWS = 25, COLS = 80;
constexpr int IMAGE_ROWS = 23;  // rows 1..23 go into the file
constexpr int BLANK_ATTR = 7;   // light grey on black, the terminal's default colours

// The whole screen, row by row, two bytes a cell (character, attribute).
using screen = std::array<unsigned char, ROWS * COLS * 2>;

// A screen of spaces in light grey on black.
screen blank_screen();
void set_cell(screen& s, int x, int y, int ch, int attr);  // 1-based column, row

// The code character after byte 3 for a foreground colour, or 0 for black,
// which has no code.
char fore_code(int fg);

// The bytes of the heart-code image: rows 1..23, columns 1..79, the colour
// state running on from row to row, each line trimmed and ended by CR LF, an
// empty line written as one space.
std::string heart_image(const screen& s);

// Writes the image to `name` whole or not at all (a temporary file beside it,
// renamed over it). False when the file cannot be written.
bool write_heart_image(const std::string& name, const screen& s);

}  // namespace heartcap
