// Fonts: the current font, its file, font typing and glyph capture.
#pragma once

#include <string>

extern std::string fontfile;  // the current font's file name
extern std::string fontline;  // the keys stamped on the current font line

void read_font(const std::string& name);
void write_font(const std::string& name);
void free_font();
void choose_font();  // Alt-F
void new_font();     // Alt-N
// Toggles font mode and rewrites its mark (Alt-O).
void refresh_f();
// Rewrites the mark from font_on without toggling.
void refresh_f2();
// Handles one ordinary key in font mode.
void font(int c);
// Captures the block (1-based, inclusive) as a glyph.
void fontblock(int top, int left, int bottom, int right);

void reset_font_state();
