// The intro and the goodbye screen.
#include "core/pictures.h"

#include "core/logo.h"
#include "platform/console.h"

namespace {
constexpr const char* RELEASE = "VALDRONE RELEASE '95";
}  // namespace

const char* katro_version() { return KATRO_VERSION; }

void intro() {
    clrscr();
    _setcursortype(0);
    for (int k = 0; k < 16; ++k) {
        textcolor(k);
        gotoxy(32, 8);
        cprintf("KATRO! v%s", KATRO_VERSION);
        delay(75);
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
        delay(40);
    }
    for (int k = 0; k < 16; ++k) {
        textcolor(k);
        gotoxy(28, 10);
        cputs(RELEASE);
        delay(75);
    }
    delay(1000);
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
