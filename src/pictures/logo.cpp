// KATRO_LOGO: the program's name in large shaded block letters on a light
// grey band (rows 6..13), blank rows above and below, and a credits line on
// row 18.
#include "pictures/logo.h"

#include <string_view>

namespace {

// The letters, six rows high (picture rows 7..12): '#' is a solid block,
// '^' the upper half, 'v' the lower half.
constexpr std::array<std::string_view, 6> LETTERS = {
    "##    ##    v######v    ########    #######v     v######v ",
    "##   ##     ##    ##       ##       ##    ##     ##    ## ",
    "######      ########       ##       #######^     ##    ## ",
    "##   ##     ##    ##       ##       ##   ##      ##    ## ",
    "##    ##    ##    ##       ##       ##    ##     ##    ## ",
    "##    ##    ##    ##       ##       ##    ##     ^######^ ",
};
constexpr int ROWS = static_cast<int>(LETTERS.size());

constexpr int LEFT = 12;     // picture column of the first letter cell
constexpr int BAND_TOP = 6;  // first row of the band (rows 6..13)
constexpr int TEXT_TOP = 7;  // first row of the letters

constexpr unsigned char FULL = 219, UPPER = 223, LOWER = 220, DARK = 178, MEDIUM = 177,
                        LIGHT = 176;
constexpr unsigned char LIGHTGREY = 0x07;  // light grey on black
constexpr unsigned char BAND = 0x70;       // light grey background
constexpr unsigned char YELLOW = 0x7E;     // yellow on light grey
constexpr unsigned char WHITE = 0x7F;      // white on light grey
constexpr unsigned char GREY = 0x78;       // dark grey on light grey

bool solid(int row, int col) {
    if (row < 0 || row >= ROWS || col < 0) return false;
    const auto& line = LETTERS[static_cast<size_t>(row)];
    if (col >= static_cast<int>(line.size())) return false;
    return line[static_cast<size_t>(col)] != ' ';
}

logo_cells build() {
    logo_cells p{};
    auto put = [&](int x, int y, unsigned char ch, unsigned char a) {
        size_t i = static_cast<size_t>(((y - 1) * LOGO_W + (x - 1)) * 2);
        p[i] = ch;
        p[i + 1] = a;
    };
    for (int y = 1; y <= LOGO_H; ++y)
        for (int x = 1; x <= LOGO_W; ++x) put(x, y, ' ', LIGHTGREY);
    for (int y = BAND_TOP; y < BAND_TOP + 8; ++y)
        for (int x = 1; x <= LOGO_W; ++x) put(x, y, ' ', BAND);
    // Shading along the band's edges.
    for (int x = 1; x <= LOGO_W; ++x) {
        put(x, BAND_TOP, x % 2 ? LIGHT : ' ', WHITE);
        put(x, BAND_TOP + 7, x % 2 ? ' ' : LIGHT, GREY);
    }
    for (int r = 0; r < ROWS; ++r) {
        const auto& line = LETTERS[static_cast<size_t>(r)];
        for (int c = 0; c <= static_cast<int>(line.size()); ++c) {
            int x = LEFT + c, y = TEXT_TOP + r;
            char k = c < static_cast<int>(line.size()) ? line[static_cast<size_t>(c)] : ' ';
            if (k == '#') {
                // Lit from the upper left: the top row and each stroke's left
                // edge in white, the body yellow.
                bool lit = r == 0 || !solid(r, c - 1);
                put(x, y, lit && r < 3 ? DARK : FULL, lit ? WHITE : YELLOW);
            } else if (k == '^') {
                put(x, y, UPPER, YELLOW);
            } else if (k == 'v') {
                put(x, y, LOWER, WHITE);
            } else if (solid(r, c - 1)) {
                // A drop shadow to the right of each stroke.
                put(x, y, MEDIUM, GREY);
            }
        }
    }
    // The shadow under the bottom row.
    for (int c = 0; c < static_cast<int>(LETTERS[ROWS - 1].size()); ++c)
        if (solid(ROWS - 1, c)) put(LEFT + c + 1, TEXT_TOP + ROWS, LIGHT, GREY);
    auto text = [&](int x, std::string_view s, unsigned char a) {
        for (char c : s) put(x++, LOGO_H, static_cast<unsigned char>(c), a);
    };
    constexpr std::string_view left = "KATRO v" KATRO_VERSION " \xFA ANSI art for WWIV";
    constexpr std::string_view right = "by the katro developers";
    text(1, left, 0x0E);
    text(LOGO_W - static_cast<int>(right.size()) + 1, right, 0x0F);
    return p;
}

}  // namespace

const logo_cells& katro_logo() {
    static const logo_cells logo = build();
    return logo;
}
