// The drawing: dwidth() columns (DRAW_W..DRAW_WMAX) by dheight() rows
// (DRAW_MIN..DRAW_MAX), at most DRAW_CELLS cells, of which the screen's
// canvas rows 2..25 show rows vtop() .. vtop() + 23 (0-based drawing rows),
// columns hleft() .. hleft() + 79 (0-based drawing columns) on screen
// columns 1..80. While a row is in view the screen holds its latest cells:
// the commands edit the screen as they always have, and pull_view() copies
// the view back into the drawing. Everything that reads or writes rows out
// of view goes through get_drow / put_drow.
//
// Every change of a stored row or of the height is reported, before it is
// made, to the change hooks (undo keeps its steps from them).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "editor/canvas.h"

constexpr int DRAW_W = 80;       // columns in a new drawing, the least, and the view's width
constexpr int DRAW_WMAX = 1000;  // the most columns a drawing holds
constexpr long DRAW_CELLS = 4000000;  // the most cells a drawing holds
constexpr int DRAW_MIN = 24;     // rows in a new drawing, and the least
constexpr int DRAW_MAX = 10000;  // the most rows a drawing holds
constexpr int VIEW_ROWS = CANVAS_ROWS;   // canvas rows on the screen (2..25)
constexpr int VIEW_FIRST = CANVAS_TOP;   // the screen row that shows vtop()

// One drawing row: cells of character then attribute, as gettext gives. A
// row made without a size holds dwidth() cells of zero bytes; a row stored
// in the drawing is made dwidth() cells long (cut, or filled with blanks).
class drow_t {
public:
    drow_t();
    explicit drow_t(int cells) : b_(static_cast<std::size_t>(cells) * 2) {}
    std::size_t size() const { return b_.size(); }
    int cells() const { return static_cast<int>(b_.size() / 2); }
    unsigned char* data() { return b_.data(); }
    const unsigned char* data() const { return b_.data(); }
    unsigned char& operator[](std::size_t i) { return b_[i]; }
    unsigned char operator[](std::size_t i) const { return b_[i]; }
    auto begin() { return b_.begin(); }
    auto end() { return b_.end(); }
    auto begin() const { return b_.begin(); }
    auto end() const { return b_.end(); }
    // To `cells` cells: cut, or filled up with blanks.
    void fit(int cells);
    bool operator==(const drow_t&) const = default;

private:
    std::vector<unsigned char> b_;
};

// A blank row as a fresh canvas holds it.
const drow_t& blank_drow();

int dheight();
int dwidth();
int vtop();
int hleft();

// Screen rows 2..25 (as they stand under every open window) into drawing
// rows vtop() .. vtop() + 23, columns hleft() .. hleft() + 79; only rows that differ are stored (and
// reported to the row hook).
void pull_view();
// pull_view() for drawing row r alone (nothing for a row out of view).
void pull_row(int r);
// The view's cells of drawing rows vtop() .. vtop() + 23 onto screen rows
// 2..25 (the cursor and
// the console's attribute stay as they were).
void push_view();

// Row r (0 <= r < dheight()). A row in view is read from the drawing as
// last pulled: call pull_view() first for the screen's latest.
const drow_t& get_drow(int r);
// Stores row r; a row in view is shown on the screen too.
void put_drow(int r, const drow_t& row);

// Sets the height (clamped to DRAW_MIN..DRAW_MAX). Rows past the new height
// are dropped (each reported to the row hook first), new rows are blank. The
// view top is clamped so the view stays inside the drawing, and the view is
// pushed when it moved.
void set_dheight(int h);
// Sets the width (clamped to DRAW_W..DRAW_WMAX, and to what DRAW_CELLS
// allows at the height): rows are cut or filled up with blanks (a row that
// loses anything but blanks goes to the row hook first). The view's left
// column is clamped and the view pushed when it moved.
void set_dwidth(int w);
// The most rows a drawing of w columns holds, and the most columns one of
// h rows holds.
int dheight_max(int w);
int dwidth_max(int h);
// Pulls the view, moves its left column to `left` (clamped to
// 0 .. dwidth() - 80) and pushes it.
void set_hleft(int left);
// Pulls the view, moves it to top (clamped to 0 .. dheight() - 24) and
// pushes it.
void set_vtop(int top);

// Change hooks. The row hook is called with the row's index and its old
// contents before a stored row changes; the height hook with the old height
// before the height changes (after the row hook has seen every dropped row).
using drow_hook = void (*)(int r, const drow_t& old);
using dheight_hook = void (*)(int old_h);
void set_drawing_hooks(drow_hook row, dheight_hook height);

// Replaces the whole drawing by `rows` (fewer than DRAW_MIN are filled up
// with blank rows, more than DRAW_MAX cut; the drawing takes the width of
// the first row, DRAW_W..DRAW_WMAX, every row fitted to it, and the rows
// cut to what DRAW_CELLS allows), view at the top left, and pushes the
// view; the screen is not read. As for set_dheight, each stored row that
// changes or is dropped goes to the row hook first, then the old height to
// the height hook when it changes.
void replace_drawing(std::vector<drow_t> rows);

// Whether a row holds anything: a cell other than a space or a zero byte on
// black.
bool drow_has_art(const drow_t& row);
// The 0-based drawing rows from..dheight()-1 that hold anything, as last
// pulled: how many, and the last of them (-1 when none).
int art_rows_from(int from, int* last = nullptr);

// Pulls the view and gives the whole drawing as one grid: dheight() rows of
// dwidth() cells, 2 bytes a cell.
std::vector<unsigned char> drawing_cells();

// Moves the view by n rows (clamped), as set_vtop. Returns the rows it moved.
int scroll_view(int n);

// A new drawing of DRAW_MIN blank rows of DRAW_W cells, view at the top
// left; the hooks stay.
// The screen is not touched.
void reset_drawing_state();
