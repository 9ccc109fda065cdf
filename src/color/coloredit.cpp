// The colour editor (Alt-E): a page of the sixteen COLOR entries of
// KATRO.INI, edited in memory and written back on Q.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "color/coloredit.h"
#include "editor/colortab.h"
#include "editor/paths.h"
#include "editor/state.h"
#include "platform/console.h"
#include "base/printable.h"
#include "platform/wstack.h"

namespace {

color_ini_opener opener = nullptr;

// The settings file is the one start-up read; changes go back to it, except
// that the installed sample is never written: the user's copy starts as a
// copy of it, so that nothing but the colours differs. No handle when no
// place to write can be had.
// `written` gets the name of the file a commit writes.
ini_ptr open_colors(uint32_t mode, bool for_writing, std::string* written = nullptr) {
    std::string name = settings_file();
    if (for_writing) {
        std::string target = settings_write_file();
        if (target.empty()) return nullptr;
        if (target != name && !exist(target)) copyfile(name, target);
        name = target;
        if (written) *written = target;
    }
    return opener ? opener(name, mode) : open_ini(name, mode);
}

// Key k is a left press of the mouse (not with Shift).
bool left_click(int k) {
    if (k != key::mouse) return false;
    const mouse_event& e = last_mouse();
    return e.act == mouse_act::press && e.button == mouse_event::left && !e.shift;
}

constexpr int PROMPT_ROW = 21;
constexpr int SAVE_NOTE_ROW = 23;
constexpr int VALUE_COL = 19;
int entry_row(int n) { return 4 + n; }

void show_value(int n, int attr) {
    gotoxy(VALUE_COL, entry_row(n));
    textattr(attr);
    cprintf("%-3d", color[static_cast<size_t>(n)]);
}

// What an entry's attribute looks like: solid blocks (the foreground) and
// text on its background, blinking when it blinks.
constexpr int SAMPLE_COL = 24;
constexpr const char* SAMPLE = "\xDB\xDB\xDB\xDB Sample ";
void show_sample(int n) {
    gotoxy(SAMPLE_COL, entry_row(n));
    textattr(color[static_cast<size_t>(n)] & 0xFF);
    cputs(SAMPLE);
}

// The file the table was written to, as a full name, on row 24 until a
// key: cut at the front when it does not fit.
void tell_saved(const std::string& file) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    std::string name = ec ? file : full.lexically_normal().string();
    // The home directory as "~", the way a shell shows it.
    const char* home = std::getenv("HOME");
    if (home && *home && name.size() > std::strlen(home) + 1 && name.compare(0, std::strlen(home), home) == 0 &&
        name[std::strlen(home)] == '/')
        name = "~" + name.substr(std::strlen(home));
    name = printable(name);
    const std::string head = "Colours saved in ", tail = ". Press a key.";
    const std::size_t room = SCR_W - 1 - head.size() - tail.size();
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    _setcursortype(0);
    textattr(LIGHTGREEN);
    gotoxy(1, SCR_PROMPT_ROW);
    clreol();
    cputs(head + name + tail);
    read_key();
}

void draw_page() {
    textattr(WHITE);
    gotoxy(1, 2);
    cputs("KATRO Color Editor");
    for (int n = 0; n < 16; ++n) {
        textattr(WHITE);
        gotoxy(1, entry_row(n));
        if (n < 10)
            cprintf("%d) COLOR[%d]     : ", n, n);
        else
            cprintf("%d) COLOR[%d] * : ", n, n);
        show_value(n, color[static_cast<size_t>(n)] & 0xFF);
        show_sample(n);
    }
    textattr(CYAN);
    gotoxy(1, SAVE_NOTE_ROW);
    cputs("Q saves the table to KATRO.INI.");
    gotoxy(1, PROMPT_ROW);
    cputs("Which Option [0-15, R=Reset, Q=Quit] : ");
}

