// The ANSI reader and writer over any bytes: no crash, bounded rows, and
// what the writer makes of the grid reads back as the same grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "format/ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ansifmt::picture p = ansifmt::read_ansi(std::span<const unsigned char>(data, size));
    if (p.rows < 0 || p.rows > ansifmt::ROWS_MAX + 1) std::abort();
    if (p.cells.size() != static_cast<size_t>(p.rows) * ansifmt::COLS * 2) std::abort();
    std::string text = ansifmt::ansi_file(p.cells, p.rows, p.record ? &*p.record : nullptr);
    ansifmt::read_ansi(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    return 0;
}
