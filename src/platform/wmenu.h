// The window kit's pull-down menus: a bar of titles, each of which may open
// a pull-down of items, driven by the keyboard alone.
//
// A menu is defined in order and then run once:
//   wmenubeg(...)                    the bar
//     wmenuitem(...)                 a title (after MI_OPENS: its pull-down follows)
//     wmenubeg(...)                  the pull-down of the title just added
//       wmenuitem(...) ...           its items
//     wmenuend(...)                  ends the pull-down
//     ...
//   wmenuend(...)                    ends the bar
//   wmenuget()                       runs it, then forgets it
//
// Every bar and pull-down is a window on the window stack (platform/wstack.h)
// while it is shown, so wclose() closes the newest of them and puts back the
// screen under it. An item's action may close the menu's windows itself
// (close the newest window twice for a pull-down and its bar); the run then
// ends when the action returns.
//
// Kit coordinates count from 0 (row 0 is screen row 1, column 0 is screen
// column 1). Item positions count inside the window's border; a window of
// box type 5 has no border, so its items count from its first cell.
#pragma once

#include <string>

// What the run does once an item's action returns.
constexpr int MI_STAYS = 0;   // the pull-down stays open on the same item
constexpr int MI_OPENS = 1;   // a title: opens its pull-down (it has no action)
constexpr int MI_CLOSES = 4;  // the pull-down closes; the bar stays on its title
constexpr int MI_ENDS = 8;    // the whole menu ends

// Menu types.
constexpr int MT_HORZ = 1;   // a bar: items side by side, Left/Right move
constexpr int MT_PD = 8;     // a pull-down: items one under another, Up/Down move
constexpr int MT_SAVE = 32;  // a pull-down that, reopened in the same run,
                             // starts on the item it was left on

constexpr int BOX_NONE = 5;  // box type without border cells

// Begins a menu in the rectangle (kit coordinates, inclusive) with a frame
// of box type `btype` in `battr` and the inside filled with `wattr`. The
// first call begins the bar; a call after a title item begins that title's
// pull-down. Returns 0 when the definition is out of order, 1 otherwise.
int wmenubeg(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr);
// Adds an item to the menu being defined, at (wrow, wcol) inside its window.
// `schar` is its hot key (letters match in either case); the first
// character of the text that equals it exactly is marked in the hot-key
// colour. `tagid` identifies the item; `after` is one of MI_*; `select` runs
// when the item is chosen (may be null).
int wmenuitem(int wrow, int wcol, const char* text, char schar, int tagid, int after,
              void (*select)());
// Ends the menu being defined: `taginit` is the item selected first;
// `barwidth` the width of each item's bar (0: the width of its text; cut to
// the window's inner width); `textpos` how many blanks into its bar the text
// starts; the text, hot-key and selection-bar colours.
int wmenuend(int taginit, int menutype, int barwidth, int textpos, int textattr, int scharattr,
             int barattr);
// Runs the defined menu until Esc on the bar or an item whose action ends
// it; every menu window is closed again when it returns. Returns the tag of
// the last item chosen, or -1 (with _werrno set: W_ESCPRESS for Esc on the
// bar, W_INVCOORD when a window does not fit on the screen, W_NOITEMS for
// a menu with no items or a definition left unfinished). The definition is
// forgotten either way.
int wmenuget();
// Forgets a menu that is being defined (a fresh console).
void wmenureset();
