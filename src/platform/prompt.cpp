// The prompt-line operations: questions and line input on the prompt rows.
#include "platform/prompt.h"

#include <cstring>

#include "platform/console.h"

// ---- prompt-line operations
//
// yn, onek and input1 take whole keys: the scan code of an extended key is
// read and dropped, so that Del (whose scan code is the letter S) never
// answers a question.

namespace {
// Reads one key; returns -1 for an extended key (consumed whole).
int prompt_key() {
    int k = read_key();
    return key::is_ext(k) ? -1 : k;
}
}  // namespace

int upcase(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

int yn() {
    int sx = wherex(), sy = wherey();
    cputs("[y/N] ");
    int c;
    for (;;) {
        c = prompt_key();
        if (c < 0) continue;
        c = upcase(c);
        if (c == 'Y' || c == 'S' || c == 'N' || c == 13) break;
    }
    gotoxy(sx, sy);
    cputs("      ");
    gotoxy(sx, sy);
    bool yes = (c == 'Y' || c == 'S');
    cputs(yes ? "[Yes] " : "[No] ");
    return yes ? 1 : 0;
}

int onek(const char* accepted) {
    for (;;) {
        int c = prompt_key();
        if (c <= 0) continue;
        c = upcase(c);
        if (std::strchr(accepted, c)) return c;
    }
}

bool input1(std::string& buf, int max, int keepcase, int retcol1) {
    buf.clear();
    // Set when a character typed did not fit; cleared when the user edits
    // what is shown.
    bool cut = false;
    auto rubout = [&] {
        cut = false;
        buf.pop_back();
        putch(8);
        putch(' ');
        putch(8);
    };
    auto add = [&](int c) {
        if (static_cast<int>(buf.size()) < max) {
            int ch = keepcase ? c : upcase(c);
            buf += static_cast<char>(ch);
            putch(ch);
        } else {
            cut = true;
        }
    };
    for (;;) {
        int k = read_key();
        if (k == key::paste) {
            // Pasted text is typed: its first line, never a line end.
            const paste_text& t = last_paste();
            if (!t.empty())
                for (unsigned char ch : t.front()) add(ch);
            continue;
        }
        int c = key::is_ext(k) ? -1 : k;
        if (c < 0) continue;
        if (c >= 32) {
            add(c);
        } else if (c == 8) {
            if (!buf.empty()) rubout();
        } else if (c == 24) {
            while (!buf.empty()) rubout();
        } else if (c == 13 || c == 14) {
            if (retcol1) gotoxy(1, wherey());
            return !cut;
        }
    }
}

bool inputl(std::string& buf, int max) { return input1(buf, max, 1, 1); }

void hit_a_key() { read_key(); }

std::string strip(const std::string& s) {
    if (s.empty()) return s;
    return s.substr(0, s.size() - 1);
}
