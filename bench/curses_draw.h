// The benchmark's ncurses side: draws a screen of cells with ncurses into a
// file and counts the bytes. Kept apart because curses.h and the console
// both name getch and friends.
#pragma once

#include <array>

struct curses_run {
    long first = -1, redraw = -1;  // bytes of the first paint and of a forced full redraw; -1: not run
};

// cells: 80 x 25 (character, attribute) pairs.
curses_run curses_draw(const std::array<unsigned char, 4000>& cells, const char* term, bool utf8);
// Whether the wide ncurses library is linked (needed for UTF-8).
bool curses_has_wide();

// A plain ncurses program doing what one typed key does in the editor: the
// character at the cursor, then the position "(x,y) " at the top left in
// light red, the cursor after the character, one refresh. Moves to (40,13)
// first, then types `keys` characters; returns the mean bytes per key, or
// -1 when the terminal type is unknown.
double curses_typing(const char* term, bool utf8, int keys);
