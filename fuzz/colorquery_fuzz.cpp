// Any bytes as the terminal's answer to the colour question, in one read and
// in pieces: every byte that is no reply is passed on exactly once, in order,
// and the reading never holds more than a reply's length.
//
// The first byte selects the size of the pieces; the rest is the input.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/colorquery.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

struct outcome {
    std::string rest;
    bool done, truecolor;
};

outcome read_all(std::string_view in, std::size_t piece) {
    truecolor_reader r;
    std::string rest;
    for (std::size_t at = 0; at < in.size(); at += piece) {
        r.feed(in.substr(at, piece));
        rest += r.take_rest();
    }
    outcome o{rest, r.done(), r.truecolor()};
    o.rest += r.take_all();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 7;
    std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    outcome whole = read_all(in, in.size() + 1);
    outcome pieces = read_all(in, piece);
    check(whole.rest.size() <= in.size());
    check(whole.done == pieces.done && whole.truecolor == pieces.truecolor);
    check(whole.rest == pieces.rest);
    return 0;
}
