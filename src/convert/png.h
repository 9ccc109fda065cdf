// PNG pictures of a cell grid, drawn by libansilove as the scene's galleries
// draw .ANS files: its 80x25 code page 437 font, 8-pixel columns, and the
// blink bit as a bright background when iCE colours are on.
#pragma once

#include <span>
#include <string>

// True with the PNG bytes in `png`; false with the reason in `error` (a
// missing library names the package to install). The grid has `cols` cells
// a row, and the picture is that many columns wide.
bool png_picture(std::span<const unsigned char> cells, int rows, bool ice, std::string& png,
                 std::string& error, int cols = 80);

// Whether pictures can be drawn: the build has the library's header and the
// library (libansilove.so.1, Debian libansilove1) loads. It is loaded only
// when this or png_picture is first called.
bool png_available();

// Test hook: the library to load instead (empty: the usual one), from the
// next picture on. The program never calls it.
void set_png_library(const std::string& name);
