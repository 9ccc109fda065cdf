/*
 * Reads font files into glyph grids, draws text with them as a banner of cells, and writes fonts
 * back to bytes. The reader checks the signature, then goes from font to font, measuring each
 * glyph before storing it as pairs of character and attribute; it keeps the fonts it got and the
 * first error it met. Drawing looks up a glyph for each key, turns its stored characters into
 * final ones for the font's type and style, and copies them into a grid sized beforehand. The
 * writer produces the layout the reader expects, down to the zero byte that ends the list of
 * fonts.
 */
#include "format/tdf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tdffmt {

namespace {

constexpr unsigned char SIGNATURE[FILE_HEADER] = {0x13, 'T', 'h', 'e', 'D', 'r', 'a', 'w', ' ', 'F',
                                                  'O',  'N', 'T', 'S', ' ', 'f', 'i', 'l', 'e', 0x1A};
// Stands in front of each font; the reader also searches for it to find the next font when a data
// size is wrong.
constexpr unsigned char MARKER[4] = {0x55, 0xAA, 0x00, 0xFF};
// Offset table entry of a key without a glyph, so no real glyph may start at this offset.
constexpr std::uint16_t NO_GLYPH = 0xFFFF;
// Cells kept in all, when every font's glyphs are asked for.
constexpr std::size_t KEPT_MAX = 16u << 20;

// The line characters of each outline style for the placeholders A..N
// (O, P, Q and R are spaces in every style). Styles 0 to 15 set A, B, C and
// D double by bits 0 to 3, the corners and tees following the edges they
// join; 16 to 18 draw the same roles with block characters.
constexpr unsigned char OUTLINE[OUTLINE_STYLES][14] = {
    {0xC4, 0xC4, 0xB3, 0xB3, 0xDA, 0xBF, 0xDA, 0xBF, 0xC0, 0xD9, 0xC0, 0xD9, 0xB4, 0xC3},
    {0xCD, 0xC4, 0xB3, 0xB3, 0xD5, 0xB8, 0xDA, 0xBF, 0xD4, 0xBE, 0xC0, 0xD9, 0xB5, 0xC3},
    {0xC4, 0xCD, 0xB3, 0xB3, 0xDA, 0xBF, 0xD5, 0xB8, 0xC0, 0xD9, 0xD4, 0xBE, 0xB4, 0xC6},
    {0xCD, 0xCD, 0xB3, 0xB3, 0xD5, 0xB8, 0xD5, 0xB8, 0xD4, 0xBE, 0xD4, 0xBE, 0xB5, 0xC6},
    {0xC4, 0xC4, 0xBA, 0xB3, 0xD6, 0xBF, 0xDA, 0xB7, 0xC0, 0xBD, 0xD3, 0xD9, 0xB6, 0xC3},
    {0xCD, 0xC4, 0xBA, 0xB3, 0xC9, 0xB8, 0xDA, 0xB7, 0xD4, 0xBC, 0xD3, 0xD9, 0xB9, 0xC3},
    {0xC4, 0xCD, 0xBA, 0xB3, 0xD6, 0xBF, 0xD5, 0xBB, 0xC0, 0xBD, 0xC8, 0xBE, 0xB6, 0xC6},
    {0xCD, 0xCD, 0xBA, 0xB3, 0xC9, 0xB8, 0xD5, 0xBB, 0xD4, 0xBC, 0xC8, 0xBE, 0xB9, 0xC6},
    {0xC4, 0xC4, 0xB3, 0xBA, 0xDA, 0xB7, 0xD6, 0xBF, 0xD3, 0xD9, 0xC0, 0xBD, 0xB4, 0xC7},
    {0xCD, 0xC4, 0xB3, 0xBA, 0xD5, 0xBB, 0xD6, 0xBF, 0xC8, 0xBE, 0xC0, 0xBD, 0xB5, 0xC7},
    {0xC4, 0xCD, 0xB3, 0xBA, 0xDA, 0xB7, 0xC9, 0xB8, 0xD3, 0xD9, 0xD4, 0xBC, 0xB4, 0xCC},
    {0xCD, 0xCD, 0xB3, 0xBA, 0xD5, 0xBB, 0xC9, 0xB8, 0xC8, 0xBE, 0xD4, 0xBC, 0xB5, 0xCC},
    {0xC4, 0xC4, 0xBA, 0xBA, 0xD6, 0xB7, 0xD6, 0xB7, 0xD3, 0xBD, 0xD3, 0xBD, 0xB6, 0xC7},
    {0xCD, 0xC4, 0xBA, 0xBA, 0xC9, 0xBB, 0xD6, 0xB7, 0xC8, 0xBC, 0xD3, 0xBD, 0xB9, 0xC7},
    {0xC4, 0xCD, 0xBA, 0xBA, 0xD6, 0xB7, 0xC9, 0xBB, 0xD3, 0xBD, 0xC8, 0xBC, 0xB6, 0xCC},
    {0xCD, 0xCD, 0xBA, 0xBA, 0xC9, 0xBB, 0xC9, 0xBB, 0xC8, 0xBC, 0xC8, 0xBC, 0xB9, 0xCC},
    {0xDC, 0xDC, 0xDB, 0xDB, 0xDC, 0xDC, 0xDC, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    {0xDF, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDF, 0xDF, 0xDF, 0xDB, 0xDB},
    {0xDF, 0xDC, 0xDE, 0xDD, 0xDE, 0xDD, 0xDC, 0xDC, 0xDF, 0xDF, 0xDE, 0xDD, 0xDB, 0xDB},
};

std::string key_name(int n) {
    return std::string("'") + static_cast<char>(n + FIRST_KEY) + "'";
}

// `ok` with zero columns is a valid but empty glyph; `ok` false is a damaged one. `end` counts
// from the start of the span that was walked, not of the file.
struct measured {
    bool ok = false;
    std::size_t end = 0;  // one past the glyph's last byte
    int cols = 0, rows = 0;
};

// Walks one glyph starting at `at` (its width byte) without keeping it; when
// `out` is given, its cells are written there.
measured walk_glyph(std::span<const unsigned char> b, std::size_t at, kind type, glyph* out) {
    measured m;
    const std::size_t cell = type == kind::colour ? 2 : 1;
    if (at + 2 > b.size()) return m;
    std::size_t i = at + 2;  // past the declared width and height, not trusted
    int col = 0;
    std::vector<int> widths;
    for (;;) {
        if (i >= b.size()) return m;  // runs past the end
        unsigned char c = b[i];
        // Only the first byte of a cell is tested, so an attribute of 0x00 or 0x0D in a colour
        // glyph ends nothing.
        if (c == 0) {
            ++i;
            break;
        }
        if (c == 0x0D) {
            widths.push_back(col);
            col = 0;
            ++i;
            // Tested at each row end, so that `widths` stays small even when the data is a long
            // run of 0x0D.
            if (static_cast<int>(widths.size()) > GLYPH_ROWS_MAX) return m;
            continue;
        }
        if (i + cell > b.size()) return m;
        if (++col > GLYPH_COLS_MAX) return m;
        i += cell;
    }
    // The bytes A B 0x0D C 0 give widths 2 and 1, a glyph of 2 columns and 2 rows; A B 0x0D 0
    // gives a single row.
    if (col > 0) widths.push_back(col);  // a last row without its 0x0D
    if (static_cast<int>(widths.size()) > GLYPH_ROWS_MAX) return m;
    m.end = i;
    m.rows = static_cast<int>(widths.size());
    m.cols = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    // A glyph of nothing but row ends has no cells, so it counts as empty and nothing is stored
    // for it.
    if (m.cols == 0) m.rows = 0;
    m.ok = true;
    if (!out || m.cols == 0) return m;

    out->cols = m.cols;
    out->rows = m.rows;
    // Rows shorter than the widest one keep this filling: spaces with attribute 0.
    out->cells.assign(static_cast<std::size_t>(m.cols) * static_cast<std::size_t>(m.rows) * 2, 0);
    for (std::size_t k = 0; k < out->cells.size(); k += 2) out->cells[k] = ' ';
    std::size_t j = at + 2;
    int r = 0, x = 0;
    // This second pass makes no range checks of its own: the first one has shown that each cell up
    // to `m.end` is complete and that rows and columns fit the grid.
    while (j < m.end) {
        unsigned char c = b[j];
        if (c == 0) break;
        if (c == 0x0D) {
            ++r;
            x = 0;
            ++j;
            continue;
        }
        std::size_t to = (static_cast<std::size_t>(r) * static_cast<std::size_t>(m.cols) + static_cast<std::size_t>(x)) * 2;
        out->cells[to] = c;
        out->cells[to + 1] = type == kind::colour ? b[j + 1] : 0;
        ++x;
        j += cell;
    }
    return m;
}

// Low byte first: 0x34 0x12 gives 0x1234. The caller must make sure that both bytes exist.
std::uint16_t word_at(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Checks the range itself, so it may be asked about a position at or past the end.
bool marker_at(std::span<const unsigned char> b, std::size_t at) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, MARKER, 4) == 0;
}

}  // namespace

