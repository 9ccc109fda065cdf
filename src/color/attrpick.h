// The picker of any colour: every foreground on every background, each
// shown in its own colours.
#pragma once

// Rows 5..20 of the picker hold the backgrounds, 4 cells a foreground from
// column 13: foreground f, row r shows attribute attr_at(f, r).
constexpr int ATTR_FIRST_ROW = 5, ATTR_FIRST_COL = 13, ATTR_CELL_W = 4;

// The attribute the picker shows at foreground f (0..15) on row r (0..15):
// rows 0..7 the backgrounds 0..7, rows 8..15 the same backgrounds with the
// blink bit, which shows as the bright backgrounds 8..15 with iCE colours on
// and blinks otherwise.
int attr_at(int f, int r);

// Shows the picker over the whole screen with `start` marked: the arrows
// move the mark (Left/Right the foreground, Up/Down the background, Home
// and End the first and last foreground), Enter or a click on the marked
// cell chooses, a click elsewhere in the grid marks, Esc gives up. Returns
// the attribute chosen, or -1; the screen is put back either way.
int pick_attr(int start);

// Shift-Tab: the drawing colour becomes the attribute chosen.
void attr_picker();
