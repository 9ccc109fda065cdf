// Flood fill over a grid of values: the 4-connected region of the points
// equal to the start point's value. Iterative (a list of row spans to visit
// on the heap), so a region as large as the grid takes no stack.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "paint/shapes.h"

namespace paint {

// grid holds w * h values, row by row. The points of the region around
// (x, y), each once, row by row; none when (x, y) lies outside the grid or
// the grid is smaller than w * h.
std::vector<point> flood_region(std::span<const std::uint32_t> grid, int w, int h, int x, int y);

}  // namespace paint
