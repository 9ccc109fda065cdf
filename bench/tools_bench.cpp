// Drawing tools through the real key loop: the bytes one half-block pixel
// costs on the terminal (a left click in pixel mode: the pixel's cell, the
// cursor and the status line's position), beside one typed character; and
// the time of a flood fill (Alt-T F Space) over the whole of a 10,000-row
// drawing, in cells and in pixels.
#include "tools_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/keyloop.h"
#include "core/reset.h"
#include "editor/colortab.h"
#include "editor/drawing.h"
#include "platform/console.h"
#include "platform/scripted.h"
#include "platform/term.h"

namespace {

struct figures {
    std::size_t lo = 0, hi = 0;
    double mean = 0;
};

figures spread(const std::vector<std::size_t>& b) {
    figures f;
    if (b.empty()) return f;
    f.lo = *std::min_element(b.begin(), b.end());
    f.hi = *std::max_element(b.begin(), b.end());
    std::size_t sum = 0;
    for (std::size_t v : b) sum += v;
    f.mean = static_cast<double>(sum) / static_cast<double>(b.size());
    return f;
}

// Bytes of the presents that follow each of the last `n` inputs of `script`.
std::vector<std::size_t> bytes_after(const render_caps& caps, void (*script)(scripted_backend&), std::size_t n) {
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    term_renderer tr(caps);
    std::vector<std::size_t> bytes;
    sc.keys.on_present = [&] {
        bytes.push_back(tr.render(screen_cells(), cursor_x(), cursor_y(), cursor_shape(), bytes.empty()).size());
    };
    script(sc.keys);
    try {
        top();
    } catch (const script_end&) {
    }
    set_console_backend(nullptr);
    if (bytes.size() > n) bytes.erase(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(n));
    return bytes;
}

constexpr int PIXELS = 20;

// Pixel mode, red, then a left click at every other cell of row 13 from
// column 30: each press paints one pixel (the upper half) and moves the
// cursor there; each release changes nothing.
void pixel_clicks(scripted_backend& k) {
    k.press(key::alt_p).press(key::ctrl_p).type("E");
    for (int i = 0; i < PIXELS; ++i) k.click(30 + 2 * i, 13);
}
// The same walk typing a character at each place instead.
void typed_chars(scripted_backend& k) {
    k.press(key::ctrl_p).type("E");
    for (int i = 0; i < PIXELS; ++i) k.click(30 + 2 * i, 13).type("x");
}

// From the keyboard: pixel mode, red, to (40,13), then Alt-D and Right at
// each pixel (the cell written, then the cursor and position moved on, as a
// typed character does in one key).
void pixel_keys(scripted_backend& k) {
    k.press(key::alt_p).press(key::ctrl_p).type("E").press(key::pgdn);
    for (int i = 0; i < 12; ++i) k.press(key::up);
    for (int i = 0; i < 39; ++i) k.press(key::right);
    for (int i = 0; i < PIXELS; ++i) k.press(key::alt_d).press(key::right);
}
void typed_keys(scripted_backend& k) {
    k.press(key::ctrl_p).type("E").press(key::pgdn);
    for (int i = 0; i < 12; ++i) k.press(key::up);
    for (int i = 0; i < 39; ++i) k.press(key::right);
    for (int i = 0; i < PIXELS; ++i) k.type("x");
}

double fill_ms(bool pixels) {
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    std::vector<drow_t> rows(DRAW_MAX, blank_drow());
    // A frame of 'W' around most of the drawing, holes in it, so that the
    // region is one large area with islands.
    for (int r = 0; r < DRAW_MAX; ++r)
        for (int c = 0; c < DRAW_W; ++c)
            if ((r % 7 == 3 && c % 9 == 4) || (r % 50 == 25 && c > 10 && c < 70)) {
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c) * 2] = 'W';
            }
    replace_drawing(std::move(rows));
    if (pixels) sc.keys.press(key::alt_p);
    sc.keys.press(key::ctrl_p).type("E");
    sc.keys.press(key::alt_t).type("f ");
    const auto t0 = std::chrono::steady_clock::now();
    try {
        top();
    } catch (const script_end&) {
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const int got = get_drow(DRAW_MAX - 1)[0];
    set_console_backend(nullptr);
    if (got != (pixels ? ' ' : 219)) std::printf("    (the fill did not reach the last row: %d)\n", got);
    return ms;
}

}  // namespace

void tools_bench() {
    std::printf("\n(j) drawing tools: bytes of one half-block pixel clicked (cell, cursor and position), beside a\n"
                "    click and a typed character; the time of a flood fill of a 10,000-row drawing\n");
    const struct {
        const char* name;
        render_caps caps;
    } profiles[] = {
        {"xterm-256color UTF-8", caps_for_term("xterm-256color", true)},
        {"ansi CP437 (bold)", caps_for_term("ansi", false)},
    };
    for (const auto& p : profiles) {
        // Every present after the set-up: the clicks' presses and releases.
        auto px = bytes_after(p.caps, pixel_clicks, 2 * PIXELS);
        std::vector<std::size_t> press;
        for (std::size_t i = 0; i < px.size(); i += 2) press.push_back(px[i] + px[i + 1]);
        // Click, release, typed key: the click's move and the character.
        auto ty = bytes_after(p.caps, typed_chars, 3 * PIXELS);
        std::vector<std::size_t> typed;
        for (std::size_t i = 0; i + 2 < ty.size(); i += 3) typed.push_back(ty[i] + ty[i + 1] + ty[i + 2]);
        const figures a = spread(press), b = spread(typed);
        std::printf("    %-22s pixel click: min %zu, max %zu, mean %.1f bytes; click + typed key: min %zu, max %zu, "
                    "mean %.1f\n",
                    p.name, a.lo, a.hi, a.mean, b.lo, b.hi, b.mean);
        auto kp = bytes_after(p.caps, pixel_keys, 2 * PIXELS);
        std::vector<std::size_t> paint, move;
        for (std::size_t i = 0; i + 1 < kp.size(); i += 2) {
            paint.push_back(kp[i]);
            move.push_back(kp[i + 1]);
        }
        const figures c = spread(paint), m = spread(move), t = spread(bytes_after(p.caps, typed_keys, PIXELS));
        std::printf("    %-22s Alt-D (one pixel): mean %.1f bytes (max %zu), then Right: mean %.1f; typed key: mean %.1f "
                    "(max %zu)\n",
                    p.name, c.mean, c.hi, m.mean, t.mean, t.hi);
    }
    std::printf("    flood fill, 10,000 rows x 80: cells %.1f ms, half-block pixels %.1f ms\n", fill_ms(false),
                fill_ms(true));
}
