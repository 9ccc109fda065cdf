// Editing operations that both the key loop and the menu bar run.
#pragma once

// Ins: toggles overwrite and insert typing and its "Insert" mark at (20,1).
void toggle_insert();
// Alt-I (true) inserts a blank row at the cursor's row; Alt-Y (false)
// deletes it. The new or freed row is blank in the foreground on black.
void row_edit(bool insert);
// Blanks the rectangle (1-based screen rows and columns, inclusive; what
// lies off the screen is skipped) in white on black: the block command's
// delete, and font typing over a glyph's cells.
void deleteblock(int top, int left, int bottom, int right);
// Sets the console's attribute to the drawing colour.
void restore_color();
// Alt-H: asks for the drawing's height on the prompt rows and sets it.
// Rows cut off at the bottom that hold anything go only after a yes to a
// question that says how many.
void height_command();
