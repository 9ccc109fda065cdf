// Cursor keys over the canvas (columns 1..80, rows 2..25), shared by the key
// loop and the modal loops that move a cursor or a block.
#pragma once

// Moves the rectangle (left, top)-(right, bottom) by the cursor key k,
// keeping its size and keeping it on the canvas: Up/Down/Left/Right one
// cell unless it touches that edge, PgUp/PgDn to the top/bottom canvas row,
// Home/End to the first/last column. A cursor position is a rectangle of
// one cell. Returns true when k is one of those eight keys, moved or not.
bool canvas_move(int k, int& left, int& top, int& right, int& bottom);
// The same for one cell.
bool canvas_move(int k, int& x, int& y);

// The moves at the edges of the view over a taller drawing, for the cursor
// on screen row y: Down on the last canvas row and Up on the first scroll
// the view one row when the drawing goes on; PgDn on the last row and PgUp
// on the first move it a page (clamped); Ctrl-Home and Ctrl-End go to the
// first and the last row of the drawing in any drawing. True when k was
// taken here (y and the view updated); false leaves k to canvas_move.
bool view_move(int k, int& y);
// The same, and the moves sideways over a wider drawing, for the cursor on
// screen column x: Right on the last column scrolls the view one column
// when the drawing goes on, Left on the first scrolls back; Alt-PgUp and
// Alt-PgDn go to the first and the last column of the view, and there
// move it a page; Alt-Home and Alt-End go to the first and the last column
// of the drawing.
bool view_move(int k, int& x, int& y);
