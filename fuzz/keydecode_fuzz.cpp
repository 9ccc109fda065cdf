// Any bytes as terminal input: keys, mouse reports and bracketed pastes
// through the key decoder, in one read and in pieces, with the decoder's
// promises checked.
//
// The first byte selects the options (bit 0 UTF-8, bit 1 meta8) and the
// size of the pieces (the rest of its bits); the rest is the input.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keydecode.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

struct out {
    std::vector<int> keys;
    std::vector<mouse_event> mice;
    std::vector<paste_text> pastes;
    bool operator==(const out&) const = default;
};

void collect(key_decoder& d, out& o) {
    for (int k; (k = d.take_key()) >= 0;) {
        check(k < KEY_EXT + 0x100 || k == key::mouse || k == key::paste);
        o.keys.push_back(k);
        if (k == key::mouse) {
            const mouse_event& m = d.mouse();
            check(m.x >= 1 && m.y >= 1 && m.x <= 1000000 && m.y <= 1000000);
            check(m.button >= 0 && m.button <= 11);
            o.mice.push_back(m);
        }
        if (k == key::paste) {
            const paste_text& t = d.paste();
            std::size_t size = t.empty() ? 0 : t.size() - 1;
            for (const auto& line : t) size += line.size();
            check(size > 0 && size <= key_decoder::paste_max);
            o.pastes.push_back(t);
        }
    }
}

out run(std::string_view in, key_decoder_options opt, std::size_t piece) {
    key_decoder d(opt);
    out o;
    for (std::size_t at = 0; at < in.size(); at += piece) {
        d.feed(in.substr(at, piece));
        collect(d, o);
    }
    d.time_passed();
    collect(d, o);
    check(!d.holding());
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    key_decoder_options opt{.utf8 = (data[0] & 1) != 0, .meta8 = (data[0] & 2) != 0};
    std::size_t piece = 1 + (data[0] >> 2);
    std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    out whole = run(in, opt, in.size() + 1);
    out split = run(in, opt, piece);
    // However the bytes arrive, they decode the same.
    check(whole == split);
    return 0;
}
