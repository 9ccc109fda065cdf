// The key decoder's mouse reports (SGR encoding), bracketed pastes and Alt
// keys sent as UTF-8 with meta8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keydecode.h"
#include "platform/term.h"

namespace {

// What the decoder gave: a key, with the event or text of a mouse report or
// paste.
struct got {
    int key = -1;
    mouse_event m;
    paste_text text;
    bool operator==(const got& o) const {
        if (key != o.key) return false;
        if (key == key::mouse) return m == o.m;
        if (key == key::paste) return text == o.text;
        return true;
    }
};

std::ostream& operator<<(std::ostream& os, const got& g) {
    os << "key " << g.key;
    if (g.key == key::mouse)
        os << " button " << g.m.button << " act " << static_cast<int>(g.m.act) << " at " << g.m.x << ","
           << g.m.y << (g.m.shift ? " shift" : "") << (g.m.alt ? " alt" : "") << (g.m.ctrl ? " ctrl" : "");
    if (g.key == key::paste)
        for (const auto& l : g.text) os << " [" << l << "]";
    return os;
}

using gots = std::vector<got>;

void collect(key_decoder& d, gots& out) {
    for (int k; (k = d.take_key()) >= 0;) {
        got g{k, {}, {}};
        if (k == key::mouse) g.m = d.mouse();
        if (k == key::paste) g.text = d.paste();
        out.push_back(g);
    }
}

gots whole(const std::string& bytes, key_decoder_options o = {}) {
    key_decoder d(o);
    gots out;
    d.feed(bytes);
    collect(d, out);
    d.time_passed();
    collect(d, out);
    return out;
}

gots bytewise(const std::string& bytes, key_decoder_options o = {}) {
    key_decoder d(o);
    gots out;
    for (char c : bytes) {
        d.feed(std::string(1, c));
        collect(d, out);
    }
    d.time_passed();
    collect(d, out);
    return out;
}

got k(int key) { return {key, {}, {}}; }
got ms(int button, mouse_act act, int x, int y, bool shift = false, bool alt = false, bool ctrl = false) {
    got g{key::mouse, {}, {}};
    g.m = {button, act, x, y, shift, alt, ctrl};
    return g;
}
got pasted(paste_text t) { return {key::paste, {}, std::move(t)}; }

std::string csi(const std::string& s) { return "\x1b[" + s; }
std::string paste_of(const std::string& s) { return csi("200~") + s + csi("201~"); }

constexpr auto P = mouse_act::press, D = mouse_act::drag, R = mouse_act::release;
constexpr int L = mouse_event::left, M = mouse_event::middle, RB = mouse_event::right, N = mouse_event::none;

struct mcase {
    const char* what;
    std::string bytes;
    gots want;
};

const std::vector<mcase> mouse_cases = {
    {"left press, release", csi("<0;12;5M") + csi("<0;12;5m"), {ms(L, P, 12, 5), ms(L, R, 12, 5)}},
    {"middle and right", csi("<1;1;1M") + csi("<2;80;25M") + csi("<2;80;25m"),
     {ms(M, P, 1, 1), ms(RB, P, 80, 25), ms(RB, R, 80, 25)}},
    {"drag with the left button", csi("<32;13;5M") + csi("<32;14;6M"), {ms(L, D, 13, 5), ms(L, D, 14, 6)}},
    {"drag with the right button", csi("<34;2;3M"), {ms(RB, D, 2, 3)}},
    {"motion with no button", csi("<35;5;5M"), {ms(N, D, 5, 5)}},
    {"wheel up and down", csi("<64;10;10M") + csi("<65;10;10M"),
     {ms(mouse_event::wheel_up, P, 10, 10), ms(mouse_event::wheel_down, P, 10, 10)}},
    {"wheel sideways", csi("<66;1;2M") + csi("<67;1;2M"), {ms(6, P, 1, 2), ms(7, P, 1, 2)}},
    {"buttons past the wheel", csi("<128;4;4M") + csi("<131;4;4m"), {ms(8, P, 4, 4), ms(11, R, 4, 4)}},
    {"shift, alt, ctrl", csi("<4;3;4M") + csi("<8;3;4M") + csi("<16;3;4M") + csi("<60;3;4M"),
     {ms(L, P, 3, 4, true), ms(L, P, 3, 4, false, true), ms(L, P, 3, 4, false, false, true),
      ms(L, D, 3, 4, true, true, true)}},
    {"wheel with ctrl", csi("<81;7;8M"), {ms(mouse_event::wheel_down, P, 7, 8, false, false, true)}},
    {"coordinates past the screen", csi("<0;300;1000M") + csi("<32;81;26M"), {ms(L, P, 300, 1000), ms(L, D, 81, 26)}},
    {"coordinates past any screen are capped", csi("<0;99999999;2M"), {ms(L, P, 1000000, 2)}},
    {"keys around a report", "a" + csi("<0;1;2M") + "b", {k('a'), ms(L, P, 1, 2), k('b')}},
    // Malformed reports are reports of nothing; the keys after them stay.
    {"two numbers", csi("<0;12M") + "c", {k('c')}},
    {"four numbers", csi("<0;1;1;1M") + "c", {k('c')}},
    {"an empty number", csi("<;1;1M") + csi("<0;;1M") + "c", {k('c')}},
    {"a zero coordinate", csi("<0;0;5M") + csi("<0;5;0m") + "c", {k('c')}},
    {"a button number past 255", csi("<256;1;1M") + "c", {k('c')}},
    {"wheel and extra bits at once", csi("<192;1;1M") + "c", {k('c')}},
    {"a sub-parameter", csi("<0:1;1;1M") + "c", {k('c')}},
    {"another final byte", csi("<0;1;1X") + csi("<0;1;1~") + "c", {k('c')}},
    {"an intermediate byte", csi("<0;1;1 M") + "c", {k('c')}},
    {"the X10 prefix without <", csi("0;1;1M") + "c", {k('c')}},
    {"overlong", csi("<0;" + std::string(60, '7') + ";1M") + "g", {k('g')}},
    {"truncated at the end", csi("<0;12;"), {}},
    {"cut off by a control byte", csi("<0;12;5\x03"), {k(3)}},
};

TEST(mouse_decode, sgr_reports_whole_and_split) {
    for (const auto& c : mouse_cases) {
        EXPECT_EQ(whole(c.bytes), c.want) << c.what << ", in one read";
        EXPECT_EQ(bytewise(c.bytes), c.want) << c.what << ", byte by byte";
    }
}

const std::vector<mcase> paste_cases = {
    {"plain text", paste_of("hello"), {pasted({"hello"})}},
    {"keys in a paste are text, never commands", paste_of("\x1bx\x18\x7f\x1b[A") + "a",
     {pasted({"x[A"}), k('a')}},
    {"line ends", paste_of("a\rb\nc\r\nd\n\re"), {pasted({"a", "b", "c", "d", "", "e"})}},
    {"a line end at the end", paste_of("ab\r\n"), {pasted({"ab", ""})}},
    {"a tab is a space", paste_of("a\tb"), {pasted({"a b"})}},
    {"UTF-8 to code page 437", paste_of("\xc3\xa9\xe2\x96\x91\xe2\x98\xba\xe2\x99\xaa"),
     {pasted({"\x82\xb0\x01\x0d"})}},
    {"characters outside code page 437", paste_of("\xe4\xb8\xad\xf0\x9f\x98\x80z"), {pasted({"??z"})}},
    {"broken UTF-8", paste_of("\xff" "a\xc3" "b\xe2\x96"), {pasted({"?a?b?"})}},
    {"most of the end marker is text", paste_of("x\x1b[20y\x1b[201\x1b[201~"), {pasted({"x[20y[201"})}},
    {"a mouse report in a paste is text", paste_of("\x1b[<0;1;1M"), {pasted({"[<0;1;1M"})}},
    {"an empty paste is nothing", paste_of("") + "q", {k('q')}},
    {"control bytes only", paste_of("\x01\x02"), {}},
    {"two pastes", paste_of("a") + paste_of("b"), {pasted({"a"}), pasted({"b"})}},
    {"no end marker: the wait ends it", csi("200~") + "abc", {pasted({"abc"})}},
    {"an end marker alone is nothing", csi("201~") + "z", {k('z')}},
};

TEST(mouse_decode, bracketed_paste_whole_and_split) {
    for (const auto& c : paste_cases) {
        EXPECT_EQ(whole(c.bytes), c.want) << c.what << ", in one read";
        EXPECT_EQ(bytewise(c.bytes), c.want) << c.what << ", byte by byte";
    }
}

TEST(mouse_decode, paste_without_utf8_takes_code_page_bytes) {
    EXPECT_EQ(whole(paste_of("\xdb\xb0"), {.utf8 = false, .meta8 = false}), gots{pasted({"\xdb\xb0"})});
    // meta8 does not turn pasted high bytes into Alt keys.
    EXPECT_EQ(whole(paste_of("\xf8"), {.utf8 = false, .meta8 = true}), gots{pasted({"\xf8"})});
    EXPECT_EQ(whole(paste_of("\xc3\xa9"), {.utf8 = true, .meta8 = true}), gots{pasted({"\x82"})});
}

TEST(mouse_decode, a_paste_keeps_at_most_its_limit_and_what_follows_is_keys) {
    std::string big(key_decoder::paste_max + 5000, 'a');
    gots g = whole(paste_of(big) + "b");
    ASSERT_EQ(g.size(), 2u);
    ASSERT_EQ(g[0].key, key::paste);
    ASSERT_EQ(g[0].text.size(), 1u);
    EXPECT_EQ(g[0].text[0].size(), key_decoder::paste_max);
    EXPECT_EQ(g[1], k('b'));
    // Line ends count too: a paste of nothing but line ends stays bounded.
    gots lines = whole(paste_of(std::string(key_decoder::paste_max * 2, '\n')));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.size(), key_decoder::paste_max + 1);
}

