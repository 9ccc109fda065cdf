// The key decoder: one parse step at a time over the held bytes. A step
// either needs more bytes, or consumes some bytes and yields a key or nothing
// (a swallowed sequence).
#include "platform/keydecode.h"

#include "base/cp437.h"
#include "base/utf8.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr unsigned char ESC = 0x1B;

// Modifier bits as xterm numbers them (the parameter is 1 + these bits).
constexpr int SHIFT = 1, ALT = 2, CTRL = 4, META = 8;

// A key with modifier forms; the PC scan code of each form (0: none).
struct key_forms {
    int plain, shift, ctrl, alt;
};

enum named {
    K_UP, K_DOWN, K_RIGHT, K_LEFT, K_HOME, K_END, K_INS, K_DEL, K_PGUP, K_PGDN,
    K_F1, K_F2, K_F3, K_F4, K_F5, K_F6, K_F7, K_F8, K_F9, K_F10, K_F11, K_F12,
    K_BTAB, K_COUNT
};

constexpr std::array<key_forms, K_COUNT> forms = {{
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},  // F1..F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x0F, 0x0F, 0x94, 0xA5},  // Shift-Tab (back tab)
}};

// The key for a named key with modifier bits: Alt wins over Ctrl over Shift,
// as on the PC keyboard.
int pick(int k, int bits) {
    const key_forms& f = forms[k];
    int scan = f.plain;
    if ((bits & (ALT | META)) && f.alt) scan = f.alt;
    else if ((bits & CTRL) && f.ctrl) scan = f.ctrl;
    else if ((bits & SHIFT) && f.shift) scan = f.shift;
    return KEY_EXT + scan;
}

// ESC [ n ~ numbers: xterm, the Linux console and rxvt.
int tilde_key(int n, int& bits) {
    switch (n) {
    case 1: case 7: return K_HOME;
    case 2: return K_INS;
    case 3: return K_DEL;
    case 4: case 8: return K_END;
    case 5: return K_PGUP;
    case 6: return K_PGDN;
    case 11: case 12: case 13: case 14: case 15: return K_F1 + n - 11;
    case 17: case 18: case 19: case 20: case 21: return K_F6 + n - 17;
    case 23: return K_F11;
    case 24: return K_F12;
    // The Linux console's Shift-F3..Shift-F10.
    case 25: case 26: bits |= SHIFT; return K_F3 + n - 25;
    case 28: case 29: bits |= SHIFT; return K_F5 + n - 28;
    case 31: case 32: case 33: case 34: bits |= SHIFT; return K_F7 + n - 31;
    default: return -1;
    }
}

// Alt with an ordinary key: its PC scan code, or 0 when it has none.
int alt_scan(int c) {
    static constexpr const char* top = "qwertyuiop";  // 0x10..0x19
    static constexpr const char* mid = "asdfghjkl";   // 0x1E..0x26
    static constexpr const char* bot = "zxcvbnm";     // 0x2C..0x32
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    for (int i = 0; top[i]; ++i)
        if (c == top[i]) return 0x10 + i;
    for (int i = 0; mid[i]; ++i)
        if (c == mid[i]) return 0x1E + i;
    for (int i = 0; bot[i]; ++i)
        if (c == bot[i]) return 0x2C + i;
    if (c >= '1' && c <= '9') return 0x78 + c - '1';
    switch (c) {
    case '0': return 0x81;
    case '-': return 0x82;
    case '=': return 0x83;
    case '[': return 0x1A;
    case ']': return 0x1B;
    case ';': return 0x27;
    case '\'': return 0x28;
    case '`': return 0x29;
    case '\\': return 0x2B;
    case ',': return 0x33;
    case '.': return 0x34;
    case '/': return 0x35;
    case 8: case 127: return 0x0E;  // Alt-Backspace
    case 13: return 0x1C;           // Alt-Enter
    case 9: return 0xA5;            // Alt-Tab
    case 27: return 0x01;           // Alt-Esc
    default: return 0;
    }
}

