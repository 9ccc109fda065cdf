// The colour commands: the colour picker, the colour under the cursor, the
// global recolour and the colour editor.
#pragma once

#include <span>

void changecolor();
void grabcolor();
// Recolours every canvas cell of the colour under the cursor; `canvas` is a
// snapshot of rows 2..25 taken just before the call.
void globalchangecolor(std::span<const unsigned char> canvas);
void edit_colors();
