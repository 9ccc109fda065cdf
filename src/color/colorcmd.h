// The colour commands: the colour picker, the colour under the cursor, the
// global recolour and the colour editor.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ini/ini.h"

// Alt-A: the picker over the colour table and the fifteen character sets;
// Enter sets the drawing colour and the current set, Esc changes nothing.
void changecolor();
// Alt-U: the drawing colour becomes the colour of the cell under the cursor
// (currow, currcol), without blink.
void grabcolor();
// Recolours every canvas cell of the colour under the cursor; `canvas` is a
// snapshot of rows 2..25 taken just before the call.
void globalchangecolor(std::span<const unsigned char> canvas);

// The entry the picker starts on for the drawing colour: 16 for black on
// black, else the highest entry of that foreground and background (blink
// not compared), else 0.
int picker_preselect();

// Alt-E: the colour editor page. Reads COLOR[0..15] afresh from KATRO.INI,
// lets the user edit them and writes all sixteen back on Q.
void edit_colors();
// Reads COLOR[0..15] from KATRO.INI, commented-out entries included.
void read_wwiv_ini_colors();
// Edits COLOR[n] (n 0..15) in memory: F, B and T step it, Enter ends.
void select_color(int n);
// The value F, B or T (either case) makes of an entry value; any other key
// leaves it. The result is always 0..255.
int16_t step_entry(int16_t v, int k);

// Test hook: how the colour editor gets its settings handles (open_ini when
// unset). Lets a test withhold a handle, as when memory has run out.
using color_ini_opener = ini_ptr (*)(const std::string& name, uint32_t mode);
void set_color_ini_opener(color_ini_opener opener);

void reset_colorcmd_state();