// An ordinary byte as a key: Backspace as 127 becomes 8; the NUL of
// Ctrl-Space / Ctrl-@ is the PC's extended code 3, never a bare 0.
int plain_key(int b) {
    if (b == 127) return 8;
    if (b == 0) return KEY_EXT + 3;
    return b;
}

// Alt + an ordinary byte: the Alt key, a plain space for Alt-Space, or -1.
int alt_key(int b) {
    if (b == ' ') return ' ';
    int s = alt_scan(b);
    return s ? KEY_EXT + s : -1;
}

// A character given by its code point with modifier bits (CSI u and
// CSI 27;m;c ~ forms).
int char_key(long cp, int bits) {
    if (cp < 0) return -1;
    if (bits & (ALT | META)) return cp < 128 ? alt_key(static_cast<int>(cp)) : -1;
    if ((bits & CTRL) && cp < 128) {
        int c = static_cast<int>(cp);
        if (c >= 'a' && c <= 'z') return c - 'a' + 1;
        if (c >= '@' && c <= '_') return plain_key(c - '@');
        if (c == 13) return 10;  // Ctrl-Enter
        if (c == ' ') return plain_key(0);
    }
    if (cp < 128) return plain_key(static_cast<int>(cp));
    return cp437_from_unicode(static_cast<char32_t>(cp));
}

struct step {
    std::size_t used = 0;  // 0: more bytes are needed
    int key = -1;          // -1: nothing (swallowed); key::mouse with m
    bool seq = false;      // a CSI / SS3 key sequence (Alt may prefix it)
    bool skip = false;     // overlong: the rest of the sequence follows
    bool paste = false;    // a bracketed paste begins
    mouse_event m;
    int mode_reply = -1;   // DECRPM for mode 1016: its Ps
    bool latin_alt = false;  // a letter Alt-a..Alt-z makes with the eighth bit set
    int cell_w = 0, cell_h = 0;  // a cell size report
};

step need_more() { return {}; }
step gives(std::size_t used, int key, bool seq = false) {
    step s;
    s.used = used;
    s.key = key;
    s.seq = seq;
    return s;
}

struct params {
    std::vector<long> v;  // -1 for an empty parameter
    long at(std::size_t i) const { return i < v.size() ? v[i] : -1; }
    // Modifier bits from the parameter at i (1 + bits), 0 when absent.
    int bits(std::size_t i) const {
        long m = at(i);
        return m > 1 && m < 256 ? static_cast<int>(m - 1) : 0;
    }
};

// Splits "1;5" into numbers; a sub-parameter after ':' is ignored.
params split(std::string_view s) {
    params p;
    long cur = -1;
    bool sub = false;
    for (char c : s) {
        if (c == ';') {
            p.v.push_back(cur);
            cur = -1;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub) {
            cur = (cur < 0 ? 0 : cur) * 10 + (c - '0');
            if (cur > 1000000) cur = 1000000;
        }
    }
    p.v.push_back(cur);
    return p;
}

constexpr std::size_t max_seq = 40;

// An SGR mouse report: body is "b;x;y" (between CSI < and the final byte).
// Anything else there, a zero coordinate, or a button number past 11 makes
// it a report of nothing.
step sgr_mouse(std::string_view body, bool release, std::size_t used) {
    for (char c : body)
        if (!((c >= '0' && c <= '9') || c == ';')) return gives(used, -1, true);
    params p = split(body);
    if (p.v.size() != 3 || p.at(0) < 0 || p.at(0) > 255 || p.at(1) < 1 || p.at(2) < 1)
        return gives(used, -1, true);
    int b = static_cast<int>(p.at(0));
    if ((b & 64) && (b & 128)) return gives(used, -1, true);
    step s = gives(used, key::mouse, true);
    s.m.button = (b & 3) | (b & 64 ? 4 : 0) | (b & 128 ? 8 : 0);
    s.m.act = release ? mouse_act::release : (b & 32) ? mouse_act::drag : mouse_act::press;
    s.m.x = static_cast<int>(p.at(1));
    s.m.y = static_cast<int>(p.at(2));
    s.m.shift = b & 4;
    s.m.alt = b & 8;
    s.m.ctrl = b & 16;
    return s;
}

