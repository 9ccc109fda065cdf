// Turning captured bytes into a screen: snapshot files, virtual-console
// dumps and tmux's pane text with its colour sequences.
#include <array>
#include <vector>

#include "base/colororder.h"
#include "base/cp437.h"
#include "base/utf8.h"
#include "heartcap/sources.h"

namespace heartcap {

namespace {

// The console colours as a VGA shows them.
constexpr std::array<std::array<int, 3>, 16> palette = {{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170},
    {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
    {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};

// A colour of the 256-colour palette as a console colour.
int palette_color(int n, bool background) {
    if (n < 0 || n > 255) return -1;
    if (n < 8) return swap_rb(n);
    if (n < 16) return background ? swap_rb(n - 8) : 8 + swap_rb(n - 8);
    if (n < 232) {
        static constexpr int level[6] = {0, 95, 135, 175, 215, 255};
        n -= 16;
        return nearest_color(level[n / 36], level[n / 6 % 6], level[n % 6], background);
    }
    int grey = 8 + 10 * (n - 232);
    return nearest_color(grey, grey, grey, background);
}

// The colour state of the capture as the SGR sequences leave it.
struct pen {
    int fg = -1, bg = -1;  // -1: the terminal's default colours
    bool bold = false, blink = false, reverse = false;

    int attr() const {
        int f = fg < 0 ? 7 : fg;
        int b = bg < 0 ? 0 : bg & 7;
        if (bold) f |= 8;
        if (reverse) {
            int t = f;
            f = b;
            b = t & 7;
        }
        return f | (b << 4) | (blink ? 0x80 : 0);
    }
};

// One parameter of an SGR sequence with its ":"-separated parts.
using sgr_param = std::vector<int>;

std::vector<sgr_param> split_params(std::string_view p) {
    std::vector<sgr_param> out(1, sgr_param(1, -1));
    for (char c : p) {
        if (c == ';') {
            out.emplace_back(1, -1);
        } else if (c == ':') {
            out.back().push_back(-1);
        } else if (c >= '0' && c <= '9') {
            int& v = out.back().back();
            v = v < 0 ? c - '0' : (v > 100000 ? v : v * 10 + (c - '0'));
        }
    }
    return out;
}

// The colour of an extended colour parameter (38 / 48): either its own
// parts (38:5:n, 38:2::r:g:b, 38:2:r:g:b) or the parameters after it
// (38;5;n, 38;2;r;g;b), which it then uses up.
int extended_color(const std::vector<sgr_param>& ps, size_t& i, bool background) {
    std::vector<int> v;
    if (ps[i].size() > 1) {
        v.assign(ps[i].begin() + 1, ps[i].end());
        if (v.size() == 5 && v[0] == 2) v.erase(v.begin() + 1);  // the colour-space part
    } else {
        size_t want = i + 1 < ps.size() && ps[i + 1][0] == 5 ? 2 : 4;
        for (size_t k = 1; k <= want && i + k < ps.size(); ++k) v.push_back(ps[i + k][0]);
        i += v.size();
    }
    if (v.size() >= 2 && v[0] == 5) return palette_color(v[1], background);
    if (v.size() >= 4 && v[0] == 2) {
        for (int k = 1; k <= 3; ++k)
            if (v[static_cast<size_t>(k)] < 0 || v[static_cast<size_t>(k)] > 255) return -1;
        return nearest_color(v[1], v[2], v[3], background);
    }
    return -1;
}

void apply_sgr(pen& p, std::string_view params) {
    std::vector<sgr_param> ps = split_params(params);
    for (size_t i = 0; i < ps.size(); ++i) {
        int n = ps[i][0];
        if (n <= 0) p = pen{};
        else if (n == 1) p.bold = true;
        else if (n == 22) p.bold = false;
        else if (n == 5 || n == 6) p.blink = true;
        else if (n == 25) p.blink = false;
        else if (n == 7) p.reverse = true;
        else if (n == 27) p.reverse = false;
        else if (n >= 30 && n <= 37) p.fg = swap_rb(n - 30);
        else if (n == 39) p.fg = -1;
        else if (n >= 40 && n <= 47) p.bg = swap_rb(n - 40);
        else if (n == 49) p.bg = -1;
        else if (n >= 90 && n <= 97) p.fg = 8 + swap_rb(n - 90);
        else if (n >= 100 && n <= 107) p.bg = swap_rb(n - 100);
        else if (n == 38 || n == 48) {
            int c = extended_color(ps, i, n == 48);
            if (c >= 0) (n == 38 ? p.fg : p.bg) = c;
        }
    }
}

// The next UTF-8 character at s[i], moving i past it; a broken sequence
// gives U+FFFD and moves one byte.
char32_t next_utf8(std::string_view s, size_t& i) {
    utf8_char u = utf8_next(s.substr(i));
    if (u.is != utf8_is::whole) {
        ++i;
        return 0xFFFD;
    }
    i += u.len;
    return u.cp;
}

// How many cells a character takes on a terminal: 0 for marks that combine
// with the character before, 2 for the wide East Asian forms and emoji.
int cells_of(char32_t u) {
    if ((u >= 0x0300 && u <= 0x036F) || (u >= 0x200B && u <= 0x200F) || (u >= 0xFE00 && u <= 0xFE0F) ||
        (u >= 0x20D0 && u <= 0x20FF))
        return 0;
    if ((u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF && u != 0x303F) ||
        (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
        (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x1F300 && u <= 0x1F64F) ||
        (u >= 0x1F900 && u <= 0x1F9FF) || (u >= 0x20000 && u <= 0x3FFFD))
        return 2;
    return 1;
}

// The end of an escape sequence that starts at s[i] (an ESC), or of as much
// of it as there is.
size_t skip_escape(std::string_view s, size_t i, std::string_view& csi_params, char& csi_final) {
    csi_final = 0;
    if (i + 1 >= s.size()) return s.size();
    char kind = s[i + 1];
    if (kind == '[') {
        size_t k = i + 2;
        while (k < s.size() && static_cast<unsigned char>(s[k]) >= 0x20 && static_cast<unsigned char>(s[k]) < 0x40) ++k;
        if (k >= s.size()) return s.size();
        csi_params = s.substr(i + 2, k - (i + 2));
        csi_final = s[k];
        return k + 1;
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
        // A string: up to BEL or ESC backslash.
        for (size_t k = i + 2; k < s.size(); ++k) {
            if (s[k] == '\a') return k + 1;
            if (s[k] == '\x1b' && k + 1 < s.size() && s[k + 1] == '\\') return k + 2;
        }
        return s.size();
    }
    return i + 2;
}

}  // namespace

int nearest_color(int r, int g, int b, bool background) {
    int best = 0;
    long best_d = -1;
    for (int n = 0; n < (background ? 8 : 16); ++n) {
        const auto& c = palette[static_cast<size_t>(n)];
        long d = static_cast<long>(r - c[0]) * (r - c[0]) + static_cast<long>(g - c[1]) * (g - c[1]) +
                 static_cast<long>(b - c[2]) * (b - c[2]);
        if (best_d < 0 || d < best_d) {
            best = n;
            best_d = d;
        }
    }
    return best;
}

bool parse_vcsa(std::string_view bytes, screen& out) {
    if (bytes.size() < 4) return false;
    size_t rows = static_cast<unsigned char>(bytes[0]), cols = static_cast<unsigned char>(bytes[1]);
    if (rows == 0 || cols == 0 || bytes.size() != 4 + rows * cols * 2) return false;
    out = blank_screen();
    for (size_t y = 0; y < rows && y < ROWS; ++y)
        for (size_t x = 0; x < cols && x < COLS; ++x) {
            size_t from = 4 + (y * cols + x) * 2;
            size_t to = (y * COLS + x) * 2;
            out[to] = static_cast<unsigned char>(bytes[from]);
            out[to + 1] = static_cast<unsigned char>(bytes[from + 1]);
        }
    return true;
}

bool parse_snapshot(std::string_view bytes, screen& out) {
    if (bytes.size() == out.size()) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
        return true;
    }
    return parse_vcsa(bytes, out);
}

screen parse_tmux_capture(std::string_view text) {
    screen out = blank_screen();
    pen p;
    int y = 1, x = 1;
    size_t i = 0;
    while (i < text.size() && y <= ROWS) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++y;
            x = 1;
            ++i;
        } else if (c == 0x1B) {
            std::string_view params;
            char final = 0;
            i = skip_escape(text, i, params, final);
            if (final == 'm') apply_sgr(p, params);
        } else if (c < 0x20 || c == 0x7F) {
            ++i;  // other control bytes take no cell
        } else {
            char32_t u = next_utf8(text, i);
            int w = cells_of(u);
            if (w == 0) continue;
            int b = cp437_from_unicode(u);
            if (b < 0) b = '?';
            set_cell(out, x++, y, b, p.attr());
            if (w == 2) set_cell(out, x++, y, ' ', p.attr());
        }
    }
    return out;
}

}  // namespace heartcap
