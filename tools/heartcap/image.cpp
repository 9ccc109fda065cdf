// The heart-code image with the fixed code table.
#include "heartcap/image.h"

#include "format/heart.h"

namespace heartcap {

namespace {

constexpr int BLUE_BACK = 1;
constexpr int WHITE_FORE = 15;

int fore(int attr) { return attr & 0x0F; }
int back(int attr) { return (attr >> 4) & 0x07; }

}  // namespace

screen blank_screen() {
    screen s{};
    for (size_t i = 0; i < s.size(); i += 2) {
        s[i] = ' ';
        s[i + 1] = BLANK_ATTR;
    }
    return s;
}

void set_cell(screen& s, int x, int y, int ch, int attr) {
    if (x < 1 || x > COLS || y < 1 || y > ROWS) return;
    size_t i = (static_cast<size_t>(y - 1) * COLS + static_cast<size_t>(x - 1)) * 2;
    s[i] = static_cast<unsigned char>(ch);
    s[i + 1] = static_cast<unsigned char>(attr);
}

char fore_code(int fg) {
    // Foreground colour 0..15 -> its code; black has none.
    static constexpr char codes[16] = {0,   'b', '5', '9', 'e', '3', '8', '0',
                                       'i', '7', 'k', '1', '6', 'n', '2', 'p'};
    return codes[fg & 0x0F];
}

std::string heart_image(const screen& s) {
    std::string out;
    // The first cell always counts as a change; from then on the previous
    // attribute runs on across the line ends.
    int prev = ~s[1] & 0xFF;
    for (int y = 0; y < IMAGE_ROWS; ++y) {
        std::string line;
        for (int x = 0; x < heartfmt::SAVED_COLS; ++x) {
            size_t i = (static_cast<size_t>(y) * COLS + static_cast<size_t>(x)) * 2;
            int ch = s[i], attr = s[i + 1];
            bool new_back = back(prev) != back(attr);
            if (new_back && back(attr) != BLUE_BACK) line += "\x03" "0";
            if (fore(prev) != fore(attr) && fore_code(fore(attr)) != 0) {
                line += '\x03';
                line += fore_code(fore(attr));
            }
            if (prev != attr) {
                if (new_back && back(attr) == BLUE_BACK && fore(attr) == WHITE_FORE) line += "\x03" "4";
                prev = attr;
            }
            if (ch != 0) line += static_cast<char>(ch);
        }
        heartfmt::trim_blanks(line);
        if (line.empty()) line += ' ';
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace heartcap
