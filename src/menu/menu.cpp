// The pull-down menu bar (Esc): its items and the commands they run, the
// clear-screen command and the menu's quit.
#include "menu/menu.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "editor/colortab.h"
#include "pictures/pictures.h"
#include "editor/document.h"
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

// The bar, set once from above (at start-up: core/commands.cpp).
std::vector<menu_title>& bar_storage() {
    static std::vector<menu_title> b;
    return b;
}

// The command runner of the running menu.
menu_runner runner = nullptr;

// Runs the item from the menu: the one adapter between a menu item and its
// command.
void run_item(const menu_entry& it) {
    if (it.closes) {
        close_menu();
        gotoxy(cursor_col, cursor_row);
        setinsertkey();
    }
    // An item that places the cursor after its command makes that place
    // part of the command's undo step (the step nests the command's own).
    std::optional<undo_scope> step;
    if (it.col1) step.emplace();
    runner(it.command);
    if (it.closes) {
        cursor_col = it.col1 ? 1 : wherex();
        cursor_row = wherey();
        if (it.col1) gotoxy(cursor_col, cursor_row);
    } else if (it.after != MI_ENDS) {
        _setcursortype(0);  // the menu is still active
    }
}

// The kit calls an item's action without arguments: one small function per
// place in the tree, each handing its item to run_item.
template <std::size_t N>
void chosen() {
    run_item(bar_storage()[N / MENU_ITEMS].items[N % MENU_ITEMS]);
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
    const std::vector<menu_title>& bar = bar_storage();
    wmenubeg(1, 1, 1, 78, BOX_NONE, 0, BAR_ATTR);
    // Tags: a title's is 100 times its place (from 1), its items' follow it.
    for (std::size_t t = 0; t < bar.size(); ++t) {
        const menu_title& p = bar[t];
        const int tag = static_cast<int>(t + 1) * 100;
        const menu_box b = menu_layout(p);
        wmenuitem(0, p.col, p.text, p.hot, tag, MI_OPENS, nullptr);
        wmenubeg(b.srow, b.scol, b.erow, b.ecol, 0, FRAME_ATTR, PD_ATTR);
        for (std::size_t i = 0; i < p.items.size(); ++i) {
            const menu_entry& it = p.items[i];
            wmenuitem(static_cast<int>(i), 0, it.text, it.hot, tag + 1 + static_cast<int>(i), it.after,
                      actions[t * MENU_ITEMS + i]);
        }
        // A pull-down whose items all close the menu keeps nothing under it.
        bool all_close = !p.items.empty();
        for (const menu_entry& it : p.items) all_close = all_close && it.after == MI_CLOSES;
        wmenuend(tag + 1, all_close ? MT_PD : MT_PD | MT_SAVE, b.barwidth, b.textpos, TEXT_ATTR, HOT_ATTR,
                 SEL_ATTR);
    }
    wmenuend(100, MT_HORZ, 0, 0, TEXT_ATTR, HOT_ATTR, SEL_ATTR);
    wmenuget();
    // A safeguard: whatever the run left open goes now.
    close_menu();
    setinsertkey();
    gotoxy(cursor_col, cursor_row);
}

void clrscrn2() {
    close_menu();
    window_scope whole(1, 1, SCR_W, SCR_H);
    std::array<unsigned char, SCR_W * 2> row1{};
    gettext(1, 1, SCR_W, 1, row1);
    textcolor(LIGHTRED);
    textbackground(0);
    clear_prompt_rows();
    setinsertkey();
    cputs("Clear Screen? ");
    if (yn()) {
        textattr(LIGHTGRAY);
        clrscr();
        puttext(1, 1, SCR_W, 1, row1);
        whole.keep();
        // Every row of the drawing, in view or not.
        doc_fill({0, 0, doc_width() - 1, doc_height() - 1}, {' ', LIGHTGRAY});
    } else {
        clrscr();
        whole.close();
    }
    gotoxy(cursor_col, cursor_row);
}

void leavekatro() {
    // Quitting asks nothing; a drawing with unsaved changes goes to the
    // emergency copy first, so that nothing is lost without a trace.
    // Inside the menu, the key that opened it does not count as a change.
    int unsaved = menu_base >= 0 ? changed_at_open : doc_changed();
    std::string rescued;
    if (unsaved == 1) {
        rescued = emergency_file();
        if (rescued.empty()) {
            // Nowhere to put it: stay, and say so.
            window_scope whole(1, 1, SCR_W, SCR_H);
            textcolor(MAGENTA);
            textbackground(0);
            clear_prompt_rows();
            cputs("Error Saving File!");
            hit_a_key();
            whole.close();
            close_menu();
            gotoxy(cursor_col, cursor_row);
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
    for (const menu_title& p : bar_storage())
        for (const menu_entry& it : p.items) ids.push_back(it.command);
    return ids;
}

void set_menu_titles(std::vector<menu_title> titles) {
    if (titles.size() > MENU_TITLES) titles.resize(MENU_TITLES);
    for (menu_title& t : titles)
        if (t.items.size() > MENU_ITEMS) t.items.resize(MENU_ITEMS);
    bar_storage() = std::move(titles);
}

const std::vector<menu_title>& menu_titles() { return bar_storage(); }

menu_box menu_layout(const menu_title& t) {
    int longest = 0;
    for (const menu_entry& it : t.items) longest = std::max(longest, static_cast<int>(std::strlen(it.text)));
    menu_box b{};
    b.textpos = 1;
    b.barwidth = longest + 1;  // a blank before the text; the frame's inside one wider
    b.srow = 2;
    b.erow = b.srow + static_cast<int>(t.items.size()) + 1;
    b.scol = t.col;
    b.ecol = b.scol + b.barwidth + 2;
    const int last = SCR_W - 1;
    if (b.ecol > last) {
        b.scol = std::max(0, b.scol - (b.ecol - last));
        b.ecol = last;
    }
    return b;
}
