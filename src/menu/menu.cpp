// The pull-down menu bar (Esc): its items and the commands they run, the
// clear-screen command and the menu's quit.
#include "menu/menu.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "editor/colortab.h"
#include "pictures/pictures.h"
#include "editor/drawing.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "files/emergency.h"
#include "files/screenfile.h"
#include "platform/console.h"
#include "base/printable.h"
#include "platform/wmenu.h"
#include "platform/wstack.h"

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

// An item runs the command of the table with id `command`. When `closes`,
// the menu is closed first (the command then works on the drawing alone,
// cursor shown at its place) and the menu ends where the command left the
// cursor, in column 1 of its row when `col1`.
struct item {
    int row, col;
    const char* text;
    char hot;
    int tag;
    int after;
    const char* command;
    bool closes;
    bool col1 = false;
};

constexpr std::size_t MENU_TITLES = 6, MENU_ITEMS = 10;

struct pull_down {
    const char* title;
    int title_col;
    char title_hot;
    int title_tag;
    int srow, scol, erow, ecol;  // kit coordinates
    int type, barwidth, textpos;
    std::array<item, MENU_ITEMS> items;
    int count;
};

const std::array<pull_down, MENU_TITLES>& menu_tree() {
    static const std::array<pull_down, MENU_TITLES> tree = {{
        {"File", 1, 'F', 1, 2, 1, 7, 19, MT_PD | MT_SAVE, 16, 1,
         {{{0, 0, "Load", 'L', 2, MI_ENDS, "load", true},
           {1, 0, "Load Menus File", 'M', 3, MI_ENDS, "load-menu", true},
           {2, 0, "Save", 'S', 4, MI_ENDS, "save", true},
           {3, 0, "Quit", 'Q', 6, MI_ENDS, "quit", false}}},
         4},
        {"Editing", 15, 'E', 20, 2, 14, 13, 30, MT_PD | MT_SAVE, 13, 1,
         {{{0, 0, "Clear screen", 'C', 21, MI_ENDS, "clear", true},
           {1, 0, "chAnge color", 'A', 22, MI_ENDS, "pick-color", true},
           {2, 0, "Grab color", 'G', 23, MI_ENDS, "grab-color", true},
           {3, 0, "gLobal color ", 'L', 24, MI_ENDS, "global-color", true},
           {4, 0, "Block edit", 'B', 25, MI_ENDS, "block", true},
           {5, 0, "Insert line", 'I', 26, MI_ENDS, "insert-row", true, true},
           {6, 0, "Delete line", 'D', 27, MI_ENDS, "delete-row", true},
           {7, 0, "set Height", 'H', 28, MI_ENDS, "height", true},
           {8, 0, "Undo", 'U', 29, MI_ENDS, "undo", true},
           {9, 0, "Redo", 'R', 39, MI_ENDS, "redo", true}}},
         10},
        {"Toggles", 31, 'T', 30, 2, 30, 6, 44, MT_PD | MT_SAVE, 21, 1,
         {{{0, 0, "Insert mode ", 'I', 31, MI_STAYS, "insert-mode", false},
           {1, 0, "iCE colours", 'C', 32, MI_STAYS, "ice-colours", false},
           {2, 0, "Pixels (half-block)", 'P', 33, MI_STAYS, "pixel-mode", false}}},
         3},
        {"Misc", 47, 'M', 40, 2, 47, 13, 68, MT_PD | MT_SAVE, 21, 1,
         {{{0, 0, "Substitution codes", 'S', 41, MI_ENDS, "codes", true},
           {1, 0, "sCreen saver", 'C', 42, MI_ENDS, "saver", false},
           {2, 0, "Line", 'L', 43, MI_ENDS, "line", true},
           {3, 0, "Rectangle", 'R', 44, MI_ENDS, "rectangle", true},
           {4, 0, "Box (filled)", 'B', 45, MI_ENDS, "filled-rectangle", true},
           {5, 0, "Ellipse", 'E', 46, MI_ENDS, "ellipse", true},
           {6, 0, "Oval (filled)", 'O', 47, MI_ENDS, "filled-ellipse", true},
           {7, 0, "Flood fill", 'F', 48, MI_ENDS, "fill", true},
           {8, 0, "brUsh size, kind", 'U', 49, MI_ENDS, "brush", true},
           {9, 0, "Draw with the brush", 'D', 58, MI_ENDS, "brush-draw", true}}},
         10},
        {"fOnts", 59, 'O', 50, 2, 59, 6, 75, MT_PD | MT_SAVE, 20, 1,
         {{{0, 0, "Toggle On/Off", 'T', 51, MI_STAYS, "font-mode", false},
           {1, 0, "Choose font", 'C', 52, MI_ENDS, "choose-font", false},
           {2, 0, "create New", 'N', 53, MI_ENDS, "new-font", false}}},
         3},
        {"Help", 73, 'H', 60, 2, 63, 5, 77, MT_PD, 17, 7,
         {{{0, 0, "Help", 'N', 61, MI_CLOSES, "help", false},
           {1, 0, "About", 'Y', 62, MI_CLOSES, "about", false}}},
         2},
    }};
    return tree;
}

