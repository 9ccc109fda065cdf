// The pull-down menu bar (Esc), its actions, the clear-screen command and
// the menu's quit.
#include "menu/menu.h"

#include <array>

#include "block/block.h"
#include "codes/codes.h"
#include "color/colorcmd.h"
#include "color/colortab.h"
#include "core/pictures.h"
#include "editor/edits.h"
#include "editor/state.h"
#include "files/screenfile.h"
#include "font/font.h"
#include "platform/console.h"
#include "platform/wmenu.h"
#include "platform/wstack.h"
#include "saver/saver.h"

namespace {

// The depth of the window stack when the running menu began, -1 when no
// menu runs. Closing the menu closes every window above it.
int menu_base = -1;
// The drawing-changed flag as it stood before the menu was opened.
int changed_at_open = 1;

// Removes the pull-down and the bar (and anything left above them) and puts
// the canvas back; does nothing when no menu runs.
void close_menu() {
    if (menu_base < 0) return;
    while (wdepth() > menu_base) wclose();
}

// Colours: bar, window frames and insides, item text, hot-key letter,
// selection bar.
constexpr int BAR_ATTR = 0x13, FRAME_ATTR = 0x17, PD_ATTR = 0x10;
constexpr int TEXT_ATTR = 0x1e, HOT_ATTR = 0x1b, SEL_ATTR = 0x5e;

void loadfilep() {
    close_menu();
    setinsertkey();
    loadfile();
    // As after Alt-L: the status line's font mark from font mode.
    refresh_f2();
}
void loadwwivfilep() {
    close_menu();
    setinsertkey();
    loadwwivfile();
}
void savescrnp() {
    close_menu();
    setinsertkey();
    savescrn();
}
void changecolorp() {
    int x = currow, y = currcol;
    close_menu();
    changecolor();
    currow = x;
    currcol = y;
}
void grabcolorp() {
    int x = currow, y = currcol;
    close_menu();
    grabcolor();
    currow = x;
    currcol = y;
}
void globalp() {
    int x = currow, y = currcol;
    close_menu();
    std::array<unsigned char, CANVAS_BYTES> canvas{};
    gettext(1, 2, 80, 25, canvas);
    globalchangecolor(canvas);
    changed = 1;
    currow = x;
    currcol = y;
}
void blockp() {
    close_menu();
    gotoxy(currow, currcol);
    // The block command works under a copy of the status line.
    window_scope row1(1, 1, 80, 1);
    setinsertkey();
    block_edit();
    row1.close();
}
void inslp() {
    close_menu();
    gotoxy(currow, currcol);
    row_edit(true);
    // The cursor ends at column 1 of the new row, and the menu puts it back
    // there.
    currow = 1;
    gotoxy(currow, currcol);
}
void dellp() {
    close_menu();
    gotoxy(currow, currcol);
    row_edit(false);
}
void metachoosep() {
    close_menu();
    metachoose();
}
void screen_savep() { screen_saver(1); }
void insertp() { toggle_insert(); }
void helpscrp() {
    helpscr();
    _setcursortype(0);  // the menu is still active
}
void aboutscrp() {
    aboutscr();
    _setcursortype(0);
}

struct item {
    int row, col;
    const char* text;
    char hot;
    int tag;
    int after;
    void (*run)();
};

struct pull_down {
    const char* title;
    int title_col;
    char title_hot;
    int title_tag;
    int srow, scol, erow, ecol;  // kit coordinates
    int type, barwidth, textpos;
    std::array<item, 7> items;
    int count;
};

const std::array<pull_down, 6>& menu_tree() {
    static const std::array<pull_down, 6> tree = {{
        {"File", 1, 'F', 1, 2, 1, 7, 19, MT_PD | MT_SAVE, 16, 1,
         {{{0, 0, "Load", 'L', 2, MI_ENDS, loadfilep},
           {1, 0, "Load Menus File", 'M', 3, MI_ENDS, loadwwivfilep},
           {2, 0, "Save", 'S', 4, MI_ENDS, savescrnp},
           {3, 0, "Quit", 'Q', 6, MI_ENDS, leavekatro}}},
         4},
        {"Editing", 15, 'E', 20, 2, 14, 10, 30, MT_PD | MT_SAVE, 13, 1,
         {{{0, 0, "Clear screen", 'C', 21, MI_ENDS, clrscrn2},
           {1, 0, "chAnge color", 'A', 22, MI_ENDS, changecolorp},
           {2, 0, "Grab color", 'G', 23, MI_ENDS, grabcolorp},
           {3, 0, "gLobal color ", 'L', 24, MI_ENDS, globalp},
           {4, 0, "Block edit", 'B', 25, MI_ENDS, blockp},
           {5, 0, "Insert line", 'I', 26, MI_ENDS, inslp},
           {6, 0, "Delete line", 'D', 27, MI_ENDS, dellp}}},
         7},
        {"Toggles", 31, 'T', 30, 2, 30, 4, 44, MT_PD | MT_SAVE, 21, 1,
         {{{0, 0, "Insert mode ", 'I', 31, MI_STAYS, insertp}}},
         1},
        {"Misc", 47, 'M', 40, 2, 47, 5, 68, MT_PD | MT_SAVE, 21, 1,
         {{{0, 0, "Substitution codes", 'S', 41, MI_ENDS, metachoosep},
           {1, 0, "sCreen saver", 'C', 42, MI_ENDS, screen_savep}}},
         2},
        {"fOnts", 59, 'O', 50, 2, 59, 6, 75, MT_PD | MT_SAVE, 20, 1,
         {{{0, 0, "Toggle On/Off", 'T', 51, MI_STAYS, refresh_f},
           {1, 0, "Choose font", 'C', 52, MI_ENDS, choose_font},
           {2, 0, "create New", 'N', 53, MI_ENDS, new_font}}},
         3},
        {"Help", 73, 'H', 60, 2, 63, 5, 77, MT_PD, 17, 7,
         {{{0, 0, "Help", 'N', 61, MI_CLOSES, helpscrp},
           {1, 0, "About", 'Y', 62, MI_CLOSES, aboutscrp}}},
         2},
    }};
    return tree;
}

// Ends menu_base when the run ends, however it ends.
struct menu_run {
    menu_run() { menu_base = wdepth(); }
    ~menu_run() { menu_base = -1; }
    menu_run(const menu_run&) = delete;
    menu_run& operator=(const menu_run&) = delete;
};

}  // namespace

