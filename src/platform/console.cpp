// The console model: cells, cursor, window, attribute and the keyboard
// through whichever back end is installed.
#include "platform/console.h"
#include "platform/display.h"
#include "platform/wstack.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

int _wscroll = 1;

namespace {

struct console_state {
    std::array<unsigned char, SCR_BYTES> cells{};
    int cx = 1, cy = 1;                  // cursor, whole-screen coordinates
    int wl = 1, wt = 1, wr = SCR_W, wb = SCR_H;  // current window
    int attr = 7;
    int shape = -1;                      // left as found until set
    int pending_scan = -1;               // second byte of an extended key
    mouse_event mouse;                   // of the last key::mouse
    paste_text paste;                    // of the last key::paste
};

console_state con;
console_backend* backend = nullptr;

int idx(int x, int y) { return ((y - 1) * SCR_W + (x - 1)) * 2; }

bool valid_rect(int l, int t, int r, int b) {
    return l >= 1 && l <= r && r <= SCR_W && t >= 1 && t <= b && b <= SCR_H;
}

void store(int x, int y, int ch, int a) {
    int i = idx(x, y);
    con.cells[i] = static_cast<unsigned char>(ch);
    con.cells[i + 1] = static_cast<unsigned char>(a);
}

void blank_row(int y, int l, int r, int a) {
    for (int x = l; x <= r; ++x) store(x, y, ' ', a);
}

void copy_row(int from, int to, int l, int r) {
    std::memmove(&con.cells[idx(l, to)], &con.cells[idx(l, from)],
                 static_cast<size_t>(r - l + 1) * 2);
}

// Scrolls rows top..bottom (columns l..r) up one; the bottom row becomes
// spaces in attribute a.
void scroll_up(int l, int t, int r, int b, int a) {
    for (int y = t; y < b; ++y) copy_row(y + 1, y, l, r);
    blank_row(b, l, r, a);
}

void ring_bell() {
    if (backend) backend->bell();
}

}  // namespace

void set_console_backend(console_backend* b) { backend = b; }

namespace {
std::string note_at_exit;  // printed by the back end once the program has ended
}  // namespace

void console_reset() {
    con = console_state{};
    for (int y = 1; y <= SCR_H; ++y) blank_row(y, 1, SCR_W, 7);
    con.attr = con.cells[idx(1, 1) + 1] & 0x7F;
    _wscroll = 1;
    wreset();
    reset_display();
    note_at_exit.clear();
    set_wait_source(-1, nullptr);
}

void gotoxy(int x, int y) {
    int ax = con.wl + x - 1, ay = con.wt + y - 1;
    if (x < 1 || y < 1 || ax > con.wr || ay > con.wb) return;
    con.cx = ax;
    con.cy = ay;
}

int wherex() { return con.cx - con.wl + 1; }
int wherey() { return con.cy - con.wt + 1; }

void textcolor(int k) { con.attr = (con.attr & 0x70) | (k & 0x8F); }
void textbackground(int k) { con.attr = (con.attr & 0x8F) | ((k & 7) << 4); }
void textattr(int a) { con.attr = a & 0xFF; }
int gettextattr() { return con.attr; }

void putch(int c) {
    c &= 0xFF;
    switch (c) {
    case 7:
        ring_bell();
        return;
    case 8:
        if (con.cx > con.wl) --con.cx;
        break;
    case 10:
        ++con.cy;
        break;
    case 13:
        con.cx = con.wl;
        break;
    default:
        store(con.cx, con.cy, c, con.attr);
        ++con.cx;
        break;
    }
    if (con.cx > con.wr) {
        con.cx = con.wl;
        if (_wscroll == 1) ++con.cy;
    }
    if (con.cy > con.wb) {
        scroll_up(con.wl, con.wt, con.wr, con.wb, con.attr);
        con.cy = con.wb;
    }
}

void cputs(const std::string& s) {
    for (unsigned char c : s) putch(c);
}

int cprintf(const char* fmt, ...) {
    std::va_list ap;
    va_start(ap, fmt);
    std::va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        return 0;
    }
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
    va_end(ap2);
    // The length counts embedded zero bytes (a "%c" of 0), which are cells too.
    for (int i = 0; i < n; ++i) putch(static_cast<unsigned char>(buf[static_cast<size_t>(i)]));
    return n;
}

void clrscr() {
    for (int y = con.wt; y <= con.wb; ++y) blank_row(y, con.wl, con.wr, con.attr);
    con.cx = con.wl;
    con.cy = con.wt;
}

void clreol() { blank_row(con.cy, con.cx, con.wr, con.attr); }

void insline() {
    for (int y = con.wb; y > con.cy; --y) copy_row(y - 1, y, con.wl, con.wr);
    blank_row(con.cy, con.wl, con.wr, con.attr);
}

void delline() { scroll_up(con.wl, con.cy, con.wr, con.wb, con.attr); }

int gettext(int left, int top, int right, int bottom, std::span<unsigned char> buf) {
    if (!valid_rect(left, top, right, bottom)) return 0;
    size_t w = static_cast<size_t>(right - left + 1) * 2;
    if (buf.size() < w * static_cast<size_t>(bottom - top + 1)) return 0;
    size_t o = 0;
    for (int y = top; y <= bottom; ++y, o += w) std::memcpy(&buf[o], &con.cells[idx(left, y)], w);
    return 1;
}

