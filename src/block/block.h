// Block commands: marking a rectangle of the canvas, then moving, copying,
// boxing, filling, deleting it or capturing it as a font glyph.
#pragma once

// The whole command (Alt-B), from marking to the end of the chosen
// operation. Works under a copy of row 1 that the caller puts back.
void block_edit();
// Blanks the block (1-based, inclusive) in white on black.
void deleteblock(int top, int left, int bottom, int right);

void reset_block_state();
