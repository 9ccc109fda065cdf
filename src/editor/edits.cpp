#include "editor/edits.h"

#include "color/colortab.h"
#include "editor/state.h"
#include "platform/console.h"

void restore_color() {
    textcolor(curfore);
    textbackground(curback);
}

// Ins, and the menu's insert-mode item.
void toggle_insert() {
    gotoxy(20, 1);
    textcolor(LIGHTGREEN);
    textbackground(0);
    if (insmode == 1) {
        cputs("Insert");
        insmode = 0;
    } else {
        cputs("      ");
        insmode = 1;
    }
    gotoxy(currow, currcol);
    restore_color();
}

void row_edit(bool insert) {
    textbackground(0);
    if (insert)
        insline();
    else
        delline();
    textbackground(curback);
    changed = 1;
}