bool is_tdf(std::span<const unsigned char> bytes) {
    return bytes.size() >= FILE_HEADER && std::memcmp(bytes.data(), SIGNATURE, FILE_HEADER) == 0;
}

const char* kind_name(kind k) {
    switch (k) {
    case kind::outline: return "outline";
    case kind::block: return "block";
    case kind::colour: return "colour";
    }
    return "?";
}

// `want` is the index from 0 of the one font whose glyphs are stored, or negative for all of them.
// The other fonts are still walked and listed with name, type and glyph count, so indexes and
// errors do not depend on it.
file read_tdf(std::span<const unsigned char> b, int want) {
    file out;
    if (!is_tdf(b)) {
        out.error = "not a TheDraw font file";
        return out;
    }
    auto note = [&](const std::string& e) {
        // The first problem stays; later ones are often its consequences.
        if (out.error.empty()) out.error = e;
    };
    std::size_t kept = 0;
    std::size_t at = FILE_HEADER;
    // A zero byte where a marker would stand ends the list, and bytes after it are not looked at.
    while (at < b.size() && b[at] != 0) {
        int number = static_cast<int>(out.fonts.size()) + 1;
        std::string which = "font " + std::to_string(number);
        if (number > FONTS_MAX) {
            note("more than " + std::to_string(FONTS_MAX) + " fonts");
            break;
        }
        if (!marker_at(b, at)) {
            note(which + ": no font marker at byte " + std::to_string(at));
            break;
        }
        // The header reads below are not checked again, so FONT_HEADER must cover everything from
        // the marker to the end of the offset table.
        if (at + FONT_HEADER > b.size()) {
            note(which + ": the file ends inside its header");
            break;
        }
        font f;
        std::size_t p = at + 4;
        // The length byte may claim more than the field holds; it is cut to the field, and the
        // name then ends at its first zero byte.
        std::size_t len = std::min<std::size_t>(b[p], NAME_BYTES);
        f.name.assign(reinterpret_cast<const char*>(b.data() + p + 1), len);
        if (std::size_t nul = f.name.find('\0'); nul != std::string::npos) f.name.resize(nul);
        // Past the length byte, the 12 name bytes and 4 bytes that are skipped unread. From here
        // come type, spacing, a two-byte data size and the offset table.
        p += 1 + 12 + 4;
        unsigned char type = b[p];
        if (type > 2) {
            note(which + ": unknown font type " + std::to_string(type));
            break;
        }
        f.type = static_cast<kind>(type);
        f.spacing = std::min<int>(b[p + 1], SPACING_MAX);
        std::size_t size = word_at(b, p + 2);
        std::size_t offsets = p + 4;
        std::size_t data = offsets + 2 * GLYPHS;
        which += " (" + f.name + ")";
        // `kept` grows by bytes, two a cell, and is compared only between fonts: the font that
        // crosses the limit is stored whole, and those after it are listed without cells.
        bool keep = want < 0 ? kept < KEPT_MAX : want == number - 1;
        if (want < 0 && kept >= KEPT_MAX) note(which + ": too many glyphs to keep");

        // Where the data size says the font ends. When the next font's marker
        // (or the end of the file) stands there, the size is right and every
        // glyph must end within it: one that runs past is damaged, and costs
        // only itself. Otherwise the glyphs are read from the whole rest of
        // the file, so that a font whose data size is too small keeps them,
        // and the next font is looked for after the last of them.
        std::size_t next = data + size;
        bool declared = next <= b.size() && (next == b.size() || marker_at(b, next));
        // Glyph offsets count from `data`, so they mean the same in either span; only the limit
        // differs.
        std::span<const unsigned char> rest = declared ? b.subspan(data, size) : b.subspan(data);
        std::size_t furthest = 0;
        for (int n = 0; n < GLYPHS; ++n) {
            std::uint16_t off = word_at(b, offsets + 2 * static_cast<std::size_t>(n));
            if (off == NO_GLYPH) continue;
            if (off >= rest.size()) {
                note(which + ": glyph " + key_name(n) +
                     (declared ? " lies past the font's data" : " lies past the end of the file"));
                continue;
            }
            // With a null pointer the glyph is only measured, so a font that is not kept gets the
            // same count and the same errors.
            glyph* g = keep ? &f.glyphs[static_cast<std::size_t>(n)] : nullptr;
            measured m = walk_glyph(rest, off, f.type, g);
            if (!m.ok) {
                note(which + ": glyph " + key_name(n) + " is damaged");
                continue;
            }
            furthest = std::max(furthest, m.end);
            if (m.cols > 0) ++f.glyph_count;
            if (g) kept += g->cells.size();
        }

        // A last font followed by the closing zero byte has no marker after it and is not
        // `declared`. Its size is accepted when it covers the glyphs read and lands on that zero.
        bool fits = declared || (size >= furthest && next < b.size() && b[next] == 0);
        if (!fits) {
            // The search starts after the last good glyph, so marker bytes inside glyph data
            // already read are not taken for a font. Without a find, `next` stays at the end and
            // the loop stops.
            next = b.size();
            for (std::size_t k = data + furthest; k + 4 <= b.size(); ++k)
                if (marker_at(b, k)) {
                    next = k;
                    break;
                }
            note(which + (data + size > b.size() ? ": its glyph data runs past the end of the file"
                                                 : ": its glyph data size is wrong"));
        }
        // A font with damaged glyphs or a wrong size is still listed. `next` is at least `data`,
        // past this header, so each round moves forward.
        out.fonts.push_back(std::move(f));
        at = next;
    }
    if (out.fonts.empty() && out.error.empty()) out.error = "no fonts in the file";
    return out;
}

