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
// Mouse reports in the SGR encoding (CSI < b ; x ; y M, and m for a release)
// become key::mouse with the report kept for mouse(). While pixel reports
// are on (set_pixel_reports, with the cell size) their positions are pixels
// and become the cell and its half.
//
// Two replies of the terminal are taken from the input, never as keys: the
// state of mode 1016 (DECRPM, CSI ? 1016 ; Ps $ y) and the cell size in
// pixels (CSI 6 ; height ; width t). A bracketed paste
// (CSI 200 ~ text CSI 201 ~) becomes one key::paste with its text kept for
// paste(): the text is never decoded as keys.
//
// Bytes from 128 up: on a UTF-8 terminal they are UTF-8 and are decoded to
// the code page 437 byte that shows the same glyph (a character with no such
// byte, or broken UTF-8, is dropped); on a code page 437 terminal they are
// the character bytes themselves; with meta8 on they are Alt + (byte - 128).
// With both utf8 and meta8 the bytes are UTF-8 first: a character U+0080 +
// an ASCII letter, digit or '=' is Alt of that key (U+00F8 is Alt-x), any
// other character is itself; the first byte of a sequence is never a key.
//
// Pasted text is held as lines of code page 437 bytes: CR, LF and CR LF end
// a line, a tab is a space, other control characters are dropped, and a
// character with no code page 437 byte (or broken UTF-8) is '?'. At most
// paste_max bytes are kept (a line end counts as one); the rest of a longer
// paste is dropped.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/console.h"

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
    // The report of the last key::mouse, and the text of the last key::paste,
    // that take_key returned.
    const mouse_event& mouse() const { return mouse_; }
    const paste_text& paste() const { return paste_; }
    // Bytes are held that may begin a longer sequence, or a paste has not
    // ended: the caller should wait (wait_ms()) for more, then call
    // time_passed(). A paste whose end never comes ends after that wait.
    bool holding() const { return !held_.empty() || pasting_; }
    // The last reply about mode 1016 since the last call: its Ps (0 not
    // recognised, 1 set, 2 reset, 3 and 4 permanently so); -1 for none.
    int take_pixel_mode_reply();
    // Whether, since the last call, a character came that Alt-a..Alt-z give
    // with the eighth bit set (U+00E1..U+00FA, or those bytes without UTF-8)
    // while meta8 is off: typed as itself, but maybe meant as Alt.
    bool took_latin_alt();
    // Reads bytes from 128 up as Alt from now on (or not).
    void set_meta8(bool on) { opt_.meta8 = on; }
    // The cell size the terminal last reported since the last call; false
    // for none.
    bool take_cell_size(int& width, int& height);
    // Mouse positions in pixels of cells `width` x `height` from now on (on),
    // or in cells (off).
    void set_pixel_reports(bool on, int width = 0, int height = 0);
    int wait_ms() const { return pasting_ ? paste_wait_ms : escape_wait_ms; }
    void clear();

    static constexpr int escape_wait_ms = 35;
    static constexpr int paste_wait_ms = 1000;
    static constexpr std::size_t paste_max = 256 * 1024;

private:
    void decode(bool at_end);
    std::size_t paste_bytes(std::string_view b);
    void paste_byte(unsigned char c);
    void paste_char(char32_t cp);
    void end_paste();

    key_decoder_options opt_;
    std::string held_;
    bool skipping_ = false;
    std::deque<int> keys_;
    std::deque<mouse_event> mice_;     // one for each key::mouse in keys_
    std::deque<paste_text> pastes_;    // one for each key::paste in keys_
    mouse_event mouse_;
    paste_text paste_;
    int mode_reply_ = -1;
    bool latin_alt_ = false;
    int size_w_ = 0, size_h_ = 0;  // the cell size reported, 0 for none
    bool pixels_ = false;
    int cell_w_ = 0, cell_h_ = 0;  // of pixel reports
    // A paste being read: the text so far and its size, how much of the end
    // marker was matched, the UTF-8 character being put together, and a CR
    // just seen.
    bool pasting_ = false;
    paste_text text_;
    std::size_t text_size_ = 0;
    std::size_t marker_ = 0;
    std::string utf8_held_;  // the start of a pasted UTF-8 character
    bool after_cr_ = false;
};