int puttext(int left, int top, int right, int bottom, std::span<const unsigned char> buf) {
    // Callers always pass a rectangle on the screen; a bad one is refused
    // rather than written past the screen.
    if (!valid_rect(left, top, right, bottom)) return 0;
    size_t w = static_cast<size_t>(right - left + 1) * 2;
    if (buf.size() < w * static_cast<size_t>(bottom - top + 1)) return 0;
    size_t o = 0;
    for (int y = top; y <= bottom; ++y, o += w) std::memcpy(&con.cells[idx(left, y)], &buf[o], w);
    return 1;
}

int movetext(int left, int top, int right, int bottom, int nleft, int ntop) {
    int nright = nleft + right - left, nbottom = ntop + bottom - top;
    if (!valid_rect(left, top, right, bottom) || !valid_rect(nleft, ntop, nright, nbottom))
        return 0;
    size_t w = static_cast<size_t>(right - left + 1) * 2;
    auto row = [&](int y) {
        std::memmove(&con.cells[idx(nleft, ntop + (y - top))], &con.cells[idx(left, y)], w);
    };
    if (ntop > top)
        for (int y = bottom; y >= top; --y) row(y);
    else
        for (int y = top; y <= bottom; ++y) row(y);
    return 1;
}

void window(int left, int top, int right, int bottom) {
    if (!valid_rect(left, top, right, bottom)) return;
    con.wl = left;
    con.wt = top;
    con.wr = right;
    con.wb = bottom;
    con.cx = left;
    con.cy = top;
}

void _setcursortype(int shape) {
    if (shape >= 0 && shape <= 2) con.shape = shape;
}

int getch() {
    if (con.pending_scan >= 0) {
        int s = con.pending_scan;
        con.pending_scan = -1;
        return s;
    }
    if (!backend) return 27;
    backend->present();
    int k = backend->read_key();
    while (k == key::mouse || k == key::paste) k = backend->read_key();
    if (k >= KEY_EXT) {
        con.pending_scan = (k - KEY_EXT) & 0xFF;
        return 0;
    }
    return k & 0xFF;
}

int read_key() {
    if (con.pending_scan >= 0) {
        int s = con.pending_scan;
        con.pending_scan = -1;
        return KEY_EXT + s;
    }
    if (!backend) return key::esc;
    backend->present();
    int k = backend->read_key();
    if (k == key::mouse) {
        con.mouse = backend->mouse();
        return k;
    }
    if (k == key::paste) {
        con.paste = backend->paste();
        return k;
    }
    return k >= KEY_EXT ? KEY_EXT + ((k - KEY_EXT) & 0xFF) : k & 0xFF;
}

const mouse_event& last_mouse() { return con.mouse; }
const paste_text& last_paste() { return con.paste; }

long long now_ms() { return backend ? backend->now_ms() : 0; }

void present_now() {
    if (backend) backend->present();
}

namespace {
int source_fd = -1;
void (*source_ready)() = nullptr;
}  // namespace

void set_wait_source(int fd, void (*ready)()) {
    source_fd = fd;
    source_ready = ready;
}
int wait_source_fd() { return source_ready ? source_fd : -1; }
void run_wait_source() {
    if (source_ready) source_ready();
}

int kbhit() {
    if (con.pending_scan >= 0) return 1;
    return backend && backend->key_waiting() ? 1 : 0;
}

void delay(int ms) {
    if (!backend) return;
    backend->present();
    backend->sleep_ms(ms);
}

// ---- the standard output stream

void outchar(int c) {
    c &= 0xFF;
    auto down = [] {
        if (++con.cy > SCR_H) {
            con.cy = SCR_H;
            int a = con.cells[idx(con.cx, con.cy) + 1];
            scroll_up(1, 1, SCR_W, SCR_H, a);
        }
    };
    switch (c) {
    case 13:
        con.cx = 1;
        break;
    case 10:  // a line feed becomes carriage return and line feed
        con.cx = 1;
        down();
        break;
    case 8:
        if (con.cx > 1) --con.cx;
        break;
    case 7:
        ring_bell();
        break;
    default:
        con.cells[idx(con.cx, con.cy)] = static_cast<unsigned char>(c);
        if (++con.cx > SCR_W) {
            con.cx = 1;
            down();
        }
        break;
    }
}

void outstr(const char* s) {
    for (; *s; ++s) outchar(static_cast<unsigned char>(*s));
}

void backspace() {
    outchar(8);
    outchar(' ');
    outchar(8);
}

void set_exit_note(const std::string& line) { note_at_exit = line; }
const std::string& exit_note() { return note_at_exit; }

void program_exit(int status) {
    if (backend) backend->end_program(status);
    std::exit(status);
}

// ---- read access

const std::array<unsigned char, SCR_BYTES>& screen_cells() { return con.cells; }

bool take_alt_hint() { return backend && backend->take_alt_hint(); }

void set_pixel_reports(bool on) {
    if (backend) backend->pixel_reports(on);
}

bool shows_bright_backgrounds() { return !backend || backend->bright_backgrounds(); }

int cell_char(int x, int y) {
    if (!valid_rect(x, y, x, y)) return -1;
    return con.cells[idx(x, y)];
}

int cell_attr(int x, int y) {
    if (!valid_rect(x, y, x, y)) return -1;
    return con.cells[idx(x, y) + 1];
}

int cursor_x() { return con.cx; }
int cursor_y() { return con.cy; }
int cursor_shape() { return con.shape; }

std::string screen_row_text(int y) {
    std::string s;
    if (y < 1 || y > SCR_H) return s;
    for (int x = 1; x <= SCR_W; ++x) s += static_cast<char>(con.cells[idx(x, y)]);
    return s;
}

void set_cell(int x, int y, int ch, int attr) {
    if (valid_rect(x, y, x, y)) store(x, y, ch, attr);
}
