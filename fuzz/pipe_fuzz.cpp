// The pipe-code reader over any bytes (the colour table from the first 20),
// and its writer, plain and WWIV, read back.
#include <array>

#include "board_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    heartfmt::code_table t;
    for (size_t n = 0; n < 10 && 2 * n + 1 < size; ++n) {
        t.color[n] = data[2 * n];
        t.heart[n] = std::string(1, static_cast<char>(data[2 * n + 1]));
    }
    auto read = [&](std::span<const unsigned char> b) { return boardfmt::read_pipe(b, t); };
    boardfuzz::text_round_trip(data, size, read, [](const boardfmt::screen& s) { return boardfmt::pipe_text(s, nullptr); },
                               boardfuzz::acted, 0x7F);
    // With the table, a blinking colour comes back when it is one of the
    // table's heart codes 0..9.
    std::array<bool, 256> table{};
    for (int n = 0; n <= 9; ++n)
        if (int a = heartfmt::code_attr('0' + n, t); a >= 0) table[static_cast<size_t>(a)] = true;
    boardfmt::screen s = read(std::span<const unsigned char>(data, size));
    boardfmt::screen back = read(boardfuzz::bytes_of(boardfmt::pipe_text(s, &t)));
    boardfuzz::check(back.rows == s.rows);
    for (int r = 0; r < s.rows; ++r)
        for (int k = 0; k < boardfmt::COLS; ++k) {
            int attr = s.cells[(static_cast<size_t>(r) * 80 + static_cast<size_t>(k)) * 2 + 1];
            auto want = boardfuzz::seen(s, r, k, boardfuzz::acted, table[static_cast<size_t>(attr)] ? 0xFF : 0x7F);
            boardfuzz::check(boardfuzz::seen(back, r, k, boardfuzz::acted, 0xFF) == want);
        }
    return 0;
}
