// PNG pictures of a cell grid, drawn by libansilove as the scene's galleries
// draw .ANS files: its 80x25 code page 437 font, 8-pixel columns, and the
// blink bit as a bright background when iCE colours are on.
#pragma once

#include <span>
#include <string>

// True with the PNG bytes in `png`; false with the reason in `error`.
bool png_picture(std::span<const unsigned char> cells, int rows, bool ice, std::string& png,
                 std::string& error);

// Whether this build can draw pictures at all.
bool png_available();
