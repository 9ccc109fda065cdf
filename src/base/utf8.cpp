#include "base/utf8.h"

utf8_char utf8_next(std::string_view s) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = at(0);
    if (c < 0x80) return {utf8_is::whole, c, 1};
    std::size_t n;
    char32_t cp;
    // The second byte's range rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0Fu;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07u;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return {utf8_is::broken, 0, 1};
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= s.size()) return {utf8_is::cut, 0, s.size()};
        unsigned char d = at(i);
        bool fits = i == 1 ? d >= lo && d <= hi : (d & 0xC0u) == 0x80u;
        if (!fits) return {utf8_is::broken, 0, i};
        cp = (cp << 6) | (d & 0x3Fu);
    }
    return {utf8_is::whole, cp, n};
}
