// Bytes written to the terminal for each cursor-key step of a block being
// moved, through the real key loop and Alt-B: on a busy screen where every
// cell differs from its neighbours (the worst case: every carried cell
// changes at each step), and on rows of text, one colour a row.
#include "block_bench.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/colortab.h"
#include "core/keyloop.h"
#include "core/reset.h"
#include "editor/charset.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/scripted.h"
#include "platform/term.h"

namespace {

struct step_bytes {
    std::size_t full = 0;  // the first paint of the screen
    std::size_t lo = 0, hi = 0;
    double mean = 0;
};

void busy_canvas() {
    for (int y = 2; y <= SCR_H; ++y)
        for (int x = 1; x <= SCR_W; ++x) set_cell(x, y, 33 + (x * 7 + y * 13) % 223, (x + 3 * y) % 128);
}

void text_canvas() {
    const char* words = "Welcome to the board, caller. Read the bulletins, then the new messages. ";
    const int n = 73;
    for (int y = 2; y <= SCR_H; ++y)
        for (int x = 1; x <= SCR_W; ++x) set_cell(x, y, words[(x + 5 * y) % n], 9 + y % 7);
}

void walk(std::vector<int>& keys, int dx, int dy) {
    for (; dx > 0; --dx) keys.push_back(key::right);
    for (; dy > 0; --dy) keys.push_back(key::down);
}

// Marks a w x h block at (left, top), chooses Move, steps it 5 right and
// 5 down, then Enter.
step_bytes move_steps(const render_caps& caps, void (*canvas)(), int left, int row, int w, int h) {
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    canvas();
    term_renderer tr(caps);
    std::vector<std::size_t> bytes;
    sc.keys.on_present = [&] {
        bytes.push_back(tr.render(screen_cells(), cursor_x(), cursor_y(), cursor_shape(), bytes.empty()).size());
    };
    std::vector<int> keys;
    walk(keys, left - 1, row - 2);
    keys.push_back(key::alt_b);
    walk(keys, w - 1, h - 1);
    keys.push_back(' ');
    keys.push_back('m');
    const int steps = 10;
    for (int i = 0; i < steps / 2; ++i) keys.push_back(key::right);
    for (int i = 0; i < steps / 2; ++i) keys.push_back(key::down);
    keys.push_back(key::enter);
    for (int k : keys) sc.keys.press(k);
    try {
        top();
    } catch (const script_end&) {
    }
    set_console_backend(nullptr);

    // The last present follows Enter; the `steps` before it follow the steps.
    step_bytes r;
    r.full = bytes.front();
    auto first = bytes.end() - 1 - steps, last = bytes.end() - 1;
    r.lo = *std::min_element(first, last);
    r.hi = *std::max_element(first, last);
    std::size_t sum = 0;
    for (auto i = first; i != last; ++i) sum += *i;
    r.mean = static_cast<double>(sum) / steps;
    return r;
}

}  // namespace

void block_move_bench() {
    std::printf("\n(g) block move, bytes per cursor-key step (10 steps: 5 right, 5 down) beside a full paint\n");
    std::printf("    %-22s %-6s %-8s %10s %8s %8s %8s\n", "terminal", "screen", "block", "full paint", "min", "max",
                "mean");
    const struct {
        const char* name;
        render_caps caps;
    } profiles[] = {
        {"xterm-256color UTF-8", caps_for_term("xterm-256color", true)},
        {"ansi CP437 (bold)", caps_for_term("ansi", false)},
    };
    const struct {
        const char* name;
        int left, top, w, h;
    } blocks[] = {{"10 x 5", 20, 8, 10, 5}, {"40 x 12", 10, 5, 40, 12}};
    const struct {
        const char* name;
        void (*draw)();
    } screens[] = {{"busy", busy_canvas}, {"text", text_canvas}};
    for (const auto& p : profiles)
        for (const auto& c : screens)
            for (const auto& b : blocks) {
                step_bytes s = move_steps(p.caps, c.draw, b.left, b.top, b.w, b.h);
                std::printf("    %-22s %-6s %-8s %10zu %8zu %8zu %8.1f\n", p.name, c.name, b.name, s.full, s.lo, s.hi,
                            s.mean);
            }
}
