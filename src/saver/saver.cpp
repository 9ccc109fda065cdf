// The screen saver: the screen parts from the middle, then a message moves
// to a random place once a second until a key is pressed.
#include "saver/saver.h"

#include <ctime>

#include "editor/colortab.h"
#include "editor/edits.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/wstack.h"

namespace {

constexpr const char* MESSAGE = "KATRO Screen Saver, Press a Key";

// A small generator of values 0..32767.
unsigned long rand_state = 1;
void seed(unsigned long s) { rand_state = s; }
int next_random() {
    rand_state = rand_state * 1103515245UL + 12345UL;
    return static_cast<int>((rand_state >> 16) & 0x7FFF);
}

}  // namespace

int kbhitb() { return kbhit(); }

void split_screen(int n) {
    for (int step = 0; step < 41; ++step) {
        movetext(2, 1, 41, n, 1, 1);
        if (step == 0)
            for (int r = 1; r <= n; ++r) {
                gotoxy(41, r);
                putch(' ');
            }
        movetext(41, 1, 79, n, 42, 1);
        if (step == 0)
            for (int r = 1; r <= n; ++r) {
                gotoxy(41, r);
                putch(' ');
            }
        delay(10);  // about four tenths of a second for the whole parting
    }
}

void screen_saver(int restore_cursor) {
    window(1, 1, SCR_W, SCR_H);
    window_scope whole(1, 1, SCR_W, SCR_H);
    seed(static_cast<unsigned long>(std::time(nullptr)));
    _setcursortype(0);
    textbackground(BLACK);
    split_screen(SCR_H);
    while (!kbhitb()) {
        clrscr();
        int y = next_random() * SCR_H / 32768 + 1;
        int x = next_random() * 50 / 32768 + 1;
        int k = next_random() * 15 / 32768 + 1;
        gotoxy(x, y);
        textcolor(k);
        cputs(MESSAGE);
        delay(1000);
    }
    read_key();  // consumed whole, extended or not; it does nothing else
    textattr(WHITE);
    clrscr();
    whole.close();
    gotoxy(cursor_col, cursor_row);
    restore_color();
    if (restore_cursor) setinsertkey();
}
