// The editing state that every command reads: the cursor cache, the typing
// mode and font mode, and the status-line items that show them.
#pragma once

#include <cstddef>
#include <string>

// The cursor cache: cursor_col is the cursor's screen column (wherex),
// cursor_row its screen row (wherey).
extern int cursor_col;
extern int cursor_row;

extern int insmode;          // 1 overwrite, 0 insert
extern int font_on;          // font typing mode

// Sets the cursor shape from insmode: solid block for overwrite, underline
// for insert.
void setinsertkey();
// Empties the prompt area: deletes row 24 twice, so rows 24 and 25 are
// blank in the current attribute, and leaves the cursor at (1,24).
void clear_prompt_rows();
// Rewrites the font-mode mark at (9,1) from font_on.
void show_font_mark();

// Puts this state back as at program start.
void reset_editor_state();
