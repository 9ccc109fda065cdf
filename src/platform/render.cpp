// The renderer: screen cells to terminal bytes.
#include "platform/render.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <string_view>

#include "base/colororder.h"
#include "base/cp437.h"
#include "platform/display.h"
#include "platform/keydecode.h"

namespace {

// DOS colour number -> ANSI colour number.

int32_t norm(int ch, int attr) { return (ch == 0 ? ' ' : ch) | (attr << 8); }
bool blank_glyph(int32_t v) { return (v & 0xFF) == ' '; }
// Attribute bits above the eight of a cell. In what the terminal shows:
// the foreground, the background is in the terminal's own colours rather
// than the exact DOS ones (the DOS palette only). In what is wanted: either
// palette will do (the status line).
constexpr int fg_term = 0x100, bg_term = 0x200, any_palette = 0x400;

// Whether attribute `shown` shows what `want` asks for: for a blank only
// the background (the bits in `bg_mask`), each colour in exact colours
// where exact ones are wanted.
bool fits(int shown, int want, bool blank, int bg_mask) {
    if (blank) return ((shown ^ want) & bg_mask) == 0 && ((want & any_palette) || !(shown & bg_term));
    return ((shown ^ want) & 0xFF) == 0 && ((want & any_palette) || !(shown & (fg_term | bg_term)));
}

// Whether the terminal cell showing s looks like w: blanks only by their
// background.
bool looks_same(int32_t s, int32_t w, int bg_mask) {
    if (s < 0) return false;
    if (blank_glyph(s) && blank_glyph(w)) return fits(s >> 8, w >> 8, true, bg_mask);
    return (s & 0xFF) == (w & 0xFF) && fits(s >> 8, w >> 8, false, bg_mask);
}

void add_num(std::string& out, int n) {
    char buf[16];
    int len = std::snprintf(buf, sizeof buf, "%d", n);
    out.append(buf, static_cast<std::size_t>(len));
}

std::string csi(int n, char fin) {
    std::string s = "\x1b[";
    if (n != 1) add_num(s, n);
    s += fin;
    return s;
}

bool starts(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// One SGR parameter, after a ';' when others come before it.
void param(std::string& p, int n) {
    if (!p.empty()) p += ';';
    add_num(p, n);
}

}  // namespace

const std::array<rgb, 16> dos_rgb = {{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
    {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255}, {255, 85, 85}, {255, 85, 255}, {255, 255, 85},
    {255, 255, 255},
}};

bool colorterm_truecolor(const char* colorterm) {
    if (!colorterm) return false;
    return strcasecmp(colorterm, "truecolor") == 0 || strcasecmp(colorterm, "24bit") == 0;
}

render_caps caps_for_term(const char* term, bool utf8) {
    render_caps c;
    c.utf8 = utf8;
    if (!term) term = "";
    if (starts(term, "xterm")) {
        c.bce = c.rep = true;
    } else if (starts(term, "tmux")) {
        c.bce = c.rep = true;
        c.erase_black_only = true;
    } else if (starts(term, "linux")) {
        c.bce = true;
        c.decscusr = false;
        c.bright_bg = false;  // eight backgrounds; the high bit blinks or is ignored
    } else if (starts(term, "rxvt")) {
        c.bce = true;
    } else if (!starts(term, "screen") && !starts(term, "vte") && !starts(term, "gnome") &&
               !starts(term, "konsole") && !starts(term, "alacritty") && !starts(term, "foot") &&
               !starts(term, "st-") && !starts(term, "kitty") && !starts(term, "wezterm")) {
        // ANSI.SYS-style terminals (BBS callers): bright as bold, no DECSCUSR.
        c.bold_bright = true;
        c.decscusr = false;
        c.bright_bg = false;
    }
    // Every VT100-like terminal saves and restores the cursor with its
    // colours and scrolls within a scroll region; ANSI.SYS-style ones know
    // neither.
    c.decsc = !c.bold_bright;
    c.scroll_region = !c.bold_bright;
    return c;
}

term_renderer::term_renderer(render_caps c) : caps_(c) {
    // Code page 437 terminals: control bytes that would act instead of
    // showing get a look-alike.
    // 127 is ignored by most of them (the rest of the row would shift left)
    // and 155 is CSI, ESC [, to the Linux console and to every terminal
    // that takes 8-bit controls.
    static constexpr std::array<std::pair<int, char>, 14> standin = {{
        {7, '*'}, {8, '#'}, {9, 'o'}, {10, '#'}, {11, '+'}, {12, '+'}, {13, '!'},
        {14, '!'}, {15, '*'}, {24, '^'}, {26, '>'}, {27, '<'}, {127, '^'}, {155, 'c'},
    }};
    for (int b = 0; b < 256; ++b) {
        if (caps_.utf8) {
            glyph_[b] = cp437_utf8(static_cast<unsigned char>(b));
        } else {
            glyph_[b] = std::string(1, static_cast<char>(b == 0 ? ' ' : b));
        }
    }
    if (!caps_.utf8)
        for (auto [b, ch] : standin) glyph_[b] = std::string(1, ch);
    forget();
}

void term_renderer::set_palette(palette_mode p) {
    if (p == palette_) return;
    palette_ = p;
    forget();
}

void term_renderer::set_colours(const std::array<rgb, 16>& c) {
    if (c == colours_) return;
    colours_ = c;
    forget();
}

void term_renderer::set_ice(bool on) {
    if (on == ice_) return;
    ice_ = on;
    forget();
}

void term_renderer::forget() {
    shown_.fill(-1);
    known_ = false;
    settled_.fill(false);
    cur_ = {-1, -1};
    attr_ = -1;
    visible_ = -1;
    shape_ = -1;
}

std::string term_renderer::enter_bytes() const { return "\x1b[?1049h\x1b[?7l"; }

std::string term_renderer::leave_bytes() const {
    std::string s = "\x1b[0m\x1b[?7h";
    s += caps_.decscusr ? "\x1b[0 q" : "\x1b[?0c";
    s += "\x1b[?25h\x1b[?1049l";
    return s;
}

std::string term_renderer::final_bytes(std::span<const unsigned char> cells, int cursor_y) const {
    std::string out;
    if (cells.size() < static_cast<std::size_t>(SCR_BYTES)) return out;
    cursor_y = std::clamp(cursor_y, 1, SCR_H);
    auto ch = [&](int x, int y) { return static_cast<int>(cells[static_cast<std::size_t>(((y - 1) * SCR_W + x - 1) * 2)]); };
    auto at = [&](int x, int y) { return static_cast<int>(cells[static_cast<std::size_t>(((y - 1) * SCR_W + x - 1) * 2 + 1)]); };
    const int bm = bg_mask();
    auto empty = [&](int x, int y) { return (ch(x, y) == ' ' || ch(x, y) == 0) && !(at(x, y) & bm); };
    int last = 0;
    for (int y = 1; y < cursor_y; ++y)
        for (int x = 1; x <= SCR_W; ++x)
            if (!empty(x, y)) last = y;
    if (last == 0) return out;
    // Every cell of the rows in its own colours, blanks too: the terminal's
    // default colours (a white background, say) show nowhere in the
    // picture. The attributes reset only after the last row.
    int attr = -1;
    for (int y = 1; y <= last; ++y) {
        for (int x = 1; x <= SCR_W; ++x) {
            int a = at(x, y);
            if (a != attr) {
                out += "\x1b[" + full_sgr(a) + "m";
                attr = a;
            }
            out += glyph_[static_cast<unsigned char>(ch(x, y))];
        }
        if (y == last) out += "\x1b[0m";
        out += "\r\n";
    }
    // The picture leaves the cursor lower down: the shell goes on there.
    for (int y = last + 1; y < cursor_y; ++y) out += "\r\n";
    return out;
}

void term_renderer::add_fg(std::string& p, int fg, bool frame) const {
    if (palette_ == palette_mode::dos && !frame) {
        const rgb& c = colours_[static_cast<std::size_t>(fg & 15)];
        for (int n : {38, 2, c.r, c.g, c.b}) param(p, n);
    } else if (bold_bright()) {
        param(p, 30 + swap_rb(fg));  // the bright bit is bold, set apart
    } else {
        param(p, fg < 8 ? 30 + swap_rb(fg) : 90 + swap_rb(fg - 8));
    }
}

void term_renderer::add_bg(std::string& p, int bg, bool frame) const {
    if (palette_ == palette_mode::dos && !frame) {
        const rgb& c = colours_[static_cast<std::size_t>(bg & 15)];
        for (int n : {48, 2, c.r, c.g, c.b}) param(p, n);
    } else {
        param(p, bg < 8 ? 40 + swap_rb(bg) : 100 + swap_rb(bg - 8));
    }
}

// The SGR parameters that set attribute a from nothing: reset, colours,
// blink.
std::string term_renderer::full_sgr(int a) const {
    const bool ice = ice_shown();
    int fg = a & 15, bg = (a >> 4) & (ice ? 15 : 7);
    std::string p;
    param(p, 0);
    if (bold_bright() && (fg & 8)) param(p, 1);
    add_fg(p, fg, a & any_palette);
    add_bg(p, bg, false);  // see set_attr
    if (!ice && (a & 0x80)) param(p, 5);
    return p;
}

// Brings the terminal's attribute to what a cell in `a` needs (a blank: its
// background). Where either palette will do, a foreground that is sent is
// sent in the terminal's own, the shorter; a background always in the exact
// colours: the status line's seldom changes, and the drawing after it then
// needs only its foreground again.
void term_renderer::set_attr(std::string& out, int a, bool blank) {
    const int bm = bg_mask();
    if (attr_ >= 0) {
        if (fits(attr_, a, blank, bm)) return;
        // A blank shows only its background: keep the foreground and blink.
        if (blank) a = (attr_ & ~bm & 0xFF) | (a & (bm | any_palette));
    }
    const bool ice = ice_shown(), bb = bold_bright(), any = a & any_palette;
    const bool dos = palette_ == palette_mode::dos;
    int fg = a & 15, bg = (a & bm) >> 4;
    bool blink = !ice && (a & 0x80);
    std::string p;
    bool reset = attr_ < 0;
    if (bb && !reset) reset = ((attr_ & 8) && !(a & 8)) || ((attr_ & 0x80) && !blink);
    int bits = 0;  // the palettes the colours end up in
    if (reset) {
        p = full_sgr(a);
        if (any && dos) bits = fg_term;
    } else {
        bits = attr_ & (fg_term | bg_term);
        // A colour in the wrong palette is sent again, in the right one.
        if (fg != (attr_ & 15) || (!any && !blank && (attr_ & fg_term))) {
            if (bb) {
                if ((fg & 8) && !(attr_ & 8)) param(p, 1);
                if ((fg & 7) != (attr_ & 7)) add_fg(p, fg, any);
            } else {
                add_fg(p, fg, any);
            }
            bits = (bits & ~fg_term) | (any && dos ? fg_term : 0);
        }
        if (bg != ((attr_ & bm) >> 4) || (!any && (attr_ & bg_term))) {
            add_bg(p, bg, false);
            bits &= ~bg_term;
        }
        if (!ice && blink != bool(attr_ & 0x80)) param(p, blink ? 5 : 25);
    }
    out += "\x1b[";
    out += p;
    out += 'm';
    attr_ = (a & 0xFF) | bits;
}

// Whether the cells from..to of row y can be written again, as they are, to
// carry the cursor right: known, and in the terminal's current attribute.
bool term_renderer::overwrite_ok(int y, int from, int to, std::span<const unsigned char>) const {
    if (attr_ < 0 || to - from > 15) return false;
    for (int x = from; x <= to; ++x) {
        int32_t s = shown_[(y - 1) * SCR_W + x - 1];
        if (s < 0) return false;
        int a = s >> 8;
        if (blank_glyph(s) ? ((a ^ attr_) & (bg_mask() | bg_term)) != 0 : a != attr_) return false;
    }
    return true;
}

std::string term_renderer::right_moves(int from, int to, int y, std::span<const unsigned char> cells) const {
    if (from == to) return {};
    std::string best = csi(to - from, 'C');
    if (overwrite_ok(y, from, to - 1, cells)) {
        std::string w;
        for (int x = from; x < to; ++x) w += glyph_[shown_[(y - 1) * SCR_W + x - 1] & 0xFF];
        if (w.size() < best.size()) best = w;
    }
    return best;
}

// The cheapest way from where the terminal's cursor is to (x, y).
void term_renderer::move_to(std::string& out, int x, int y, std::span<const unsigned char> cells) {
    if (cur_.x == x && cur_.y == y) return;
    std::string best = "\x1b[";
    if (y != 1) add_num(best, y);
    if (x != 1) {
        best += ';';
        add_num(best, x);
    }
    best += 'H';
    if (cur_.y >= 1) {
        std::string v;
        int dy = y - cur_.y;
        if (dy > 0 && dy <= 4) v.assign(static_cast<std::size_t>(dy), '\n');  // output is raw: LF keeps the column
        else if (dy > 0) v = csi(dy, 'B');
        else if (dy == -1) v = "\x1bM";  // reverse index: below the top row it only moves up
        else if (dy < 0) v = csi(-dy, 'A');
        if (dy != 0) {
            std::string vpa = "\x1b[";
            add_num(vpa, y);
            vpa += 'd';
            if (vpa.size() < v.size()) v = vpa;
        }
        std::string h = x == 1 ? "\r" : "\x1b[" + std::to_string(x) + "G";
        if (x > 1) {
            std::string cr = "\r" + right_moves(1, x, y, cells);
            if (cr.size() < h.size()) h = cr;
        }
        if (cur_.x >= 1) {
            int dx = x - cur_.x;
            std::string r;
            if (dx == 0) r.clear();
            else if (dx > 0) r = right_moves(cur_.x, x, y, cells);
            else if (-dx <= 3) r.assign(static_cast<std::size_t>(-dx), '\b');
            else r = csi(-dx, 'D');
            if (r.size() < h.size()) h = r;
        }
        if (v.size() + h.size() < best.size()) best = v + h;
    }
    if (y == 1 && x > 1) {
        // Home, then the cells before x written again.
        std::string home = "\x1b[H" + right_moves(1, x, y, cells);
        if (home.size() < best.size()) best = home;
    }
    out += best;
    cur_ = {x, y};
}

void term_renderer::put_cell(std::string& out, int x, int y, int ch, int attr) {
    int32_t v = norm(ch, attr);
    set_attr(out, attr, blank_glyph(v));
    out += glyph_[v & 0xFF];
    shown_[(y - 1) * SCR_W + x - 1] = norm(ch, attr_);
    // With autowrap off the cursor stays in column 80 on most terminals, but
    // not all: it is taken as unknown there.
    cur_.x = x == SCR_W ? -1 : x + 1;
}

std::string term_renderer::render(std::span<const unsigned char> cells, int cx, int cy, int shape, bool full) {
    if (cells.size() < static_cast<std::size_t>(SCR_BYTES)) return {};
    std::string out;
    if (full || !known_) {
        out = render_full(cells, cx, cy, shape);
    } else {
        out = finish(render_changes(cells, cx, cy, shape), cells, cx, cy, shape);
    }
    std::copy(cells.begin(), cells.begin() + SCR_BYTES, last_.begin());
    settled_.fill(true);
    return out;
}

std::string term_renderer::render_full(std::span<const unsigned char> cells, int cx, int cy, int shape) {
    std::string out;
    int vis = visible_, shp = shape_;
    forget();
    visible_ = vis;
    shape_ = shp;
    if (caps_.bce) {
        // Clear in the background most blank cells have.
        const int bm = bg_mask();
        std::array<int, 16> count{};
        for (int y = 1; y <= SCR_H; ++y)
            for (int x = 1; x <= SCR_W; ++x)
                if (int32_t w = want_at(cells, x, y); blank_glyph(w)) ++count[((w >> 8) & bm) >> 4];
        int bg = 0;
        for (int b = 1; b < 16 && !caps_.erase_black_only; ++b)
            if (count[b] > count[bg]) bg = b;
        set_attr(out, 7 | bg << 4, true);
        out += "\x1b[2J";
        shown_.fill(norm(' ', attr_));
    } else {
        out += "\x1b[0m\x1b[2J";
    }
    known_ = true;
    if (frame_colours()) {
        // The drawing in its exact colours first, the status line after.
        draw_rows(out, cells, 2, SCR_H);
        draw_rows(out, cells, 1, 1);
    } else {
        draw_rows(out, cells, 1, SCR_H);
    }
    return finish(std::move(out), cells, cx, cy, shape);
}

// The rows under the status line first, then the status line and the
// cursor. Where the terminal's colour is already the status line's (left
// there by cursor keys), the status line can also go first, between DECSC
// and DECRC, and the rest after it in their own colours; on a terminal
// without DECSC it can go first plainly; where the cursor stays, the whole
// frame can go between DECSC and DECRC: the shortest way is taken.
std::string term_renderer::render_changes(std::span<const unsigned char> cells, int cx, int cy, int shape) {
    const int first = status_change(cells);
    const int tx = std::clamp(cx, 1, SCR_W), ty = std::clamp(cy, 1, SCR_H);
    // Without DECSC the status line can go first all the same (the cursor
    // then needs no move back from it).
    const bool saves = caps_.decsc;
    bool early = first && (!saves || attr_ >= 0);
    if (early && saves) {
        int32_t w = want_at(cells, first, 1);
        early = fits(attr_, w >> 8, blank_glyph(w), bg_mask());
    }
    bool below = false;
    for (int y = 2; y <= SCR_H && !below; ++y) below = row_dirty(cells, y);
    early = early && below;
    // Where the cursor stays, the whole frame can also go between DECSC and
    // DECRC (a scroll, say), which bring the cursor and colour back.
    const bool wrap = saves && below && shape != 0 && cur_.x == tx && cur_.y == ty && attr_ >= 0;
    std::string out;
    if (!early && !wrap) {
        scroll_rows(out, cells);
        draw_rows(out, cells, 2, SCR_H);
        draw_status(out, cells, cx, cy, shape, first);
        return out;
    }
    struct state {
        std::array<int32_t, SCR_W * SCR_H> shown;
        std::array<bool, SCR_H> settled;
        pos cur;
        int attr;
    };
    auto take = [&] { return std::make_unique<state>(state{shown_, settled_, cur_, attr_}); };
    auto put = [&](const state& st) {
        shown_ = st.shown;
        settled_ = st.settled;
        cur_ = st.cur;
        attr_ = st.attr;
    };
    const std::unique_ptr<state> before = take();
    scroll_rows(out, cells);
    draw_rows(out, cells, 2, SCR_H);
    draw_status(out, cells, cx, cy, shape, first);
    std::unique_ptr<state> best = take();
    auto consider = [&](std::string other) {
        if (other.size() < out.size()) {
            out = std::move(other);
            best = take();
        }
    };
    if (early) {
        put(*before);
        std::string other;
        if (saves) {
            other = "\x1b"
                    "7";
            draw_rows(other, cells, 1, 1);
            other += "\x1b"
                     "8";
            cur_ = before->cur;
            attr_ = before->attr;
        } else {
            draw_rows(other, cells, 1, 1);
        }
        scroll_rows(other, cells);
        draw_rows(other, cells, 2, SCR_H);
        if (shape != 0) move_to(other, tx, ty, cells);
        consider(std::move(other));
    }
    if (wrap) {
        put(*before);
        std::string other = "\x1b"
                            "7";
        scroll_rows(other, cells);
        draw_rows(other, cells, 2, SCR_H);
        draw_rows(other, cells, 1, 1);
        other += "\x1b"
                 "8";
        cur_ = before->cur;
        attr_ = before->attr;
        consider(std::move(other));
    }
    put(*best);
    return out;
}

// The status line's first cell that does not show what is wanted; 0 for
// none.
int term_renderer::status_change(std::span<const unsigned char> cells) const {
    if (row_dirty(cells, 1))
        for (int i = 1; i <= SCR_W; ++i)
            if (!looks_same(shown_[static_cast<std::size_t>(i - 1)], want_at(cells, i, 1), bg_mask())) return i;
    return 0;
}

// The status line, and the cursor moved where it shows. Where the terminal
// saves the cursor with its colours, the status line can also be drawn
// between DECSC and DECRC, after the cursor is placed, so that the cursor
// and the colour come back without moves: the shorter way is taken. When
// nothing else changed (a cursor key), the status line's colour is set
// before DECSC: the terminal keeps it, and the next such frame needs none.
void term_renderer::draw_status(std::string& out, std::span<const unsigned char> cells, int cx, int cy, int shape,
                                int first) {
    const int x = std::clamp(cx, 1, SCR_W), y = std::clamp(cy, 1, SCR_H);
    if (!first || !caps_.decsc) {
        draw_rows(out, cells, 1, 1);
        if (shape != 0) move_to(out, x, y, cells);
        return;
    }
    struct state {
        pos cur;
        int attr;
        std::array<int32_t, SCR_W> row;
    };
    auto take = [&] {
        state s{cur_, attr_, {}};
        std::copy(shown_.begin(), shown_.begin() + SCR_W, s.row.begin());
        return s;
    };
    auto put = [&](const state& s) {
        cur_ = s.cur;
        attr_ = s.attr;
        std::copy(s.row.begin(), s.row.end(), shown_.begin());
    };
    const bool only_status = out.empty();
    const state before = take();
    std::string plain;
    draw_rows(plain, cells, 1, 1);
    if (shape != 0) move_to(plain, x, y, cells);
    const state after_plain = take();
    put(before);
    std::string saving;
    if (shape != 0) move_to(saving, x, y, cells);
    if (only_status) {
        int32_t w = want_at(cells, first, 1);
        set_attr(saving, w >> 8, blank_glyph(w));
    }
    const pos saved = cur_;
    const int saved_attr = attr_;
    saving += "\x1b"
              "7";
    draw_rows(saving, cells, 1, 1);
    saving += "\x1b"
              "8";
    cur_ = saved;
    attr_ = saved_attr;
    if (plain.size() < saving.size()) {
        put(after_plain);
        out += plain;
    } else {
        out += saving;
    }
}

// Whether row y may differ from what the terminal shows: its cells changed
// since the last render, or the row is not known to show them.
bool term_renderer::row_dirty(std::span<const unsigned char> cells, int y) const {
    const std::size_t at = static_cast<std::size_t>((y - 1) * SCR_W * 2);
    return !settled_[static_cast<std::size_t>(y - 1)] || std::memcmp(cells.data() + at, last_.data() + at, SCR_W * 2) != 0;
}

// A row's cells as a key that is equal for rows that look the same (blanks
// by their background only); -1 for a row with a cell not known.
int64_t term_renderer::row_key(const int32_t* row) const {
    const int bm = bg_mask();
    uint64_t h = 1469598103934665603ULL;
    for (int x = 0; x < SCR_W; ++x) {
        int32_t v = row[x];
        if (v < 0) return -1;
        if (blank_glyph(v)) v = ' ' | (((v >> 8) & (bm | bg_term)) << 8);
        h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ULL;
    }
    return static_cast<int64_t>(h >> 1);
}

// The rows under the status line, when they show what the terminal has moved
// up or down by some rows (the view over the drawing scrolled), are moved by
// the terminal itself: a scroll region over them, line feeds at its bottom
// or reverse index at its top. Only the rows that come in are drawn after
// that. What the terminal shows is moved alike, so the cell by cell drawing
// that follows mends anything the keys got wrong.
void term_renderer::scroll_rows(std::string& out, std::span<const unsigned char> cells) {
    if (!caps_.scroll_region || !known_) return;
    constexpr int top = 2, bottom = SCR_H, n = bottom - top + 1;
    // A scroll must bring at least two rows more than stay in place: with
    // fewer than two rows changed none can.
    int changed = 0;
    for (int y = top; y <= bottom && changed < 2; ++y) changed += row_dirty(cells, y);
    if (changed < 2) return;
    std::array<int64_t, n> have{}, want{};
    std::array<int32_t, SCR_W> row{};
    for (int i = 0; i < n; ++i) {
        have[static_cast<std::size_t>(i)] = row_key(&shown_[static_cast<std::size_t>((top + i - 1) * SCR_W)]);
        for (int x = 1; x <= SCR_W; ++x) row[static_cast<std::size_t>(x - 1)] = want_at(cells, x, top + i);
        want[static_cast<std::size_t>(i)] = row_key(row.data());
    }
    // k > 0: the rows moved up by k (want row i is shown row i + k).
    auto matches = [&](int k) {
        int m = 0;
        for (int i = std::max(0, -k); i < n && i + k < n; ++i)
            if (want[static_cast<std::size_t>(i)] >= 0 && want[static_cast<std::size_t>(i)] == have[static_cast<std::size_t>(i + k)]) ++m;
        return m;
    };
    const int in_place = matches(0);
    int best = 0, best_m = in_place + 1;  // a scroll costs about one row's moves
    for (int d = 1; d < n; ++d)
        for (int k : {d, -d})
            if (int m = matches(k); m > best_m) {
                best = k;
                best_m = m;
            }
    if (best == 0) return;
    const int k = std::abs(best);
    // Either a scroll region over the rows, with line feeds at its bottom or
    // reverse index at its top, or lines deleted or inserted at its top (the
    // screen's last row is the region's): the shorter.
    std::string region = "\x1b[";
    add_num(region, top);
    region += ';';
    add_num(region, bottom);
    region += 'r';
    if (best > 0) {
        region += "\x1b[";
        add_num(region, bottom);
        region += 'H';
        region.append(static_cast<std::size_t>(k), '\n');
    } else {
        region += "\x1b[";
        add_num(region, top);
        region += 'H';
        for (int i = 0; i < k; ++i) region += "\x1bM";
    }
    region += "\x1b[r";  // the whole screen again; the cursor goes home
    std::string lines;
    move_to(lines, 1, top, cells);
    lines += csi(k, best > 0 ? 'M' : 'L');
    if (lines.size() <= region.size()) {
        out += lines;
        cur_ = {-1, top};  // the row stays; some terminals put the column at 1
    } else {
        out += region;
        cur_ = {1, 1};
    }
    // The rows that come in are blank, in the current background where the
    // terminal erases with it.
    const int32_t fresh =
        caps_.bce && attr_ >= 0 && (!caps_.erase_black_only || ((attr_ & bg_mask()) >> 4) == 0) ? norm(' ', attr_) : -1;
    auto at = [&](int y) { return shown_.begin() + static_cast<std::ptrdiff_t>((y - 1) * SCR_W); };
    if (best > 0) {
        std::copy(at(top + k), at(bottom + 1), at(top));
        std::fill(at(bottom + 1 - k), at(bottom + 1), fresh);
    } else {
        std::copy_backward(at(top), at(bottom + 1 - k), at(bottom + 1));
        std::fill(at(top), at(top + k), fresh);
    }
    for (int y = top; y <= bottom; ++y) settled_[static_cast<std::size_t>(y - 1)] = false;
}

int32_t term_renderer::want_at(std::span<const unsigned char> cells, int x, int y) const {
    int i = ((y - 1) * SCR_W + x - 1) * 2;
    int32_t v = norm(cells[i], cells[i + 1]);
    const bool sample = x >= COLOR_SAMPLE_COL && x < COLOR_SAMPLE_COL + COLOR_SAMPLE_LEN;
    if (y == 1 && frame_colours() && !sample) v |= any_palette << 8;
    return v;
}

void term_renderer::draw_rows(std::string& out, std::span<const unsigned char> cells, int from, int to) {
    auto want = [&](int x, int y) { return want_at(cells, x, y); };
    const int bm = bg_mask();
    for (int y = from; y <= to; ++y) {
        if (!row_dirty(cells, y)) continue;
        for (int x = 1; x <= SCR_W;) {
            int32_t w = want(x, y);
            if (looks_same(shown_[(y - 1) * SCR_W + x - 1], w, bm)) {
                ++x;
                continue;
            }
            int a = w >> 8;
            if (caps_.bce && blank_glyph(w) && (!caps_.erase_black_only || ((a & bm) >> 4) == 0)) {
                // A run of blanks of one background: erase it rather than
                // write it, when that is shorter.
                int end = x, changed = 0;
                while (end <= SCR_W && blank_glyph(want(end, y)) && ((want(end, y) ^ w) & (bm << 8)) == 0) {
                    if (!looks_same(shown_[(y - 1) * SCR_W + end - 1], want(end, y), bm)) ++changed;
                    ++end;
                }
                int n = end - x;
                bool to_eol = end > SCR_W;
                if ((to_eol && changed >= 4) || changed >= 8) {
                    move_to(out, x, y, cells);
                    set_attr(out, a, true);
                    if (to_eol) out += "\x1b[K";
                    else out += csi(n, 'X');
                    for (int i = x; i < end; ++i) shown_[(y - 1) * SCR_W + i - 1] = norm(' ', attr_);
                    x = end;
                    continue;
                }
            }
            // Repeat only plain ASCII: tmux repeats nothing after a UTF-8
            // character, and not every terminal that calls itself xterm
            // repeats one either.
            if (caps_.rep && !blank_glyph(w) && (w & 0xFF) > ' ' && (w & 0xFF) < 0x7F &&
                glyph_[w & 0xFF].size() == 1) {
                int end = x + 1;
                while (end <= SCR_W && want(end, y) == w) ++end;
                int n = end - x;
                std::string r = csi(n - 1, 'b');
                if (n > 1 && glyph_[w & 0xFF].size() * (n - 1) > r.size()) {
                    move_to(out, x, y, cells);
                    put_cell(out, x, y, w & 0xFF, a);
                    out += r;
                    for (int i = x; i < end; ++i) shown_[(y - 1) * SCR_W + i - 1] = norm(w & 0xFF, attr_);
                    cur_.x = end > SCR_W ? -1 : end;
                    x = end;
                    continue;
                }
            }
            move_to(out, x, y, cells);
            put_cell(out, x, y, w & 0xFF, a);
            ++x;
        }
    }
}

// The cursor: hidden while a large update draws, then placed and shaped.
std::string term_renderer::finish(std::string out, std::span<const unsigned char> cells, int cx, int cy, int shape) {
    std::string tail;
    bool showing = shape == 1 || shape == 2;
    if (showing || shape < 0) {
        move_to(tail, std::clamp(cx, 1, SCR_W), std::clamp(cy, 1, SCR_H), cells);
    }
    std::string head;
    if (showing && visible_ != 0 && out.size() > 64) {
        head = "\x1b[?25l";
        visible_ = 0;
    }
    if (shape == 0 && visible_ != 0) {
        tail += "\x1b[?25l";
        visible_ = 0;
    }
    if (showing) {
        if (shape_ != shape) {
            if (caps_.decscusr) tail += shape == 1 ? "\x1b[2 q" : "\x1b[4 q";
            else tail += shape == 1 ? "\x1b[?6c" : "\x1b[?2c";
            shape_ = shape;
        }
        if (visible_ != 1) {
            tail += "\x1b[?25h";
            visible_ = 1;
        }
    }
    return head + out + tail;
}

