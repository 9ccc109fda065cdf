// The command table: every command the editor runs, with the keys that run
// it. The key loop, the menu, the help page's key list and the manual page
// all take their commands from here.
//
// One entry per command (commands()):
//   id     stable name ("save", "block"); the menu and tests refer to it
//   keys   the key or key range as the help page and manual name it
//          ("Alt-S", "F1-F10"); null for a command no key runs
//   what   one line saying what it does (help page, manual)
//   run    the function; gets the key value that ran it (for a range, the
//          key within it; the typed byte for an ordinary key; 0 from the menu)
//   draws  true when the command may change the drawing: it runs as one
//          undo step (editor/undo.h)
//   label, hot, how  the command as a menu item (for a command the menu
//          bar lists): its text, its marked letter, what the menu does
//          around it
//   first, last  the key values bound (read_key() values, platform/keys.h);
//          first > last for none. The key loop takes the first entry whose
//          range holds the key, so a specific key comes before a range that
//          also holds it.
//
// Every command runs through run_command(): keys, menu items (through the
// menu's one "run from the menu" adapter) and any later input. Adding a
// command is one entry below plus its function; putting it in the menu is
// its id in a title's list (menu_bar()).
#pragma once

#include <span>
#include <string_view>

#include "pictures/pictures.h"

// What the menu does around a command its item runs: closes first (the
// command works on the drawing alone), the same and the cursor then to
// column 1, stays open around it (the command shows its own windows), runs
// it as a switch with the pull-down kept open, or closes itself when it
// ends (a page shown over it).
enum class menu_how { closes, closes_col1, stays_open, toggles, page };

struct command {
    const char* id;
    const char* keys;
    const char* what;
    void (*run)(int k);
    bool draws;
    int first = 1;
    int last = 0;
    // As a menu item (menu_bar() in commands.cpp lists which title holds
    // it): its text and marked letter, and what the menu does around it.
    const char* label = nullptr;
    char hot = 0;
    menu_how how = menu_how::closes;
};

std::span<const command> commands();
// The lines the help page's key list shows after the table's keys (the
// mouse outside the editing commands, the switches), also in the manual.
std::span<const help_line> help_notes();
// The entry with this id, or null.
const command* find_command(std::string_view id);
// The entry whose key range holds k, or null (the key does nothing).
const command* command_for_key(int k);
// Runs a command: the one place every command goes through; a command that
// draws is one undo step.
void run_command(const command& c, int k = 0);
// Runs the command of this id; false when there is none.
bool run_command(std::string_view id, int k = 0);
