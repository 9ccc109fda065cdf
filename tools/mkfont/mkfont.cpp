// mkfont: builds a font file (.KFN) from its text source.
//
//   mkfont SOURCE OUTPUT
//
// The source holds one glyph per block of lines:
//   glyph A a        the keys ('!'..'~') that share the glyph
//   ▄▀▄ |            its rows in UTF-8, each closed by '|' right after the
//   █▀█ |            glyph's last column; every row the same width
//   ▀ ▀ |
//                    a blank line ends the block
// Outside blocks, "colour N" sets the attribute (0..255) of the glyphs that
// follow (light grey at first) and lines starting with '#' are comments.
// Every character must have a glyph in code page 437.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "font/kfn.h"
#include "base/cp437.h"
#include "base/dosfs.h"

namespace {

struct source_error {
    int line;
    std::string what;
};

// The code page 437 bytes of a UTF-8 text.
std::string cp437_of(const std::string& utf8, int line) {
    std::string out;
    switch (cp437_text(utf8, out)) {
    case cp437_text_is::ok: return out;
    case cp437_text_is::broken_utf8: throw source_error{line, "broken UTF-8"};
    case cp437_text_is::no_glyph: break;
    }
    throw source_error{line, "a character with no code page 437 glyph"};
}

std::vector<std::size_t> glyph_keys(const std::string& line, int n) {
    std::istringstream in(line.substr(5));
    std::vector<std::size_t> keys;
    std::string k;
    while (in >> k) {
        if (k.size() != 1 || k[0] < FIRST_GLYPH_KEY || k[0] > LAST_GLYPH_KEY)
            throw source_error{n, "not a glyph key: " + k};
        keys.push_back(static_cast<std::size_t>(k[0] - FIRST_GLYPH_KEY));
    }
    if (keys.empty()) throw source_error{n, "a glyph with no key"};
    return keys;
}

void finish(font_t& f, const std::vector<std::size_t>& keys, const std::vector<std::string>& rows,
            int attr, int n, std::vector<bool>& seen) {
    if (rows.empty()) throw source_error{n, "a glyph with no rows"};
    if (rows.size() > 24 || rows[0].size() > 80) throw source_error{n, "larger than the canvas"};
    std::vector<unsigned char> cells;
    for (const std::string& r : rows) {
        if (r.size() != rows[0].size()) throw source_error{n, "rows of different widths"};
        for (char c : r) {
            cells.push_back(static_cast<unsigned char>(c));
            cells.push_back(static_cast<unsigned char>(attr));
        }
    }
    for (std::size_t k : keys) {
        if (seen[k]) throw source_error{n, std::string("a second glyph for ") + char(k + FIRST_GLYPH_KEY)};
        seen[k] = true;
        f.width[k] = static_cast<std::uint16_t>(rows[0].size() - 1);
        f.height[k] = static_cast<std::uint16_t>(rows.size() - 1);
        f.glyph[k] = cells;
    }
}

font_t parse(std::istream& in) {
    font_t f;
    std::vector<bool> seen(GLYPHS);
    int attr = 7;
    bool in_block = false;
    std::vector<std::size_t> keys;
    std::vector<std::string> rows;
    int start = 0, n = 0;
    std::string line;
    auto end_block = [&] {
        if (in_block) finish(f, keys, rows, attr, start, seen);
        in_block = false;
        rows.clear();
    };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("glyph", 0) == 0 && (line.size() == 5 || line[5] == ' ')) {
            end_block();
            keys = glyph_keys(line, n);
            in_block = true;
            start = n;
        } else if (in_block && !line.empty()) {
            std::size_t bar = line.rfind('|');
            if (bar == std::string::npos) throw source_error{n, "a row without its closing '|'"};
            rows.push_back(cp437_of(line.substr(0, bar), n));
        } else if (line.empty()) {
            end_block();
        } else if (line[0] == '#') {
        } else if (line.rfind("colour ", 0) == 0) {
            try {
                attr = std::stoi(line.substr(7));
            } catch (const std::exception&) {
                attr = -1;
            }
            if (attr < 0 || attr > 255) throw source_error{n, "a colour is 0..255"};
        } else {
            throw source_error{n, "neither a glyph, a colour nor a comment"};
        }
    }
    end_block();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: mkfont SOURCE OUTPUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkfont: cannot read %s\n", argv[1]);
        return 1;
    }
    font_t f;
    try {
        f = parse(in);
    } catch (const source_error& e) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], e.line, e.what.c_str());
        return 1;
    }
    if (!replace_file_atomically(argv[2], kfn_bytes(f))) {
        std::fprintf(stderr, "mkfont: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
