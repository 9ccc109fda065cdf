// Half-block pixels: a cell as two pixels, its upper and its lower half,
// each one of the 16 colours. A cell shows them with one of four glyphs:
// the upper half block 223 (upper = foreground, lower = background), the
// lower half block 220 (the other way round), the full block 219 (both the
// foreground) or a blank (both the background). Any other character reads
// as a blank of its background.
//
// Without iCE colours a background is one of the eight dark colours (the
// attribute's top bit blinks); with them it is any of the 16.
#pragma once

#include <cstdint>

namespace paint {

constexpr unsigned char UPPER_HALF = 223, LOWER_HALF = 220, FULL_BLOCK = 219, BLANK = ' ';

struct cell {
    unsigned char ch = ' ';
    unsigned char attr = 7;
    bool operator==(const cell&) const = default;
};

struct halves {
    int upper = 0, lower = 0;  // colours 0..15
    bool operator==(const halves&) const = default;
};

// The background of an attribute: bits 4..7 with iCE colours, 4..6 without.
int background_of(unsigned char attr, bool ice);
// What the cell shows as two pixels.
halves read_halves(cell c, bool ice);
// The cell that shows the two pixels. When both halves can be shown (a
// bright colour without iCE colours must be a foreground) the glyph the
// cell already held is kept where it does; when they cannot (two different
// bright colours without iCE), the half `exact` names (false: the upper)
// shows exactly and the other one as its dark colour. A cell of one colour
// is a blank where that colour can be a background (its foreground kept),
// else a full block.
cell write_halves(cell was, halves h, bool ice, bool exact = false);
// Paints one half (lower false: the upper one) in colour 0..15, keeping the
// other half's colour.
cell paint_half(cell was, bool lower, int colour, bool ice);

}  // namespace paint
