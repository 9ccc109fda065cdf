// Shared by the fuzz targets of the boards' formats: a reading of any bytes
// keeps its bounds, and what the writer makes of it reads back as the same
// cells (those the format cannot hold as the writer leaves them).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "format/board.h"

namespace boardfuzz {

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

inline std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

inline void bounds(const boardfmt::screen& s) {
    check(s.cols >= 1 && s.cols <= boardfmt::WIDTH_MAX);
    check(s.rows >= 0 && s.rows <= ansifmt::ROWS_MAX && s.rows_in_text >= s.rows);
    check(static_cast<long>(s.rows) * s.cols <= boardfmt::CELLS_MAX);
    check(s.cells.size() == static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(s.cols) * 2);
}

// A text format's cell as a reader sees it again: a character the writer
// cannot write is a blank, and a blank on black is one blank.
template <class Lost>
std::pair<int, int> seen(const boardfmt::screen& s, int r, int k, Lost lost, int mask) {
    if (r >= s.rows || k >= s.cols) return {' ', 7};
    const unsigned char* c = s.cells.data() + (static_cast<std::size_t>(r) * static_cast<std::size_t>(s.cols) + static_cast<std::size_t>(k)) * 2;
    int ch = lost(c[0]) ? ' ' : c[0], attr = c[1] & mask;
    if ((ch == ' ' || ch == 0) && (attr & 0xF0) == 0) return {' ', 7};
    return {ch, attr};
}

// Text formats: read, write, read again; the cells agree.
template <class Read, class Write, class Lost>
void text_round_trip(const uint8_t* data, size_t size, Read read, Write write, Lost lost, int mask = 0xFF) {
    boardfmt::screen s = read(std::span<const unsigned char>(data, size));
    bounds(s);
    check(s.cols == boardfmt::COLS);
    std::string text = write(s);
    boardfmt::screen back = read(bytes_of(text));
    bounds(back);
    check(back.rows == s.rows);
    for (int r = 0; r < s.rows; ++r)
        for (int k = 0; k < boardfmt::COLS; ++k) check(seen(back, r, k, lost, 0xFF) == seen(s, r, k, lost, mask));
}

// Binary formats: every cell comes back as it was.
template <class Read, class Write>
void binary_round_trip(const uint8_t* data, size_t size, Read read, Write write) {
    boardfmt::screen s = read(std::span<const unsigned char>(data, size));
    if (!s.error.empty()) {
        check(s.rows == 0 && s.cells.empty());
        return;
    }
    bounds(s);
    boardfmt::screen back = read(bytes_of(write(s)));
    check(back.error.empty());
    bounds(back);
    check(back.rows == s.rows && back.cols >= s.cols);
    for (int r = 0; r < s.rows; ++r)
        for (int k = 0; k < s.cols * 2; ++k)
            check(back.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(back.cols) * 2 + static_cast<std::size_t>(k)] ==
                  s.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(s.cols) * 2 + static_cast<std::size_t>(k)]);
    check(back.palette == s.palette && back.font == s.font && back.ice == s.ice);
}

inline bool acted(unsigned char c) { return c == 7 || c == 8 || c == 9 || c == 10 || c == 13 || c == 26 || c == 27; }

}  // namespace boardfuzz
