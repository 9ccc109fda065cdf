// Pipe codes: |00..|15 foreground, |16..|23 background, and WWIV's |#0..|#9.
#include "format/board.h"
#include "format/boardtext.h"

namespace boardfmt {

namespace {

bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

std::string two_digits(int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; }

}  // namespace

// Asks code_attr, the same lookup read_pipe uses, so a digit is returned only when it reads back
// as exactly `attr`; the lowest such digit wins, and -1 means there is none.
int wwiv_code(int attr, const heartfmt::code_table& t) {
    for (int n = 0; n <= 9; ++n)
        if (heartfmt::code_attr('0' + n, t) == attr) return n;
    return -1;
}

screen read_pipe(std::span<const unsigned char> bytes, const heartfmt::code_table& t, int rows_max) {
    return read_text(bytes, rows_max, [&t](std::span<const unsigned char> text, std::size_t& i, typist& out) {
        if (text[i] != '|' || i + 2 >= text.size()) return false;
        unsigned char a = text[i + 1], b = text[i + 2];
        if (a == '#' && digit(b)) {
            // A digit without a table entry is still swallowed as a code and leaves the colour
            // alone.
            if (int attr = heartfmt::code_attr(b, t); attr >= 0) out.attr = static_cast<unsigned char>(attr);
            i += 2;
            return true;
        }
        // Means something only once both digit tests below have passed; 24 and up stays in the
        // text.
        int v = (a - '0') * 10 + (b - '0');
        if (digit(a) && digit(b) && v <= 23) {
            // Each code replaces one half of the attribute: from 0x1F, |04 gives 0x14, and |18
            // then gives 0x24.
            if (v <= 15) out.attr = static_cast<unsigned char>((out.attr & 0xF0) | v);
            else out.attr = static_cast<unsigned char>((out.attr & 0x0F) | (v - 16) << 4);
            i += 2;
            return true;
        }
        return false;
    });
}

std::string pipe_text(const screen& s, const heartfmt::code_table* wwiv) {
    int cur = -1;            // the colour a reader has (-1: not known yet)
    bool after_bar = false;  // the last byte written is a | glyph
    std::string text = write_rows(s, [&](std::string& out, const unsigned char* row, int used) {
        for (int k = 0; k < used; ++k) {
            unsigned char ch = row[2 * k];
            int want = row[2 * k + 1];
            // Looked up with the blink bit still in, so a blinking colour is kept when the table
            // has a digit for it.
            int n = wwiv ? wwiv_code(want, *wwiv) : -1;
            // Fixed codes cannot blink.
            int target = n >= 0 ? want : want & 0x7F;
            std::string code;
            if (target != cur) {
                if (n >= 0) {
                    code = "|#" + std::string(1, static_cast<char>('0' + n));
                } else {
                    // Only the half that differs is written: 0x1F to 0x1E gives |14, while an
                    // unknown colour needs both, |14|17.
                    if (cur < 0 || (cur & 0x0F) != (target & 0x0F)) code += "|" + two_digits(target & 0x0F);
                    if (cur < 0 || (cur & 0xF0) != (target & 0xF0)) code += "|" + two_digits(16 + (target >> 4));
                }
                cur = target;
            }
            // A | glyph before digits would start a code: the foreground
            // code again stands between them.
            if (code.empty() && after_bar && (digit(ch) || ch == '#')) code = "|" + two_digits(cur & 0x0F);
            out += code;
            unsigned char g = acted_on(ch) ? ' ' : ch;
            out += static_cast<char>(g);
            after_bar = g == '|';
        }
        // Only a full row passes the flag on, so that a digit opening the next row is kept apart
        // from a | in column 80.
        if (used < COLS) after_bar = false;
    });
    return with_record(std::move(text), s, 1, 0, COLS);
}

}  // namespace boardfmt
