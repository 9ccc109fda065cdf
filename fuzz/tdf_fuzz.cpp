// Any bytes as a TheDraw font file: the reader, the cells each glyph stamps,
// a line of text set in each font, what the writer makes of it read back
// the same; then the editor's reader (with its messages) and typing every
// key in the first fonts from a few places, then taking it all back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "editor/state.h"
#include "font/font.h"
#include "format/tdf.h"
#include "platform/console.h"
#include "screen_fuzz_support.h"

namespace {

using fuzz::check;

void type_everything() {
    _wscroll = 0;
    font_on = 1;
    for (int start : {0, 37, 78}) {
        gotoxy(1 + start, 2 + start % 23);
        for (int k = tdffmt::FIRST_KEY; k <= tdffmt::LAST_KEY; ++k) {
            cursor_col = wherex();
            cursor_row = wherey();
            font(k == '~' ? ' ' : k);
            fuzz::check_console(0);
            check(fontline.size() <= FONTLINE_MAX);
        }
        for (int i = 0; i < 100; ++i) {
            cursor_col = wherex();
            cursor_row = wherey();
            font(8);
            fuzz::check_console(0);
        }
        check(fontline.empty());
    }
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
    // The editor's reader and typing.
    static fuzz::keys_backend keys;
    console_reset();
    set_console_backend(&keys);
    reset_font_state();
    static const std::string name = "/tmp/katro-fuzz-" + std::to_string(getpid()) + ".tdf";
    {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        check(f != nullptr);
        if (size) check(std::fwrite(data, 1, size, f) == size);
        check(std::fclose(f) == 0);
    }
    for (int n = 0; n < 3; ++n) {
        cursor_col = 1;
        cursor_row = 2;
        auto before = screen_cells();
        bool ok = read_tdf_font(name, n);
        check(screen_cells() == before);
        check(ok == (static_cast<size_t>(n) < all.fonts.size()));
        if (!ok) break;
        check(tdf_chosen && thistdf.glyph_count == all.fonts[static_cast<size_t>(n)].glyph_count);
        type_everything();
    }
    std::remove(name.c_str());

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
