// The key decoder: terminal byte sequences of xterm, tmux, the Linux console
// and rxvt -> the console's key codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "platform/keydecode.h"

namespace {

using keys = std::vector<int>;
constexpr int X = KEY_EXT;

// Feeds the bytes in one go, lets the escape wait pass, and collects keys.
keys decode(const std::string& bytes, key_decoder_options o = {}) {
    key_decoder d(o);
    d.feed(bytes);
    d.time_passed();
    keys out;
    for (int k; (k = d.take_key()) >= 0;) out.push_back(k);
    return out;
}

// The same, one byte per read, with no wait in between.
keys decode_bytewise(const std::string& bytes, key_decoder_options o = {}) {
    key_decoder d(o);
    keys out;
    for (char c : bytes) {
        d.feed(std::string(1, c));
        for (int k; (k = d.take_key()) >= 0;) out.push_back(k);
    }
    d.time_passed();
    for (int k; (k = d.take_key()) >= 0;) out.push_back(k);
    return out;
}

struct seq_case {
    const char* terminal;
    std::string bytes;
    keys want;
};

std::string esc(const std::string& s) { return "\x1b" + s; }

const std::vector<seq_case> cases = {
    // Ordinary bytes.
    {"any", "aZ~ ", {'a', 'Z', '~', ' '}},
    {"any", "\x7f", {key::backspace}},
    {"any", "\x08", {key::backspace}},
    {"any", "\r", {key::enter}},
    {"any", "\n", {key::ctrl_enter}},
    {"any", "\t", {key::tab}},
    {"any", "\x03\x10\x18\x0e\x01", {3, 16, 24, 14, 1}},
    {"any", std::string(1, '\0'), {X + 3}},  // Ctrl-Space never gives a bare 0
    // xterm / VTE / tmux cursor and editing keys, CSI and SS3.
    {"xterm", esc("[A") + esc("[B") + esc("[C") + esc("[D"), {key::up, key::down, key::right, key::left}},
    {"xterm", esc("OA") + esc("OB") + esc("OC") + esc("OD"), {key::up, key::down, key::right, key::left}},
    {"xterm", esc("[H") + esc("[F") + esc("OH") + esc("OF"), {key::home, key::end, key::home, key::end}},
    {"xterm", esc("[2~") + esc("[3~") + esc("[5~") + esc("[6~"), {key::ins, key::del, key::pgup, key::pgdn}},
    {"tmux", esc("[1~") + esc("[4~"), {key::home, key::end}},
    {"xterm", esc("OP") + esc("OQ") + esc("OR") + esc("OS"), {key::fn(1), key::fn(2), key::fn(3), key::fn(4)}},
    {"xterm", esc("[15~") + esc("[17~") + esc("[18~") + esc("[19~") + esc("[20~") + esc("[21~"),
     {key::fn(5), key::fn(6), key::fn(7), key::fn(8), key::fn(9), key::fn(10)}},
    // Modifier parameters.
    {"xterm", esc("[1;5A") + esc("[1;5B"), {key::ctrl_up, key::ctrl_down}},
    {"xterm", esc("[1;3D") + esc("[1;3C"), {key::alt_left, key::alt_right}},
    {"xterm", esc("[1;3P") + esc("[1;3Q") + esc("[1;3R") + esc("[1;3S"),
     {key::alt_fn(1), key::alt_fn(2), key::alt_fn(3), key::alt_fn(4)}},
    {"xterm", esc("[15;3~") + esc("[17;3~") + esc("[21;3~"), {key::alt_fn(5), key::alt_fn(6), key::alt_fn(10)}},
    {"xterm", esc("[1;9D"), {key::alt_left}},                 // Meta counts as Alt
    {"xterm", esc("[1;7A"), {X + 0x98}},                     // Ctrl-Alt-Up: Alt wins
    {"xterm", esc("[1;2A") + esc("[1;2P"), {key::up, X + 0x54}},  // Shift-Up is Up; Shift-F1
    {"xterm", esc("[1;5C") + esc("[3;5~"), {X + 0x74, X + 0x93}},  // Ctrl-Right, Ctrl-Del
    {"xterm", esc("O5A") + esc("O3P"), {key::ctrl_up, key::alt_fn(1)}},  // old modifier form
    {"xterm", esc("[Z"), {X + 0x0F}},
    {"xterm", esc("[1;5H") + esc("[1;5F"), {key::ctrl_home, key::ctrl_end}},  // first and last drawing row
    {"kitty", esc("[120;3u") + esc("[27;3;105~"), {key::alt_x, key::alt_i}},
    // Linux console.
    {"linux", esc("[[A") + esc("[[B") + esc("[[C") + esc("[[D") + esc("[[E"),
     {key::fn(1), key::fn(2), key::fn(3), key::fn(4), key::fn(5)}},
    {"linux", esc("[1~") + esc("[4~") + esc("[2~") + esc("[3~"), {key::home, key::end, key::ins, key::del}},
    {"linux", esc("[25~") + esc("[34~"), {X + 0x56, X + 0x5D}},  // Shift-F3, Shift-F10
    // rxvt.
    {"rxvt", esc("[11~") + esc("[12~") + esc("[13~") + esc("[14~"), {key::fn(1), key::fn(2), key::fn(3), key::fn(4)}},
    {"rxvt", esc("[7~") + esc("[8~"), {key::home, key::end}},
    {"rxvt", esc("Oa") + esc("Ob"), {key::ctrl_up, key::ctrl_down}},
    {"rxvt", esc("[a") + esc("[7^") + esc("[2$"), {key::up, X + 0x77, key::ins}},
    {"rxvt", esc("\x1b[D") + esc("\x1b[C"), {key::alt_left, key::alt_right}},
    {"rxvt", esc("\x1b[11~") + esc("\x1bOP"), {key::alt_fn(1), key::alt_fn(1)}},
    // Alt as an ESC prefix: the whole keyboard.
    {"any", esc("x") + esc("X") + esc("i") + esc("="), {key::alt_x, key::alt_x, key::alt_i, key::alt_eq}},
    {"any", esc("1") + esc("2") + esc("3") + esc("4") + esc("5"),
     {key::alt_digit(1), key::alt_digit(2), key::alt_digit(3), key::alt_digit(4), key::alt_digit(5)}},
    {"any", esc("\x7f") + esc("\r"), {X + 0x0E, X + 0x1C}},
    // Alt-Backspace (undo), whichever byte the terminal's Backspace sends.
    {"any", esc("\x7f") + esc("\b") + esc("[27;3;127~"), {key::alt_backspace, key::alt_backspace, key::alt_backspace}},
    // Lone Esc, and Esc before other keys.
    {"any", esc(""), {key::esc}},
    {"any", esc("") + esc(""), {key::esc, key::esc}},
    {"any", esc("\x1b[A"), {X + 0x98}},
    {"any", esc("O"), {key::alt_o}},  // ESC O with nothing after it is Alt-O
    {"any", esc("["), {X + 0x1A}},   // ... and ESC [ is Alt-[
    // Unknown or malformed sequences are swallowed whole, never typed.
    {"xterm", esc("[99~") + "a", {'a'}},
    {"xterm", esc("[?1;2c") + "b", {'b'}},     // a device-attributes reply
    {"xterm", esc("[<0;12M") + "c", {'c'}},    // a mouse report with no row
    {"xterm", esc("[<0;12;5M"), {key::mouse}},  // a mouse report (its event: mouse_decode_test)
    {"xterm", esc("[1;5E") + esc("OE") + "d", {'d'}},
    {"xterm", esc("[[Z") + "e", {'e'}},
    {"xterm", esc("[12\x03"), {3}},          // a control byte cuts a sequence off
    {"xterm", esc("[1;5"), {}},              // unfinished when the wait ends
    {"xterm", esc("!") + "f", {'f'}},        // Alt with a key that has no Alt code
    {"xterm", esc("[" + std::string(60, '1') + "~") + "g", {'g'}},
    {"xterm", esc("O" + std::string(60, '2') + "A") + "g", {'g'}},
    // UTF-8 input: the code page 437 byte of the glyph, or nothing.
    {"utf8", "\xc3\xa9\xe2\x96\x91\xe2\x98\xba", {0x82, 0xB0, 1}},
    {"utf8", "\xe4\xb8\xad" "a", {'a'}},  // no such glyph
    {"utf8", "\xff\xc3" "a", {'a'}},      // broken UTF-8
    {"utf8", esc("\xc3\xa9") + "h", {'h'}},
};

TEST(keydecode, table_whole_and_split) {
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.want) << c.terminal << " in one read";
        EXPECT_EQ(decode_bytewise(c.bytes), c.want) << c.terminal << " byte by byte";
    }
}

