// Text helpers shared by the reading and the writing half of the store.
#pragma once

#include <cstdio>
#include <string>

#include "ini/ini.h"

namespace ini_text {

inline bool is_ws(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline unsigned char up(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

inline std::string trimmed(std::string s) { return strip_string(s); }

inline bool iequal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (up(a[i]) != up(b[i])) return false;
    return true;
}

// Whether `s` begins with `prefix`, letter case ignored.
inline bool istarts(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (up(s[i]) != up(prefix[i])) return false;
    return true;
}

// The header text of an area: the name itself when it begins with '[',
// else "[" + name + "]".
inline std::string header_of(const std::string& area) {
    if (!area.empty() && area[0] == '[') return area;
    return "[" + area + "]";
}

// One read of at most INI_READ_CHUNK bytes, ending after a line end, as a
// DOS text-mode read does it: CR LF counts as one byte (LF), Ctrl-Z ends the
// file. The line end is not kept; a UTF-8 byte-order mark at the start of
// the file is skipped. False at the end of the file (or on a read
// error, which the caller checks with ferror) when nothing was read.
inline bool read_line(std::FILE* f, std::string& out) {
    out.clear();
    // A UTF-8 byte-order mark at the start of the file is not text.
    if (std::ftell(f) == 0) {
        unsigned char bom[3] = {};
        if (std::fread(bom, 1, 3, f) != 3 || bom[0] != 0xEF || bom[1] != 0xBB || bom[2] != 0xBF) std::rewind(f);
    }
    size_t count = 0;
    while (count < INI_READ_CHUNK) {
        int c = std::getc(f);
        if (c == EOF) return count > 0;
        if (c == 0x1A) {
            std::fseek(f, 0, SEEK_END);
            return count > 0;
        }
        if (c == '\r') {
            int n = std::getc(f);
            if (n == '\n') return true;
            if (n != EOF) std::ungetc(n, f);
        }
        if (c == '\n') return true;
        out.push_back(static_cast<char>(c));
        ++count;
    }
    return true;
}

}  // namespace ini_text

// Index of the identifier's line in the current area (skipping removed
// entries; a ";ident" line counts under INI_READ_COMMENTED), or -1.
long ini_find_ident(const ini_file* ini, const std::string& ident);

// Makes the area current (read_ini_area); false when the name cannot be
// used (empty, a line feed or Ctrl-Z, a header longer than a line).
bool ini_use_area(ini_file* ini, const std::string& area);

// Whether a trimmed area name can be used (see ini_use_area).
bool ini_usable_area(const std::string& name);