// Shown until a key is pressed; nothing of the file has changed.
void saving_failed() {
    _setcursortype(0);
    textattr(LIGHTRED);
    gotoxy(1, SCR_PROMPT_ROW);
    cputs("Error Saving KATRO.INI!");
    read_key();
}

// Writes all sixteen entries and commits them. False when the file could
// not be written: it and its backup are then as they were.
bool save_colors(ini_file* ini) {
    if (!ini) return false;
    bool stored = true;
    for (int n = 0; n < 16 && stored; ++n)
        stored = ini_write_number(ini, "KATRO", color_entry(n), color[static_cast<size_t>(n)]) == 1;
    if (stored) {
        int r = ini_write_changes(ini);
        if (r == INI_COMMIT_WRITTEN || r == INI_COMMIT_NOTHING) return true;
    }
    // The failure has been reported; closing the handle must not try again
    // behind the user's back, with a table that may be half written.
    ini->dirty = false;
    return false;
}

}  // namespace

void set_color_ini_opener(color_ini_opener o) { opener = o; }
void reset_coloredit_state() { opener = nullptr; }

int16_t step_entry(int16_t v, int k) {
    int fore = v & 15, back = (v >> 4) & 7, blink = v & 128;
    switch (k) {
    case 'F': case 'f': fore = fore == 15 ? 0 : fore + 1; break;
    case 'B': case 'b': back = back == 7 ? 0 : back + 1; break;
    case 'T': case 't': blink ^= 128; break;
    default: return v;
    }
    return static_cast<int16_t>(blink | back << 4 | fore);
}

void read_wwiv_ini_colors() {
    ini_ptr ini = open_colors(INI_READ_COMMENTED, false);
    // Without a handle the table in memory is kept rather than zeroed.
    if (!ini) return;
    read_color_entries(ini.get());
    close_ini(ini);
}

void select_color(int n) {
    if (n < 0 || n > 15) return;
    auto& v = color[static_cast<size_t>(n)];
    _setcursortype(0);
    gotoxy(1, PROMPT_ROW);
    textattr(CYAN);
    clreol();
    cputs("[F]oreground, [B]ackground, [T]winkle, [ENTER] = Done");
    for (int f = 1; f <= 15; ++f) {
        show_value(n, f);
        delay(75);
    }
    for (;;) {
        show_value(n, v & 0xFF);
        show_sample(n);
        int k = read_key();
        if (k == key::enter || left_click(k)) break;  // a click is Done
        v = step_entry(v, k);
    }
    textcolor(BLACK);
}

void edit_colors() {
    // The page is a window of its own over whatever the caller shows.
    window_scope page(1, 1, SCR_W, SCR_H);
    read_wwiv_ini_colors();
    std::string target;
    ini_ptr ini = open_colors(INI_UNCOMMENT_ON_WRITE, true, &target);
    for (;;) {
        setinsertkey();
        textbackground(BLACK);
        clrscr();
        draw_page();
        int k = read_key();
        if (left_click(k)) {
            // A click on an entry's line edits it, as its number does.
            const mouse_event& e = last_mouse();
            int n = e.y - entry_row(0);
            if (n >= 0 && n < 16 && e.x <= VALUE_COL + 2) select_color(n);
        } else if (k == '1') {
            putch('1');
            int k2 = read_key();
            if (k2 == key::enter)
                select_color(1);
            else if (k2 >= '0' && k2 <= '5')
                select_color(10 + (k2 - '0'));
        } else if (k >= '0' && k <= '9') {
            select_color(k - '0');
        } else if (k == 'R' || k == 'r') {
            for (size_t n = 0; n < color.size(); ++n) color[n] = static_cast<int16_t>(default_color[n]);
        } else if (k == 'Q' || k == 'q') {
            bool saved = save_colors(ini.get());
            close_ini(ini);
            if (saved) tell_saved(target);
            else saving_failed();
            break;
        }
    }
    page.close();
}
