// katro --banner: a line of text set in a TheDraw font, written as a file.
#pragma once

#include <string>

// Writes TEXT in the font FONT (the file's first font, or its N-th for
// "FILE:N", counted from 1) to OUT in the format OUT's extension names, as
// katro --convert does. An ANSI, XBin or BIN file or a picture is as wide as the banner
// up to `width` columns (at least 80, at most 1,000); other formats hold 80.
// Rows wider than that are cut and the cut is told on standard error, as is
// the damage of a damaged font (its whole glyphs are used). 0 on success; 1
// with one line on standard error otherwise, and no OUT written.
int banner_file(const std::string& font, const std::string& text, const std::string& out, int width = 80);
// Prints the fonts of the file, one a line: number, name, type, spacing
// and glyph count. 0, or 1 with one line on standard error.
int banner_list(const std::string& font);
