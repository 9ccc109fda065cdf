// The pull-down menu bar (Esc), the clear-screen command and the menu's quit.
#pragma once

#include <cstddef>
#include <vector>

// The menu bar's titles and their items, as the command table above gives
// them (core/commands.cpp): each item runs the command `command` and shows
// `text` with its letter `hot`; `after` is the kit's MI_ENDS, MI_STAYS or
// MI_CLOSES; `closes`: the menu is closed before the command runs (which then
// works on the drawing alone, the cursor shown at its place) and the menu
// ends where the command left the cursor, in column 1 of its row when
// `col1`.
struct menu_entry {
    const char* command;
    const char* text;
    char hot;
    int after;
    bool closes;
    bool col1;
};
struct menu_title {
    const char* text;
    int col;  // on the bar (the kit's column within it)
    char hot;
    std::vector<menu_entry> items;
};
constexpr std::size_t MENU_TITLES = 8, MENU_ITEMS = 16;  // the most of each
// Sets the bar (titles past MENU_TITLES, items past MENU_ITEMS are left out).
void set_menu_titles(std::vector<menu_title> titles);
const std::vector<menu_title>& menu_titles();

// Where a title's pull-down goes, computed from its items (kit coordinates,
// 0-based row and column, inclusive): under the bar, one row per item, as
// wide as its longest text and a blank on either side, from the title's
// column, moved left as far as it must to end inside the screen; `barwidth`
// is the selection bar's width, `textpos` where the text starts in it.
struct menu_box {
    int srow, scol, erow, ecol;
    int barwidth, textpos;
};
menu_box menu_layout(const menu_title& t);

// Runs the menu once. `changed_before` is the drawing-changed flag as it
// stood before the key that opened the menu (the key loop counts every
// ordinary key, Esc too, as a change): the menu's quit writes an emergency
// copy only when the drawing had really changed.
// Each item runs its command through `run`, given the command's id
// (core/commands.h); the menu's own steps around it are the menu's.
using menu_runner = void (*)(const char* id);
void pulldown(int changed_before, menu_runner run);
// The command id of every menu item, in menu order.
std::vector<const char*> menu_commands();
// Clear-screen command (Alt-C and the menu item).
void clrscrn2();
// The menu's quit: ends the program at once, without a question. A drawing
// with unsaved changes is first written to the emergency copy (see
// emergency_file), and a line naming it is printed once the terminal is
// given back.
void leavekatro();
