// Block commands: marking a rectangle of the canvas, then moving, copying,
// boxing, filling, deleting it or capturing it as a font glyph.
//
// A block is four 1-based screen coordinates, inclusive: top row, left
// column, bottom row, right column, always on the canvas (rows 2..25) with
// top <= bottom and left <= right.
#pragma once

#include <array>

#include "editor/canvas.h"
#include "platform/console.h"

// The whole command (Alt-B), from marking to the end of the chosen
// operation, over the drawing's rows (tall_block_edit, for a drawing of any
// height). Works under a copy of row 1 that the caller puts back; the
// canvas itself is under a window for the length of the command, so that
// what the command has not finished never counts as the drawing.
void block_edit();
// The prompts of box and fill: the box style chosen (0..5), the fill
// character; -1 when left without a choice.
int ask_box_style();
int ask_fill_char();
// The drawing colour without the blink bit, which box and fill draw in.
int block_draw_attr();

// The block command over the drawing (of any height): the block's rows
// are drawing rows, marking scrolls the view when the moving corner passes
// its top or bottom, a carried block takes the view with it, and the
// drawing is changed only when the command ends with its result (before
// that the canvas is under a window, as for block_edit).
void tall_block_edit();

// Writes a block prompt on row 1: the row cleared in white on black, the
// text in white with its brackets in `bracket`.
void block_prompt(const char* text, int bracket);

