#include "base/printable.h"

#include "base/utf8.h"

std::string printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
            ++i;
            continue;
        }
        utf8_char u = utf8_next(s.substr(i));
        if (u.is != utf8_is::whole) {
            out += '?';
            ++i;
        } else if (u.cp <= 0x9F) {  // a C1 control: one '?' for the sequence
            out += '?';
            i += u.len;
        } else {
            out.append(s.substr(i, u.len));
            i += u.len;
        }
    }
    return out;
}

std::string rescue_note(std::string_view file) {
    return "katro: the unsaved drawing was written to " + printable(file);
}
