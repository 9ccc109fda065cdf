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

// Makes the document the drawing (its first 80 columns; at least the
// drawing's least height), view at the top, and the agreed copy.
void sheet_load(const net::document& d);
// The cells that differ from the agreed copy, which then takes them; the
// drawing's height in `rows`.
std::vector<sheet_cell> sheet_changes(int& rows);
// Puts cells from elsewhere into the drawing and the agreed copy (cells
// past the drawing's width or height are left out).
void sheet_put(const std::vector<sheet_cell>& cells);
// Sets the drawing's height (from elsewhere).
void sheet_height(int rows);
// Forgets the copy (the drawing is no longer shared).
void sheet_reset();
// The drawing's first row in view, and its height.
int sheet_view_top();
int sheet_rows();
