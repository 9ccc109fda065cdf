// Fonts: the current font, its file, font typing and glyph capture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "font/kfn.h"
#include "format/tdf.h"

extern font_t thisfont;       // the current font (a .KFN file)
// When the current font file is a TheDraw font (.TDF), the font chosen from
// it; read-only. tdf_chosen tells which of the two is current.
extern tdffmt::font thistdf;
extern bool tdf_chosen;
extern std::string fontfile;  // the current font's file name (empty: none yet)
extern std::string fontline;  // the keys stamped on the current font line
// fontline keeps the last FONTLINE_MAX keys of a longer line.
constexpr std::size_t FONTLINE_MAX = 80;

// Reads a font file into thisfont; on success it becomes the current font
// file. A file that cannot be opened leaves everything as it was; a damaged
// one keeps the glyphs before the damage. Either is reported on row 24
// until a key is pressed, and the screen comes back.
void read_font(const std::string& name);
// Reads font number `number` (from 0) of a TheDraw font file as the current
// font; the same reports as read_font. False when the file cannot be read
// or holds no such font (nothing changes then).
bool read_tdf_font(const std::string& name, int number);
// Writes thisfont to the file (replaced only once the new one is complete);
// on success it becomes the current font file. An installed font is never
// written: its user copy ($XDG_CONFIG_HOME/katro/) is, the first time
// with the glyphs thisfont lacks taken from the installed file. A TheDraw
// font is never written. False (and reported) on failure.
bool write_font(const std::string& name);
// Empties every glyph; the header word and the font file stay.
void free_font();
void choose_font();  // Alt-F
void new_font();     // Alt-N
// Start-up: reads the default font file font.kfn and empties the font
// again, or warns that it is missing and waits for a key.
void check_default_font();
// Toggles font mode and rewrites its mark.
void refresh_f();
// Alt-O: toggles font mode; turned on with a font that has no glyph, says
// on the prompt rows that no font is chosen and which key chooses one.
void font_mode_key();
// Whether the current font has any glyph to type.
bool font_has_glyphs();
// Rewrites the mark from font_on without toggling.
void refresh_f2();
// Handles one ordinary key in font mode.
void font(int c);
// Captures the block (1-based, inclusive) as a glyph. With a TheDraw font
// it says on row 1 that the font is read-only and writes nothing.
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
void reset_fonttype_state();  // font typing's own (called by reset_font_state)
