#include "editor/ice.h"

#include "editor/document.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/wstack.h"

namespace {

bool told_no_bright = false;  // the note about blinking has been shown

void tell_no_bright() {
    window_scope notice(1, SCR_PROMPT_ROW, SCR_W, SCR_PROMPT_ROW);
    int x = wherex(), y = wherey(), attr = gettextattr();
    gotoxy(1, SCR_PROMPT_ROW);
    textattr(YELLOW);
    clreol();
    cputs("No bright backgrounds on this terminal: iCE colours show as blink. Press a key.");
    hit_a_key();
    notice.close();
    gotoxy(x, y);
    textattr(attr);
}

}  // namespace

void set_ice_colours(bool on) {
    set_doc_ice(on);
    if (on && !shows_bright_backgrounds() && !told_no_bright) {
        told_no_bright = true;
        tell_no_bright();
    }
}

void show_ice_mark() {
    int x = wherex(), y = wherey(), attr = gettextattr();
    gotoxy(ICE_MARK_COL, 1);
    textattr(YELLOW);
    cputs(doc_ice() ? "iCE" : "   ");
    gotoxy(x, y);
    textattr(attr);
}

void reset_ice_state() { told_no_bright = false; }
