// What the board-format reader and writer tests share: bytes of a string,
// and a WWIV heart-code table (code n is colour n of a fixed list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "format/board.h"

namespace board_test {

inline std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

inline heartfmt::code_table wwiv_table() {
    heartfmt::code_table t;
    const int colors[10] = {0x07, 0x0B, 0x0E, 0x1F, 0x4E, 0x0D, 0x0A, 0x8C, 0x09, 0x3F};
    for (int n = 0; n < 10; ++n) {
        t.color[static_cast<std::size_t>(n)] = static_cast<int16_t>(colors[n]);
        t.heart[static_cast<std::size_t>(n)] = std::string(1, static_cast<char>('0' + n));
    }
    return t;
}

}  // namespace board_test
