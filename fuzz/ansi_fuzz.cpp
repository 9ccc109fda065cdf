// The ANSI reader over any bytes: no crash, rows and columns within bounds,
// and what the writer makes of the grid reads back as a grid the writer
// writes the same, at the width of the record and at a width asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "format/ansi.h"

namespace {
std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

void round_trip(std::span<const unsigned char> in, int width) {
    ansifmt::picture p = ansifmt::read_ansi(in, ansifmt::ROWS_MAX, width);
    if (p.rows < 0 || p.rows > ansifmt::ROWS_MAX) std::abort();
    if (p.cols < ansifmt::COLS || p.cols > ansifmt::COLS_MAX) std::abort();
    if (p.cols != ansifmt::held_cols(p.width)) std::abort();
    if (p.cells.size() != static_cast<size_t>(p.rows) * static_cast<size_t>(p.cols) * 2) std::abort();
    if (p.rows_in_text < p.rows) std::abort();  // the rows the text reaches count the kept ones
    std::string text = ansifmt::ansi_file(p.cells, p.rows, p.record ? &*p.record : nullptr, p.cols);
    ansifmt::picture q = ansifmt::read_ansi(bytes_of(text));
    if (q.rows != p.rows || q.cols != p.cols) std::abort();
    if (!p.record && p.cols == ansifmt::COLS && q.record) std::abort();
    if (ansifmt::ansi_body(q.cells, q.rows, q.cols) != ansifmt::ansi_body(p.cells, p.rows, p.cols)) std::abort();
    // Every row ended by CR LF: no row is lost, a full row is followed by an
    // empty one.
    std::string ends =
        ansifmt::ansi_file(p.cells, p.rows, p.record ? &*p.record : nullptr, p.cols, ansifmt::row_ends::terminal);
    ansifmt::picture t = ansifmt::read_ansi(bytes_of(ends), ansifmt::ROWS_HELD_MAX);
    if (t.cols != p.cols) std::abort();
    if (t.rows < p.rows || t.rows > 2 * p.rows) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const unsigned char> in(data, size);
    round_trip(in, 0);
    // A width asked for, from the first byte: 80 to 1,000 and beyond.
    if (size > 0) round_trip(in.subspan(1), 80 + data[0] * 5);
    return 0;
}
