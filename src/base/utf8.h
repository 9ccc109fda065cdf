// UTF-8 decoding, one character at a time, for every reader of UTF-8 text
// (the key decoder, printable(), the font source tools, heartcap).
#pragma once

#include <cstddef>
#include <string_view>

enum class utf8_is {
    whole,   // a well-formed character
    broken,  // not a well-formed character: drop `len` bytes and go on
    cut,     // s ends inside a well-formed beginning; more bytes may end it
};
struct utf8_char {
    utf8_is is;
    char32_t cp;      // whole: the code point
    std::size_t len;  // whole: its bytes; broken: the bytes up to the first
                      // that cannot go on (at least 1); cut: s.size()
};

// The character at the front of s (not empty). Well-formed means the
// shortest form, no surrogate, at most U+10FFFF; ASCII is whole.
utf8_char utf8_next(std::string_view s);
