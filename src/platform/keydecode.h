// Terminal input bytes -> the console's key codes (an ordinary byte, or
// KEY_EXT + a PC scan code). Pure: bytes and the passing of time go in,
// keys come out; nothing here touches a terminal.
//
// Understood: the xterm / VTE / tmux forms (CSI and SS3, with modifier
// parameters such as CSI 1;3P, CSI 1;5A, CSI 15;3~), the Linux console's
// (ESC [ [ A..E, ESC [ 1~ ...), rxvt's (ESC [ 11~, ESC O a, ESC [ 7^, and
// ESC ESC [ A for Alt), Alt as an ESC prefix and, when asked for, as an
// 8-bit meta byte, and the kitty / modifyOtherKeys forms CSI cp;mod u and
// CSI 27;mod;cp ~. An unknown or malformed sequence is swallowed whole.
//
// Bytes from 128 up: on a UTF-8 terminal they are UTF-8 and are decoded to
// the code page 437 byte that shows the same glyph (a character with no such
// byte, or broken UTF-8, is dropped); on a code page 437 terminal they are
// the character bytes themselves; with meta8 on they are Alt + (byte - 128).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/console.h"

// ---- code page 437 <-> Unicode
// The glyph of a byte: 1..31 and 127 are the PC graphic symbols, 0 a blank.
char32_t cp437_unicode(unsigned char b);
// The byte whose glyph is u, or -1. ASCII maps to itself; U+0020 gives 32.
int unicode_cp437(char32_t u);
// The UTF-8 encoding of a byte's glyph.
const std::string& cp437_utf8(unsigned char b);

struct key_decoder_options {
    bool utf8 = true;    // input bytes from 128 up are UTF-8
    bool meta8 = false;  // input bytes from 128 up are Alt + (byte - 128)
};

class key_decoder {
public:
    explicit key_decoder(key_decoder_options o = {}) : opt_(o) {}

    // Takes bytes as they arrive; any split of a sequence across calls
    // decodes the same as the whole.
    void feed(std::string_view bytes);
    // No byte arrived for the escape wait: a held lone Esc becomes Esc, ESC O
    // and ESC [ become Alt-O and Alt-[, and an unfinished sequence is dropped.
    void time_passed();

    bool has_key() const { return !keys_.empty(); }
    // The next decoded key, or -1 when there is none.
    int take_key();
    // Bytes are held that may begin a longer sequence: the caller should
    // wait (escape_wait_ms) for more, then call time_passed().
    bool holding() const { return !held_.empty(); }
    void clear();

    static constexpr int escape_wait_ms = 35;

private:
    void decode(bool at_end);
    key_decoder_options opt_;
    std::string held_;
    bool skipping_ = false;
    std::deque<int> keys_;
};
