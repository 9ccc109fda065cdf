// Shapes as the points they cover, on a grid of any size: lines, rectangles
// and ellipses between two corners given in either order, brush squares,
// and the shading steps of a cell's character. Points are listed once each,
// in no promised order; the caller clips them to its drawing.
#pragma once

#include <vector>

namespace paint {

struct point {
    int x = 0, y = 0;
    bool operator==(const point&) const = default;
    auto operator<=>(const point&) const = default;
};

enum class shape { line, rect, filled_rect, ellipse, filled_ellipse };

// Every point of the shape from (x0, y0) to (x1, y1) (rectangles and
// ellipses: the box with those two corners).
std::vector<point> shape_points(shape s, int x0, int y0, int x1, int y1);
std::vector<point> line_points(int x0, int y0, int x1, int y1);
std::vector<point> ellipse_points(int x0, int y0, int x1, int y1, bool filled);

// The n x n square of a brush (n 1..9, clamped) around (x, y): columns
// x - (n - 1) / 2 .. x + n / 2, and the rows alike; only the points inside
// 0..w-1 x 0..h-1.
std::vector<point> brush_points(int x, int y, int n, int w, int h);

// The shading steps: blank, 176, 177, 178, 219. The character one step
// darker (dir > 0) or lighter (dir < 0), stopping at the ends; a character
// off the steps counts as a blank.
unsigned char shade_step(unsigned char ch, int dir);

}  // namespace paint