// A small letter without a glyph falls back to its capital, but not the other way round. The
// pointer leads into `f` and is good only as long as the font is.
const glyph* glyph_for(const font& f, int key) {
    if (key < FIRST_KEY || key > LAST_KEY) return nullptr;
    const glyph* g = &f.glyphs[static_cast<std::size_t>(key - FIRST_KEY)];
    if (g->present()) return g;
    if (key >= 'a' && key <= 'z') {
        g = &f.glyphs[static_cast<std::size_t>(key - 'a' + 'A' - FIRST_KEY)];
        if (g->present()) return g;
    }
    return nullptr;
}

// An unknown style becomes 0 before it is used as an index. In style 1, A gives 0xCD and B gives
// 0xC4; characters that are no placeholders pass unchanged.
unsigned char outline_char(unsigned char placeholder, int style) {
    if (style < 0 || style >= OUTLINE_STYLES) style = 0;
    if (placeholder >= 'A' && placeholder <= 'N') return OUTLINE[style][placeholder - 'A'];
    if ((placeholder >= 'O' && placeholder <= 'R') || placeholder == '@' || placeholder == '&') return ' ';
    return placeholder;
}

// Takes the stored character, before outline_char: that turns @ and O to R into spaces too, but
// those are drawn, as blanks in the text's colour, while a space or & leaves the banner as it was.
bool cell_drawn(const font& f, unsigned char raw) {
    return f.type != kind::outline || (raw != ' ' && raw != '&');
}

