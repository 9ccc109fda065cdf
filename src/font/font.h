// Fonts: the current font, its file, font typing and glyph capture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "font/kfn.h"

extern font_t thisfont;       // the current font
extern std::string fontfile;  // the current font's file name (empty: none yet)
extern std::string fontline;  // the keys stamped on the current font line
// fontline keeps the last FONTLINE_MAX keys of a longer line.
constexpr std::size_t FONTLINE_MAX = 80;

// Reads a font file into thisfont; on success it becomes the current font
// file. A file that cannot be opened leaves everything as it was; a damaged
// one keeps the glyphs before the damage. Either is reported on row 24
// until a key is pressed, and the screen comes back.
void read_font(const std::string& name);
// Writes thisfont to the file (replaced only once the new one is complete);
// on success it becomes the current font file.
void write_font(const std::string& name);
// Empties every glyph; the header word and the font file stay.
void free_font();
void choose_font();  // Alt-F
void new_font();     // Alt-N
// Start-up: reads the default font file font.kfn and empties the font
// again, or warns that it is missing and waits for a key.
void check_default_font();
// Toggles font mode and rewrites its mark (Alt-O).
void refresh_f();
// Rewrites the mark from font_on without toggling.
void refresh_f2();
// Handles one ordinary key in font mode.
void font(int c);
// Captures the block (1-based, inclusive) as a glyph.
void fontblock(int top, int left, int bottom, int right);

// The bytes of a font file (at most `most` of them), opened without ever
// waiting: anything but an ordinary file is refused. False with the reason
// in `error`.
bool read_font_bytes(const std::string& name, std::size_t most, std::vector<unsigned char>& bytes,
                     std::string& error);
// A TheDraw font file is read up to this size (collections run to some
// tens of megabytes).
constexpr std::size_t TDF_FILE_MAX = 64u << 20;
// Whether a font file name is a TheDraw font: it ends in ".tdf", any case.
bool is_tdf_name(const std::string& name);

void reset_font_state();
