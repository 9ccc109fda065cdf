// Avatar/0 codes.
#include "format/board.h"
#include "format/boardtext.h"

namespace boardfmt {

namespace {
constexpr unsigned char CTRL_V = 22, CTRL_Y = 25, CTRL_L = 12;
constexpr int RUN_MIN = 4;  // a ^Y run pays from four cells on
}  // namespace

screen read_avatar(std::span<const unsigned char> bytes, int rows_max) {
    std::optional<ansifmt::sauce> record;
    auto text = text_part(bytes, record);
    typist out(rows_max);
    auto type = [&](unsigned char c) {
        if (!out.layout(c)) out.put(c);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c == 26) break;
        if (c == CTRL_L) {
            out.clear();
            out.attr = 3;
        } else if (c == CTRL_Y) {
            if (i + 2 >= text.size()) break;
            unsigned char ch = text[i + 1];
            int n = text[i + 2];
            i += 2;
            for (int k = 0; k < n; ++k) type(ch);
        } else if (c == CTRL_V) {
            if (i + 1 >= text.size()) break;
            switch (text[++i]) {
            case 1:
                if (i + 1 >= text.size()) break;
                out.attr = static_cast<unsigned char>(text[++i] & 0x7F);
                break;
            case 2: out.attr |= 0x80; break;
            case 3: out.move_to(out.row() - 1, out.col()); break;
            case 4: out.move_to(out.row() + 1, out.col()); break;
            case 5: out.move_to(out.row(), out.col() - 1); break;
            case 6: out.move_to(out.row(), out.col() + 1); break;
            case 7: out.clear_eol(); break;
            case 8:
                if (i + 2 >= text.size()) {
                    i = text.size();
                    break;
                }
                out.move_to(static_cast<long>(text[i + 1]) - 1, static_cast<long>(text[i + 2]) - 1);
                i += 2;
                break;
            default: break;  // a command this reader does not know: dropped
            }
        } else {
            type(c);
        }
    }
    screen s = out.done();
    s.ice = record && ansifmt::ice_colors(*record);
    s.record = record;
    return s;
}

namespace {
unsigned char glyph_of(unsigned char c) {
    return acted_on(c) || c == CTRL_L || c == CTRL_V || c == CTRL_Y ? ' ' : c;
}
}  // namespace

std::string avatar_text(const screen& s) {
    int cur = -1;
    std::string text = write_rows(s, [&](std::string& out, const unsigned char* row, int used) {
        for (int k = 0; k < used;) {
            int want = row[2 * k + 1];
            if (want != cur) {
                out += static_cast<char>(CTRL_V);
                out += '\x01';
                out += static_cast<char>(want & 0x7F);
                if (want & 0x80) {
                    out += static_cast<char>(CTRL_V);
                    out += '\x02';
                }
                cur = want;
            }
            unsigned char g = glyph_of(row[2 * k]);
            int run = 1;
            while (k + run < used && run < 255 && glyph_of(row[2 * (k + run)]) == g && row[2 * (k + run) + 1] == want)
                ++run;
            if (run >= RUN_MIN) {
                out += static_cast<char>(CTRL_Y);
                out += static_cast<char>(g);
                out += static_cast<char>(run);
            } else {
                out.append(static_cast<std::size_t>(run), static_cast<char>(g));
            }
            k += run;
        }
    });
    return with_record(std::move(text), s, 1, 5, COLS);
}

}  // namespace boardfmt
