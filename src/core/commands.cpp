// The command table and the one function every command runs through.
#include "core/commands.h"

#include <array>
#include <cstring>
#include <vector>

#include "block/block.h"
#include "codes/codes.h"
#include "color/attrpick.h"
#include "color/colorcmd.h"
#include "color/coloredit.h"
#include "editor/colortab.h"
#include "core/keyloop.h"
#include "core/mouse.h"
#include "core/tools.h"
#include "pictures/pictures.h"
#include "editor/cursor.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/ice.h"
#include "editor/undo.h"
#include "files/screenfile.h"
#include "font/font.h"
#include "menu/menu.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/wmenu.h"
#include "platform/wstack.h"
#include "saver/saver.h"

namespace {

// The commands. Each runs with cursor_col/cursor_row holding the cursor as the
// key found it.

// The drawing row the cursor's screen row y shows.
int drawing_row(int y) { return vtop() + y - VIEW_FIRST; }
// The drawing column (0-based) the cursor's screen column x shows.
int drawing_col(int x) { return hleft() + x - 1; }

// A blank in the current colour, or in its foreground on black.
cell blank_cell(bool on_black) {
    const int attr = current_attr();
    return {' ', static_cast<unsigned char>(on_black ? attr & 0x8F : attr)};
}

// Del: the cells right of the cursor move one left; the last column becomes
// a blank on black, except on the last canvas row, where the old
// last-column cell stays (it shows in the last two columns).
void delete_cell(int x, int y) {
    const int r = drawing_row(y), last = doc_width() - 1;
    const cell freed = y == SCR_H ? doc_get(last, r) : blank_cell(true);
    doc_shift_columns({drawing_col(x) + 1, r, last, r}, -1, freed);
    gotoxy(x, y);
}

// Alt-Left and Alt-Right shift every row of the drawing: at the edges the
// whole width (the freed column a blank in the drawing colour), elsewhere
// the columns on the cursor's side (the freed column, the cursor's, a blank
// on black).
void shift_left(int x, int y) {
    _setcursortype(0);
    const int last = doc_width() - 1, h = doc_height() - 1;
    const int c = drawing_col(x);
    if (c == 0 || c == last) doc_shift_columns({1, 0, last, h}, -1, blank_cell(false));
    else doc_shift_columns({1, 0, c, h}, -1, blank_cell(true));
    gotoxy(x, y);
    setinsertkey();
}

void shift_right(int x, int y) {
    _setcursortype(0);
    const int last = doc_width() - 1, h = doc_height() - 1;
    const int c = drawing_col(x);
    if (c == last) doc_shift_columns({0, 0, last - 1, h}, 1, blank_cell(false));
    else doc_shift_columns({c, 0, last - 1, h}, 1, blank_cell(true));
    gotoxy(x, y);
    setinsertkey();
}

// Alt-V: the cursor's row blanked, every column of it, white on black.
void blank_row() {
    const int r = drawing_row(cursor_row);
    doc_fill({0, r, doc_width() - 1, r}, {' ', WHITE});
    gotoxy(cursor_col, cursor_row);
}

void blank_left() {
    int x = cursor_col, y = cursor_row;
    if (x == 1 && hleft() > 0) {
        // The column left of the view comes into it.
        set_hleft(hleft() - 1);
        doc_put(drawing_col(1), drawing_row(y), blank_cell(false));
        gotoxy(1, y);
        return;
    }
    if (x == 1 && y == 2) {
        // The row above the view comes into it.
        if (scroll_view(-1) == 0) return;
        y = 3;
    }
    // The cell to the left, or from the drawing's first column the last of
    // the row above (the view scrolled to the drawing's right end).
    if (x == 1) set_hleft(doc_width() - SCR_W);
    const int to_x = x == 1 ? SCR_W : x - 1, to_y = x == 1 ? y - 1 : y;
    doc_put(drawing_col(to_x), drawing_row(to_y), blank_cell(false));
    gotoxy(to_x, to_y);
}

// Tab: five blanks in the drawing colour from the cursor, past the drawing's
// last column on from the first of the same row (not on the last canvas row
// of the drawing's last view, where they would not fit); the view scrolls
// sideways to show the cursor where they end.
void tab() {
    const int w = doc_width();
    int c = drawing_col(cursor_col);
    if (cursor_row == SCR_H && c + 6 > w && !rows_below()) return;
    const int r = drawing_row(cursor_row);
    const cell blank = blank_cell(false);
    for (int i = 0; i < 5; ++i) {
        doc_put(c, r, blank);
        c = c + 1 < w ? c + 1 : 0;
    }
    if (c < hleft()) set_hleft(0);  // on from the drawing's first column
    else if (c >= hleft() + SCR_W) set_hleft(c - SCR_W + 1);
    gotoxy(c - hleft() + 1, cursor_row);
}

void move_cursor(int k) {
    if (pixel_mode()) return pixel_cursor_move(k);
    int x = cursor_col, y = cursor_row;
    if (!view_move(k, x, y)) canvas_move(k, x, y);
    gotoxy(x, y);
    // A move (even one the edge stops) starts a new font line, except Up on
    // the first canvas row.
    if (font_on == 1 && !(k == key::up && cursor_row == 2)) fontline.clear();
}

void type_set_char(int n) {
    int c = set[static_cast<size_t>(fsetnum)][static_cast<size_t>(n)];
    printchar(c);
    set_brush(c);  // the mouse draws with it
    set_doc_changed(1);
}
void choose_set(int n) {
    fsetnum = n;
    printfset(fsetnum + 1);
}
void global_color() {
    globalchangecolor();
    set_doc_changed(1);
}
void color_editor() {
    window_scope whole(1, 1, SCR_W, SCR_H);
    edit_colors();
    whole.close();
    gotoxy(cursor_col, cursor_row);
}
void block_command() {
    window_scope row1(1, 1, SCR_W, 1);
    block_edit();
    // The block's changes to the canvas stay; only row 1 is put back.
    row1.close();
    gotoxy(cursor_col, cursor_row);
}
// Alt-K: the blink bit as a bright background, or blinking.
void toggle_ice() {
    set_ice_colours(!doc_ice());
    show_ice_mark();
    gotoxy(cursor_col, cursor_row);
}
// Undo and redo move the cursor to where the step began or ended, which
// starts a new font line as a cursor move does.
void undo_command(bool (*go)()) {
    if (go() && font_on == 1) fontline.clear();
}
void load_command() {
    loadfile();
    refresh_f2();
}

// What the help page's key list shows: every entry that names its keys.
std::span<const help_line> key_lines();

void help_command() { helpscr(key_lines()); }

void menu_runs(const char* id) { run_command(id); }

const command table[] = {
    {"backspace", "Backspace", "blank the cell to the left; nothing shifts", [](int) { blank_left(); }, true,
     key::backspace, key::backspace},
    {"tab", "Tab", "type five spaces", [](int) { tab(); }, true, key::tab, key::tab},
    {"enter", "Enter", "cursor to the start of the next row", [](int) {
         if (cursor_row < SCR_H) {
             gotoxy(1, cursor_row + 1);
         } else if (rows_below()) {
             scroll_view(1);
             gotoxy(1, SCR_H);
         }
     }, false, key::enter, key::enter},
    {"color-code", "Ctrl-P", "then a colour code: the colour to draw with", [](int) { ctrl_p(); }, false,
     key::ctrl_p, key::ctrl_p},
    {"menu", "Esc", "the menu bar", [](int) { pulldown(changed_at_key, menu_runs); }, false,
     key::esc, key::esc},
    {"character", "Characters", "type at the cursor in the current colour", [](int c) { printchar(c); }, true, 0, 255},
    {"font-key", "Keys in font mode", "type the current font's letter for the key", [](int c) { font(c); }, true},
    {"up", "Up", "cursor up", move_cursor, false, key::up, key::up},
    {"down", "Down", "cursor down", move_cursor, false, key::down, key::down},
    {"left", "Left", "cursor left", move_cursor, false, key::left, key::left},
    {"right", "Right", "cursor right", move_cursor, false, key::right, key::right},
    {"home", "Home", "cursor to the first column", move_cursor, false, key::home, key::home},
    {"end", "End", "cursor to the last column", move_cursor, false, key::end, key::end},
    {"top-row", "PgUp", "cursor to the first canvas row; there, a page up", move_cursor, false, key::pgup,
     key::pgup},
    {"bottom-row", "PgDn", "cursor to the last canvas row; there, a page down", move_cursor, false, key::pgdn,
     key::pgdn},
    {"view-left", "Alt-PgUp", "cursor to the view's first column; there, a page left", move_cursor, false,
     key::alt_pgup, key::alt_pgup},
    {"view-right", "Alt-PgDn", "cursor to the view's last column; there, a page right", move_cursor, false,
     key::alt_pgdn, key::alt_pgdn},
    {"first-column", "Alt-Home", "cursor to the drawing's first column", move_cursor, false, key::alt_home,
     key::alt_home},
    {"last-column", "Alt-End", "cursor to the drawing's last column", move_cursor, false, key::alt_end,
     key::alt_end},
    {"first-row", "Ctrl-Home", "cursor to the drawing's first row", move_cursor, false, key::ctrl_home,
     key::ctrl_home},
    {"last-row", "Ctrl-End", "cursor to the drawing's last row", move_cursor, false, key::ctrl_end,
     key::ctrl_end},
    {"set-char", "F1-F10", "type the characters of the current character set",
     [](int k) { type_set_char(k - key::fn(1)); }, true, key::fn(1), key::fn(10)},
    {"set-1-10", "Alt-F1-F10", "choose character set 1 to 10",
     [](int k) { choose_set(k - key::alt_fn(1)); }, false, key::alt_fn(1), key::alt_fn(10)},
    {"set-11-15", "Alt-1-5", "choose character set 11 to 15",
     [](int k) { choose_set(10 + (k - key::alt_digit(1))); }, false, key::alt_digit(1), key::alt_digit(5)},
    {"insert-mode", "Ins", "overwrite or insert typing", [](int) { toggle_insert(); }, false, key::ins, key::ins, "Insert mode ", 'I', menu_how::toggles},
    {"ice-colours", "Alt-K", "iCE colours: blink as bright backgrounds, on or off", [](int) { toggle_ice(); }, false,
     key::alt_k, key::alt_k, "iCE colours", 'C', menu_how::toggles},
    {"delete", "Del", "delete the character under the cursor", [](int) { delete_cell(cursor_col, cursor_row); }, true,
     key::del, key::del},
    {"next-color", "Ctrl-Up", "next colour on black", [](int) { step_color(+1); }, false, key::ctrl_up,
     key::ctrl_up},
    {"prev-color", "Ctrl-Down", "previous colour on black", [](int) { step_color(-1); }, false,
     key::ctrl_down, key::ctrl_down},
    {"next-fore", "Ctrl-Right", "next foreground, on any background", [](int) { step_fore(+1); }, false,
     key::ctrl_right, key::ctrl_right},
    {"prev-fore", "Ctrl-Left", "previous foreground, on any background", [](int) { step_fore(-1); }, false,
     key::ctrl_left, key::ctrl_left},
    {"next-back", "Ctrl-PgUp", "next background (0-7; 0-15 with iCE)", [](int) { step_back(+1); }, false,
     key::ctrl_pgup, key::ctrl_pgup},
    {"prev-back", "Ctrl-PgDn", "previous background", [](int) { step_back(-1); }, false, key::ctrl_pgdn,
     key::ctrl_pgdn},
    {"shift-left", "Alt-Left", "shift canvas columns left", [](int) { shift_left(cursor_col, cursor_row); }, true,
     key::alt_left, key::alt_left},
    {"shift-right", "Alt-Right", "shift canvas columns right", [](int) { shift_right(cursor_col, cursor_row); }, true,
     key::alt_right, key::alt_right},
    {"insert-row", "Alt-I", "insert a row", [](int) { row_edit(true); }, true, key::alt_i, key::alt_i, "Insert line", 'I', menu_how::closes_col1},
    {"delete-row", "Alt-Y", "delete a row", [](int) { row_edit(false); }, true, key::alt_y, key::alt_y, "Delete line", 'D', menu_how::closes},
    {"blank-row", "Alt-V", "blank the cursor's row, white on black", [](int) { blank_row(); }, true, key::alt_v,
     key::alt_v, "blanK row", 'K', menu_how::closes},
    {"height", "Alt-H", "the drawing's width (80-1000), height (24-10000)", [](int) { height_command(); }, true,
     key::alt_h, key::alt_h, "set Height", 'H', menu_how::closes},
    // Undo and redo change the drawing, but they are not steps themselves.
    {"undo", "Alt-Backspace", "undo the last change to the drawing", [](int) { undo_command(undo); }, false,
     key::alt_backspace, key::alt_backspace, "Undo", 'U', menu_how::closes},
    {"redo", "Alt-R", "redo the last change undone", [](int) { undo_command(redo); }, false, key::alt_r,
     key::alt_r, "Redo", 'R', menu_how::closes},
    {"pick-color", "Alt-A", "colour picker", [](int) { changecolor(); }, false, key::alt_a, key::alt_a, "chAnge color", 'A', menu_how::closes},
    {"any-color", "Shift-Tab", "any colour: every foreground on every background", [](int) { attr_picker(); },
     false, key::shift_tab, key::shift_tab, "any cOlour", 'O', menu_how::closes},
    {"grab-color", "Alt-U", "take the colour under the cursor", [](int) { grabcolor(); }, false, key::alt_u,
     key::alt_u, "Grab color", 'G', menu_how::closes},
    {"global-color", "Alt-G", "recolour every cell of the colour under the cursor", [](int) { global_color(); },
     true, key::alt_g, key::alt_g, "gLobal color", 'L', menu_how::closes},
    {"color-editor", "Alt-E", "colour editor", [](int) { color_editor(); }, false, key::alt_e, key::alt_e},
    {"save", "Alt-S", "save", [](int) { savescrn(); }, false, key::alt_s, key::alt_s, "Save", 'S', menu_how::closes},
    {"load", "Alt-L", "load", [](int) { load_command(); }, true, key::alt_l, key::alt_l, "Load", 'L', menu_how::closes},
    {"load-menu", "Alt-W", "load a WWIV menu section", [](int) { loadwwivfile(); }, true, key::alt_w,
     key::alt_w, "Load Menus File", 'M', menu_how::closes},
    {"block", "Alt-B", "block: mark, move, copy, box, fill, font, delete", [](int) { block_command(); }, true,
     key::alt_b, key::alt_b, "Block edit", 'B', menu_how::closes},
    {"clear", "Alt-C", "clear the drawing, every row of it", [](int) { clrscrn2(); }, true, key::alt_c, key::alt_c, "Clear screen", 'C', menu_how::closes},
    {"codes", "Alt-M", "substitution codes", [](int) { metachoose(); }, true, key::alt_m, key::alt_m, "Substitution codes", 'S', menu_how::closes},
    {"font-mode", "Alt-O", "font typing on or off", [](int) { font_mode_key(); }, false, key::alt_o, key::alt_o, "Toggle On/Off", 'T', menu_how::toggles},
    {"new-font", "Alt-N", "new font", [](int) { new_font(); }, false, key::alt_n, key::alt_n, "create New", 'N', menu_how::stays_open},
    {"choose-font", "Alt-F", "choose a font", [](int) { choose_font(); }, false, key::alt_f, key::alt_f, "Choose font", 'C', menu_how::stays_open},
    {"help", "Alt-Z", "help", [](int) { help_command(); }, false, key::alt_z, key::alt_z, "Help", 'N', menu_how::page},
    {"saver", "Alt-=", "screen saver", [](int) { screen_saver(1); }, false, key::alt_eq, key::alt_eq, "sCreen saver", 'C', menu_how::stays_open},
    {"exit", "Alt-X", "exit", [](int) { exit_command(); }, false, key::alt_x, key::alt_x},
    {"pixel-mode", "Alt-P", "half-block pixels: two a cell, Up/Down half a row", [](int) { pixel_toggle_command(); },
     false, key::alt_p, key::alt_p, "Pixels (half-block)", 'P', menu_how::toggles},
    {"brush-draw", "Alt-D", "the brush at the cursor (pixels: the foreground)", [](int) { brush_at_cursor(false); },
     true, key::alt_d, key::alt_d, "Draw with the brush", 'D', menu_how::closes},
    {"brush-other", "Alt-J", "Alt-D the other way: background, lighter", [](int) { brush_at_cursor(true); }, true,
     key::alt_j, key::alt_j},
    {"brush", "Alt-Q", "brush size 1-9 and kind: draw, shade, colour, erase", [](int) { brush_command(); },
     false, key::alt_q, key::alt_q, "brUsh size, kind", 'U', menu_how::closes},
    {"tools", "Alt-T", "then a shape or the fill (the next six)", [](int) { tools_command(); }, true, key::alt_t,
     key::alt_t},
    {"line", "Alt-T L", "line: from the cursor, move to the other end, Space",
     [](int) { shape_command(paint::shape::line); }, true, 1, 0, "Line", 'L', menu_how::closes},
    {"rectangle", "Alt-T R", "rectangle from the cursor to the other corner",
     [](int) { shape_command(paint::shape::rect); }, true, 1, 0, "Rectangle", 'R', menu_how::closes},
    {"filled-rectangle", "Alt-T B", "filled rectangle (box)", [](int) { shape_command(paint::shape::filled_rect); },
     true, 1, 0, "Box (filled)", 'B', menu_how::closes},
    {"ellipse", "Alt-T E", "ellipse in the box from the cursor to another corner",
     [](int) { shape_command(paint::shape::ellipse); }, true, 1, 0, "Ellipse", 'E', menu_how::closes},
    {"filled-ellipse", "Alt-T O", "filled ellipse (oval)", [](int) { shape_command(paint::shape::filled_ellipse); },
     true, 1, 0, "Oval (filled)", 'O', menu_how::closes},
    {"fill", "Alt-T F", "flood fill the region of the cell (pixels: colour)", [](int) { fill_command(); }, true, 1, 0, "Flood fill", 'F', menu_how::closes},
    {"mouse", "Mouse", "clicks, drags and the wheel do what follows", mouse_command, true, key::mouse,
     key::mouse},
    {"mouse-click", "Left click", "cursor to the cell (row 1: nothing)", mouse_click, false},
    {"mouse-brush", "Left drag", "draw the last F-key character (a block at first)", mouse_brush, true},
    {"mouse-color", "Right click", "take the colour of the cell, as Alt-U", mouse_pick_color, false},
    {"mouse-wheel", "Wheel", "scroll a tall drawing, else cursor three rows", mouse_wheel, false},
    {"paste", "Paste", "typed at the cursor as text, never as commands", paste_command, true, key::paste,
     key::paste},
    {"together-users", "Alt-6", "joined: who is there; when cut off, join again",
     [](int) { together_command(together::users); }, false, key::alt_digit(6), key::alt_digit(6)},
    {"together-chat", "Alt-7", "joined: a chat line to everyone in the drawing",
     [](int) { together_command(together::chat); }, false, key::alt_digit(7), key::alt_digit(7)},
    {"together-history", "Alt-8", "joined: the last 32 chat lines (Up/Down scroll)",
     [](int) { together_command(together::history); }, false, key::alt_digit(8), key::alt_digit(8)},
    {"quit", nullptr, "end at once, unsaved changes to the emergency copy", [](int) { leavekatro(); }, false, 1, 0, "Quit", 'Q', menu_how::stays_open},
    {"about", nullptr, "the about page", [](int) { aboutscr(); }, false, 1, 0, "About", 'Y', menu_how::page},
};

// What the key list shows after the table: the mouse where no command of
// the table runs, and the switches that concern the mouse and Alt.
constexpr help_line notes[] = {
    {"Click in the menu", "a title opens, an item runs, elsewhere closes"},
    {"Click in a picker", "marks; on the mark chooses; outside the window: Esc"},
    {"Drag after Alt-B", "press: a corner, drag: the other, release: done"},
    {"Mouse after Alt-P", "left: foreground pixels, right: background pixels"},
    {"Drag after Alt-T", "press: one end, drag: the shape shown, release: drawn"},
    {"Shift + mouse", "left to the terminal (its selection)"},
    {"--no-mouse", "no mouse; KATRO.INI's Mouse = No does the same"},
    {"--meta8", "Alt as the high bit (UTF-8: character 128 + key)"},
};

std::span<const help_line> key_lines() {
    static const auto lines = [] {
        std::array<help_line, std::size(table) + std::size(notes)> l{};
        std::size_t n = 0;
        for (const command& c : table)
            if (c.keys) l[n++] = {c.keys, c.what};
        for (const help_line& h : notes) l[n++] = h;
        return std::pair{l, n};
    }();
    return {lines.first.data(), lines.second};
}

}  // namespace

