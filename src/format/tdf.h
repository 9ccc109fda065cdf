// TheDraw font files (.TDF) as bytes: a pure reader, no console and no files.
//
// A file starts with the 20 bytes 0x13 "TheDraw FONTS file" 0x1A and holds
// one or more fonts back to back, ended by a 0 byte or the end of the file.
// Each font, field by field:
//   4 bytes   the marker 55 AA 00 FF
//   1 byte    the length of the name (at most 12 are taken)
//  12 bytes   the name (bytes past the length mean nothing)
//   4 bytes   unused
//   1 byte    the type: 0 outline, 1 block, 2 colour
//   1 byte    the letter spacing (taken as at most 40)
//   2 bytes   the size of the glyph data (little-endian)
// 188 bytes   94 offsets into the glyph data for '!' to '~' (0xFFFF: none)
//             then the glyph data.
// A glyph is a width byte, a height byte, then its cells row by row: in a
// colour font a character byte and an attribute byte, in the others a
// character byte; the character 0x0D ends a row and 0x00 the glyph. The
// width and height bytes are not trusted: a glyph is measured from its rows.
// When the next font's marker stands where the data size says the font ends,
// the next font is read there and a glyph running past the size is damaged.
// Some fonts declare a wrong data size; the next font is then found by its
// marker after the last glyph read.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tdffmt {

constexpr int GLYPHS = 94;
constexpr int FIRST_KEY = 33;  // '!'
constexpr int LAST_KEY = 126;  // '~'
constexpr std::size_t FILE_HEADER = 20;
constexpr std::size_t FONT_HEADER = 4 + 1 + 12 + 4 + 1 + 1 + 2 + 2 * GLYPHS;  // 213
constexpr int SPACING_MAX = 40;
constexpr std::size_t NAME_BYTES = 12;
// A glyph wider or taller than this is damaged: the canvas is 80 columns.
constexpr int GLYPH_COLS_MAX = 80;
constexpr int GLYPH_ROWS_MAX = 60;
// Fonts past this many in one file are not read.
constexpr int FONTS_MAX = 4096;

enum class kind { outline = 0, block = 1, colour = 2 };

// In a block font this character is a hard blank (a space that is part of
// the glyph).
constexpr unsigned char HARD_BLANK = 0xFF;

struct glyph {
    int cols = 0, rows = 0;  // measured; 0 x 0 when the font has none
    // cols * rows cells of character and attribute, row by row; a row shorter
    // than the widest is padded with spaces (attribute 0). The attribute is 0
    // in block and outline fonts.
    std::vector<unsigned char> cells;
    bool present() const { return cols > 0 && rows > 0; }
};

struct font {
    std::string name;  // the declared length of the name, at most 12 bytes
    kind type = kind::block;
    int spacing = 0;
    int glyph_count = 0;  // glyphs that are whole
    std::array<glyph, GLYPHS> glyphs;  // filled only for the font asked for
};

struct file {
    std::vector<font> fonts;
    // The first problem found, empty when there was none. Fonts and glyphs
    // read before it (and whole glyphs of a damaged font) are kept.
    std::string error;
};

// Every font of the file with its name, type, spacing and glyph count. The
// glyph cells are kept for font number `want` (counted from 0) only, or for
// every font when `want` is negative; memory stays within what one font's
// cells take per font kept. Any bytes; never reads past them.
file read_tdf(std::span<const unsigned char> bytes, int want = -1);
// A `want` that keeps no font's cells (for listing).
constexpr int KEEP_NONE = 1 << 30;

// Whether the bytes start as a TheDraw font file.
bool is_tdf(std::span<const unsigned char> bytes);

const char* kind_name(kind k);

// The glyph a key types with: its own, or for a lower-case letter the
// upper-case one when the font has no lower-case glyph. Null when none.
const glyph* glyph_for(const font& f, int key);

// The outline styles of TheDraw's outline fonts: 0 to 18, named by the
// letters A to S in pickers.
constexpr int OUTLINE_STYLES = 19;
// What an outline font's placeholder draws in outline `style` (another
// number is taken as 0): A to N the style's line characters (A top edge, B
// bottom, C left, D right, E F the outer top corners, K L the outer bottom
// ones, G H I J a hole's corners, M N the tees), O to R and '@' a space in
// the current colour, and any other byte itself; '&' and a plain space are
// not drawn at all (see cell_drawn) and come back as spaces.
unsigned char outline_char(unsigned char placeholder, int style);
// Whether a glyph cell holding `raw` (as read) is drawn: in an outline font
// '&' and the plain space are not (what lies below shows through); in the
// other fonts every cell is.
bool cell_drawn(const font& f, unsigned char raw);
// The cells a glyph stamps: colour fonts in their own colours; block fonts
// in `attr`, hard blanks as spaces; outline fonts in `attr`, each
// placeholder through outline_char. The cells not drawn are there too, as
// spaces: the caller leaves them out (cell_drawn of the glyph's own cells).
std::vector<unsigned char> glyph_cells(const font& f, const glyph& g, unsigned char attr, int style);

// A line of text typed in the font: glyphs side by side with the font's
// spacing after each, a space one blank column, a character without a glyph
// nothing. `cols` and `rows` give the size (rows: the tallest glyph); the
// cells are blanks in attribute 7 where no glyph stands.
struct banner {
    std::vector<unsigned char> cells;
    int cols = 0, rows = 0;
};
banner render_text(const font& f, const std::string& text, unsigned char attr, int style);

// The file for the fonts (their names cut to 12 bytes, spacing to 40): each
// glyph's rows ended by 0x0D but the last, which the 0x00 ends; declared
// sizes true; a cell holding 0x00 or 0x0D is written as a space. Empty when a font's glyph data would not fit its 16-bit
// offsets.
std::string tdf_bytes(const std::vector<font>& fonts);

}  // namespace tdffmt
