#include "color/colortab.h"

#include "core/editor.h"
#include "platform/console.h"

std::array<int16_t, 16> color{};
std::array<std::string, 16> heart{};
int curfore = 0;
int curback = 0;

const std::array<int, 16> default_color = {7, 11, 14, 5, 31, 2, 12, 9, 6, 3, 1, 4, 8, 10, 13, 15};
const std::array<char, 16> default_color_key = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'B', 'E', 'I', 'K', 'N', 'P'};

void read_color() {}
void read_heart() {}

void refreshcolor() {
    currow = wherex();
    currcol = wherey();
    gotoxy(12, 1);
    textcolor(curfore);
    textbackground(curback);
    cputs("Color");
    gotoxy(currow, currcol);
}

void ctrl_p() {
    int c = getch();
    if (c == 0) {
        getch();
    } else {
        c = upcase(c);
        for (size_t n = 0; n < default_color.size(); ++n) {
            if (default_color_key[n] == c) {
                curfore = default_color[n] & 15;
                curback = (default_color[n] >> 4) & 7;
                break;
            }
        }
    }
    refreshcolor();
}

void step_color(int dir) {
    if (curback != 0) return;
    // A foreground outside 0..15 (a COLOR[0] out of range) steps from its
    // low four bits.
    int f = curfore & 15;
    curfore = dir > 0 ? (f == 15 ? 0 : f + 1) : (f == 0 ? 15 : f - 1);
    refreshcolor();
}
