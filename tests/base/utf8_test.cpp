#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "base/printable.h"

TEST(utf8, EachFormIsWholeBrokenOrCut) {
    struct Case {
        const char* what;
        std::string in;
        utf8_is is;
        char32_t cp;
        std::size_t len;
    } cases[] = {
        {"ascii", "A!", utf8_is::whole, 'A', 1},
        {"two bytes", "\xc3\xa9x", utf8_is::whole, 0xE9, 2},
        {"three bytes", "\xe2\x96\x91", utf8_is::whole, 0x2591, 3},
        {"four bytes", "\xf0\x9f\x98\x80", utf8_is::whole, 0x1F600, 4},
        {"highest", "\xf4\x8f\xbf\xbf", utf8_is::whole, 0x10FFFF, 4},
        {"lone continuation", "\x80x", utf8_is::broken, 0, 1},
        {"lead never used", "\xff", utf8_is::broken, 0, 1},
        {"overlong two", "\xc0\xaf", utf8_is::broken, 0, 1},
        {"overlong three", "\xe0\x80\xaf", utf8_is::broken, 0, 1},
        {"overlong four", "\xf0\x80\x80\xaf", utf8_is::broken, 0, 1},
        {"surrogate", "\xed\xa0\x80", utf8_is::broken, 0, 1},
        {"past U+10FFFF", "\xf4\x90\x80\x80", utf8_is::broken, 0, 1},
        {"stops at the byte that breaks it", "\xe2\x96x", utf8_is::broken, 0, 2},
        {"cut short", "\xe2\x96", utf8_is::cut, 0, 2},
        {"cut after the lead", "\xf0", utf8_is::cut, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        utf8_char u = utf8_next(c.in);
        EXPECT_EQ(u.is, c.is);
        EXPECT_EQ(u.len, c.len);
        if (c.is == utf8_is::whole) {
            EXPECT_EQ(u.cp, c.cp);
        }
    }
}

// Every reader goes by the one decoder: what printable() lets through is
// exactly what utf8_next() calls whole (C1 controls aside).
TEST(utf8, PrintableKeepsExactlyTheWholeCharacters) {
    for (unsigned a = 0x80; a <= 0xFF; ++a)
        for (unsigned b : {0x80u, 0x8Fu, 0x90u, 0x9Fu, 0xA0u, 0xBFu, 0x41u}) {
            std::string s = {static_cast<char>(a), static_cast<char>(b), '\x80', '\x80'};
            utf8_char u = utf8_next(s);
            bool kept = printable(s).starts_with(s.substr(0, u.len)) && u.is == utf8_is::whole;
            bool c1 = u.is == utf8_is::whole && u.cp <= 0x9F;
            EXPECT_EQ(kept, u.is == utf8_is::whole && !c1) << std::hex << a << " " << b;
        }
}