// The key that a cursor or function-key final byte names, in CSI and SS3
// sequences alike; -1 for any other byte.
int final_key(unsigned char fin) {
    switch (fin) {
    case 'A': return K_UP;
    case 'B': return K_DOWN;
    case 'C': return K_RIGHT;
    case 'D': return K_LEFT;
    case 'H': return K_HOME;
    case 'F': return K_END;
    case 'P': case 'Q': case 'R': case 'S': return K_F1 + fin - 'P';
    default: return -1;
    }
}

// b starts with ESC [.
step parse_csi(std::string_view b, bool at_end, int extra) {
    if (b.size() == 2) return at_end ? gives(2, extra ? -1 : KEY_EXT + 0x1A) : need_more();
    if (b[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
        if (b.size() == 3) return at_end ? gives(3, -1) : need_more();
        unsigned char c = b[3];
        if (c >= 'A' && c <= 'E') return gives(4, pick(K_F1 + c - 'A', extra), true);
        if (c < 0x20 || c >= 0x7F) return gives(3, -1);
        return gives(4, -1, true);
    }
    std::size_t i = 2;
    bool priv = false;
    if (b[i] >= 0x3C && b[i] <= 0x3F) {
        priv = true;
        ++i;
    }
    std::size_t pstart = i;
    for (;; ++i) {
        if (i >= b.size()) return at_end ? gives(b.size(), -1) : need_more();
        if (i >= max_seq) {
            step s = gives(i, -1);
            s.skip = true;
            return s;
        }
        unsigned char c = b[i];
        if (c >= 0x30 && c <= 0x3F) continue;
        if (c == '$' && !priv) break;  // rxvt: ESC [ 2 $ is Shift-Ins
        if (c >= 0x20 && c <= 0x2F) continue;
        if (c >= 0x40 && c <= 0x7E) break;
        return gives(i, -1);  // a control byte cuts the sequence off
    }
    std::size_t used = i + 1;
    if (priv) {
        if (b[2] == '<' && (b[i] == 'M' || b[i] == 'm')) return sgr_mouse(b.substr(3, i - 3), b[i] == 'm', used);
        // DECRPM: CSI ? mode ; Ps $ y
        if (b[2] == '?' && b[i] == 'y' && i >= 4 && b[i - 1] == '$') {
            params p = split(b.substr(3, i - 4));
            step s = gives(used, -1, true);
            if (p.v.size() == 2 && p.at(0) == 1016 && p.at(1) >= 0 && p.at(1) <= 4) s.mode_reply = static_cast<int>(p.at(1));
            return s;
        }
        return gives(used, -1, true);
    }
    // Intermediates other than rxvt's '$' make it a sequence no key sends.
    std::string_view body = b.substr(pstart, i - pstart);
    for (char c : body)
        if (c >= 0x20 && c <= 0x2F) return gives(used, -1, true);
    params p = split(body);
    int bits = extra;
    unsigned char fin = b[i];
    int k = final_key(fin);
    if (k < 0) switch (fin) {
    case '~': case '^': case '$': case '@': {
        if (fin == '^') bits |= CTRL;
        if (fin == '$') bits |= SHIFT;
        if (fin == '@') bits |= CTRL | SHIFT;
        bits |= p.bits(1);
        if (p.at(0) == 27 && p.v.size() >= 3) return gives(used, char_key(p.at(2), bits), true);
        if (fin == '~' && p.at(0) == 200 && p.v.size() == 1) {
            step s = gives(used, -1, true);
            s.paste = true;
            return s;
        }
        k = tilde_key(static_cast<int>(p.at(0)), bits);
        break;
    }
    case 't': {  // the cell size: CSI 6 ; height ; width t
        step s = gives(used, -1, true);
        if (p.v.size() == 3 && p.at(0) == 6 && p.at(1) > 0 && p.at(2) > 0 && p.at(1) < 10000 && p.at(2) < 10000) {
            s.cell_h = static_cast<int>(p.at(1));
            s.cell_w = static_cast<int>(p.at(2));
        }
        return s;
    }
    case 'Z': k = K_BTAB; break;
    case 'a': case 'b': case 'c': case 'd':  // rxvt Shift-arrows
        k = fin == 'a' ? K_UP : fin == 'b' ? K_DOWN : fin == 'c' ? K_RIGHT : K_LEFT;
        bits |= SHIFT;
        break;
    case 'u': return gives(used, char_key(p.at(0), bits | p.bits(1)), true);
    default: break;
    }
    if (k < 0) return gives(used, -1, true);
    if (fin != '~' && fin != '^' && fin != '$' && fin != '@') bits |= p.bits(1);
    return gives(used, pick(k, bits), true);
}

// b starts with ESC O.
step parse_ss3(std::string_view b, bool at_end, int extra) {
    if (b.size() == 2) return at_end ? gives(2, extra ? -1 : KEY_EXT + 0x18) : need_more();
    std::size_t i = 2;
    while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';') && i < max_seq) ++i;
    if (i == max_seq) {
        step s = gives(i, -1);
        s.skip = true;
        return s;
    }
    if (i == b.size()) return at_end ? gives(b.size(), -1) : need_more();
    unsigned char fin = b[i];
    if (i == 2 && (fin < 0x40 || fin > 0x7E)) {
        // Not a sequence: Alt-O, then that byte on its own.
        return gives(2, extra ? -1 : KEY_EXT + 0x18);
    }
    if (fin < 0x40 || fin > 0x7E) return gives(i, -1);
    std::size_t used = i + 1;
    params p = split(b.substr(2, i - 2));
    // Old xterm / screen put the modifier alone: ESC O 5 A.
    int bits = extra | (p.v.size() >= 2 ? p.bits(1) : p.bits(0));
    int k = final_key(fin);
    if (k < 0) switch (fin) {
    case 'a': case 'b': case 'c': case 'd':  // rxvt Ctrl-arrows
        k = fin == 'a' ? K_UP : fin == 'b' ? K_DOWN : fin == 'c' ? K_RIGHT : K_LEFT;
        bits |= CTRL;
        break;
    case 'M': return gives(used, 13, true);   // keypad Enter
    case 'X': return gives(used, '=', true);  // keypad =
    default:
        if (fin >= 'j' && fin <= 'y') return gives(used, "*+,-./0123456789"[fin - 'j'], true);
        return gives(used, -1, true);
    }
    return gives(used, pick(k, bits), true);
}