TEST(keydecode, every_scan_code_of_the_key_table_is_reachable) {
    // Alt with every letter (PC scan codes), F-keys, Alt-F-keys.
    const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
    const int scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                         0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(decode(esc(std::string(1, letters[i]))), keys{X + scans[i]}) << letters[i];
        EXPECT_EQ(decode(std::string(1, char(letters[i] | 0x80)), {.utf8 = false, .meta8 = true}),
                  keys{X + scans[i]})
            << "meta " << letters[i];
    }
    const char* fnum[] = {"", "", "", "", "", "15", "17", "18", "19", "20", "21"};
    for (int n = 1; n <= 10; ++n) {
        std::string plain = n <= 4 ? esc(std::string("O") + char('P' + n - 1)) : esc(std::string("[") + fnum[n] + "~");
        std::string alt = n <= 4 ? esc(std::string("[1;3") + char('P' + n - 1)) : esc(std::string("[") + fnum[n] + ";3~");
        EXPECT_EQ(decode(plain), keys{key::fn(n)}) << "F" << n;
        EXPECT_EQ(decode(alt), keys{key::alt_fn(n)}) << "Alt-F" << n;
        EXPECT_EQ(decode(esc(plain)), keys{key::alt_fn(n)}) << "ESC-prefixed F" << n;
    }
}

