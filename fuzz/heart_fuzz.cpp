// The heart-code reader over any bytes: no crash, the cells as many as the
// rows it says, never more rows than asked, and typing ending on the canvas.
// The first two bytes choose the canvas's rows and the most rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/heart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int view = 1 + data[0] % 30, max_rows = view + data[1] % 200;
    heartfmt::code_table t;
    for (int n = 0; n < 16; ++n) {
        t.color[static_cast<std::size_t>(n)] = static_cast<int16_t>(n * 17 % 256);
        t.heart[static_cast<std::size_t>(n)] = std::string(1, static_cast<char>("0123456789ABCDEF"[n]));
    }
    for (bool section : {false, true}) {
        const heartfmt::heart_screen s =
            heartfmt::read_heart(std::span(data + 2, size - 2), t, section, view, max_rows, 15);
        if (s.rows < view || s.rows > max_rows) std::abort();
        if (s.cells.size() != static_cast<std::size_t>(s.rows) * heartfmt::COLS * 2) std::abort();
        if (s.rows_seen < s.rows) std::abort();
        if (s.x < 1 || s.x > heartfmt::COLS || s.y < 0 || s.y >= view) std::abort();
        if (s.bells < 0 || s.attr < 0 || s.attr > 255) std::abort();
    }
    return 0;
}
