// The colour commands: the colour picker, the colour under the cursor and
// the global recolour (the colour editor: color/coloredit.h).
#pragma once

#include <span>

// Alt-A: the picker over the colour table and the fifteen character sets;
// Enter sets the drawing colour and the current set, Esc changes nothing.
void changecolor();
// Alt-U: the drawing colour becomes the colour of the cell under the cursor
// (cursor_col, cursor_row), without blink.
void grabcolor();
// Recolours every cell of the drawing (every row, in view or not) of the
// colour under the cursor to the drawing colour.
void globalchangecolor();

// The entry the picker starts on for the drawing colour: 16 for black on
// black, else the highest entry of that foreground and background (blink
// not compared), else 0.
int picker_preselect();
