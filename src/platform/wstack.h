// The window stack: every window opened over the screen keeps a copy of the
// rectangle under it, and windows close newest first. The screen is thus
// always the drawing plus a stack of windows; the drawing itself is what the
// screen would show with every window closed (screen_under_windows), which
// is what an emergency save writes, whatever dialogue happens to be open.
//
// Screen coordinates here are 1-based (column, row), as the console uses
// them; box_ and fill_ take the kit's 0-based (row, column) order.
#pragma once

#include <array>
#include <span>

#include "platform/console.h"

// Opens a window over the rectangle (left, top)-(right, bottom): saves what
// is under it and pushes it. Returns the new depth (1 for the first
// window), or 0 when the rectangle is not on the screen (nothing pushed).
int wopen(int left, int top, int right, int bottom);
// Pops the newest window and puts back what was under it.
void wclose();
// Pops the newest window and keeps what the screen shows now: a command
// whose job was to change the drawing ends this way.
void wdrop();
// How many windows are open.
int wdepth();
// Forgets every window without touching the screen (a fresh console).
void wreset();

// The whole screen as it would be with every open window closed.
std::array<unsigned char, SCR_BYTES> screen_under_windows();
// Screen row y (1-based) as it would be with every open window closed:
// SCR_W cells, 2 bytes a cell, into `out` (which holds at least that).
void row_under_windows(int y, std::span<unsigned char> out);
// Writes the rectangle's cells (2 bytes a cell, row by row) beneath every
// open window: a cell no window covers goes on the screen, a covered one
// into the oldest covering window's saved cells, so that it shows once that
// window closes; a window dropped with wdrop() (the screen kept) shows the
// cells written beneath it too, since they are newer than what it shows.
void put_beneath(int left, int top, int right, int bottom, std::span<const unsigned char> buf);

// A window for the length of a scope: closed (screen put back) when the
// scope ends, unless keep() was called, which drops it and leaves the screen
// as it is. Left through an exception it is dropped, screen as it stands.
class window_scope {
public:
    window_scope(int left, int top, int right, int bottom);
    ~window_scope();
    void keep();
    void close();
    window_scope(const window_scope&) = delete;
    window_scope& operator=(const window_scope&) = delete;

private:
    int depth_;
    int unwinding_;
};

// Box types: 0 single line, 1 double line, 2 double horizontal and single
// vertical lines, 3 single horizontal and double vertical lines, 4 solid
// blocks, 5 no lines (spaces).
// Draws the frame of box type `btype` in attribute `attr` on the border cells
// of the rectangle (kit coordinates, 0-based, inclusive); the inside and the
// cursor stay as they are. Out-of-screen cells are skipped.
void box_(int srow, int scol, int erow, int ecol, int btype, int attr);
// The characters of box type `btype` (0..5; others as 0): top-left, top,
// top-right, left, right, bottom-left, bottom, bottom-right.
const unsigned char* box_chars(int btype);
// Writes `ch` in `attr` into every cell of the rectangle (kit coordinates),
// row by row; the cursor stays.
void fill_(int srow, int scol, int erow, int ecol, int ch, int attr);
