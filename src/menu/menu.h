// The pull-down menu bar (Esc), the clear-screen command and the menu's quit.
#pragma once

#include <vector>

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
