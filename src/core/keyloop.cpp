// The key loop: typing, cursor movement, row and column edits, and the
// dispatch of every extended key to its command.
#include <array>
#include <iterator>

#include "block/block.h"
#include "codes/codes.h"
#include "color/colorcmd.h"
#include "color/colortab.h"
#include "core/editor.h"
#include "core/pictures.h"
#include "editor/cursor.h"
#include "editor/edits.h"
#include "files/screenfile.h"
#include "font/font.h"
#include "menu/menu.h"
#include "platform/console.h"
#include "platform/wstack.h"
#include "saver/saver.h"

namespace {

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

}  // namespace

void printchar(int c) {
    int x = wherex(), y = wherey();
    if (insmode == 0) movetext(x, y, 79, y, x + 1, y);
    putch(c);
    if (x == 80 && y < 25) gotoxy(1, y + 1);
}

void inp_char2(int c) {
    currow = wherex();
    currcol = wherey();
    int changed_before = changed;
    changed = 1;
    int x = currow, y = currcol;
    if (font_on == 1) {
        if (c == key::esc)
            pulldown(changed_before);
        else
            font(c);
        return;
    }
    switch (c) {
    case key::backspace:  // blanks the cell to the left; nothing shifts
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
    case key::tab:  // five spaces, wrapping within the row
        if (!(y == 25 && x + 5 > 80)) cputs("     ");
        break;
    case key::enter:
        if (y < 25) gotoxy(1, y + 1);
        break;
    case key::ctrl_p: ctrl_p(); break;
    case key::esc: pulldown(changed_before); break;
    default: printchar(c); break;
    }
}

namespace {

// The commands of the extended keys. Each runs with currow/currcol holding
// the cursor as the key found it.
void type_set_char(int n) {
    printchar(set[static_cast<size_t>(fsetnum)][static_cast<size_t>(n)]);
    changed = 1;
}
void choose_set(int n) {
    fsetnum = n;
    printfset(fsetnum + 1);
}
void global_color() {
    std::array<unsigned char, CANVAS_BYTES> canvas{};
    gettext(1, 2, 80, 25, canvas);
    globalchangecolor(canvas);
    changed = 1;
}
void color_editor() {
    window_scope whole(1, 1, 80, 25);
    edit_colors();
    whole.close();
    gotoxy(currow, currcol);
}
void block_command() {
    window_scope row1(1, 1, 80, 1);
    block_edit();
    // The block's changes to the canvas stay; only row 1 is put back.
    row1.close();
    gotoxy(currow, currcol);
}
void load_command() {
    loadfile();
    refresh_f2();
}

constexpr key_binding bindings[] = {
    {key::ins, toggle_insert, "Ins", "overwrite or insert typing"},
    {key::del, [] { delete_cell(currow, currcol); }, "Del", "delete the character under the cursor"},
    {key::ctrl_up, [] { step_color(+1); }, "Ctrl-Up", "next colour on black"},
    {key::ctrl_down, [] { step_color(-1); }, "Ctrl-Down", "previous colour on black"},
    {key::alt_left, [] { shift_left(currow, currcol); }, "Alt-Left", "shift canvas columns left"},
    {key::alt_right, [] { shift_right(currow, currcol); }, "Alt-Right", "shift canvas columns right"},
    {key::alt_i, [] { row_edit(true); }, "Alt-I", "insert a row"},
    {key::alt_y, [] { row_edit(false); }, "Alt-Y", "delete a row"},
    {key::alt_a, changecolor, "Alt-A", "colour picker"},
    {key::alt_u, grabcolor, "Alt-U", "take the colour under the cursor"},
    {key::alt_g, global_color, "Alt-G", "recolour every cell of the colour under the cursor"},
    {key::alt_e, color_editor, "Alt-E", "colour editor"},
    {key::alt_s, [] { savescrn(); }, "Alt-S", "save"},
    {key::alt_l, load_command, "Alt-L", "load"},
    {key::alt_w, [] { loadwwivfile(); }, "Alt-W", "load a WWIV menu section"},
    {key::alt_b, block_command, "Alt-B", "block: mark, move, copy, box, fill, font, delete"},
    {key::alt_c, clrscrn2, "Alt-C", "clear the screen"},
    {key::alt_m, [] { metachoose(); }, "Alt-M", "substitution codes"},
    {key::alt_o, refresh_f, "Alt-O", "font typing on or off"},
    {key::alt_n, new_font, "Alt-N", "new font"},
    {key::alt_f, choose_font, "Alt-F", "choose a font"},
    {key::alt_z, helpscr, "Alt-Z", "help"},
    {key::alt_eq, [] { screen_saver(1); }, "Alt-=", "screen saver"},
    {key::alt_x, exit_command, "Alt-X", "exit"},
};

}  // namespace

const key_binding* key_bindings(std::size_t& count) {
    count = std::size(bindings);
    return bindings;
}

void inp_char(int scan) {
    currow = wherex();
    currcol = wherey();
    int x = currow, y = currcol;
    int k = KEY_EXT + scan;
    if (k >= key::fn(1) && k <= key::fn(10)) return type_set_char(k - key::fn(1));
    if (k >= key::alt_fn(1) && k <= key::alt_fn(10)) return choose_set(k - key::alt_fn(1));
    if (k >= key::alt_digit(1) && k <= key::alt_digit(5))
        return choose_set(10 + (k - key::alt_digit(1)));
    if (canvas_move(k, x, y)) {
        gotoxy(x, y);
        // A move (even one the edge stops) starts a new font line, except
        // Up on the first canvas row.
        if (font_on == 1 && !(k == key::up && currcol == 2)) fontline.clear();
        return;
    }
    for (const key_binding& b : bindings)
        if (b.k == k) return b.run();
}

int readkbchar() {
    int k = read_key();
    if (key::is_ext(k)) return key::scan_of(k);
    inp_char2(k);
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
    // The prompt goes over rows 24 and 25, in a window over the whole screen:
    // a save from here takes the canvas from under it.
    window_scope whole(1, 1, 80, 25);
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
        textattr(LIGHTGRAY);
        clrscr();
        whole.close();
        gotoxy(currow, currcol);
        return;
    }
    textattr(LIGHTGRAY);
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
