// The ANSI reader over any bytes: no crash, rows within bounds, and what the
// writer makes of the grid reads back as a grid the writer writes the same.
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ansifmt::picture p = ansifmt::read_ansi(std::span<const unsigned char>(data, size));
    if (p.rows < 0 || p.rows > ansifmt::ROWS_MAX) std::abort();
    if (p.cells.size() != static_cast<size_t>(p.rows) * ansifmt::COLS * 2) std::abort();
    if (p.rows_in_text < p.rows) std::abort();  // the rows the text reaches count the kept ones
    std::string text = ansifmt::ansi_file(p.cells, p.rows, p.record ? &*p.record : nullptr);
    ansifmt::picture q = ansifmt::read_ansi(bytes_of(text));
    if (q.rows != p.rows || static_cast<bool>(q.record) != static_cast<bool>(p.record)) std::abort();
    if (ansifmt::ansi_body(q.cells, q.rows) != ansifmt::ansi_body(p.cells, p.rows)) std::abort();
    return 0;
}
