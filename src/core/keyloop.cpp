// The key loop: typing, cursor movement, row and column edits, and the
// dispatch of every extended key to its command.
#include "color/colortab.h"
#include "core/charset.h"
#include "core/editor.h"
#include "core/startup.h"
#include "files/screenfile.h"
#include "platform/console.h"

int currow = 1;
int currcol = 1;
int insmode = 1;
int changed = 0;
std::string savefile;
int font_on = 0;

namespace {

constexpr int LIGHTRED = 12, LIGHTGREEN = 10, LIGHTGREY = 7;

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

void delete_cell(int x, int y) {
    movetext(x + 1, y, 80, y, x, y);
    // On row 25 the old column-80 cell stays, so it shows in 79 and 80.
    if (y != 25) {
        gotoxy(80, y);
        textbackground(0);
        putch(' ');
        textbackground(curback);
    }
    gotoxy(x, y);
}

// Fills canvas column x with spaces in the current attribute.
void blank_column(int x) {
    for (int r = 2; r <= 25; ++r) {
        gotoxy(x, r);
        putch(' ');
    }
}

void shift_left(int x, int y) {
    _setcursortype(0);
    if (x == 1 || x == 80) {
        movetext(2, 2, 80, 25, 1, 2);
        blank_column(80);
    } else {
        movetext(2, 2, x, 25, 1, 2);
        textbackground(0);
        blank_column(x);
        textbackground(curback);
    }
    gotoxy(x, y);
    setinsertkey();
}

void shift_right(int x, int y) {
    _setcursortype(0);
    if (x == 80) {
        movetext(1, 2, 79, 25, 2, 2);
        blank_column(1);
    } else {
        movetext(x, 2, 79, 25, x + 1, 2);
        textbackground(0);
        blank_column(x);
        textbackground(curback);
    }
    gotoxy(x, y);
    setinsertkey();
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

}  // namespace

void clear_prompt_rows() {
    gotoxy(1, 24);
    delline();
    delline();
    gotoxy(1, 24);
}

void show_font_mark() {
    int x = wherex(), y = wherey();
    gotoxy(9, 1);
    textattr(13);
    putch(font_on ? 'F' : ' ');
    gotoxy(x, y);
    restore_color();
}

void setinsertkey() {
    if (insmode == 1)
        _setcursortype(1);
    else if (insmode == 0)
        _setcursortype(2);
}

void printchar(int c) {
    int x = wherex(), y = wherey();
    if (insmode == 0) movetext(x, y, 79, y, x + 1, y);
    putch(c);
    if (x == 80 && y < 25) gotoxy(1, y + 1);
}

void inp_char2(int c) {
    currow = wherex();
    currcol = wherey();
    changed = 1;
    int x = currow, y = currcol;
    switch (c) {
    case 8:  // Backspace blanks the cell to the left; nothing shifts
        if (x == 1 && y == 2) break;
        if (x == 1) {
            gotoxy(80, y - 1);
            putch(' ');
            gotoxy(80, y - 1);
        } else {
            gotoxy(x - 1, y);
            putch(' ');
            gotoxy(x - 1, y);
        }
        break;
    case 9:  // Tab: five spaces, wrapping within the row
        if (!(y == 25 && x + 5 > 80)) cputs("     ");
        break;
    case 13:
        if (y < 25) gotoxy(1, y + 1);
        break;
    case 16:
        ctrl_p();
        break;
    case 27:  // the menu bar
        break;
    default:
        printchar(c);
        break;
    }
}

void inp_char(int scan) {
    currow = wherex();
    currcol = wherey();
    int x = currow, y = currcol;
    int k = KEY_EXT + scan;
    if (k >= key::F(1) && k <= key::F(10)) {
        printchar(set[static_cast<size_t>(fsetnum)][static_cast<size_t>(k - key::F(1))]);
        changed = 1;
        return;
    }
    if (k >= key::AltF_(1) && k <= key::AltF_(10)) {
        fsetnum = k - key::AltF_(1);
        printfset(fsetnum + 1);
        return;
    }
    if (k >= key::AltDigit(1) && k <= key::AltDigit(5)) {
        fsetnum = 10 + (k - key::AltDigit(1));
        printfset(fsetnum + 1);
        return;
    }
    switch (k) {
    case key::Up:
        if (y != 2) gotoxy(x, y - 1);
        break;
    case key::Down: gotoxy(x, y + 1); break;
    case key::Left: gotoxy(x - 1, y); break;
    case key::Right: gotoxy(x + 1, y); break;
    case key::PgUp: gotoxy(x, 2); break;
    case key::PgDn: gotoxy(x, 25); break;
    case key::Home: gotoxy(1, y); break;
    case key::End: gotoxy(80, y); break;
    case key::Ins: toggle_insert(); break;
    case key::Del: delete_cell(x, y); break;
    case key::CtrlUp: step_color(+1); break;
    case key::CtrlDown: step_color(-1); break;
    case key::AltLeft: shift_left(x, y); break;
    case key::AltRight: shift_right(x, y); break;
    case key::AltI: row_edit(true); break;
    case key::AltY: row_edit(false); break;
    case key::AltS: savescrn(); break;
    case key::AltL:
        loadfile();
        show_font_mark();
        break;
    case key::AltW: loadwwivfile(); break;
    case key::AltX: exit_command(); break;
    default: break;
    }
}

int readkbchar() {
    int c = getch();
    if (c == 0) return getch();
    inp_char2(c);
    return 1;
}

void show_position() {
    currow = wherex();
    currcol = wherey();
    _setcursortype(0);
    gotoxy(1, 1);
    textcolor(LIGHTRED);
    textbackground(0);
    cprintf("(%d,%d) ", currow, currcol - 1);
    restore_color();
    gotoxy(currow, currcol);
    setinsertkey();
}

void exit_command() {
    screen_buf backup{};
    gettext(1, 1, 80, 25, backup);
    // The prompt goes over rows 24 and 25; a save from here takes the canvas
    // from the backup, so the prompt never gets into the file.
    canvas_guard guard(backup);
    textcolor(LIGHTRED);
    textbackground(0);
    clear_prompt_rows();
    bool end;
    if (changed == 1) {
        cputs("File Changed, Save it? ");
        if (yn()) {
            savescrn();
            end = false;
        } else {
            end = true;
        }
    } else {
        cputs("Exit KATRO? ");
        end = yn() == 1;
    }
    if (!end) {
        textattr(LIGHTGREY);
        clrscr();
        puttext(1, 1, 80, 25, backup);
        gotoxy(currow, currcol);
        return;
    }
    textattr(LIGHTGREY);
    goodbye();
    _setcursortype(2);
    program_exit(0);
}

void top() {
    gotoxy(1, 1);
    textcolor(LIGHTRED);
    textbackground(0);
    cputs("(1,1)");
    fsetnum = 0;
    printfset(1);
    gotoxy(1, 2);
    textbackground(0);
    curfore = color[0];
    curback = 0;
    refreshcolor();
    insmode = 1;
    _setcursortype(1);
    _wscroll = 0;
    key_loop();
}

void key_loop() {
    for (;;) {
        inp_char(readkbchar());
        show_position();
    }
}
