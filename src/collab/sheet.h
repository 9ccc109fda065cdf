// The one place where a drawing shared over the network meets the editor's
// drawing: loading the server's document as the drawing, finding the cells
// the user changed since the last look, and putting cells that came from
// elsewhere into the drawing (rows out of view, and under open windows,
// included). A copy of the drawing as last agreed with the server is kept
// to tell the user's changes.
#pragma once

#include <vector>

#include "net/proto.h"

struct sheet_cell {
    int x, y;
    net::cell c;
};

// Makes the document the drawing at its width (80 at least, and as many
// columns as the editor holds at its height) and height (at least the
// drawing's least), view at the top left, and the agreed copy.
void sheet_load(const net::document& d);
// The cells that differ from the agreed copy, which then takes them; the
// drawing's height in `rows`, its width in `cols`.
std::vector<sheet_cell> sheet_changes(int& rows, int& cols);
// Puts cells from elsewhere into the drawing and the agreed copy (cells
// past the drawing's width or height are left out).
void sheet_put(const std::vector<sheet_cell>& cells);
// Sets the drawing's width and height (from elsewhere; clamped to what the
// editor holds).
void sheet_size(int cols, int rows);
// Forgets the copy (the drawing is no longer shared).
void sheet_reset();
// The drawing's first row and column in view, its height and width.
int sheet_view_top();
int sheet_view_left();
int sheet_rows();
int sheet_cols();