step parse_seq(std::string_view b, bool at_end, int extra) {
    return b[1] == '[' ? parse_csi(b, at_end, extra) : parse_ss3(b, at_end, extra);
}

// How a UTF-8 character is taken: as itself, swallowed (it followed an Esc),
// or with meta8 (U+0080 + a letter, digit, '=' or Backspace is Alt of that key).
enum class utf8_as { itself, swallowed, meta };

// Alt + an ASCII letter, digit or '=', Alt-Backspace for DEL and BS (the
// undo key), or -1 for any other byte.
int meta_key(int c) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '=' ||
              c == 127 || c == 8;
    return ok ? alt_key(c) : -1;
}

// A UTF-8 character at the front of b.
step parse_utf8(std::string_view b, bool at_end, utf8_as as) {
    if (static_cast<unsigned char>(b[0]) < 0x80) return gives(1, -1);
    utf8_char u = utf8_next(b);
    if (u.is == utf8_is::cut) return at_end ? gives(b.size(), -1) : need_more();
    if (u.is == utf8_is::broken) return gives(u.len, -1);
    std::size_t n = u.len;
    char32_t cp = u.cp;
    if (as == utf8_as::swallowed) return gives(n, -1);
    if (as == utf8_as::meta && cp >= 0x80 && cp <= 0xFF) {
        int k = meta_key(static_cast<int>(cp - 0x80));
        if (k >= 0) return gives(n, k);
    }
    step s = gives(n, cp437_from_unicode(cp));
    s.latin_alt = cp >= 0x80 + 'a' && cp <= 0x80 + 'z';
    return s;
}