std::span<const help_line> help_notes() { return notes; }

std::span<const command> commands() { return table; }

namespace {

// The menu bar: each title, its column on the bar and its marked letter, and
// the ids of the commands its pull-down lists, top to bottom. The items'
// texts come from the table; their places and the pull-downs' sizes are
// computed (menu_layout).
struct bar_title {
    const char* text;
    int col;
    char hot;
    std::vector<const char*> ids;
};

std::vector<menu_title> menu_bar() {
    const bar_title bar[] = {
        {"File", 1, 'F', {"load", "load-menu", "save", "quit"}},
        {"Editing", 15, 'E',
         {"clear", "pick-color", "grab-color", "global-color", "block", "insert-row", "delete-row", "blank-row", "height", "undo",
          "redo", "any-color"}},
        {"Toggles", 31, 'T', {"insert-mode", "ice-colours", "pixel-mode"}},
        {"Misc", 47, 'M',
         {"codes", "saver", "line", "rectangle", "filled-rectangle", "ellipse", "filled-ellipse", "fill", "brush",
          "brush-draw"}},
        {"fOnts", 59, 'O', {"font-mode", "choose-font", "new-font"}},
        {"Help", 73, 'H', {"help", "about"}},
    };
    std::vector<menu_title> titles;
    for (const bar_title& b : bar) {
        menu_title t{b.text, b.col, b.hot, {}};
        for (const char* id : b.ids) {
            const command* c = find_command(id);
            if (!c || !c->label) continue;
            const bool closes = c->how == menu_how::closes || c->how == menu_how::closes_col1;
            const int after = c->how == menu_how::toggles ? MI_STAYS : c->how == menu_how::page ? MI_CLOSES : MI_ENDS;
            t.items.push_back({c->id, c->label, c->hot, after, closes, c->how == menu_how::closes_col1});
        }
        titles.push_back(std::move(t));
    }
    return titles;
}

// The bar is set before anything can open the menu or ask for its items.
const bool bar_set = [] {
    set_menu_titles(menu_bar());
    return true;
}();

}  // namespace

const command* find_command(std::string_view id) {
    for (const command& c : table)
        if (id == c.id) return &c;
    return nullptr;
}

const command* command_for_key(int k) {
    for (const command& c : table)
        if (k >= c.first && k <= c.last) return &c;
    return nullptr;
}

void run_command(const command& c, int k) {
    // A command that may change the drawing is one undo step, from the key
    // (or menu item) to its end, the keys it reads on the way included.
    if (c.draws) {
        undo_scope step;
        c.run(k);
    } else {
        c.run(k);
    }
}

bool run_command(std::string_view id, int k) {
    const command* c = find_command(id);
    if (!c) return false;
    run_command(*c, k);
    return true;
}
