// The font file (.KFN) as bytes: a pure codec, no console and no files.
//
// A font is 94 glyphs, one for each key from '!' (33) to '~' (126); glyph n
// belongs to the key n + 33. All numbers in the file are unsigned 16-bit
// little-endian:
//   offset   0   2 bytes   a word the editor keeps but does not interpret
//   offset   2 188 bytes   width of glyphs 0..93 (columns minus 1)
//   offset 190 188 bytes   height of glyphs 0..93 (rows minus 1)
//   offset 378 376 bytes   94 four-byte slots, written as zeros, never read
//   offset 754             94 records: a byte count L, then L bytes of cells
//                          (character, attribute), row by row from the top
// A record's L is (width + 1) * (height + 1) * 2; an empty glyph (width and
// height 0) has L = 2 and one cell that means nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int GLYPHS = 94;
constexpr int FIRST_GLYPH_KEY = 33;  // '!'
constexpr int LAST_GLYPH_KEY = 126;  // '~'
constexpr std::size_t KFN_HEADER = 754;
// Records whose count is this or more are never taken (the whole canvas,
// 80 x 24 cells, is 3,840 bytes).
constexpr std::size_t GLYPH_COUNT_LIMIT = 4096;

struct font_t {
    std::uint16_t header_word = 0;
    std::array<std::uint16_t, GLYPHS> width{};
    std::array<std::uint16_t, GLYPHS> height{};
    // The cells of each glyph; a glyph that is not empty holds exactly
    // glyph_bytes() of them.
    std::array<std::vector<unsigned char>, GLYPHS> glyph;
};

// The byte count of a glyph of that width and height.
constexpr std::size_t glyph_bytes(unsigned width, unsigned height) {
    return (static_cast<std::size_t>(width) + 1) * (static_cast<std::size_t>(height) + 1) * 2;
}

// The file's bytes. Cells a glyph does not hold are written as blanks in
// light grey.
std::string kfn_bytes(const font_t& f);

struct kfn_result {
    font_t font;
    // The file is damaged: shorter than its header, or a record whose count
    // is 4,096 or more, disagrees with its glyph's width and height, or runs
    // past the end of the file. The glyphs before the damage are kept; the
    // damaged one and every one after it are empty.
    bool damaged = false;
};

// Reads a font from the file's bytes. Records missing at the end of the
// file leave their glyphs empty without counting as damage. Never reads
// past the bytes given; holds at most 94 glyphs of under 4,096 bytes.
kfn_result kfn_parse(std::string_view bytes);
