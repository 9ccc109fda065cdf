// Any bytes through the UTF-8 decoder, character by character, and through
// printable(): every step moves on, whole characters encode back to the
// bytes they came from, and the printable text holds no control byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/printable.h"
#include "base/utf8.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string encode(char32_t u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view s(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i < s.size();) {
        utf8_char u = utf8_next(s.substr(i));
        check(u.len >= 1 && u.len <= s.size() - i);
        if (u.is == utf8_is::whole) {
            check(u.cp <= 0x10FFFF && !(u.cp >= 0xD800 && u.cp <= 0xDFFF));
            check(encode(u.cp) == s.substr(i, u.len));
        }
        if (u.is == utf8_is::cut) check(i + u.len == s.size());
        i += u.len;
    }
    std::string p = printable(s);
    for (unsigned char c : p) check(c >= 0x20 && c != 0x7F);
    return 0;
}