// The command runner of the running menu.
menu_runner runner = nullptr;

// Runs the item from the menu: the one adapter between a menu item and its
// command.
void run_item(const item& it) {
    if (it.closes) {
        close_menu();
        gotoxy(currow, currcol);
        setinsertkey();
    }
    // An item that places the cursor after its command makes that place
    // part of the command's undo step (the step nests the command's own).
    std::optional<undo_scope> step;
    if (it.col1) step.emplace();
    runner(it.command);
    if (it.closes) {
        currow = it.col1 ? 1 : wherex();
        currcol = wherey();
        if (it.col1) gotoxy(currow, currcol);
    } else if (it.after != MI_ENDS) {
        _setcursortype(0);  // the menu is still active
    }
}

// The kit calls an item's action without arguments: one small function per
// place in the tree, each handing its item to run_item.
template <std::size_t N>
void chosen() {
    run_item(menu_tree()[N / MENU_ITEMS].items[N % MENU_ITEMS]);
}
template <std::size_t... N>
constexpr std::array<void (*)(), sizeof...(N)> item_actions(std::index_sequence<N...>) {
    return {&chosen<N>...};
}
constexpr auto actions = item_actions(std::make_index_sequence<MENU_TITLES * MENU_ITEMS>{});

// Ends menu_base when the run ends, however it ends.
struct menu_run {
    menu_run() { menu_base = wdepth(); }
    ~menu_run() { menu_base = -1; }
    menu_run(const menu_run&) = delete;
    menu_run& operator=(const menu_run&) = delete;
};

}  // namespace

void pulldown(int changed_before, menu_runner runs) {
    _setcursortype(0);
    changed_at_open = changed_before;
    runner = runs;
    menu_run run;
    wmenubeg(1, 1, 1, 78, BOX_NONE, 0, BAR_ATTR);
    for (std::size_t t = 0; t < MENU_TITLES; ++t) {
        const pull_down& p = menu_tree()[t];
        wmenuitem(0, p.title_col, p.title, p.title_hot, p.title_tag, MI_OPENS, nullptr);
        wmenubeg(p.srow, p.scol, p.erow, p.ecol, 0, FRAME_ATTR, PD_ATTR);
        for (std::size_t i = 0; i < static_cast<std::size_t>(p.count); ++i) {
            const item& it = p.items[i];
            wmenuitem(it.row, it.col, it.text, it.hot, it.tag, it.after, actions[t * MENU_ITEMS + i]);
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
        // The rows out of view are cleared as the screen's are.
        for (int r = 0; r < dheight(); ++r)
            if (r < vtop() || r >= vtop() + VIEW_ROWS) put_drow(r, blank_drow());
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
    if (!rescued.empty()) set_exit_note(rescue_note(rescued));
    program_exit(0);
}

std::vector<const char*> menu_commands() {
    std::vector<const char*> ids;
    for (const pull_down& p : menu_tree())
        for (int i = 0; i < p.count; ++i) ids.push_back(p.items[static_cast<size_t>(i)].command);
    return ids;
}
