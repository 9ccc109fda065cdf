// The heart-code colour table and the current drawing colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "format/heart.h"
#include "ini/ini.h"

// COLOR[n]: the attribute that entry n stands for (16-bit, as read).
extern std::array<int16_t, 16> color;
// HEART[n]: the code text written after byte 3 for entry n (at most 4 characters).
extern std::array<std::string, 16> heart;
constexpr std::size_t HEART_MAX = 4;

extern int curfore;  // 0..15, with the blink bit (0x80) when the colour blinks
extern int curback;  // 0..7

// The built-in table: what Ctrl-P selects, and what the colour editor's
// Reset restores.
extern const std::array<int, 16> default_color;
// The key after Ctrl-P for each entry of the built-in table.
extern const std::array<char, 16> default_color_key;

void read_color();
// "COLOR[n]", the settings entry of colour n.
std::string color_entry(int n);
// Reads COLOR[0..15] from the open settings handle (area [KATRO]) into the
// table: the one reading of the colour entries (start-up and the colour
// editor). An absent entry reads as 0.
void read_color_entries(ini_file* ini);
void read_heart();
// Draws the colour sample at (12,1); the cursor and the cursor cache stay,
// and the current attribute is left at the drawing colour.
void refreshcolor();
// Reads the key after Ctrl-P and sets the drawing colour from it.
void ctrl_p();
// Ctrl-Up (+1) and Ctrl-Down (-1): steps the foreground on a black background.
void step_color(int dir);
// The drawing colour as one attribute byte (foreground, background, blink
// bit), and setting it from one.
int current_attr();
void set_current_attr(int attr);
// The background of an attribute as the screen shows it: 0..7, or 0..15
// with iCE colours on (the blink bit as its high bit).
int shown_back(int attr, bool ice);
// Steps the drawing colour's foreground through 0..15, or its background
// through 0..7 (0..15 with iCE colours on), by `dir`, wrapping; the rest of
// the colour stays. The sample is drawn again.
void step_fore(int dir);
void step_back(int dir);

// The colour table as the file formats take it.
heartfmt::code_table current_code_table();
// Puts the table and the drawing colour back as at program start (all 0).
void reset_color_state();
