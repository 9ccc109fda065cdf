// Placeholder until the menu bar lands: Esc and Alt-C do nothing.
#include "menu/menu.h"

void pulldown() {}
void clrscrn2() {}
void leavekatro() {}