// One step over the bytes at the front of b.
step parse(std::string_view b, bool at_end, const key_decoder_options& o) {
    auto c0 = static_cast<unsigned char>(b[0]);
    if (c0 == ESC) {
        if (b.size() == 1) return at_end ? gives(1, 27) : need_more();
        auto c1 = static_cast<unsigned char>(b[1]);
        if (c1 == '[' || c1 == 'O') return parse_seq(b, at_end, 0);
        if (c1 == ESC) {
            // rxvt's Alt forms: ESC ESC [ A. Anything else: an Esc of its own.
            if (b.size() == 2) return at_end ? gives(1, 27) : need_more();
            if (b[2] == '[' || b[2] == 'O') {
                step s = parse_seq(b.substr(1), at_end, ALT);
                if (s.used == 0) return need_more();
                if (s.seq) {
                    s.used += 1;
                    s.paste = false;
                    return s;
                }
            }
            return gives(1, 27);
        }
        if (c1 >= 0x80) {
            if (o.utf8) {
                step s = parse_utf8(b.substr(1), at_end, utf8_as::swallowed);
                if (s.used == 0) return need_more();
                return gives(s.used + 1, -1);
            }
            return gives(2, -1);
        }
        return gives(2, alt_key(c1));
    }
    if (c0 >= 0x80) {
        if (o.utf8) return parse_utf8(b, at_end, o.meta8 ? utf8_as::meta : utf8_as::itself);
        if (o.meta8) return gives(1, alt_key(c0 & 0x7F));
        step s = gives(1, c0);
        s.latin_alt = c0 >= 0x80 + 'a' && c0 <= 0x80 + 'z';
        return s;
    }
    return gives(1, plain_key(c0));
}

}  // namespace

void key_decoder::feed(std::string_view bytes) {
    held_.append(bytes);
    decode(false);
}

void key_decoder::time_passed() { decode(true); }

int key_decoder::take_key() {
    if (keys_.empty()) return -1;
    int k = keys_.front();
    keys_.pop_front();
    if (k == key::mouse && !mice_.empty()) {
        mouse_ = mice_.front();
        mice_.pop_front();
    } else if (k == key::paste && !pastes_.empty()) {
        paste_ = std::move(pastes_.front());
        pastes_.pop_front();
    }
    return k;
}

void key_decoder::clear() {
    skipping_ = false;
    held_.clear();
    keys_.clear();
    mice_.clear();
    pastes_.clear();
    pasting_ = false;
    text_.clear();
    text_size_ = 0;
    marker_ = 0;
    utf8_held_.clear();
}

namespace {
constexpr std::string_view paste_end = "\x1b[201~";
}

// Paste bytes up to and with the end marker; returns how many were used
// (all of b when the paste goes on).
std::size_t key_decoder::paste_bytes(std::string_view b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        auto c = static_cast<unsigned char>(b[i]);
        if (c == static_cast<unsigned char>(paste_end[marker_])) {
            if (++marker_ == paste_end.size()) {
                marker_ = 0;
                end_paste();
                return i + 1;
            }
            continue;
        }
        if (marker_ > 0) {
            // Not the end after all: what matched is text (Esc included).
            std::size_t m = marker_;
            marker_ = 0;
            for (std::size_t j = 0; j < m; ++j) paste_byte(static_cast<unsigned char>(paste_end[j]));
            if (c == ESC) {
                marker_ = 1;
                continue;
            }
        }
        paste_byte(c);
    }
    return b.size();
}

void key_decoder::paste_byte(unsigned char c) {
    if (!opt_.utf8 || (c < 0x80 && utf8_held_.empty())) {
        // Without UTF-8 a high byte is the code page 437 character itself.
        paste_char(c >= 0x80 ? cp437_table[c] : c);
        return;
    }
    utf8_held_ += static_cast<char>(c);
    // A broken character gives U+FFFD; the byte that broke it starts afresh.
    while (!utf8_held_.empty()) {
        utf8_char u = utf8_next(utf8_held_);
        if (u.is == utf8_is::cut) return;
        paste_char(u.is == utf8_is::whole ? u.cp : 0xFFFD);
        utf8_held_.erase(0, u.len);
    }
}