// Works on a copy, so the font can be drawn again in another colour or style. Colour glyphs keep
// their own attributes; the other types take `attr`, as their stored one is just 0.
std::vector<unsigned char> glyph_cells(const font& f, const glyph& g, unsigned char attr, int style) {
    std::vector<unsigned char> cells = g.cells;
    for (std::size_t k = 0; k + 1 < cells.size(); k += 2) {
        unsigned char& c = cells[k];
        switch (f.type) {
        case kind::colour: break;
        case kind::block:
            if (c == HARD_BLANK) c = ' ';
            cells[k + 1] = attr;
            break;
        case kind::outline:
            c = outline_char(c, style);
            cells[k + 1] = attr;
            break;
        }
    }
    return cells;
}

banner render_text(const font& f, const std::string& text, unsigned char attr, int style) {
    banner out;
    // First the size, then the cells.
    for (unsigned char k : text) {
        if (k == ' ') {
            out.cols += 1;
        } else if (const glyph* g = glyph_for(f, k)) {
            // Spacing follows the last glyph as well: with an A of 5 columns and spacing 1, "A A"
            // takes 6 + 1 + 6 = 13 columns.
            out.cols += g->cols + f.spacing;
            out.rows = std::max(out.rows, g->rows);
        }
    }
    // Cells no glyph covers stay spaces in attribute 7. Text of spaces alone has columns but no
    // rows, and so no cells.
    out.cells.assign(static_cast<std::size_t>(out.cols) * static_cast<std::size_t>(out.rows) * 2, 7);
    for (std::size_t k = 0; k < out.cells.size(); k += 2) out.cells[k] = ' ';
    int x = 0;
    // Must advance by the same rules as the sizing loop, skipping keys without a glyph, or cells
    // would land outside the grid.
    for (unsigned char k : text) {
        if (k == ' ') {
            x += 1;
            continue;
        }
        const glyph* g = glyph_for(f, k);
        if (!g) continue;
        std::vector<unsigned char> cells = glyph_cells(f, *g, attr, style);
        for (int r = 0; r < g->rows; ++r)
            for (int c = 0; c < g->cols; ++c) {
                std::size_t from = (static_cast<std::size_t>(r) * static_cast<std::size_t>(g->cols) + static_cast<std::size_t>(c)) * 2;
                std::size_t to = (static_cast<std::size_t>(r) * static_cast<std::size_t>(out.cols) + static_cast<std::size_t>(x + c)) * 2;
                if (!cell_drawn(f, g->cells[from])) continue;
                out.cells[to] = cells[from];
                out.cells[to + 1] = cells[from + 1];
            }
        x += g->cols + f.spacing;
    }
    return out;
}

