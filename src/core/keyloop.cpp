// The key loop: reads each key and runs the command the command table binds
// to it; the status line's position after every key; the exit command.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/colortab.h"
#include "core/commands.h"
#include "core/keyloop.h"
#include "core/mouse.h"
#include "core/tools.h"
#include "pictures/pictures.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/ice.h"
#include "files/ansifile.h"
#include "files/screenfile.h"
#include "platform/console.h"
#include "platform/wstack.h"

bool rows_below() { return vtop() + VIEW_ROWS < dheight(); }

namespace {

// The typed character into the drawing at the cursor, in the console's
// colour, the cells right of it moved one on in insert mode; the cursor to
// the next column, or past the last to column 1 of the same row (typing
// never scrolls by itself). Bell, backspace, line feed and carriage return
// act on the cursor as the console does.
void type_into_drawing(int c, int x, int y) {
    const int r = vtop() + y - VIEW_FIRST;
    const cell typed{static_cast<unsigned char>(c), static_cast<unsigned char>(current_attr())};
    const int col = hleft() + x - 1;  // the drawing column under the cursor
    if (insmode == 0 && col + 1 < doc_width()) doc_shift_columns({col, r, doc_width() - 2, r}, 1, typed);
    else doc_put(col, r, typed);
    gotoxy(x < SCR_W ? x + 1 : 1, y);
}

}  // namespace

void printchar(int c) {
    int x = wherex(), y = wherey();
    c &= 0xFF;
    if (_wscroll == 0 && y >= VIEW_FIRST && c != 7 && c != 8 && c != 10 && c != 13) {
        type_into_drawing(c, x, y);
    } else {
        if (insmode == 0) movetext(x, y, SCR_W - 1, y, x + 1, y);
        putch(c);
    }
    // Short of the drawing's last column the view follows the cursor right.
    if (x == SCR_W && y >= VIEW_FIRST && hleft() + SCR_W < dwidth()) {
        set_hleft(hleft() + 1);
        gotoxy(SCR_W, y);
        return;
    }
    if (x == SCR_W && hleft() > 0 && (y < SCR_H || rows_below())) set_hleft(0);
    if (x == SCR_W && y < SCR_H) gotoxy(1, y + 1);
    // On the last row of the view the next drawing row scrolls into it.
    else if (x == SCR_W && rows_below()) {
        scroll_view(1);
        gotoxy(1, SCR_H);
    }
}

int changed_at_key = 1;

namespace {
key_loop_hooks hooks;
bool waiting = false;
}  // namespace

void set_key_loop_hooks(key_loop_hooks h) { hooks = h; }

void together_command(together what) {
    if (hooks.together) return hooks.together(what);
    const int x = wherex(), y = wherey();
    window_scope notice(1, SCR_PROMPT_ROW, SCR_W, SCR_PROMPT_ROW);
    textattr(YELLOW);
    gotoxy(1, SCR_PROMPT_ROW);
    clreol();
    cputs("Alt-6, Alt-7 and Alt-8 work in a drawing joined with katro --join. Press a key.");
    hit_a_key();
    notice.close();
    gotoxy(x, y);
    restore_color();
}
bool key_loop_waiting() { return waiting; }

void reset_keyloop_state() {
    changed_at_key = 1;
    hooks = {};
    waiting = false;
}

void inp_char2(int c) {
    cursor_col = wherex();
    cursor_row = wherey();
    end_stroke();
    changed_at_key = doc_changed();
    set_doc_changed(1);
    // In font mode every ordinary key but Esc stamps a glyph.
    static const command* const font_key = find_command("font-key");
    const command* cmd = font_on == 1 && c != key::esc ? font_key : command_for_key(c);
    if (cmd) run_command(*cmd, c);
}

void inp_char(int scan) {
    cursor_col = wherex();
    cursor_row = wherey();
    int k = KEY_EXT + scan;
    if (k != key::mouse) end_stroke();
    if (const command* cmd = command_for_key(k)) run_command(*cmd, k);
}

int readkbchar() {
    int k = read_key();
    waiting = false;
    if (key::is_ext(k)) return key::scan_of(k);
    inp_char2(k);
    return 1;
}

std::string position_text(int x, int row) {
    char buf[32];
    // Rows of up to two digits as they always were; longer ones lose the
    // space after the bracket, and rows of four or more digits the brackets,
    // so that the font mark in column 9 stays. Every form is padded to
    // column 8: a jump of both numbers at once (a click, an undo, Ctrl-Home)
    // leaves nothing of a longer position behind.
    // Columns of three or four digits (a wide drawing) take the first form
    // of these that fits in 8.
    if (x < 100 && row < 100) std::snprintf(buf, sizeof buf, "(%d,%d) ", x, row);
    else if (x < 100 && row < 1000) std::snprintf(buf, sizeof buf, "(%d,%d)", x, row);
    else if (x < 100) std::snprintf(buf, sizeof buf, "%d,%d", x, row);
    else {
        std::snprintf(buf, sizeof buf, "(%d,%d) ", x, row);
        if (std::strlen(buf) > 8) std::snprintf(buf, sizeof buf, "(%d,%d)", x, row);
        if (std::strlen(buf) > 8) std::snprintf(buf, sizeof buf, "%d,%d", x, row);
    }
    std::string s = buf;
    if (s.size() < 8) s.resize(8, ' ');
    return s;
}

void show_position() {
    cursor_col = wherex();
    cursor_row = wherey();
    _setcursortype(0);
    gotoxy(1, 1);
    textcolor(LIGHTRED);
    textbackground(0);
    cputs(position_text(hleft() + cursor_col, pixel_mode() ? pixel_row(cursor_row) : vtop() + cursor_row - 1));
    restore_color();
    show_tool_marks();
    gotoxy(cursor_col, cursor_row);
    setinsertkey();
}

void exit_command() {
    // The prompt goes over rows 24 and 25, in a window over the whole screen:
    // a save from here takes the canvas from under it.
    window_scope whole(1, 1, SCR_W, SCR_H);
    textcolor(LIGHTRED);
    textbackground(0);
    clear_prompt_rows();
    bool end;
    if (doc_changed() == 1) {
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
        gotoxy(cursor_col, cursor_row);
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
    show_ice_mark();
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

namespace {

// Once a run, inside tmux or screen: Alt came as a Latin-1 letter (the
// letter is typed all the same); the prompt rows say how to read it as Alt,
// until a key.
void alt_hint() {
    const int x = wherex(), y = wherey();
    window_scope rows(1, SCR_H - 1, SCR_W, SCR_H);
    textattr(LIGHTCYAN);
    gotoxy(1, SCR_H - 1);
    clreol();
    cputs("Here Alt arrives as a letter with the eighth bit (\xA0 for Alt-A), typed as is:");
    gotoxy(1, SCR_H);
    clreol();
    cputs("--meta8, or Meta8 = Yes in KATRO.INI, reads such letters as Alt. Press a key.");
    hit_a_key();
    rows.close();
    gotoxy(x, y);
    restore_color();
}

}  // namespace

void key_loop() {
    for (;;) {
        waiting = true;
        inp_char(readkbchar());
        show_position();
        if (hooks.after_key) hooks.after_key();
        if (take_alt_hint()) alt_hint();
    }
}