TEST(mouse_decode, a_paste_waits_longer_than_a_key) {
    key_decoder d;
    EXPECT_EQ(d.wait_ms(), key_decoder::escape_wait_ms);
    d.feed(csi("200~") + "ab");
    EXPECT_TRUE(d.holding());
    EXPECT_FALSE(d.has_key());
    EXPECT_GT(d.wait_ms(), key_decoder::escape_wait_ms);
    d.feed("c" + csi("201~"));
    EXPECT_FALSE(d.holding());
    EXPECT_EQ(d.take_key(), key::paste);
    EXPECT_EQ(d.paste(), paste_text{"abc"});
    // clear() forgets a paste under way.
    d.feed(csi("200~") + "zz");
    d.clear();
    EXPECT_FALSE(d.holding());
    d.feed("y");
    EXPECT_EQ(d.take_key(), 'y');
}

struct meta_case {
    const char* what;
    std::string bytes;
    std::vector<int> want;
};

TEST(mouse_decode, meta8_in_utf8_decodes_the_character_first) {
    const key_decoder_options meta{.utf8 = true, .meta8 = true};
    const std::vector<meta_case> cases = {
        {"U+00F8 is Alt-x", "\xc3\xb8", {key::alt_x}},
        {"U+00E1 is Alt-a, U+00C1 too", "\xc3\xa1\xc3\x81", {key::alt_a, key::alt_a}},
        {"digits and =", "\xc2\xb1\xc2\xb9\xc2\xbd", {key::alt_digit(1), key::alt_digit(9), key::alt_eq}},
        {"U+00B0 is Alt-0", "\xc2\xb0", {KEY_EXT + 0x81}},
        {"U+00FF (DEL + 128) and U+0088 (BS + 128) are Alt-Backspace", "\xc3\xbf\xc2\x88",
         {key::alt_backspace, key::alt_backspace}},
        {"punctuation + 128 is the character itself", "\xc2\xa2", {0x9B}},
        {"characters past U+00FF are themselves", "\xe2\x96\x91\xe2\x96\x88", {0xB0, 0xDB}},
        {"a lead byte is never a key", "\xc3" "a", {'a'}},
        {"a lead byte at the end", "\xc3", {}},
        {"ASCII is itself", "x=", {'x', '='}},
        {"Esc-prefixed Alt still works", "\x1bx", {key::alt_x}},
    };
    for (const auto& c : cases) {
        gots g = whole(c.bytes, meta);
        std::vector<int> ks;
        for (const auto& e : g) ks.push_back(e.key);
        EXPECT_EQ(ks, c.want) << c.what;
        gots g2 = bytewise(c.bytes, meta);
        std::vector<int> ks2;
        for (const auto& e : g2) ks2.push_back(e.key);
        EXPECT_EQ(ks2, c.want) << c.what << ", byte by byte";
    }
    // Without a UTF-8 locale meta8 keeps its meaning: a high byte is Alt.
    EXPECT_EQ(whole("\xf8\xe1", {.utf8 = false, .meta8 = true}), (gots{k(key::alt_x), k(key::alt_a)}));
}

