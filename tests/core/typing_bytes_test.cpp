// The bytes the real key loop makes the terminal write for typed keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyloop.h"
#include "editor/colortab.h"
#include "platform/console.h"
#include "platform/scripted.h"
#include "platform/term.h"
#include "support/shown_screens.h"
#include "support/term_emulator.h"

namespace {

// One character typed mid-canvas through the real key loop, its status-line
// position update included, costs at most 32 bytes on the terminal.
TEST(term_render, typing_one_character_costs_at_most_32_bytes) {
    scripted_console sc;
    color = {};
    color[0] = 7;
    term_renderer r({.utf8 = true, .bce = true, .rep = true});
    shown_screens shown;
    shown.watch(sc.keys);
    sc.keys.press(key::pgdn);
    for (int i = 0; i < 12; ++i) sc.keys.press(key::up);  // row 13
    for (int i = 0; i < 39; ++i) sc.keys.press(key::right);  // column 40
    sc.keys.type("abcdefgh");
    try {
        top();
    } catch (const script_end&) {
    }
    std::vector<std::size_t> sizes;  // the bytes for each screen shown
    for (const auto& f : shown.frames) sizes.push_back(r.render(f.cells, f.x, f.y, f.shape, false).size());
    ASSERT_GE(sizes.size(), 8u);
    for (std::size_t i = sizes.size() - 7; i < sizes.size(); ++i) EXPECT_LE(sizes[i], 32u) << "key " << i;
    set_console_backend(nullptr);
}

// The status line is brought up to date between ESC 7 and ESC 8 after the
// typed character, so that the cursor and the colour come back by
// themselves: at most 17 bytes a key on the terminals that know it.
TEST(term_render, typing_on_vt100_terminals_costs_at_most_17_bytes_a_key) {
    struct term_case {
        const char* term;
        bool decsc;
    };
    const term_case cases[] = {
        {"xterm-256color", true}, {"tmux-256color", true}, {"linux", true}, {"screen", true}, {"ansi", false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.term);
        render_caps caps = caps_for_term(tc.term, true);
        EXPECT_EQ(caps.decsc, tc.decsc);
        if (!caps.decsc) continue;
        scripted_console sc;
        color = {};
        color[0] = 7;
        term_renderer r(caps);
        emulator e(caps.utf8, caps.bce);
        shown_screens shown;
        shown.watch(sc.keys);
        sc.keys.press(key::pgdn);
        for (int i = 0; i < 12; ++i) sc.keys.press(key::up);     // row 13
        for (int i = 0; i < 39; ++i) sc.keys.press(key::right);  // column 40
        sc.keys.type("abcdefghijklmnopqrst");
        try {
            top();
        } catch (const script_end&) {
        }
        set_console_backend(nullptr);
        // The bytes for each screen shown, played on the emulator in order.
        std::vector<std::string> outs;
        for (const auto& f : shown.frames) {
            outs.push_back(r.render(f.cells, f.x, f.y, f.shape, outs.empty()));
            e.play(outs.back());
        }
        ASSERT_GE(outs.size(), 20u);
        std::size_t total = 0;
        for (std::size_t i = outs.size() - 19; i < outs.size(); ++i) {
            EXPECT_LE(outs[i].size(), 17u) << "key " << i;
            total += outs[i].size();
        }
        EXPECT_LE(total, 19u * 17u);
        // "b" at (41,13), then the position (42,13): one digit changes.
        EXPECT_EQ(outs[outs.size() - 19], "b\x1b"
                                          "7\x1b[;3H\x1b[91m2\x1b"
                                          "8");
        EXPECT_EQ(e.x, 60);
        EXPECT_EQ(e.y, 13);
        EXPECT_EQ(e.attr, 7);
    }
}


// Cursor keys right after typing change only the position on the status
// line: the status line's colour is left set, so that each key after the
// first costs the move, DECSC, the digits and DECRC. In the DOS palette the
// status line takes the terminal's own colours: typing costs what it does
// in the terminal palette.
TEST(term_render, cursor_keys_after_typing_reuse_the_status_colour_in_both_palettes) {
    for (palette_mode pal : {palette_mode::terminal, palette_mode::dos}) {
        SCOPED_TRACE(pal == palette_mode::dos ? "dos" : "terminal");
        scripted_console sc;
        color = {};
        color[0] = 7;
        render_caps caps = caps_for_term("xterm-256color", true);
        term_renderer r(caps);
        r.set_palette(pal);
        emulator e(caps.utf8, caps.bce);
        shown_screens shown;
        shown.watch(sc.keys);
        sc.keys.press(key::pgdn);
        for (int i = 0; i < 12; ++i) sc.keys.press(key::up);     // row 13
        for (int i = 0; i < 39; ++i) sc.keys.press(key::right);  // column 40
        sc.keys.type("abcdefgh");
        for (int i = 0; i < 4; ++i) sc.keys.press(key::left);
        for (int i = 0; i < 4; ++i) sc.keys.press(key::down);
        sc.keys.type("ijkl");
        try {
            top();
        } catch (const script_end&) {
        }
        set_console_backend(nullptr);
        std::vector<std::string> outs;
        for (const auto& f : shown.frames) {
            outs.push_back(r.render(f.cells, f.x, f.y, f.shape, outs.empty()));
            e.play(outs.back());
            e.expect_shows(f.cells, "frame");
        }
        ASSERT_GE(outs.size(), 20u);
        const std::size_t n = outs.size();
        // Typing: "b" to "h", then "j" to "l" after the cursor keys.
        for (std::size_t i = n - 19; i < n - 12; ++i) EXPECT_LE(outs[i].size(), 17u) << "typed key " << i;
        for (std::size_t i = n - 3; i < n; ++i) EXPECT_LE(outs[i].size(), 17u) << "typed key " << i;
        // Left, then Down: (48,13) -> (47,13) and so on.
        EXPECT_EQ(outs[n - 11], "\b\x1b"
                                "7\x1b[;3H6\x1b"
                                "8");
        EXPECT_EQ(outs[n - 7], "\n\x1b"
                               "7\x1b[;6H4\x1b"
                               "8");
        for (std::size_t i = n - 11; i < n - 4; ++i) EXPECT_LE(outs[i].size(), 11u) << "cursor key " << i;
        // The first typed key after them: the status line first, in the colour
        // it left, then the character.
        EXPECT_LE(outs[n - 4].size(), pal == palette_mode::dos ? 30u : 16u) << outs[n - 4];
    }
}

// After the goodbye picture the shell goes on in the row where the picture
// left the cursor, not under the picture's last row.
}  // namespace