void pulldown(int changed_before) {
    _setcursortype(0);
    changed_at_open = changed_before;
    menu_run run;
    wmenubeg(1, 1, 1, 78, BOX_NONE, 0, BAR_ATTR);
    for (const pull_down& p : menu_tree()) {
        wmenuitem(0, p.title_col, p.title, p.title_hot, p.title_tag, MI_OPENS, nullptr);
        wmenubeg(p.srow, p.scol, p.erow, p.ecol, 0, FRAME_ATTR, PD_ATTR);
        for (int i = 0; i < p.count; ++i) {
            const item& it = p.items[static_cast<size_t>(i)];
            wmenuitem(it.row, it.col, it.text, it.hot, it.tag, it.after, it.run);
        }
        wmenuend(p.items[0].tag, p.type, p.barwidth, p.textpos, TEXT_ATTR, HOT_ATTR, SEL_ATTR);
    }
    wmenuend(1, MT_HORZ, 0, 0, TEXT_ATTR, HOT_ATTR, SEL_ATTR);
    wmenuget();
    // A safeguard: whatever the run left open goes now.
    close_menu();
    setinsertkey();
    gotoxy(currow, currcol);
}

void clrscrn2() {
    close_menu();
    window_scope whole(1, 1, 80, 25);
    std::array<unsigned char, SCR_W * 2> row1{};
    gettext(1, 1, 80, 1, row1);
    textcolor(LIGHTRED);
    textbackground(0);
    clear_prompt_rows();
    setinsertkey();
    cputs("Clear Screen? ");
    if (yn()) {
        textattr(LIGHTGRAY);
        clrscr();
        puttext(1, 1, 80, 1, row1);
        whole.keep();
    } else {
        clrscr();
        whole.close();
    }
    gotoxy(currow, currcol);
}

void leavekatro() {
    // Quitting asks nothing; a drawing with unsaved changes goes to the
    // emergency copy first, so that nothing is lost without a trace.
    // Inside the menu, the key that opened it does not count as a change.
    int unsaved = menu_base >= 0 ? changed_at_open : changed;
    std::string rescued;
    if (unsaved == 1) {
        rescued = emergency_file();
        if (rescued.empty()) {
            // Nowhere to put it: stay, and say so.
            window_scope whole(1, 1, 80, 25);
            textcolor(MAGENTA);
            textbackground(0);
            clear_prompt_rows();
            cputs("Error Saving File!");
            hit_a_key();
            whole.close();
            close_menu();
            gotoxy(currow, currcol);
            return;
        }
    }
    textattr(LIGHTGRAY);
    goodbye();
    _setcursortype(2);
    outstr(" \r\n");
    if (!rescued.empty()) set_exit_note("katro: the unsaved drawing was written to " + rescued);
    program_exit(0);
}
