#include "paint/halfblock.h"

namespace paint {

namespace {

bool can_be_background(int colour, bool ice) { return ice || colour < 8; }

unsigned char attr_of(int fg, int bg) { return static_cast<unsigned char>(((bg & 15) << 4) | (fg & 15)); }

}  // namespace

int background_of(unsigned char attr, bool ice) { return ice ? attr >> 4 : (attr >> 4) & 7; }

halves read_halves(cell c, bool ice) {
    const int fg = c.attr & 15, bg = background_of(c.attr, ice);
    switch (c.ch) {
    case UPPER_HALF: return {fg, bg};
    case LOWER_HALF: return {bg, fg};
    case FULL_BLOCK: return {fg, fg};
    default: return {bg, bg};
    }
}

cell write_halves(cell was, halves h, bool ice, bool exact) {
    const int up = h.upper & 15, low = h.lower & 15;
    if (up == low) {
        if (can_be_background(up, ice)) return {BLANK, attr_of(was.attr & 15, up)};
        return {FULL_BLOCK, attr_of(up, background_of(was.attr, ice) & (ice ? 15 : 7))};
    }
    const bool upper_glyph = can_be_background(low, ice), lower_glyph = can_be_background(up, ice);
    if (lower_glyph && (was.ch == LOWER_HALF || !upper_glyph)) return {LOWER_HALF, attr_of(low, up)};
    if (upper_glyph) return {UPPER_HALF, attr_of(up, low)};
    if (exact) return {LOWER_HALF, attr_of(low, up & 7)};
    return {UPPER_HALF, attr_of(up, low & 7)};
}

cell paint_half(cell was, bool lower, int colour, bool ice) {
    halves h = read_halves(was, ice);
    (lower ? h.lower : h.upper) = colour & 15;
    return write_halves(was, h, ice, lower);
}

}  // namespace paint
