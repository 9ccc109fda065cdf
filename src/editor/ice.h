// iCE colours in the editor: the blink bit of the drawing shown as a bright
// background. The mode follows the loaded piece's SAUCE record and the
// toggle command; saving as ANSI writes it back into the record.
#pragma once

// Columns of row 1 that show "iCE" while the mode is on: 26 to 28, after
// the Insert mark (20 to 25), with column 29 blank before "Set" (30).
constexpr int ICE_MARK_COL = 26;

// Sets the mode (the status-line mark is the caller's). Turning it on where
// the terminal has no bright backgrounds says so on row 24 until a key, once
// a run.
void set_ice_colours(bool on);
// Writes the mark at ICE_MARK_COL of row 1 from the mode, the cursor and
// the colour left as they were.
void show_ice_mark();

void reset_ice_state();
