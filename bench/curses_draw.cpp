// ncurses drawing the benchmark's screens, for the byte-count comparison.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "curses_draw.h"
#include "cpu_bench.h"

// The wide-character calls exist only in the wide ncurses library; with the
// narrow one linked they are null and the UTF-8 comparison is left out.
#pragma weak setcchar
#pragma weak wadd_wch

// The code page table alone (the console's header would clash with curses.h).
#include "base/cp437.h"

namespace {

constexpr int SCR_W = 80, SCR_H = 25;

// ---- ncurses, writing into a file whose growth is the byte count

int curses_pair(int attr, int colors) {
    int fg = attr & 15, bg = (attr >> 4) & 7;
    int f = colors >= 16 ? fg : fg & 7;
    int p = bg * (colors >= 16 ? 16 : 8) + f;
    // Pair 0 is light grey on black; the pair that would be 7 takes black on black.
    if (p == 7) return 0;
    if (p == 0) return 7;
    return p;
}

const int curses_colour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

long file_size(FILE* f) {
    fflush(f);
    return lseek(fileno(f), 0, SEEK_END);
}

}  // namespace

bool curses_has_wide() { return setcchar && wadd_wch; }

curses_run curses_draw(const std::array<unsigned char, 4000>& c, const char* term, bool utf8) {
    curses_run r;
    if (utf8 && (!setcchar || !wadd_wch)) return r;
    std::setlocale(LC_ALL, utf8 ? "C.UTF-8" : "C");
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    if (!out || !in) return r;
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    SCREEN* scr = newterm(term, out, in);
    if (!scr) {
        std::fclose(out);
        std::fclose(in);
        return r;
    }
    set_term(scr);
    if (!utf8) use_legacy_coding(2);
    start_color();
    int colors = COLORS >= 16 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < colors; ++fg) {
            int p = curses_pair(bg << 4 | fg, colors);
            if (p > 0 && p < COLOR_PAIRS)
                init_pair(static_cast<short>(p), static_cast<short>(fg < 8 ? curses_colour[fg] : 8 + curses_colour[fg - 8]),
                          static_cast<short>(curses_colour[bg]));
        }
    refresh();  // the start: clears the screen
    long base = file_size(out);
    for (int y = 1; y <= SCR_H; ++y)
        for (int x = 1; x <= SCR_W; ++x) {
            int i = ((y - 1) * SCR_W + x - 1) * 2;
            int ch = c[i], a = c[i + 1];
            attr_t at = COLOR_PAIR(curses_pair(a, colors));
            if ((a & 8) && colors < 16) at |= A_BOLD;
            if (a & 0x80) at |= A_BLINK;
            if (utf8) {
                wchar_t w[2] = {static_cast<wchar_t>(cp437_table[static_cast<unsigned char>(ch)]), 0};
                cchar_t cc;
                setcchar(&cc, w, at, static_cast<short>(curses_pair(a, colors)), nullptr);
                mvwadd_wch(stdscr, y - 1, x - 1, &cc);
            } else {
                mvwaddch(stdscr, y - 1, x - 1, static_cast<chtype>(ch ? ch : ' ') | at);
            }
        }
    refresh();
    long after = file_size(out);
    r.first = after - base;
    clearok(curscr, TRUE);
    refresh();
    r.redraw = file_size(out) - after;
    endwin();
    delscreen(scr);
    std::fclose(out);
    std::fclose(in);
    std::setlocale(LC_ALL, "C");
    return r;
}


double curses_typing(const char* term, bool utf8, int keys) {
    if (utf8 && (!setcchar || !wadd_wch)) return -1;
    std::setlocale(LC_ALL, utf8 ? "C.UTF-8" : "C");
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    if (!out || !in) return -1;
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    SCREEN* scr = newterm(term, out, in);
    if (!scr) {
        std::fclose(out);
        std::fclose(in);
        return -1;
    }
    set_term(scr);
    start_color();
    init_pair(1, COLOR_RED + (COLORS >= 16 ? 8 : 0), COLOR_BLACK);  // the position: light red
    attr_t pos_attr = COLOR_PAIR(1) | (COLORS >= 16 ? 0 : A_BOLD);
    auto status = [&](int x, int y) {
        attrset(pos_attr);
        mvprintw(0, 0, "(%d,%d) ", x, y);
        attrset(A_NORMAL);
    };
    status(40, 13);
    move(12, 39);
    refresh();
    long base = file_size(out);
    for (int i = 0; i < keys; ++i) {
        mvaddch(12, 39 + i, static_cast<chtype>('a' + i % 26));
        status(41 + i, 13);
        move(12, 40 + i);
        refresh();
    }
    long total = file_size(out) - base;
    endwin();
    delscreen(scr);
    std::fclose(out);
    std::fclose(in);
    std::setlocale(LC_ALL, "C");
    return static_cast<double>(total) / keys;
}

extern "C" __attribute__((noinline)) void curses_cpu_keys(int n) {
    std::setlocale(LC_ALL, "C.UTF-8");
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    if (!out || !in) return;
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    SCREEN* scr = newterm("xterm-256color", out, in);
    if (!scr) {
        std::fclose(out);
        std::fclose(in);
        return;
    }
    set_term(scr);
    start_color();
    init_pair(1, COLOR_RED + (COLORS >= 16 ? 8 : 0), COLOR_BLACK);  // the position: light red
    init_pair(2, COLOR_WHITE, COLOR_BLACK);
    const attr_t pos_attr = COLOR_PAIR(1) | (COLORS >= 16 ? 0 : A_BOLD);
    [[maybe_unused]] static unsigned char drawing[24][80][2];
    int x = 1, y = 2;
    auto status = [&] {
        attrset(pos_attr);
        mvprintw(0, 0, "(%d,%d) ", x, y);
        attrset(A_NORMAL);
    };
    // The same moves as katro's keys: to the last row, up 12, right 39.
    std::vector<int> keys = {KEY_NPAGE};
    for (int i = 0; i < 12; ++i) keys.push_back(KEY_UP);
    for (int i = 0; i < 39; ++i) keys.push_back(KEY_RIGHT);
    for (int i = 0; i < n; ++i) keys.push_back('a' + i % 26);
    status();
    move(y - 1, x - 1);
    refresh();
    for (int k : keys) {
        switch (k) {
        case KEY_NPAGE: y = 25; break;
        case KEY_UP: if (y > 2) --y; break;
        case KEY_RIGHT: if (x < 80) ++x; break;
        default: {
            drawing[y - 2][x - 1][0] = static_cast<unsigned char>(k);
            drawing[y - 2][x - 1][1] = 7;
            wchar_t w[2] = {static_cast<wchar_t>(cp437_table[static_cast<unsigned char>(k)]), 0};
            cchar_t cc;
            setcchar(&cc, w, COLOR_PAIR(2), 2, nullptr);
            mvwadd_wch(stdscr, y - 1, x - 1, &cc);
            if (x < 80) ++x;
        }
        }
        status();
        move(y - 1, x - 1);
        refresh();
    }
    endwin();
    delscreen(scr);
    std::fclose(out);
    std::fclose(in);
    std::setlocale(LC_ALL, "C");
}
