// The text console: an 80 x 25 screen of character cells in code page 437,
// a cursor, a current window and attribute, and a keyboard that reports
// extended keys as 0 followed by a scan code.
//
// The model here is pure: it holds the cells and never touches a terminal.
// A back end (the real terminal, or a scripted one in tests) shows the model
// and supplies keys and time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/colors.h"
#include "platform/keys.h"

constexpr int SCR_W = 80;
constexpr int SCR_H = 25;
constexpr int SCR_PROMPT_ROW = SCR_H - 1;  // the first of the two prompt rows at the bottom
constexpr int SCR_BYTES = SCR_W * SCR_H * 2;  // a whole-screen snapshot: 4000 bytes

// A buffer for a whole-screen snapshot (4,000 of its 4,096 bytes are used).
using screen_buf = std::array<unsigned char, 4096>;


// What a back end provides. Exactly one is installed at a time.
struct console_backend {
    virtual ~console_backend() = default;
    // Waits for the next key (see KEY_EXT). Shows the screen first.
    virtual int read_key() = 0;
    // Whether a key is waiting, without taking it.
    virtual bool key_waiting() = 0;
    // The one clock: every wait goes through sleep_ms, and now_ms tells the
    // time in milliseconds (any fixed origin; it never runs backwards).
    virtual void sleep_ms(int ms) = 0;
    virtual long long now_ms() = 0;
    virtual void bell() = 0;
    // Shows the model now (the console calls it before every wait).
    virtual void present() = 0;
    // Ends the program with that status; does not return.
    [[noreturn]] virtual void end_program(int status) = 0;
    // Whether the terminal can show the eight bright colours as backgrounds
    // (iCE colours).
    virtual bool bright_backgrounds() const { return true; }
    // The report of the key::mouse, and the text of the key::paste, that
    // read_key returned last.
    virtual mouse_event mouse() { return {}; }
    virtual paste_text paste() { return {}; }
    // Asks for mouse reports in pixels (so that a report tells the upper
    // half of a cell from the lower) where the terminal has them, or for
    // cell reports again. A back end without them keeps cell reports.
    virtual void pixel_reports(bool on) { (void)on; }
    // True once a run: a key came that is a letter Alt-a..Alt-z gives with
    // the eighth bit set, inside tmux or screen, with meta8 off; the editor
    // then says how to read such letters as Alt.
    virtual bool take_alt_hint() { return false; }
};

void set_console_backend(console_backend* b);
// The back end's take_alt_hint(); false without one.
bool take_alt_hint();

// Resets the model to its start state: blank light grey screen, window the
// whole screen, _wscroll 1, attribute from the cell under the cursor.
void console_reset();

// ---- console operations (coordinates 1-based, window-relative for the cursor)
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int k);
void textbackground(int k);
void textattr(int a);
int gettextattr();  // the current attribute
void putch(int c);
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void cputs(const std::string& s);  // every byte through putch
void clrscr();
void clreol();
void insline();
void delline();
int gettext(int left, int top, int right, int bottom, std::span<unsigned char> buf);
int puttext(int left, int top, int right, int bottom, std::span<const unsigned char> buf);
int movetext(int left, int top, int right, int bottom, int nleft, int ntop);
void window(int left, int top, int right, int bottom);
void _setcursortype(int shape);  // 0 hidden, 1 solid block, 2 underline
int getch();
// The next key as one value: its byte, or KEY_EXT + scan code for an
// extended key (see platform/keys.h). Mixes safely with getch(): a scan
// code that getch() still holds comes back as its extended key.
int read_key();
// What the last key::mouse and key::paste that read_key() returned carried.
const mouse_event& last_mouse();
const paste_text& last_paste();
// Mouse reports in pixels on or off (console_backend::pixel_reports).
void set_pixel_reports(bool on);
int kbhit();
void delay(int ms);
// The back end's clock, in milliseconds (0 without a back end).
long long now_ms();
// Shows the model now (before a wait that is not a key wait).
void present_now();

// Something besides the keyboard that the key wait watches (a network
// connection): while a back end waits for a key, `ready` is called when fd
// becomes readable and at least every WAIT_TICK_MS, and the screen is shown
// again after it. A fd of -1 with a null `ready` stops watching.
constexpr int WAIT_TICK_MS = 1000;
void set_wait_source(int fd, void (*ready)());
int wait_source_fd();
// Calls the source's `ready` (the back ends' part).
void run_wait_source();

extern int _wscroll;

// ---- the standard output stream, which shows on the same screen
void outchar(int c);
void outstr(const char* s);
void backspace();

// ---- end of the program: goes through the back end
[[noreturn]] void program_exit(int status);
// One line for the user once the program has ended and the terminal is
// given back (where unsaved work went, say): the back end prints it last,
// on standard error. Empty for none; a fresh console has none.
void set_exit_note(const std::string& line);
const std::string& exit_note();

// ---- read access for back ends and tests (whole-screen coordinates, 1-based)
const std::array<unsigned char, SCR_BYTES>& screen_cells();
int cell_char(int x, int y);
int cell_attr(int x, int y);
int cursor_x();       // absolute column
int cursor_y();       // absolute row
int cursor_shape();   // 0, 1 or 2; -1 while left as found at start
std::string screen_row_text(int y);  // the 80 characters of a row
// Whether the installed back end shows bright backgrounds (true without one).
bool shows_bright_backgrounds();
// Sets the cells of a row directly (tests and fixtures).
void set_cell(int x, int y, int ch, int attr);

#include "platform/prompt.h"
