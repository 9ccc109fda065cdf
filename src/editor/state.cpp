#include "editor/state.h"

#include "editor/colortab.h"
#include "editor/charset.h"
#include "platform/console.h"

int cursor_col = 1;
int cursor_row = 1;
int insmode = 1;
int font_on = 0;

void setinsertkey() {
    if (insmode == 1)
        _setcursortype(1);
    else if (insmode == 0)
        _setcursortype(2);
}

void clear_prompt_rows() {
    gotoxy(1, SCR_PROMPT_ROW);
    delline();
    delline();
    gotoxy(1, SCR_PROMPT_ROW);
}

void show_font_mark() {
    int x = wherex(), y = wherey();
    gotoxy(9, 1);
    textattr(LIGHTMAGENTA);
    putch(font_on ? 'F' : ' ');
    gotoxy(x, y);
    textcolor(curfore);
    textbackground(curback);
}

void reset_editor_state() {
    cursor_col = cursor_row = 1;
    insmode = 1;
    font_on = 0;
}
