// The intro and the goodbye screen.
#include "pictures/pictures.h"

#include "pictures/logo.h"
#include "platform/console.h"

namespace {
constexpr const char* RELEASE = "VALDRONE RELEASE '95";

// A pause of the intro, cut short by a key, which is taken (an extended key
// whole) so that it is not typed afterwards. True when a key ended it. Long
// pauses are slept in short steps so that a key ends them at once.
bool intro_wait(int ms) {
    constexpr int step = 50;
    for (;;) {
        if (kbhit()) {
            read_key();
            return true;
        }
        if (ms <= 0) return false;
        int now = ms > step * 2 ? step : ms;
        delay(now);
        ms -= now;
    }
}
}  // namespace

const char* katro_version() { return KATRO_VERSION; }

// Any key ends the intro at once.
void intro() {
    clrscr();
    _setcursortype(0);
    for (int k = 0; k < 16; ++k) {
        textcolor(k);
        gotoxy(32, 8);
        cprintf("KATRO! v%s", KATRO_VERSION);
        if (intro_wait(75)) return;
    }
    // The release line comes in letter by letter; each letter changes colour
    // as the front moves on and settles to white three steps behind it. The
    // 21st step writes the terminating zero, a blank cell.
    const std::string t(RELEASE, 21);  // the 20 letters and their terminator
    auto put = [](int x, int colour, char c) {
        gotoxy(x, 10);
        textcolor(colour);
        putch(static_cast<unsigned char>(c));
    };
    for (int i = 0; i <= 20; ++i) {
        put(28 + i, i, t[static_cast<size_t>(i)]);
        if (i >= 1) put(27 + i, i, t[static_cast<size_t>(i - 1)]);
        if (i >= 2) put(26 + i, i - 1, t[static_cast<size_t>(i - 2)]);
        if (i >= 3) put(25 + i, WHITE, t[static_cast<size_t>(i - 3)]);
        if (intro_wait(40)) return;
    }
    for (int k = 0; k < 16; ++k) {
        textcolor(k);
        gotoxy(28, 10);
        cputs(RELEASE);
        if (intro_wait(75)) return;
    }
    intro_wait(1000);
}

void goodbye() {
    clrscr();
    _setcursortype(0);
    puttext(1, 1, 80, 18, katro_logo());
    for (int k = 0; k < 16; ++k) {
        textcolor(k);
        gotoxy(31, 15);
        cputs(RELEASE);
        delay(75);
    }
    gotoxy(1, 23);
}
