// The Synchronet Ctrl-A reader over any bytes, and its writer read back.
#include "board_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    boardfuzz::text_round_trip(
        data, size, [](std::span<const unsigned char> b) { return boardfmt::read_ctrla(b); },
        [](const boardfmt::screen& s) { return boardfmt::ctrla_text(s); }, boardfuzz::acted);
    return 0;
}
