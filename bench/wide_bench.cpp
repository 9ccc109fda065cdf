// Figures for drawings wider than the screen. Byte counts are
// deterministic; the memory figure is what the allocator holds.
#include "wide_bench.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/keyloop.h"
#include "core/reset.h"
#include "editor/colortab.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "platform/console.h"
#include "platform/render.h"
#include "platform/scripted.h"

namespace {

// Every cell its own character and colour: the worst case for a column
// that scrolls in.
void busy(int w, int h) {
    doc_set_width(w);
    doc_set_height(h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            doc_put(x, r, {static_cast<unsigned char>(33 + (x * 7 + r * 13) % 223),
                           static_cast<unsigned char>((x + 3 * r) % 128)});
}

// The bytes of each present after the first, with `keys` pressed from the
// cursor at (x, y) over a busy w-column drawing.
std::vector<std::size_t> frames(int w, int x, int y, const std::vector<int>& keys, const char* typed = nullptr) {
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    busy(w, 24);
    term_renderer tr(caps_for_term("xterm-256color", true));
    std::vector<std::size_t> bytes;
    sc.keys.on_present = [&] {
        bytes.push_back(tr.render(screen_cells(), cursor_x(), cursor_y(), cursor_shape(), bytes.empty()).size());
    };
    // The cursor to (x, y) by the keys, from (1,2).
    for (int i = 1; i < x; ++i) sc.keys.press(key::right);
    for (int i = 2; i < y; ++i) sc.keys.press(key::down);
    for (int k : keys) sc.keys.press(k);
    if (typed) sc.keys.type(typed);
    try {
        top();
    } catch (const script_end&) {
    }
    set_console_backend(nullptr);
    if (std::getenv("KATRO_BENCH_DUMP"))
        for (std::size_t b : bytes) std::fprintf(stderr, "wide frame %zu\n", b);
    return bytes;
}

double mean_after(const std::vector<std::size_t>& b, std::size_t n) {
    if (b.size() < n || n == 0) return 0;
    std::size_t sum = 0;
    for (std::size_t i = b.size() - n; i < b.size(); ++i) sum += b[i];
    return static_cast<double>(sum) / static_cast<double>(n);
}

}  // namespace

void wide_bench() {
    std::printf("\n(k) drawings wider than the screen (busy drawings, every cell its own colour), xterm-256color UTF-8\n");
    {
        // Right at the view's last column: one column scrolls in, every cell
        // of the view changes; the renderer writes what changed.
        const std::vector<std::size_t> b = frames(160, 80, 13, {key::right, key::right, key::home, key::left});
        const std::vector<std::size_t> full = frames(160, 80, 13, {});
        // Every cell of a busy view changes in a one-column scroll, so its
        // changed cells are the whole canvas.
        std::printf("    one-column scroll (Right on column 80): %zu bytes, again %zu, back (Left on column 1) %zu;\n"
                    "    a repaint of the whole screen %zu bytes\n",
                    b.size() >= 4 ? b[b.size() - 4] : 0, b.size() >= 3 ? b[b.size() - 3] : 0, b.empty() ? 0 : b.back(),
                    full.empty() ? 0 : full.front());
    }
    {
        const std::vector<std::size_t> narrow = frames(80, 40, 13, {}, "abcdefghijklmnopqrst");
        const std::vector<std::size_t> wide = frames(160, 40, 13, {}, "abcdefghijklmnopqrst");
        std::printf("    typed key at (40,13), 20 keys: 80 columns %.1f bytes per key, 160 columns %.1f\n",
                    mean_after(narrow, 20), mean_after(wide, 20));
    }
    {
        scripted_console sc;
        reset_all_state();
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        doc_set_width(1000);
        doc_set_height(4000);
        const std::size_t after = mallinfo2().uordblks;
        std::printf("    a 1000 x 4000 drawing (4,000,000 cells) adds %.2f MB held (cells alone 8.00 MB; bound 9 MB)\n",
                    static_cast<double>(after - before) / 1e6);
        set_console_backend(nullptr);
        reset_all_state();
    }
}
