// The colour editor (Alt-E): the page that edits COLOR[0..15] of the
// colour table and writes them to KATRO.INI.
#pragma once

#include <cstdint>
#include <string>

#include "ini/ini.h"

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

void reset_coloredit_state();
