// The PC colour numbers (blue 1, green 2, red 4) and the ANSI ones (red 1,
// green 2, blue 4) hold the same three colours in a different bit order.
// The one swap turns either into the other.
#pragma once

#include <array>

constexpr std::array<int, 8> COLOR_SWAP = {0, 4, 2, 6, 1, 5, 3, 7};

// A colour 0..7 in the other order (PC to ANSI, or ANSI to PC).
constexpr int swap_rb(int c) { return COLOR_SWAP[static_cast<std::size_t>(c & 7)]; }
