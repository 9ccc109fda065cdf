// Undo's costs through the real key loop: the bytes one step holds (a typed
// key, a 40 x 12 block move), and the time an undo and a redo of a clear of
// a whole 10,000-row drawing take. Byte figures are deterministic.
#include "undo_bench.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "editor/colortab.h"
#include "core/keyloop.h"
#include "core/reset.h"
#include "editor/drawing.h"
#include "editor/undo.h"
#include "platform/console.h"
#include "platform/scripted.h"

namespace {

void press_all(scripted_console& sc, const std::vector<int>& keys) {
    for (int k : keys) sc.keys.press(k);
    try {
        top();
    } catch (const script_end&) {
    }
}

void fresh() {
    reset_all_state();
    color = {};
    color[0] = 7;
}

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

void undo_bench() {
    std::printf("\n(h) undo: bytes held per step, and the time of undoing a whole-drawing clear\n");
    {
        scripted_console sc;
        fresh();
        std::vector<int> keys;
        for (int i = 0; i < 100; ++i) keys.push_back('a' + i % 26);
        press_all(sc, keys);
        std::printf("    typed key (overwrite):       %zu steps, %.1f bytes per step\n", undo_count(),
                    static_cast<double>(undo_bytes()) / static_cast<double>(undo_count()));
    }
    {
        scripted_console sc;
        fresh();
        for (int y = 2; y <= SCR_H; ++y)
            for (int x = 1; x <= SCR_W; ++x) set_cell(x, y, 33 + (x * 7 + y * 13) % 223, (x + 3 * y) % 128);
        // Mark 40 x 12 from (10,5), Move it 5 right and 5 down, Enter.
        std::vector<int> keys;
        for (int i = 1; i < 10; ++i) keys.push_back(key::right);
        for (int i = 2; i < 5; ++i) keys.push_back(key::down);
        keys.push_back(key::alt_b);
        for (int i = 0; i < 39; ++i) keys.push_back(key::right);
        for (int i = 0; i < 11; ++i) keys.push_back(key::down);
        keys.push_back(' ');
        keys.push_back('m');
        for (int i = 0; i < 5; ++i) keys.push_back(key::right);
        for (int i = 0; i < 5; ++i) keys.push_back(key::down);
        keys.push_back(key::enter);
        press_all(sc, keys);
        std::printf("    40 x 12 block move, busy screen: %zu step, %zu bytes\n", undo_count(), undo_bytes());
    }
    {
        scripted_console sc;
        fresh();
        std::vector<drow_t> rows(DRAW_MAX);
        for (int r = 0; r < DRAW_MAX; ++r)
            for (int c = 0; c < DRAW_W; ++c) {
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c) * 2] = static_cast<unsigned char>(33 + (r * 7 + c * 13) % 223);
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c) * 2 + 1] = static_cast<unsigned char>(1 + (r + 3 * c) % 127);
            }
        replace_drawing(std::move(rows));
        reset_undo_state();
        // Alt-C, y: the clear of the whole drawing, one step.
        press_all(sc, {key::alt_c, 'y'});
        // The mean of ten undos and ten redos, each checked.
        bool u = true, r2 = true;
        double undo_ms = 0, redo_ms = 0;
        for (int i = 0; i < 10; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            u = undo() && u;
            undo_ms += ms_since(t0) / 10;
            u = u && art_rows_from(0) == DRAW_MAX;
            t0 = std::chrono::steady_clock::now();
            r2 = redo() && r2;
            redo_ms += ms_since(t0) / 10;
            r2 = r2 && art_rows_from(0) == 0;
        }
        std::printf("    Alt-C over a whole %d-row drawing: %zu step, %zu bytes held; undo %.2f ms, redo %.2f ms%s\n",
                    DRAW_MAX, undo_count(), undo_bytes(), undo_ms, redo_ms, u && r2 ? "" : "  (NOT UNDONE)");
    }
}
