// Any bytes as a TheDraw font file: the reader, the cells each glyph stamps,
// a line of text set in each font, and what the writer makes of it read
// back the same.
#include <cstdint>
#include <string>

#include "format/tdf.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void check_font(const tdffmt::font& f) {
    check(f.name.size() <= tdffmt::NAME_BYTES);
    check(f.spacing >= 0 && f.spacing <= tdffmt::SPACING_MAX);
    for (const auto& g : f.glyphs) {
        if (!g.present()) continue;
        check(g.cols <= tdffmt::GLYPH_COLS_MAX && g.rows <= tdffmt::GLYPH_ROWS_MAX);
        check(g.cells.size() == static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows) * 2);
        for (int style = 0; style <= tdffmt::OUTLINE_STYLES; ++style)
            check(tdffmt::glyph_cells(f, g, 0x1F, style).size() == g.cells.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const unsigned char> bytes(data, size);
    tdffmt::file all = tdffmt::read_tdf(bytes);
    check(!all.fonts.empty() || !all.error.empty());
    for (size_t i = 0; i < all.fonts.size(); ++i) {
        const tdffmt::font& f = all.fonts[i];
        check_font(f);
        // Asking for one font gives the same facts and the same cells.
        tdffmt::file one = tdffmt::read_tdf(bytes, static_cast<int>(i));
        check(one.fonts.size() == all.fonts.size() && one.error == all.error);
        check(one.fonts[i].glyph_count == f.glyph_count);
        for (size_t n = 0; n < tdffmt::GLYPHS; ++n) check(one.fonts[i].glyphs[n].cells == f.glyphs[n].cells);
        tdffmt::banner b = tdffmt::render_text(f, "Hello, World! 0123 ~", 0x0E, static_cast<int>(i));
        check(b.cells.size() == static_cast<size_t>(b.cols) * static_cast<size_t>(b.rows) * 2);
    }
    // Written and read back: whole, and the same glyphs.
    std::string again = tdffmt::tdf_bytes(all.fonts);
    if (again.empty()) return 0;
    tdffmt::file back = tdffmt::read_tdf({reinterpret_cast<const unsigned char*>(again.data()), again.size()});
    if (all.fonts.empty()) return 0;
    check(back.error.empty());
    check(back.fonts.size() == all.fonts.size());
    for (size_t i = 0; i < all.fonts.size(); ++i) {
        check(back.fonts[i].name == all.fonts[i].name.substr(0, back.fonts[i].name.size()));
        check(back.fonts[i].type == all.fonts[i].type);
        for (size_t n = 0; n < tdffmt::GLYPHS; ++n) {
            const auto& g = all.fonts[i].glyphs[n];
            const auto& h = back.fonts[i].glyphs[n];
            check(g.cols == h.cols && g.rows == h.rows);
        }
    }
    return 0;
}
