// The help page (Alt-Z, and the menu's Help item) with its key list, and
// the about page: shown over the drawing until a key is pressed.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "pictures/help_pictures.h"
#include "pictures/pictures.h"
#include "platform/colors.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/wstack.h"

namespace {

using screen_t = std::array<unsigned char, SCR_BYTES>;

void put(screen_t& s, int x, int y, std::string_view text, int attr) {
    for (unsigned char ch : text) {
        if (x < 1 || x > SCR_W || y < 1 || y > SCR_H) return;
        auto at = static_cast<std::size_t>(((y - 1) * SCR_W + (x - 1)) * 2);
        s[at] = ch;
        s[at + 1] = static_cast<unsigned char>(attr);
        ++x;
    }
}

// Key list page `page` (0-based) of `pages`: a frame over the whole screen,
// the keys and what they do, and how to leave.
screen_t key_page(std::span<const help_line> lines, std::size_t page, std::size_t pages) {
    screen_t s{};
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] = ' ';
        s[i + 1] = DARKGRAY;
    }
    put(s, 1, 1, "\xDA", DARKGRAY);
    put(s, SCR_W, 1, "\xBF", DARKGRAY);
    put(s, 1, SCR_H, "\xC0", DARKGRAY);
    put(s, SCR_W, SCR_H, "\xD9", DARKGRAY);
    for (int x = 2; x < SCR_W; ++x) {
        put(s, x, 1, "\xC4", DARKGRAY);
        put(s, x, SCR_H, "\xC4", DARKGRAY);
    }
    for (int y = 2; y < SCR_H; ++y) {
        put(s, 1, y, "\xB3", DARKGRAY);
        put(s, SCR_W, y, "\xB3", DARKGRAY);
    }
    std::string title = "KATRO! keys, page " + std::to_string(page + 2) + " of " + std::to_string(pages + 1);
    put(s, 3, 2, title, WHITE);
    std::size_t from = page * KEY_ROWS;
    std::size_t to = std::min(lines.size(), from + KEY_ROWS);
    for (std::size_t i = from; i < to; ++i) {
        int y = KEY_TOP + static_cast<int>(i - from);
        put(s, 3, y, lines[i].keys, LIGHTBLUE);
        put(s, KEY_WHAT_COL, y, lines[i].what, LIGHTCYAN);
    }
    put(s, 3, SCR_H - 1, "PgUp/PgDn: other pages    Esc: back to the drawing", WHITE);
    return s;
}

// Shows a picture at (left, top) until a key is pressed, over a window on
// the whole screen, then puts everything back: the screen, the cursor and
// its shape. With key lines, PgDn from the picture shows them, a page at a
// time (PgUp, PgDn), until another key.
void show_until_key(int left, int top, int w, int h, std::span<const unsigned char> cells,
                    std::span<const help_line> lines = {}) {
    int x = wherex(), y = wherey();
    int shape = cursor_shape();
    window_scope whole(1, 1, SCR_W, SCR_H);
    _setcursortype(0);
    puttext(left, top, left + w - 1, top + h - 1, cells);
    if (!lines.empty()) {
        screen_t under = screen_under_windows();
        std::size_t pages = (lines.size() + KEY_ROWS - 1) / KEY_ROWS;
        std::size_t page = 0;  // 0 the picture, 1.. the key list
        for (;;) {
            int k = read_key();
            std::size_t next = page;
            if (k == key::pgdn && page < pages) ++next;
            else if (k == key::pgup && page > 0) --next;
            else if (k != key::pgdn && k != key::pgup) break;
            if (next == page) continue;
            page = next;
            if (page == 0) {
                puttext(1, 1, SCR_W, SCR_H, under);
                puttext(left, top, left + w - 1, top + h - 1, cells);
            } else {
                puttext(1, 1, SCR_W, SCR_H, key_page(lines, page - 1, pages));
            }
        }
    } else {
        hit_a_key();
    }
    clrscr();
    whole.close();
    gotoxy(x, y);
    if (shape >= 0) _setcursortype(shape);
}

}  // namespace

void helpscr(std::span<const help_line> keys) { show_until_key(10, 4, HELP_W, HELP_H, help_picture(), keys); }
void aboutscr() { show_until_key(3, 5, ABOUT_W, ABOUT_H, about_picture()); }