// Gives an empty string, not a partial file, when one font's glyph data does not fit the 16-bit
// offsets and size.
std::string tdf_bytes(const std::vector<font>& fonts) {
    std::string out(reinterpret_cast<const char*>(SIGNATURE), FILE_HEADER);
    auto word = [](std::string& s, std::size_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    for (const font& f : fonts) {
        std::string data;
        std::array<std::size_t, GLYPHS> offset{};
        for (std::size_t n = 0; n < GLYPHS; ++n) {
            const glyph& g = f.glyphs[n];
            // A glyph with fewer cells than its dimensions call for is left out, since the loops
            // below would read past its end.
            if (!g.present() || g.cells.size() < static_cast<std::size_t>(g.cols) * static_cast<std::size_t>(g.rows) * 2) {
                offset[n] = NO_GLYPH;
                continue;
            }
            offset[n] = data.size();
            // An offset of 0xFFFF would read back as a missing glyph.
            if (data.size() >= NO_GLYPH) return {};
            data.push_back(static_cast<char>(std::min(g.cols, 255)));
            data.push_back(static_cast<char>(std::min(g.rows, 255)));
            for (int r = 0; r < g.rows; ++r) {
                // Row ends go between rows only; walk_glyph counts the last row without one.
                if (r > 0) data.push_back(0x0D);
                for (int c = 0; c < g.cols; ++c) {
                    std::size_t at = (static_cast<std::size_t>(r) * static_cast<std::size_t>(g.cols) + static_cast<std::size_t>(c)) * 2;
                    // 0x00 and 0x0D end the glyph and the row: written as spaces.
                    unsigned char ch = g.cells[at];
                    data.push_back(static_cast<char>(ch == 0 || ch == 0x0D ? ' ' : ch));
                    if (f.type == kind::colour) data.push_back(static_cast<char>(g.cells[at + 1]));
                }
            }
            data.push_back(0);
        }
        if (data.size() > 0xFFFF) return {};
        out.append(reinterpret_cast<const char*>(MARKER), 4);
        std::string name = f.name.substr(0, NAME_BYTES);
        // Taken before the padding, so that the length byte gives the real name length and not the
        // field's width.
        out.push_back(static_cast<char>(name.size()));
        name.resize(NAME_BYTES, '\0');
        out += name;
        out.append(4, '\0');
        out.push_back(static_cast<char>(f.type));
        out.push_back(static_cast<char>(std::clamp(f.spacing, 0, SPACING_MAX)));
        word(out, data.size());
        for (std::size_t off : offset) word(out, off);
        out += data;
    }
    // Ends the reader's loop, and is the zero it accepts after the last font's data.
    out.push_back(0);
    return out;
}

}  // namespace tdffmt