// The terminal's replies about pixel reports are taken, never keys, split
// anywhere; with pixel reports on, a position in pixels becomes the cell and
// its half (cells of 10 x 20 pixels here).
TEST(mouse_decode, pixel_reports_and_the_replies_about_them) {
    key_decoder d;
    gots out;
    const std::string replies = "\x1b[?1016;2$y" "a" "\x1b[6;20;10t" "\x1b[?1006;1$y" "\x1b[?1016;7$y";
    for (char c : replies) {
        d.feed(std::string(1, c));
        collect(d, out);
    }
    EXPECT_EQ(out, (gots{k('a')}));
    EXPECT_EQ(d.take_pixel_mode_reply(), 2);  // the other mode's and the bad Ps are not taken
    EXPECT_EQ(d.take_pixel_mode_reply(), -1);
    int w = 0, h = 0;
    ASSERT_TRUE(d.take_cell_size(w, h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    EXPECT_FALSE(d.take_cell_size(w, h));
    d.feed("\x1b[6;0;10t\x1b[5;20;10t");
    EXPECT_FALSE(d.take_cell_size(w, h));

    d.set_pixel_reports(true, 10, 20);
    out.clear();
    // Pixels (1,1) and (10,10): cell (1,1), its upper half; (11,35): cell
    // (2,2), lower (row 15 of its 20); (795,500): cell (80,25), its last row.
    d.feed("\x1b[<0;1;1M\x1b[<32;10;10M\x1b[<32;11;35M\x1b[<0;795;500m");
    collect(d, out);
    ASSERT_EQ(out.size(), 4u);
    const int want[][3] = {{1, 1, 0}, {1, 1, 0}, {2, 2, 1}, {80, 25, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].m.x, want[i][0]) << i;
        EXPECT_EQ(out[i].m.y, want[i][1]) << i;
        EXPECT_EQ(out[i].m.half, want[i][2]) << i;
    }
    d.set_pixel_reports(false);
    out.clear();
    d.feed("\x1b[<0;11;30M");
    collect(d, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m.x, 11);
    EXPECT_EQ(out[0].m.half, -1);
}

TEST(mouse_decode, which_terminals_are_asked_for_the_modes) {
    for (const char* t : {"xterm", "xterm-256color", "tmux-256color", "screen", "screen.xterm-256color", "rxvt-unicode-256color"})
        EXPECT_TRUE(xterm_like(t)) << t;
    for (const char* t : {"", "dumb", "vt100", "ansi", "no-such-terminal"}) EXPECT_FALSE(xterm_like(t)) << t;
    EXPECT_FALSE(xterm_like(nullptr));
    // What is switched on is switched off again; X10 encoding is never asked for.
    std::string on = modes_on_bytes(true), off = modes_off_bytes();
    EXPECT_NE(off.find("\x1b[?1016l"), std::string::npos);  // pixel reports, when they were asked for
    for (const char* m : {"1002", "1006", "2004"}) {
        EXPECT_NE(on.find(std::string("\x1b[?") + m + "h"), std::string::npos) << m;
        EXPECT_NE(off.find(std::string("\x1b[?") + m + "l"), std::string::npos) << m;
    }
    EXPECT_EQ(on.find("1000"), std::string::npos);
    EXPECT_EQ(on.find("1005"), std::string::npos);
    EXPECT_EQ(on.find("1015"), std::string::npos);
    EXPECT_NE(on.find("\x1b[?1036;1039s"), std::string::npos);
    EXPECT_NE(off.find("\x1b[?1036;1039r"), std::string::npos);
    EXPECT_EQ(modes_on_bytes(false).find("1002"), std::string::npos);
}

}  // namespace
