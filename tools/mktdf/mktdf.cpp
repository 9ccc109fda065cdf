// mktdf: builds a TheDraw font file (.TDF) from its text source.
//
//   mktdf SOURCE OUTPUT
//
// The source holds one or more fonts:
//   font NAME TYPE SPACING            a font (TYPE colour, block or outline;
//                                     SPACING 0..40); NAME may hold blanks
//   font NAME TYPE SPACING like OTHER the same, with the glyphs of an
//                                     earlier font
//   colours A B ...                   attributes (0..255) of the rows of the
//                                     glyphs after it, the last for the rest
//   glyph A                           the keys ('!'..'~') sharing a glyph,
//   ▄▀▄|                              then its rows in UTF-8, each closed by
//   █▀█|                              '|' right after its last column
//                                     a blank line ends the block
// Lines starting with '#' are comments. Every character must have a glyph
// in code page 437.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format/tdf.h"
#include "base/cp437.h"
#include "base/dosfs.h"

namespace {

struct source_error {
    int line;
    std::string what;
};

std::string cp437_of(const std::string& utf8, int line) {
    std::string out;
    switch (cp437_text(utf8, out)) {
    case cp437_text_is::ok: break;
    case cp437_text_is::broken_utf8: throw source_error{line, "broken UTF-8"};
    case cp437_text_is::no_glyph: throw source_error{line, "a character with no code page 437 glyph"};
    }
    // Byte 0 ends a glyph and byte 13 a row in the file.
    if (out.find_first_of(std::string_view("\0\r", 2)) != std::string::npos)
        throw source_error{line, "a character a glyph cannot hold"};
    return out;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

int number(const std::string& s, int most, int line, const char* what) {
    try {
        std::size_t used = 0;
        int v = std::stoi(s, &used);
        if (used == s.size() && v >= 0 && v <= most) return v;
    } catch (const std::exception&) {
    }
    throw source_error{line, what};
}

struct builder {
    std::vector<tdffmt::font> fonts;
    std::vector<int> colours{7};
    std::vector<std::size_t> keys;
    std::vector<std::string> rows;
    bool in_block = false;
    int start = 0;

    void start_font(const std::string& line, int n) {
        std::vector<std::string> w = words(line.substr(4));
        std::string like;
        if (w.size() >= 2 && w[w.size() - 2] == "like") {
            like = w.back();
            w.resize(w.size() - 2);
        }
        if (w.size() < 3) throw source_error{n, "a font needs a name, a type and a spacing"};
        tdffmt::font f;
        f.spacing = number(w.back(), tdffmt::SPACING_MAX, n, "a spacing is 0..40");
        const std::string& type = w[w.size() - 2];
        if (type == "colour") f.type = tdffmt::kind::colour;
        else if (type == "block") f.type = tdffmt::kind::block;
        else if (type == "outline") f.type = tdffmt::kind::outline;
        else throw source_error{n, "a type is colour, block or outline"};
        for (std::size_t i = 0; i + 2 < w.size(); ++i) f.name += (i ? " " : "") + w[i];
        if (f.name.size() > tdffmt::NAME_BYTES) throw source_error{n, "a name is at most 12 bytes"};
        if (!like.empty()) {
            const tdffmt::font* from = nullptr;
            for (const auto& o : fonts)
                if (o.name == like) from = &o;
            if (!from) throw source_error{n, "no earlier font " + like};
            f.glyphs = from->glyphs;
            if (f.type != tdffmt::kind::colour)
                for (auto& g : f.glyphs)
                    for (std::size_t k = 1; k < g.cells.size(); k += 2) g.cells[k] = 0;
        }
        fonts.push_back(std::move(f));
    }

    void finish() {
        if (!in_block) return;
        in_block = false;
        if (rows.empty()) throw source_error{start, "a glyph with no rows"};
        if (fonts.empty()) throw source_error{start, "a glyph before any font"};
        tdffmt::font& f = fonts.back();
        tdffmt::glyph g;
        g.rows = static_cast<int>(rows.size());
        g.cols = static_cast<int>(rows[0].size());
        if (g.cols == 0 || g.cols > tdffmt::GLYPH_COLS_MAX || g.rows > tdffmt::GLYPH_ROWS_MAX)
            throw source_error{start, "a glyph is 1..80 columns and 1..60 rows"};
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (static_cast<int>(rows[r].size()) != g.cols) throw source_error{start, "rows of different widths"};
            int attr = f.type == tdffmt::kind::colour ? colours[std::min(r, colours.size() - 1)] : 0;
            for (char c : rows[r]) {
                g.cells.push_back(static_cast<unsigned char>(c));
                g.cells.push_back(static_cast<unsigned char>(attr));
            }
        }
        for (std::size_t k : keys) f.glyphs[k] = g;
        rows.clear();
    }
};

std::vector<tdffmt::font> parse(std::istream& in) {
    builder b;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (b.in_block && !line.empty()) {
            std::size_t bar = line.rfind('|');
            if (bar == std::string::npos) throw source_error{n, "a row without its closing '|'"};
            b.rows.push_back(cp437_of(line.substr(0, bar), n));
        } else if (line.empty()) {
            b.finish();
        } else if (line[0] == '#') {
        } else if (line.rfind("font ", 0) == 0) {
            b.start_font(line, n);
        } else if (line.rfind("colours ", 0) == 0) {
            b.colours.clear();
            for (const auto& w : words(line.substr(8))) b.colours.push_back(number(w, 255, n, "a colour is 0..255"));
            if (b.colours.empty()) throw source_error{n, "colours with no colour"};
        } else if (line.rfind("glyph ", 0) == 0) {
            b.keys.clear();
            for (const auto& k : words(line.substr(6))) {
                if (k.size() != 1 || k[0] < tdffmt::FIRST_KEY || k[0] > tdffmt::LAST_KEY)
                    throw source_error{n, "not a glyph key: " + k};
                b.keys.push_back(static_cast<std::size_t>(k[0] - tdffmt::FIRST_KEY));
            }
            if (b.keys.empty()) throw source_error{n, "a glyph with no key"};
            b.in_block = true;
            b.start = n;
        } else {
            throw source_error{n, "neither a font, colours, a glyph nor a comment"};
        }
    }
    b.finish();
    if (b.fonts.empty()) throw source_error{n, "no font"};
    return b.fonts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: mktdf SOURCE OUTPUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mktdf: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<tdffmt::font> fonts;
    try {
        fonts = parse(in);
    } catch (const source_error& e) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], e.line, e.what.c_str());
        return 1;
    }
    std::string bytes = tdffmt::tdf_bytes(fonts);
    if (bytes.empty()) {
        std::fprintf(stderr, "mktdf: %s: a font's glyphs are over 64 KB\n", argv[1]);
        return 1;
    }
    if (!replace_file_atomically(argv[2], bytes)) {
        std::fprintf(stderr, "mktdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
