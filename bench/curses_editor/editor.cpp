// katro_curses_editor: a plain ncurses editor of katro's layout on the
// terminal it runs in, for the benchmark's memory figure: the position
// "(x,y) " in light red at the top left, typed characters into its drawing
// and onto the screen, the arrow keys, Ctrl-Q to end. Links ncurses alone.
#include <curses.h>

#include <clocale>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    start_color();
    init_pair(1, static_cast<short>(COLOR_RED + (COLORS >= 16 ? 8 : 0)), COLOR_BLACK);
    const attr_t pos_attr = COLOR_PAIR(1) | (COLORS >= 16 ? 0 : A_BOLD);
    static unsigned char drawing[24][80][2];
    int x = 1, y = 2;
    for (;;) {
        attrset(pos_attr);
        mvprintw(0, 0, "(%d,%d) ", x, y);
        attrset(A_NORMAL);
        move(y - 1, x - 1);
        refresh();
        int k = getch();
        if (k == 17 || k == ERR) break;  // Ctrl-Q, or the terminal gone
        switch (k) {
        case KEY_LEFT: if (x > 1) --x; break;
        case KEY_RIGHT: if (x < 80) ++x; break;
        case KEY_UP: if (y > 2) --y; break;
        case KEY_DOWN: if (y < 25) ++y; break;
        default:
            if (k >= ' ' && k < 127) {
                drawing[y - 2][x - 1][0] = static_cast<unsigned char>(k);
                drawing[y - 2][x - 1][1] = 7;
                mvaddch(y - 1, x - 1, static_cast<chtype>(k));
                if (x < 80) ++x;
            }
        }
    }
    endwin();
    return drawing[0][0][0] == 1 ? 1 : 0;
}
