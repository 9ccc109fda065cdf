// The goodbye picture: 80 x 18 cells in the snapshot layout.
#pragma once

#include <array>

constexpr int LOGO_W = 80, LOGO_H = 18;
using logo_cells = std::array<unsigned char, LOGO_W * LOGO_H * 2>;

const logo_cells& katro_logo();
