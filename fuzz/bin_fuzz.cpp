// The BIN reader over any bytes, and its writer read back cell for cell.
#include "board_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    boardfuzz::binary_round_trip(
        data, size, [](std::span<const unsigned char> b) { return boardfmt::read_bin(b); },
        [](const boardfmt::screen& s) { return boardfmt::bin_file(s); });
    return 0;
}
