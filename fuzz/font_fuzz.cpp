// Any bytes as a font file: the codec, the store's reader (with its
// messages) and typing every glyph it took, with the promises checked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/state.h"
#include "font/font.h"
#include "platform/console.h"
#include "screen_fuzz_support.h"

namespace {

// A keyboard that always has a key, for the reader's messages.
struct keys_backend : console_backend {
    int n = 0;
    int read_key() override { return n++ % 2 ? 13 : key::down; }
    bool key_waiting() override { return true; }
    void sleep_ms(int) override {}
    long long now_ms() override { return 0; }
    void bell() override {}
    void present() override {}
    [[noreturn]] void end_program(int status) override { std::_Exit(status); }
};

void check_font(const font_t& f) {
    for (std::size_t n = 0; n < GLYPHS; ++n) {
        const auto& g = f.glyph[n];
        fuzz::check(g.size() < GLYPH_COUNT_LIMIT);
        fuzz::check(g.empty() ? f.width[n] == 0 && f.height[n] == 0
                              : g.size() == glyph_bytes(f.width[n], f.height[n]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kfn_result r = kfn_parse(bytes);
    check_font(r.font);
    // What the writer makes of it reads back whole and the same.
    std::string again = kfn_bytes(r.font);
    kfn_result r2 = kfn_parse(again);
    fuzz::check(!r2.damaged);
    fuzz::check(kfn_bytes(r2.font) == again);

    static keys_backend keys;
    console_reset();
    set_console_backend(&keys);
    reset_font_state();
    fuzz::write_scratch(data, size);
    cursor_col = 1;
    cursor_row = 2;
    auto before = screen_cells();
    read_font(fuzz::scratch_file());
    fuzz::check(screen_cells() == before);
    fuzz::check(fontfile == fuzz::scratch_file());
    fuzz::check(kfn_bytes(thisfont) == again);

    // Every glyph typed from a few places, then taken back.
    _wscroll = 0;
    font_on = 1;
    for (int start : {0, 37, 78}) {
        gotoxy(1 + start, 2 + start % 23);
        for (int k = FIRST_GLYPH_KEY; k <= LAST_GLYPH_KEY; ++k) {
            cursor_col = wherex();
            cursor_row = wherey();
            font(k);
            fuzz::check_console(0);
            fuzz::check(fontline.size() <= FONTLINE_MAX);
        }
        for (int i = 0; i < 100; ++i) {
            cursor_col = wherex();
            cursor_row = wherey();
            font(8);
            fuzz::check_console(0);
        }
        fuzz::check(fontline.empty());
    }
    std::remove(fuzz::scratch_file().c_str());
    return 0;
}
