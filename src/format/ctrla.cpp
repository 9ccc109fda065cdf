// Synchronet Ctrl-A codes.
#include "format/board.h"
#include "format/boardtext.h"

#include "base/colororder.h"

namespace boardfmt {

namespace {

constexpr unsigned char CTRL_A = 1;
// The colour letters in PC colour order: black, blue, green, cyan, red,
// magenta, brown (yellow), light grey (white).
constexpr const char* LETTERS = "KBGCRMYW";

int letter_color(unsigned char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    for (int n = 0; n < 8; ++n)
        if (LETTERS[n] == c) return n;
    return -1;
}

}  // namespace

screen read_ctrla(std::span<const unsigned char> bytes, int rows_max) {
    return read_text(bytes, rows_max, [](std::span<const unsigned char> text, std::size_t& i, typist& out) {
        if (text[i] != CTRL_A) return false;
        if (i + 1 >= text.size()) return true;  // a Ctrl-A at the end is dropped
        unsigned char code = text[++i];
        if (int fg = letter_color(code); fg >= 0) {
            out.attr = static_cast<unsigned char>((out.attr & 0xF8) | fg);
        } else if (code >= '0' && code <= '7') {
            // The background digits count in ANSI order (1 red, 4 blue).
            out.attr = static_cast<unsigned char>((out.attr & 0x8F) | swap_rb(code - '0') << 4);
        } else {
            switch (code) {
            case 'H':
            case 'h': out.attr |= 0x08; break;
            case 'I':
            case 'i': out.attr |= 0x80; break;
            case 'N':
            case 'n': out.attr = 7; break;
            case 'L':
            case 'l': out.clear(); break;
            case 'A':
            case 'a': out.put(CTRL_A); break;
            default: break;  // pauses, delays, macros: nothing on the screen
            }
        }
        return true;
    });
}

std::string ctrla_text(const screen& s) {
    int cur = -1;
    auto code = [](std::string& out, char c) {
        out += static_cast<char>(CTRL_A);
        out += c;
    };
    std::string text = write_rows(s, [&](std::string& out, const unsigned char* row, int used) {
        for (int k = 0; k < used; ++k) {
            unsigned char ch = row[2 * k];
            int want = row[2 * k + 1];
            if (want != cur) {
                // High and blink go off only with N, which sets light grey on black.
                if (cur < 0 || ((cur & 0x08) && !(want & 0x08)) || ((cur & 0x80) && !(want & 0x80))) {
                    code(out, 'N');
                    cur = 7;
                }
                if ((want & 7) != (cur & 7)) code(out, LETTERS[want & 7]);
                if ((want & 0x70) != (cur & 0x70)) code(out, static_cast<char>('0' + swap_rb((want >> 4) & 7)));
                if ((want & 0x08) && !(cur & 0x08)) code(out, 'H');
                if ((want & 0x80) && !(cur & 0x80)) code(out, 'I');
                cur = want;
            }
            if (ch == CTRL_A) code(out, 'A');
            else out += static_cast<char>(acted_on(ch) ? ' ' : ch);
        }
    });
    return with_record(std::move(text), s, 1, 0, COLS);
}

}  // namespace boardfmt
