#include "base/cp437.h"

#include "base/utf8.h"

const std::string& cp437_utf8(unsigned char b) {
    static const std::array<std::string, 256> enc = [] {
        std::array<std::string, 256> e;
        for (int i = 0; i < 256; ++i) {
            char32_t u = cp437_table[i];
            std::string& s = e[i];
            if (u < 0x80) {
                s += static_cast<char>(u);
            } else if (u < 0x800) {
                s += static_cast<char>(0xC0 | (u >> 6));
                s += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                s += static_cast<char>(0xE0 | (u >> 12));
                s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        return e;
    }();
    return enc[b];
}

cp437_text_is cp437_text(std::string_view utf8, std::string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        utf8_char u = utf8_next(utf8.substr(i));
        if (u.is != utf8_is::whole) return cp437_text_is::broken_utf8;
        int byte = cp437_from_unicode(u.cp);
        if (byte < 0) return cp437_text_is::no_glyph;
        out.push_back(static_cast<char>(byte));
        i += u.len;
    }
    return cp437_text_is::ok;
}
