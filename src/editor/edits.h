// Editing operations that both the key loop and the menu bar run.
#pragma once

// Ins: toggles overwrite and insert typing and its "Insert" mark at (20,1).
void toggle_insert();
// Alt-I (true) inserts a blank row at the cursor's row; Alt-Y (false)
// deletes it. The new or freed row is blank in the foreground on black.
void row_edit(bool insert);
// Sets the console's attribute to the drawing colour.
void restore_color();
