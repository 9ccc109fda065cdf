// The substitution-code picker (Alt-M): types a WWIV substitution code at
// the cursor.
#pragma once

#include <array>
#include <string>

// One substitution code: its character and a 15-character description.
struct meta_code {
    const char* code;
    const char* desc;
};

// The 56 codes in display order: 14 rows of 4, entry i in window row
// 2 + i / 4 at column position 1 + 18 * (i % 4). Entries 47 and 55 are
// empty places (a space and a blank description).
extern const std::array<meta_code, 56> metas;

// Runs the picker over the canvas: the arrow keys and PgUp/PgDn move the
// mark, Enter types two bytes 15 and the chosen code at the cursor (where
// they fit: the cursor in column 77 or less and not on row 24), Esc leaves.
// Returns 1.
int metachoose();

// The code of the entry at window position (x, y); x must be 1, 19, 37 or
// 55, otherwise "error".
std::string send_code(int x, int y);
// Moves the mark to row y of column position x, blanking the rows above and
// below; leaves the cursor at (x, y).
void prt_highlight(int x, int y);
// Moves the mark to column position x of row y, blanking the entries left
// and right; leaves the cursor at (x, y).
void prt_highlight2(int x, int y);