TEST(keydecode, lone_esc_waits_for_the_timeout_only) {
    key_decoder d;
    d.feed("\x1b");
    EXPECT_FALSE(d.has_key());
    EXPECT_TRUE(d.holding());
    d.feed("[");
    d.feed("1;");
    EXPECT_FALSE(d.has_key());
    d.feed("5A");
    EXPECT_EQ(d.take_key(), key::ctrl_up);
    EXPECT_FALSE(d.holding());
    // A key right after Esc in another read, after the wait: two keys.
    d.feed("\x1b");
    d.time_passed();
    d.feed("x");
    EXPECT_EQ(d.take_key(), key::esc);
    EXPECT_EQ(d.take_key(), 'x');
    EXPECT_EQ(d.take_key(), -1);
}

TEST(keydecode, high_bytes_by_terminal_kind) {
    // A code page 437 terminal sends the character bytes themselves.
    EXPECT_EQ(decode("\x82\xb0\xdb", {.utf8 = false, .meta8 = false}), (keys{0x82, 0xB0, 0xDB}));
    // 8-bit meta: Alt-1 and Alt-= too.
    EXPECT_EQ(decode("\xb1\xbd", {.utf8 = false, .meta8 = true}), (keys{key::alt_digit(1), key::alt_eq}));
    // A UTF-8 character split across reads.
    key_decoder d;
    d.feed("\xe2");
    d.feed("\x96");
    EXPECT_FALSE(d.has_key());
    d.feed("\x88");
    EXPECT_EQ(d.take_key(), 0xDB);
}

TEST(keydecode, code_page_table_round_trips) {
    for (int b = 1; b < 256; ++b) {
        if (b == 32) continue;
        EXPECT_EQ(cp437_from_unicode(cp437_table[static_cast<unsigned char>(b)]), b) << b;
    }
    EXPECT_EQ(cp437_utf8(0), " ");
    EXPECT_EQ(cp437_utf8(1), "\xe2\x98\xba");
    EXPECT_EQ(cp437_utf8(0xC4), "\xe2\x94\x80");
    EXPECT_EQ(cp437_utf8(127), "\xe2\x8c\x82");
}

}  // namespace
