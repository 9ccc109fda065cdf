// The help and about pictures, painted once from their text.
#include "pictures/help_pictures.h"

#include <cstddef>
#include <string_view>

#include "platform/colors.h"

namespace {

constexpr int attr(int fore, int back = BLACK) { return fore | back << 4; }

template <std::size_t N>
struct picture {
    std::array<unsigned char, N>& cells;
    int w;
    void put(int x, int y, int ch, int a) {  // 1-based within the picture
        std::size_t i = static_cast<std::size_t>((y - 1) * w + (x - 1)) * 2;
        if (x < 1 || x > w || i + 1 >= N) return;
        cells[i] = static_cast<unsigned char>(ch);
        cells[i + 1] = static_cast<unsigned char>(a);
    }
    void text(int x, int y, std::string_view s, int a) {
        for (char c : s) put(x++, y, static_cast<unsigned char>(c), a);
    }
    void blank(int a) {
        for (std::size_t i = 0; i + 1 < N; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = static_cast<unsigned char>(a);
        }
    }
    void frame(int a) {  // single line, on the picture's edges
        int h = static_cast<int>(N / 2) / w;
        for (int x = 2; x < w; ++x) {
            put(x, 1, 0xC4, a);
            put(x, h, 0xC4, a);
        }
        for (int y = 2; y < h; ++y) {
            put(1, y, 0xB3, a);
            put(w, y, 0xB3, a);
        }
        put(1, 1, 0xDA, a);
        put(w, 1, 0xBF, a);
        put(1, h, 0xC0, a);
        put(w, h, 0xD9, a);
    }
};

// A key-binding entry: the key names light blue with their joining "-" and
// "+" in blue, then the blue ":" and the light cyan description.
template <std::size_t N>
void entry(picture<N>& p, int x, int y, std::string_view s) {
    std::size_t colon = s.find(':');
    for (std::size_t i = 0; i < s.size(); ++i, ++x) {
        char c = s[i];
        int a = i > colon || colon == std::string_view::npos ? attr(LIGHTCYAN)
                : i == colon || c == '-' || c == '+'         ? attr(BLUE)
                                                             : attr(LIGHTBLUE);
        p.put(x, y, static_cast<unsigned char>(c), a);
    }
}

struct help_row {
    int row;
    const char* left;
    const char* right;
};
constexpr help_row help_rows[] = {
    {4, "ALT-A : Change Color & Fset", "CTRL-UP : Next Foreground"},
    {5, "ALT-S : Save", "CTRL-DWN: Previous Foregnd"},
    {6, "ALT-L : Load File", "CTRL-P+#: Change Color"},
    {7, "ALT-W : Load WWIV Menus File", "ALT-O : Toggle Font On/Off"},
    {8, "ALT-Y : Delete Line", "ALT-N : Create New Font"},
    {9, "ALT-I : Insert Line", "ALT-F : Load Font"},
    {10, "ALT-C : Clear Screen", "ALT-E : Edit Colors"},
    {11, "ALT-U : Color Under Cursor", "ALT-= : Screen Saver"},
    {12, "ALT-G : Global Color Change", ""},
    {13, "ALT-B : Block Editing", "ALT-M : Substitution Codes"},
    {14, "", "ESC   : Pulldown Menus"},
};

// The program's name in large outlined letters: one string per row, drawn
// with the single-line box characters.
constexpr int BIG_H = 8, BIG_W = 10;
constexpr const char* big_letters[5][BIG_H] = {
    {"┌──┐ ┌──┐", "│  │ │  │", "│  └─┘ ┌┘", "│     ┌┘", "│     └┐", "│  ┌─┐ └┐", "│  │ │  │",
     "└──┘ └──┘"},
    {"┌────────┐", "│  ┌──┐  │", "│  │  │  │", "│  └──┘  │", "│  ┌──┐  │", "│  │  │  │",
     "│  │  │  │", "└──┘  └──┘"},
    {"┌────────┐", "└──┐  ┌──┘", "   │  │", "   │  │", "   │  │", "   │  │", "   │  │",
     "   └──┘"},
    {"┌───────┐", "│  ┌──┐ │", "│  └──┘ │", "│    ┌──┘", "│  ┌┐└─┐", "│  ││  │", "│  ││  │",
     "└──┘└──┘"},
    {"┌────────┐", "│  ┌──┐  │", "│  │  │  │", "│  │  │  │", "│  │  │  │", "│  │  │  │",
     "│  └──┘  │", "└────────┘"},
};
constexpr int big_colors[5] = {GREEN, YELLOW, WHITE, YELLOW, GREEN};

// The code page 437 byte of the next character of a row of box art, read
// from its UTF-8 spelling; `i` moves past it.
int cp437_at(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    if (i + 2 >= s.size()) {
        i = s.size();
        return '?';
    }
    // U+25xx box drawing: E2 94 xx
    unsigned char b = static_cast<unsigned char>(s[i + 2]);
    i += 3;
    switch (b) {
    case 0x80: return 0xC4;  // ─
    case 0x82: return 0xB3;  // │
    case 0x8C: return 0xDA;  // ┌
    case 0x90: return 0xBF;  // ┐
    case 0x94: return 0xC0;  // └
    case 0x98: return 0xD9;  // ┘
    default: return '?';
    }
}

}  // namespace

const std::array<unsigned char, HELP_W * HELP_H * 2>& help_picture() {
    static const auto cells = [] {
        std::array<unsigned char, HELP_W * HELP_H * 2> c{};
        picture<c.size()> p{c, HELP_W};
        p.blank(attr(DARKGRAY));
        p.frame(attr(DARKGRAY));
        p.text(17, 2, "KATRO! v" KATRO_VERSION, attr(WHITE));
        for (const help_row& r : help_rows) {
            entry(p, 3, r.row, r.left);
            entry(p, 34, r.row, r.right);
        }
        entry(p, 3, 16, "ALT- F1-F10, 1-5: Changes Char Set");
        entry(p, 39, 16, "F1-F10 : Characters");
        p.text(20, 18, "Press any key to continue", attr(WHITE));
        return c;
    }();
    return cells;
}

const std::array<unsigned char, ABOUT_W * ABOUT_H * 2>& about_picture() {
    static const auto cells = [] {
        std::array<unsigned char, ABOUT_W * ABOUT_H * 2> c{};
        picture<c.size()> p{c, ABOUT_W};
        p.blank(attr(LIGHTGRAY));
        p.frame(attr(GREEN));
        constexpr int gap = 3, total = 5 * BIG_W + 4 * gap;
        int left = (ABOUT_W - total) / 2 + 1;
        for (int l = 0; l < 5; ++l)
            for (int r = 0; r < BIG_H; ++r) {
                std::string_view s = big_letters[l][r];
                int x = left + l * (BIG_W + gap);
                for (std::size_t i = 0; i < s.size();) {
                    int ch = cp437_at(s, i);
                    p.put(x++, 3 + r, ch, attr(big_colors[l]));
                }
            }
        constexpr std::string_view name = "K A T R O  ", version = "v" KATRO_VERSION;
        int x = (ABOUT_W - static_cast<int>(name.size() + version.size())) / 2 + 1;
        p.text(x, 12, name, attr(YELLOW));
        p.text(x + static_cast<int>(name.size()), 12, version, attr(WHITE));
        constexpr std::string_view thanks =
            "Thanks to every sysop and artist who sent in ideas, art and bug reports";
        p.text((ABOUT_W - static_cast<int>(thanks.size())) / 2 + 1, 14, thanks, attr(CYAN));
        return c;
    }();
    return cells;
}
