// Editing state shared across the editor, and the key loop.
#pragma once

#include <string>

// The cursor cache. The names are crossed against their meaning, as they
// always have been in this editor: currow holds the cursor COLUMN (wherex)
// and currcol holds the cursor ROW (wherey).
extern int currow;
extern int currcol;

extern int insmode;          // 1 overwrite, 0 insert
extern int changed;          // 1 once the drawing may differ from the last saved file
extern std::string savefile; // current file name, at most SAVEFILE_MAX characters
constexpr std::size_t SAVEFILE_MAX = 80;
extern int font_on;          // font typing mode

// Sets the cursor shape from insmode: solid block for overwrite, underline
// for insert.
void setinsertkey();

// Sets up the status line and the drawing state, then runs the key loop.
[[noreturn]] void top();
// The loop itself: reads and handles keys until the program ends.
[[noreturn]] void key_loop();
// Reads one key: returns the scan code of an extended key, or handles an
// ordinary key at once and returns 1.
int readkbchar();
void inp_char(int scan);
void inp_char2(int c);
void printchar(int c);
// The exit command (Alt-X).
void exit_command();
// Refreshes the position display on the status line after a key.
void show_position();
// Empties the prompt area: deletes row 24 twice, so rows 24 and 25 are
// blank in the current attribute, and leaves the cursor at (1,24).
void clear_prompt_rows();
// Rewrites the font-mode mark at (9,1) from font_on.
void show_font_mark();
