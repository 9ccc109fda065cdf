// The pull-down menu bar (Esc), the clear-screen command and the menu's quit.
#pragma once

void pulldown();
// Clear-screen command (Alt-C and the menu item).
void clrscrn2();
// The menu's quit: ends the program.
void leavekatro();
