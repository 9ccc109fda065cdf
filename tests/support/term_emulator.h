// A small terminal emulator for tests: plays what the renderer writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "platform/console.h"

using cells = std::array<unsigned char, SCR_BYTES>;

// An 80 x 25 terminal that understands what the renderer may send; anything
// else fails the test. Colours are kept as DOS numbers. Like a terminal it
// starts with autowrap on, and (as one without the deferred-wrap quirk) a
// character written in column 80 then moves the cursor to the next row, and
// on row 25 scrolls the screen up.
struct emulator {
    struct cell {
        int ch = ' ', attr = 7;
    };
    std::array<cell, SCR_W * SCR_H> scr{};
    int x = 1, y = 1, attr = 7;
    bool visible = true;
    int shape = 0;
    bool utf8, bce;
    bool autowrap = true;
    bool scrolled = false;
    int bgmask = 0x70;  // what of an attribute a blank shows (0xF0 with iCE colours)
    int last = ' ';
    struct {
        int x, y, attr;
        bool set;
    } saved{1, 1, 7, false};  // ESC 7 keeps the cursor and the colours for ESC 8
    static constexpr std::array<int, 8> pc = {0, 4, 2, 6, 1, 5, 3, 7};

    emulator(bool u, bool b) : utf8(u), bce(b) {}

    // Control bytes a code page 437 terminal acts on instead of showing.
    static bool acts(int c) { return (c >= 7 && c <= 15) || c == 24 || c == 26 || c == 27 || c == 0x7f || c == 0x9b; }

