#include "editor/charset.h"

#include "editor/colortab.h"
#include "editor/state.h"
#include "platform/console.h"

const charset_table set = {{
    {218, 191, 192, 217, 196, 179, 195, 180, 193, 194},
    {201, 187, 200, 188, 205, 186, 204, 185, 202, 203},
    {213, 184, 212, 190, 205, 179, 198, 181, 207, 209},
    {214, 183, 211, 189, 196, 186, 199, 182, 208, 210},
    {197, 206, 216, 215, 232, 233, 155, 156, 153, 239},
    {176, 177, 178, 219, 223, 220, 221, 222, 254, 250},
    {1, 2, 3, 4, 5, 6, 240, 127, 14, 15},
    {24, 25, 30, 31, 16, 17, 18, 29, 20, 21},
    {174, 175, 242, 243, 169, 170, 253, 246, 171, 172},
    {227, 241, 244, 245, 234, 157, 228, 248, 251, 252},
    {224, 225, 226, 229, 230, 231, 235, 236, 237, 238},
    {128, 135, 165, 164, 152, 159, 247, 249, 173, 168},
    {131, 132, 133, 160, 166, 134, 142, 143, 145, 146},
    {136, 137, 138, 130, 144, 140, 139, 141, 161, 158},
    {147, 148, 149, 162, 167, 150, 129, 151, 163, 154},
}};

int fsetnum = 0;

int printfset(int n) {
    if (n < 1 || n > 15) return 1;
    cursor_col = wherex();
    cursor_row = wherey();
    gotoxy(30, 1);
    textcolor(15);
    textbackground(9);
    const auto& s = set[static_cast<size_t>(n - 1)];
    cprintf("Set %d : 1=%c 2=%c 3=%c 4=%c 5=%c 6=%c 7=%c 8=%c 9=%c 10=%c   ", n, s[0], s[1], s[2],
            s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
    gotoxy(cursor_col, cursor_row);
    textcolor(curfore);
    textbackground(curback);
    return 1;
}

void reset_charset_state() { fsetnum = 0; }
