// The Avatar reader over any bytes, and its writer read back.
#include "board_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    boardfuzz::text_round_trip(
        data, size, [](std::span<const unsigned char> b) { return boardfmt::read_avatar(b); },
        [](const boardfmt::screen& s) { return boardfmt::avatar_text(s); },
        [](unsigned char c) { return boardfuzz::acted(c) || c == 12 || c == 22 || c == 25; });
    return 0;
}