void key_decoder::paste_char(char32_t cp) {
    if (cp == '\n' && after_cr_) {
        after_cr_ = false;
        return;
    }
    after_cr_ = cp == '\r';
    if (text_size_ >= paste_max) return;
    if (text_.empty()) text_.emplace_back();
    if (cp == '\r' || cp == '\n') {
        text_.emplace_back();
        ++text_size_;
        return;
    }
    if (cp == '\t') cp = ' ';
    if (cp < 32 || cp == 127) return;
    int b = cp < 128 ? static_cast<int>(cp) : cp437_from_unicode(cp);
    if (b < 0) b = '?';
    text_.back() += static_cast<char>(b);
    ++text_size_;
}

// The paste is over (its end marker came, or the wait for it ran out).
void key_decoder::end_paste() {
    if (!utf8_held_.empty()) paste_char(0xFFFD);
    for (std::size_t j = 0; j < marker_; ++j) paste_char(static_cast<unsigned char>(paste_end[j]));
    pasting_ = false;
    marker_ = 0;
    utf8_held_.clear();
    after_cr_ = false;
    if (text_size_ > 0) {
        keys_.push_back(key::paste);
        pastes_.push_back(std::move(text_));
    }
    text_.clear();
    text_size_ = 0;
}

void key_decoder::decode(bool at_end) {
    std::size_t pos = 0;
    while (pos < held_.size()) {
        if (pasting_) {
            pos += paste_bytes(std::string_view(held_).substr(pos));
            continue;
        }
        if (skipping_) {
            // The rest of an overlong sequence: up to and with its final byte.
            auto c = static_cast<unsigned char>(held_[pos]);
            if (c >= 0x20 && c <= 0x3F) {
                ++pos;
                continue;
            }
            skipping_ = false;
            if (c >= 0x40 && c <= 0x7E) ++pos;
            continue;
        }
        step s = parse(std::string_view(held_).substr(pos), at_end, opt_);
        if (s.used == 0) break;
        latin_alt_ = latin_alt_ || s.latin_alt;
        if (s.paste) {
            pasting_ = true;
            after_cr_ = false;
        } else if (s.key >= 0) {
            if (s.key == key::mouse && pixels_) {
                const int px = std::max(s.m.x - 1, 0), py = std::max(s.m.y - 1, 0);
                s.m.x = px / cell_w_ + 1;
                s.m.y = py / cell_h_ + 1;
                s.m.half = (py % cell_h_) * 2 >= cell_h_ ? 1 : 0;
            }
            keys_.push_back(s.key);
            if (s.key == key::mouse) mice_.push_back(s.m);
        } else if (s.mode_reply >= 0) {
            mode_reply_ = s.mode_reply;
        } else if (s.cell_w > 0) {
            size_w_ = s.cell_w;
            size_h_ = s.cell_h;
        }
        skipping_ = s.skip;
        pos += s.used;
    }
    held_.erase(0, pos);
    if (at_end && pasting_) end_paste();
}

bool key_decoder::took_latin_alt() {
    const bool r = latin_alt_;
    latin_alt_ = false;
    return r;
}

int key_decoder::take_pixel_mode_reply() {
    const int r = mode_reply_;
    mode_reply_ = -1;
    return r;
}

bool key_decoder::take_cell_size(int& width, int& height) {
    if (size_w_ <= 0) return false;
    width = size_w_;
    height = size_h_;
    size_w_ = size_h_ = 0;
    return true;
}

void key_decoder::set_pixel_reports(bool on, int width, int height) {
    pixels_ = on && width > 0 && height > 0;
    cell_w_ = pixels_ ? width : 0;
    cell_h_ = pixels_ ? height : 0;
}
