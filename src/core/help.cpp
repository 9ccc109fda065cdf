// The help page (Alt-Z, and the menu's Help item) and the about page: fixed
// pictures shown over the drawing until a key is pressed.
#include <string>
#include <vector>

#include "core/help_pictures.h"
#include "core/pictures.h"
#include "platform/console.h"
#include "platform/wstack.h"

namespace {

// Shows a picture at (left, top) until a key is pressed, over a window on
// the whole screen, then puts everything back: the screen, the cursor and
// its shape.
void show_until_key(int left, int top, int w, int h, std::span<const unsigned char> cells) {
    int x = wherex(), y = wherey();
    int shape = cursor_shape();
    window_scope whole(1, 1, SCR_W, SCR_H);
    _setcursortype(0);
    puttext(left, top, left + w - 1, top + h - 1, cells);
    hit_a_key();
    clrscr();
    whole.close();
    gotoxy(x, y);
    if (shape >= 0) _setcursortype(shape);
}

}  // namespace

void helpscr() { show_until_key(10, 4, HELP_W, HELP_H, help_picture()); }
void aboutscr() { show_until_key(3, 5, ABOUT_W, ABOUT_H, about_picture()); }
