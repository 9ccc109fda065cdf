// PCBoard @X codes.
#include "format/board.h"
#include "format/boardtext.h"

#include <cstring>

namespace boardfmt {

namespace {

// Either case gives 0 to 15 and anything else -1; the reader relies on that sign to leave a
// malformed code in the text as plain characters.
int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string code_of(int attr) {
    const char* hex = "0123456789ABCDEF";
    return std::string("@X") + hex[(attr >> 4) & 15] + hex[attr & 15];
}

}  // namespace

// Each branch leaves `i` on the last byte of its code, not past it: 3 further for the four bytes
// of @X1F, which sets 0x1F, and 4 further for @CLS@.
screen read_pcboard(std::span<const unsigned char> bytes, int rows_max) {
    return read_text(bytes, rows_max, [](std::span<const unsigned char> text, std::size_t& i, typist& out) {
        if (text[i] != '@') return false;
        if (i + 3 < text.size() && text[i + 1] == 'X') {
            int bg = hex_value(text[i + 2]), fg = hex_value(text[i + 3]);
            if (bg >= 0 && fg >= 0) {
                out.attr = static_cast<unsigned char>(bg << 4 | fg);
                i += 3;
                return true;
            }
        }
        if (i + 4 < text.size() && std::memcmp(text.data() + i + 1, "CLS@", 4) == 0) {
            out.clear();
            i += 4;
            return true;
        }
        return false;
    });
}

std::string pcboard_text(const screen& s) {
    // No attribute equals -1, so the first cell gets a code; after that `cur` carries over from
    // row to row.
    int cur = -1;
    bool after_at = false;  // the last byte written is an @ glyph
    std::string text = write_rows(s, [&](std::string& out, const unsigned char* row, int used) {
        for (int k = 0; k < used; ++k) {
            unsigned char ch = row[2 * k];
            int want = row[2 * k + 1];
            // An @ glyph before X or CLS@ would start a code: the current
            // colour's code stands between them.
            if (want != cur || (after_at && (ch == 'X' || ch == 'C'))) {
                // For an @ and then an X, both in 0x07, this writes @X07@@X07X: the second code
                // changes no colour and only splits the pair.
                out += code_of(want);
                cur = want;
            }
            unsigned char g = acted_on(ch) ? ' ' : ch;
            out += static_cast<char>(g);
            after_at = g == '@';
        }
        // A full row leaves the flag set for the first cell of the next row.
        if (used < COLS) after_at = false;
    });
    return with_record(std::move(text), s, 1, 4, COLS);
}

}  // namespace boardfmt
