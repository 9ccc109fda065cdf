#include "platform/terminfo.h"

#ifdef KATRO_HAVE_TINFO
#include <curses.h>
#include <term.h>
#endif

bool terminfo_has_mouse(const char* term) {
#ifdef KATRO_HAVE_TINFO
    if (!term || !*term) return false;
    int err = 0;
    TERMINAL* before = cur_term;
    // Nothing is written to the terminal: -1 keeps setupterm off every file.
    if (setupterm(term, -1, &err) != OK) return false;
    const char* s = tigetstr("kmous");
    bool has = s != nullptr && s != reinterpret_cast<const char*>(-1) && *s;
    TERMINAL* mine = set_curterm(before);
    if (mine && mine != before) del_curterm(mine);
    return has;
#else
    (void)term;
    return false;
#endif
}
