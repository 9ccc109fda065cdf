// The pull-down menu bar (Esc), the clear-screen command and the menu's quit.
#pragma once

// Runs the menu once. `changed_before` is the drawing-changed flag as it
// stood before the key that opened the menu (the key loop counts every
// ordinary key, Esc too, as a change): the menu's quit writes an emergency
// copy only when the drawing had really changed.
void pulldown(int changed_before = 1);
// Clear-screen command (Alt-C and the menu item).
void clrscrn2();
// The menu's quit: ends the program at once, without a question. A drawing
// with unsaved changes is first written to the emergency copy (see
// emergency_file), and a line naming it is printed once the terminal is
// given back.
void leavekatro();