    void write(int ch) {
        scr[(y - 1) * SCR_W + x - 1] = {ch, attr};
        // Like tmux, repeat only a plain ASCII character.
        last = ch > ' ' && ch < 0x7F ? ch : -1;
        if (x < SCR_W) {
            ++x;
        } else if (autowrap) {
            x = 1;
            line_feed();
        }
    }
    int margin_top = 1, margin_bottom = SCR_H;  // the scroll region (DECSTBM)
    void line_feed() {
        if (y != margin_bottom) {
            if (y < SCR_H) ++y;
            return;
        }
        auto row = [&](int r) { return scr.begin() + (r - 1) * SCR_W; };
        std::copy(row(margin_top + 1), row(margin_bottom + 1), row(margin_top));
        std::fill(row(margin_bottom), row(margin_bottom + 1), cell{' ', bce ? (attr & bgmask) | 7 : 7});
        // The whole screen scrolling is what a write into (80,25) does.
        if (margin_top == 1 && margin_bottom == SCR_H) scrolled = true;
    }
    void reverse_index() {
        if (y != margin_top) {
            if (y > 1) --y;
            return;
        }
        auto row = [&](int r) { return scr.begin() + (r - 1) * SCR_W; };
        std::copy_backward(row(margin_top), row(margin_bottom), row(margin_bottom + 1));
        std::fill(row(margin_top), row(margin_top + 1), cell{' ', bce ? (attr & bgmask) | 7 : 7});
    }
    // Insert (n > 0) or delete (n < 0) lines at the cursor's row, within the
    // scroll region; the cursor goes to column 1.
    void insert_lines(int n) {
        x = 1;
        if (y < margin_top || y > margin_bottom) return;
        auto row = [&](int r) { return scr.begin() + (r - 1) * SCR_W; };
        const cell blank{' ', bce ? (attr & bgmask) | 7 : 7};
        int k = std::min(std::abs(n), margin_bottom - y + 1);
        if (n > 0) {
            std::copy_backward(row(y), row(margin_bottom + 1 - k), row(margin_bottom + 1));
            std::fill(row(y), row(y + k), blank);
        } else {
            std::copy(row(y + k), row(margin_bottom + 1), row(y));
            std::fill(row(margin_bottom + 1 - k), row(margin_bottom + 1), blank);
        }
    }
    void erase(int from, int to) {
        for (int i = from; i <= to; ++i) scr[(y - 1) * SCR_W + i - 1] = {' ', bce ? (attr & bgmask) | 7 : 7};
    }
    // The DOS colour of an exact RGB value.
    static int dos_colour(int r, int g, int b) {
        for (int i = 0; i < 16; ++i)
            if (dos_rgb[i].r == r && dos_rgb[i].g == g && dos_rgb[i].b == b) return i;
        ADD_FAILURE() << "RGB " << r << "," << g << "," << b << " is no DOS colour";
        return 0;
    }
    // A background colour; a bright one (iCE colours) is the high bit, which
    // otherwise stays as blink left it.
    void background(int c) {
        attr = (attr & 0x8F) | (c & 7) << 4;
        if (c & 8) attr |= 0x80;
        else if (bgmask == 0xF0) attr &= 0x7F;
    }
    void sgr(const std::vector<int>& ps, bool bold_bright) {
        for (std::size_t i = 0; i < ps.size(); ++i) {
            int p = ps[i];
            if ((p == 38 || p == 48) && i + 4 < ps.size() && ps[i + 1] == 2) {
                int c = dos_colour(ps[i + 2], ps[i + 3], ps[i + 4]);
                if (p == 38) attr = (attr & 0xF0) | c;
                else background(c);
                i += 4;
            } else if (p >= 100 && p <= 107) {
                background(8 + pc[p - 100]);
            } else if (p == 0) attr = 7;
            else if (p == 1 && bold_bright) attr |= 8;
            else if (p == 5) attr |= 0x80;
            else if (p == 25) attr &= ~0x80;
            else if (p >= 30 && p <= 37) attr = (attr & 0xF0) | pc[p - 30] | (bold_bright ? attr & 8 : 0);
            else if (p >= 90 && p <= 97) attr = (attr & 0xF0) | 8 | pc[p - 90];
            else if (p >= 40 && p <= 47) background(pc[p - 40]);
            else ADD_FAILURE() << "SGR " << p;
        }
    }
    void play(const std::string& s, bool bold_bright = false) {
        for (std::size_t i = 0; i < s.size();) {
            auto c = static_cast<unsigned char>(s[i]);
            if (c == 0x1b && i + 1 < s.size() && (s[i + 1] == '7' || s[i + 1] == '8')) {
                if (s[i + 1] == '7') saved = {x, y, attr, true};
                else if (saved.set) x = saved.x, y = saved.y, attr = saved.attr;
                else ADD_FAILURE() << "ESC 8 without ESC 7";
                i += 2;
                continue;
            }
            if (c == 0x1b && i + 1 < s.size() && s[i + 1] == 'M') {
                reverse_index();
                i += 2;
                continue;
            }
            if (c == 0x1b) {
                ASSERT_LT(i + 1, s.size());
                ASSERT_EQ(s[i + 1], '[') << "at " << i;
                std::size_t j = i + 2;
                bool priv = j < s.size() && s[j] == '?';
                if (priv) ++j;
                std::vector<int> ps;
                int cur = -1;
                std::string inter;
                for (; j < s.size(); ++j) {
                    char d = s[j];
                    if (d >= '0' && d <= '9') cur = (cur < 0 ? 0 : cur) * 10 + (d - '0');
                    else if (d == ';') ps.push_back(cur), cur = -1;
                    else if (d == ' ') inter += d;
                    else break;
                }
                ps.push_back(cur);
                ASSERT_LT(j, s.size());
                char f = s[j];
                auto p = [&](std::size_t k, int def) { return k < ps.size() && ps[k] >= 0 ? ps[k] : def; };
                if (priv && f == 'c') {
                    shape = p(0, 0) == 6 ? 2 : p(0, 0) == 2 ? 4 : 0;  // the Linux console's cursor shapes
                } else if (priv) {
                    if (p(0, 0) == 25) visible = f == 'h';
                    else if (p(0, 0) == 7) autowrap = f == 'h';
                    else EXPECT_TRUE(p(0, 0) == 7 || p(0, 0) == 1049) << "private mode " << p(0, 0);
                } else if (!inter.empty()) {
                    EXPECT_EQ(f, 'q');
                    shape = p(0, 0);
                } else {
                    switch (f) {
                    case 'H': y = p(0, 1), x = p(1, 1); break;
                    case 'A': y -= p(0, 1); break;
                    case 'B': y += p(0, 1); break;
                    case 'C': x += p(0, 1); break;
                    case 'D': x -= p(0, 1); break;
                    case 'G': x = p(0, 1); break;
                    case 'd': y = p(0, 1); break;
                    case 'm': {
                        std::vector<int> v;
                        for (int q : ps) v.push_back(q < 0 ? 0 : q);
                        sgr(v, bold_bright);
                        break;
                    }
                    case 'J': for (int r = 1; r <= SCR_H; ++r) { int sy = y; y = r; erase(1, SCR_W); y = sy; } break;
                    case 'K': erase(x, SCR_W); break;
                    case 'L': insert_lines(p(0, 1)); break;
                    case 'M': insert_lines(-p(0, 1)); break;
                    case 'X': erase(x, std::min(SCR_W, x + p(0, 1) - 1)); break;
                    case 'b': for (int n = p(0, 1); last >= 0 && n > 0; --n) write(last); break;
                    case 'r':
                        margin_top = p(0, 1);
                        margin_bottom = p(1, SCR_H);
                        EXPECT_LT(margin_top, margin_bottom);
                        x = y = 1;
                        break;
                    default: ADD_FAILURE() << "CSI final " << f;
                    }
                }
                EXPECT_TRUE(x >= 1 && x <= SCR_W && y >= 1 && y <= SCR_H) << "cursor off screen " << x << "," << y;
                i = j + 1;
                continue;
            }
            if (c == '\r') x = 1;
            else if (c == '\n') {
                line_feed();
            } else if (c == '\b') {
                if (x > 1) --x;
            } else if ((c < 0x20 || c == 0x7f || c == 0x9b) && (utf8 || acts(c))) {
                ADD_FAILURE() << "control byte " << int(c);
            } else if (utf8 && c >= 0x80) {
                std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
                char32_t u = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
                for (std::size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
                int b = cp437_from_unicode(u);
                EXPECT_GE(b, 0);
                write(b);
                i += n;
                continue;
            } else {
                write(c);
            }
            ++i;
        }
    }
    // Whether the screen looks like the cells (blanks by background only).
    // On a code page 437 terminal a byte it would act on shows as its stand-in.
    void expect_shows(const cells& want, const char* what) {
        for (int i = 0; i < SCR_W * SCR_H; ++i) {
            int ch = want[2 * i] ? want[2 * i] : ' ', a = want[2 * i + 1];
            static const term_renderer cp437({.utf8 = false});
            if (!utf8 && acts(ch)) ch = cp437.glyph(static_cast<unsigned char>(ch))[0];
            const cell& g = scr[i];
            bool same = ch == ' ' ? g.ch == ' ' && (g.attr & bgmask) == (a & bgmask) : g.ch == ch && g.attr == a;
            if (!same) {
                ADD_FAILURE() << what << ": cell (" << i % SCR_W + 1 << "," << i / SCR_W + 1 << ") shows " << g.ch << "/"
                              << g.attr << ", wanted " << ch << "/" << a;
                return;
            }
        }
        EXPECT_FALSE(scrolled) << what;
    }
};
