// The PCBoard reader over any bytes, and its writer read back.
#include "board_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    boardfuzz::text_round_trip(
        data, size, [](std::span<const unsigned char> b) { return boardfmt::read_pcboard(b); },
        [](const boardfmt::screen& s) { return boardfmt::pcboard_text(s); }, boardfuzz::acted);
    return 0;
}
