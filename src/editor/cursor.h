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
