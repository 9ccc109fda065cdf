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

constexpr int SCR_W = 80;
constexpr int SCR_H = 25;
constexpr int SCR_BYTES = SCR_W * SCR_H * 2;  // a whole-screen snapshot: 4000 bytes

// A buffer for a whole-screen snapshot (4,000 of its 4,096 bytes are used).
using screen_buf = std::array<unsigned char, 4096>;

// Key codes as the back ends hand them over: an ordinary key is its byte
// (0..255); an extended key is KEY_EXT + its scan code. getch() splits an
// extended key into 0 and then the scan code.
constexpr int KEY_EXT = 0x100;
namespace key {
constexpr int ext(int scan) { return KEY_EXT + scan; }
constexpr int AltW = ext(0x11), AltE = ext(0x12), AltY = ext(0x15), AltU = ext(0x16),
              AltI = ext(0x17), AltO = ext(0x18), AltA = ext(0x1E), AltS = ext(0x1F),
              AltF = ext(0x21), AltG = ext(0x22), AltL = ext(0x26), AltZ = ext(0x2C),
              AltX = ext(0x2D), AltC = ext(0x2E), AltB = ext(0x30), AltN = ext(0x31),
              AltM = ext(0x32);
constexpr int F(int n) { return ext(0x3B + n - 1); }        // F1..F10
constexpr int AltF_(int n) { return ext(0x68 + n - 1); }    // Alt-F1..Alt-F10
constexpr int AltDigit(int n) { return ext(0x78 + n - 1); } // Alt-1..Alt-5
constexpr int Home = ext(0x47), Up = ext(0x48), PgUp = ext(0x49), Left = ext(0x4B),
              Right = ext(0x4D), End = ext(0x4F), Down = ext(0x50), PgDn = ext(0x51),
              Ins = ext(0x52), Del = ext(0x53), AltEq = ext(0x83), CtrlUp = ext(0x8D),
              CtrlDown = ext(0x91), AltLeft = ext(0x9B), AltRight = ext(0x9D);
constexpr int Enter = 13, Esc = 27, Backspace = 8, Tab = 9, CtrlEnter = 10;
}  // namespace key

// What a back end provides. Exactly one is installed at a time.
struct console_backend {
    virtual ~console_backend() = default;
    // Waits for the next key (see KEY_EXT). Shows the screen first.
    virtual int read_key() = 0;
    // Whether a key is waiting, without taking it.
    virtual bool key_waiting() = 0;
    virtual void sleep_ms(int ms) = 0;
    virtual void bell() = 0;
    // Shows the model now (the console calls it before every wait).
    virtual void present() = 0;
    // Ends the program with that status; does not return.
    [[noreturn]] virtual void end_program(int status) = 0;
};

void set_console_backend(console_backend* b);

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
int kbhit();
void delay(int ms);

extern int _wscroll;

// ---- the standard output stream, which shows on the same screen
void outchar(int c);
void backspace();

// ---- end of the program: goes through the back end
[[noreturn]] void program_exit(int status);

// ---- read access for back ends and tests (whole-screen coordinates, 1-based)
const std::array<unsigned char, SCR_BYTES>& screen_cells();
int cell_char(int x, int y);
int cell_attr(int x, int y);
int cursor_x();       // absolute column
int cursor_y();       // absolute row
int cursor_shape();   // 0, 1 or 2; -1 while left as found at start
std::string screen_row_text(int y);  // the 80 characters of a row
// Sets the cells of a row directly (tests and fixtures).
void set_cell(int x, int y, int ch, int attr);

// ---- prompt-line operations
int yn();
int onek(const char* accepted);
void input1(std::string& buf, int max, int keepcase, int retcol1);
void inputl(std::string& buf, int max);
void hit_a_key();
int upcase(int c);
std::string strip(const std::string& s);
