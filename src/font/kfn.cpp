// The font file codec.
#include "font/kfn.h"

namespace {

constexpr std::size_t WIDTHS_AT = 2;
// This works out to 2 + 2 * 94 = 190, right behind the width table.
constexpr std::size_t HEIGHTS_AT = WIDTHS_AT + 2 * GLYPHS;

void put16(std::string& out, std::size_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

std::uint16_t get16(std::string_view b, std::size_t at) {
    // Going through unsigned char keeps a byte of 0x80 or more from sign-extending into the high
    // half. The caller must make sure that at + 1 is inside the bytes.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Sizes are cleared along with cells because kfn_parse fills both size tables before it reads a
// record; a glyph left without cells would otherwise still claim its size.
void make_empty(font_t& f, int from) {
    for (int n = from; n < GLYPHS; ++n) {
        f.width[static_cast<std::size_t>(n)] = 0;
        f.height[static_cast<std::size_t>(n)] = 0;
        f.glyph[static_cast<std::size_t>(n)].clear();
    }
}

}  // namespace

std::string kfn_bytes(const font_t& f) {
    std::string out;
    out.reserve(KFN_HEADER + GLYPHS * 2);
    put16(out, f.header_word);
    for (std::uint16_t w : f.width) put16(out, w);
    for (std::uint16_t h : f.height) put16(out, h);
    // The word and two tables make 378 bytes, so 376 zeros bring the first record to offset 754.
    out.append(KFN_HEADER - out.size(), '\0');
    for (std::size_t n = 0; n < GLYPHS; ++n) {
        std::size_t len = glyph_bytes(f.width[n], f.height[n]);
        put16(out, len);
        const std::vector<unsigned char>& cells = f.glyph[n];
        // The length follows from the glyph's size, so surplus cells are cut and missing ones
        // filled: even offsets get the character, odd ones the attribute.
        for (std::size_t i = 0; i < len; ++i)
            out.push_back(i < cells.size() ? static_cast<char>(cells[i]) : i % 2 ? '\x07' : ' ');
    }
    return out;
}

kfn_result kfn_parse(std::string_view bytes) {
    kfn_result r;
    font_t& f = r.font;
    if (bytes.size() < KFN_HEADER) {
        r.damaged = true;
        return r;
    }
    f.header_word = get16(bytes, 0);
    for (std::size_t n = 0; n < GLYPHS; ++n) {
        f.width[n] = get16(bytes, WIDTHS_AT + 2 * n);
        f.height[n] = get16(bytes, HEIGHTS_AT + 2 * n);
    }
    std::size_t at = KFN_HEADER;
    for (int g = 0; g < GLYPHS; ++g) {
        std::size_t n = static_cast<std::size_t>(g);
        if (at == bytes.size()) {  // the file ends here: the rest are empty
            make_empty(f, g);
            break;
        }
        // A single leftover byte cannot hold a count; the limit stands in for it and fails the
        // next test.
        std::size_t len = at + 2 <= bytes.size() ? get16(bytes, at) : GLYPH_COUNT_LIMIT;
        // The order matters: the limit test comes first, so the subtraction runs only when two
        // count bytes exist and cannot wrap. Width 4 and height 2 require a count of 5 * 3 * 2 =
        // 30.
        if (len >= GLYPH_COUNT_LIMIT || len != glyph_bytes(f.width[n], f.height[n]) ||
            bytes.size() - at - 2 < len) {
            r.damaged = true;
            make_empty(f, g);
            break;
        }
        at += 2;
        f.glyph[n].assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
    }
    return r;
}
