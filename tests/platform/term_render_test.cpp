// The terminal renderer: the bytes it writes, checked by playing them on a
// small terminal emulator and by their count.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/keydecode.h"
#include "platform/scripted.h"
#include "platform/term.h"
#include "support/term_emulator.h"

namespace {

cells blank_screen(int attr = 7) {
    cells c{};
    for (int i = 0; i < SCR_W * SCR_H; ++i) {
        c[2 * i] = ' ';
        c[2 * i + 1] = static_cast<unsigned char>(attr);
    }
    return c;
}

void put(cells& c, int x, int y, int ch, int attr) {
    int i = ((y - 1) * SCR_W + x - 1) * 2;
    c[i] = static_cast<unsigned char>(ch);
    c[i + 1] = static_cast<unsigned char>(attr);
}


TEST(term_render, random_frames_play_back_exactly) {
    // Random edits of every kind the editor makes, frame after frame, on
    // every combination of terminal capabilities, in each palette, with and
    // without iCE colours.
    for (int capset = 0; capset < 64; ++capset) {
        render_caps caps;
        caps.utf8 = capset & 1;
        caps.bce = capset & 2;
        caps.rep = capset & 4;
        caps.decsc = capset & 8;
        caps.bold_bright = !caps.utf8 && caps.rep;
        const bool dos = capset & 16, ice = capset & 32;
        SCOPED_TRACE("caps " + std::to_string(capset));
        term_renderer r(caps);
        r.set_palette(dos ? palette_mode::dos : palette_mode::terminal);
        r.set_ice(ice);
        emulator e(caps.utf8, caps.bce);
        if (ice) e.bgmask = 0xF0;
        e.play(r.enter_bytes());
        std::mt19937 rng(capset);
        cells c = blank_screen();
        for (int frame = 0; frame < 300; ++frame) {
            int kind = rng() % 6;
            int n = kind == 0 ? 1 : kind == 1 ? 8 : kind == 2 ? 80 : 400;
            int attr = static_cast<int>(rng() % 256);
            int ch = kind == 3 ? ' ' : static_cast<int>(rng() % 256);
            for (int k = 0; k < n; ++k) {
                int x = static_cast<int>(rng() % SCR_W) + 1, y = static_cast<int>(rng() % SCR_H) + 1;
                if (kind == 2 || kind == 3) x = (k % SCR_W) + 1, y = (frame % SCR_H) + 1;  // whole rows, runs
                if (kind == 5) ch = static_cast<int>(rng() % 256), attr = static_cast<int>(rng() % 256);
                put(c, x, y, ch, attr);
            }
            int cx = static_cast<int>(rng() % SCR_W) + 1, cy = static_cast<int>(rng() % SCR_H) + 1;
            int shape = static_cast<int>(rng() % 3);
            std::string out = r.render(c, cx, cy, shape, frame % 97 == 0);
            e.play(out, caps.bold_bright && !dos);
            e.expect_shows(c, "frame");
            if (shape != 0) {
                EXPECT_EQ(e.x, cx);
                EXPECT_EQ(e.y, cy);
                EXPECT_TRUE(e.visible);
                EXPECT_EQ(e.shape, shape == 1 ? 2 : 4);
            } else {
                EXPECT_FALSE(e.visible);
            }
            EXPECT_EQ(r.render(c, cx, cy, shape, false), "") << "an unchanged screen writes nothing";
            if (HasFailure()) return;
        }
    }
}

// A busy row: every cell another character and colour, `seed` choosing.
void busy_row(cells& c, int y, unsigned seed) {
    std::mt19937 rng(seed);
    for (int x = 1; x <= SCR_W; ++x) put(c, x, y, 33 + static_cast<int>(rng() % 90), static_cast<int>(rng() % 128));
}

// The rows under the status line moved up or down by k, new busy rows
// coming in at the edge they leave open.
void shift_rows(cells& c, int k, unsigned seed) {
    auto row = [&](int y) { return c.begin() + (y - 1) * SCR_W * 2; };
    if (k > 0) {
        std::copy(row(2 + k), row(SCR_H + 1), row(2));
        for (int y = SCR_H - k + 1; y <= SCR_H; ++y) busy_row(c, y, seed + static_cast<unsigned>(y));
    } else {
        std::copy_backward(row(2), row(SCR_H + 1 + k), row(SCR_H + 1));
        for (int y = 2; y < 2 - k; ++y) busy_row(c, y, seed + static_cast<unsigned>(y));
    }
}

TEST(term_render, scrolled_rows_are_moved_by_the_terminal) {
    for (int capset = 0; capset < 16; ++capset) {
        render_caps caps;
        caps.utf8 = capset & 1;
        caps.bce = capset & 2;
        caps.rep = capset & 4;
        caps.decsc = capset & 8;
        caps.scroll_region = true;
        SCOPED_TRACE("caps " + std::to_string(capset));
        term_renderer r(caps);
        emulator e(caps.utf8, caps.bce);
        e.play(r.enter_bytes());
        cells c = blank_screen();
        for (int y = 1; y <= SCR_H; ++y) busy_row(c, y, static_cast<unsigned>(y));
        std::string full = r.render(c, 1, 25, 1, true);
        e.play(full);
        std::mt19937 rng(static_cast<unsigned>(capset));
        for (int frame = 0; frame < 60; ++frame) {
            const int k = frame % 3 == 0 ? 1 : frame % 3 == 1 ? -1 : static_cast<int>(rng() % 47) - 23;
            if (k == 0) continue;
            shift_rows(c, k, static_cast<unsigned>(frame * 31));
            // Now and then a key's own change in the same frame.
            if (frame % 5 == 0) put(c, static_cast<int>(rng() % SCR_W) + 1, static_cast<int>(rng() % SCR_H) + 1, 'k', 0x1E);
            std::string out = r.render(c, 1, k > 0 ? SCR_H : 2, 1, false);
            e.play(out);
            e.expect_shows(c, "frame");
            EXPECT_EQ(e.margin_top, 1);
            EXPECT_EQ(e.margin_bottom, SCR_H);
            // One row in costs about one row, not the screen.
            if (k == 1 || k == -1) {
                cells one = blank_screen();
                busy_row(one, 25, 99);
                term_renderer lone(caps);
                lone.render(blank_screen(), 1, 1, 1, true);
                std::size_t row_cost = lone.render(one, 1, 25, 1, false).size();
                EXPECT_LT(out.size(), row_cost + 64) << "frame " << frame << " scrolled by " << k;
            }
            if (HasFailure()) return;
        }
    }
}

// Sparse art scrolled a row: the row that comes in is blank in the current
// background where the terminal erases with it, and a deleted or inserted
// line moves the rest (shorter than a scroll region and its reset).
TEST(term_render, sparse_rows_scroll_by_a_deleted_or_inserted_line) {
    render_caps caps = caps_for_term("xterm-256color", true);
    term_renderer r(caps);
    emulator e(caps.utf8, caps.bce);
    e.play(r.enter_bytes());
    cells c = blank_screen();
    for (int y = 3; y <= SCR_H; y += 4) busy_row(c, y, static_cast<unsigned>(y));
    e.play(r.render(c, 1, 25, 1, true));
    shift_rows(c, 1, 0);
    for (int x = 1; x <= SCR_W; ++x) put(c, x, SCR_H, ' ', 7);  // a blank row comes in
    std::string out = r.render(c, 1, 25, 1, false);
    e.play(out);
    e.expect_shows(c, "one row down");
    // The row in is erased once more only because the terminal's colour is
    // the busy row's, not the blank's.
    EXPECT_EQ(out, "\x1b[2H\x1b[M\x1b[25H\x1b[40m\x1b[K");
    shift_rows(c, -1, 0);
    for (int x = 1; x <= SCR_W; ++x) put(c, x, 2, ' ', 7);
    out = r.render(c, 1, 2, 1, false);
    e.play(out);
    e.expect_shows(c, "one row up");
    EXPECT_EQ(out, "\x1b[2H\x1b[L\r");  // blank in black: nothing to draw
}

TEST(term_render, without_scroll_regions_the_rows_are_drawn_again) {
    render_caps caps;  // an ANSI.SYS-style terminal
    caps.bold_bright = true;
    caps.decscusr = false;
    EXPECT_FALSE(caps_for_term("ansi", false).scroll_region);
    EXPECT_TRUE(caps_for_term("xterm-256color", true).scroll_region);
    term_renderer r(caps);
    emulator e(false, false);
    e.play(r.enter_bytes());
    cells c = blank_screen();
    for (int y = 1; y <= SCR_H; ++y) busy_row(c, y, static_cast<unsigned>(y));
    e.play(r.render(c, 1, 25, 1, true), true);
    shift_rows(c, 1, 7);
    std::string out = r.render(c, 1, 25, 1, false);
    e.play(out, true);
    e.expect_shows(c, "repainted");
    EXPECT_EQ(out.find(";25r"), std::string::npos);
    EXPECT_EQ(out.find("\x1bM"), std::string::npos);
}

TEST(term_render, one_cell_writes_only_that_cell) {
    term_renderer r({.utf8 = true, .bce = true});
    cells c = blank_screen();
    r.render(c, 40, 13, 1, true);
    put(c, 40, 13, 'x', 7);
    EXPECT_EQ(r.render(c, 41, 13, 1, false), "x");  // the cursor was on it, the attribute right
    put(c, 45, 13, 'y', 7);
    EXPECT_EQ(r.render(c, 46, 13, 1, false), "\x1b[4Cy");
    put(c, 47, 13, 'z', 0x1E);
    EXPECT_EQ(r.render(c, 48, 13, 1, false), " \x1b[93;44mz");  // one space carries the cursor on
    put(c, 1, 14, 'a', 0x1E);
    EXPECT_EQ(r.render(c, 2, 14, 1, false), "\n\ra");
    EXPECT_EQ(r.render(c, 2, 14, 2, false), "\x1b[4 q");
    EXPECT_EQ(r.render(c, 2, 14, 0, false), "\x1b[?25l");
}

TEST(term_render, under_tmux_only_black_blanks_are_erased) {
    // tmux keeps no erased cell past a row's last written one in what it
    // tells of its screen (capture-pane): blanks of another background are
    // written there, black ones may still be erased.
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        SCOPED_TRACE(term);
        const render_caps caps = caps_for_term(term, true);
        const bool tmux = std::string(term).starts_with("tmux");
        EXPECT_EQ(caps.erase_black_only, tmux);
        term_renderer r(caps);
        emulator e(caps.utf8, caps.bce);
        cells c = blank_screen();
        e.play(r.render(c, 1, 2, 1, true));
        for (int y = 3; y <= 5; ++y)
            for (int x = 1; x <= 8; ++x) put(c, x, y, ' ', 0x70);
        for (int x = 1; x <= 80; ++x) put(c, x, 7, ' ', 0x10);
        std::string out = r.render(c, 8, 5, 1, false);
        e.play(out);
        e.expect_shows(c, term);
        const bool erased = out.find("X") != std::string::npos || out.find("\x1b[K") != std::string::npos;
        EXPECT_EQ(erased, !tmux) << out;
        // Back to black: erasing is fine everywhere.
        c = blank_screen();
        out = r.render(c, 8, 5, 1, false);
        e.play(out);
        e.expect_shows(c, term);
        EXPECT_TRUE(out.find("X") != std::string::npos || out.find("\x1b[K") != std::string::npos) << out;
    }
}

TEST(term_render, dos_colours_map_to_ansi) {
    struct {
        int attr;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[0;37;40m"}, {0x01, "\x1b[0;34;40m"}, {0x04, "\x1b[0;31;40m"}, {0x06, "\x1b[0;33;40m"},
        {0x03, "\x1b[0;36;40m"}, {0x1E, "\x1b[0;93;44m"}, {0x4F, "\x1b[0;97;41m"}, {0x8C, "\x1b[0;91;40;5m"},
        {0x35, "\x1b[0;35;46m"}, {0x62, "\x1b[0;32;43m"},
    };
    for (auto& k : cases) {
        term_renderer r({.utf8 = true});
        cells c = blank_screen();
        put(c, 1, 1, 'A', k.attr);
        std::string out = r.render(c, 1, 1, 0, true);
        EXPECT_NE(out.find(std::string(k.sgr) + "A"), std::string::npos) << k.attr;
    }
    // Code page 437 terminals: bright as bold, and back through a reset.
    term_renderer r({.utf8 = false, .bold_bright = true});
    cells c = blank_screen();
    put(c, 1, 1, 'A', 0x1E);
    put(c, 2, 1, 'B', 0x16);
    std::string out = r.render(c, 1, 1, 0, true);
    EXPECT_NE(out.find("\x1b[0;1;33;44mA\x1b[0;33;44mB"), std::string::npos);
}

TEST(term_render, palettes_and_ice_colours_write_exact_colours) {
    // The attribute of one cell, drawn from nothing, in each mode.
    struct {
        palette_mode pal;
        bool ice;
        int attr;
        const char* sgr;
    } cases[] = {
        {palette_mode::terminal, false, 0x06, "\x1b[0;33;40m"},
        {palette_mode::terminal, false, 0x8C, "\x1b[0;91;40;5m"},
        {palette_mode::terminal, true, 0x8C, "\x1b[0;91;100m"},
        {palette_mode::terminal, true, 0xE1, "\x1b[0;34;103m"},
        {palette_mode::terminal, true, 0xF0, "\x1b[0;30;107m"},
        {palette_mode::dos, false, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
        {palette_mode::dos, false, 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
        {palette_mode::dos, false, 0x4C, "\x1b[0;38;2;255;85;85;48;2;170;0;0m"},
        {palette_mode::dos, false, 0x8B, "\x1b[0;38;2;85;255;255;48;2;0;0;0;5m"},
        {palette_mode::dos, false, 0x78, "\x1b[0;38;2;85;85;85;48;2;170;170;170m"},
        {palette_mode::dos, true, 0x8B, "\x1b[0;38;2;85;255;255;48;2;85;85;85m"},
        {palette_mode::dos, true, 0xE1, "\x1b[0;38;2;0;0;170;48;2;255;255;85m"},
        {palette_mode::dos, true, 0xDF, "\x1b[0;38;2;255;255;255;48;2;255;85;255m"},
    };
    for (auto& k : cases) {
        term_renderer r({.utf8 = true});
        r.set_palette(k.pal);
        r.set_ice(k.ice);
        cells c = blank_screen();
        // In the DOS palette, in the drawing: the status line shows the
        // terminal's own colours.
        put(c, 1, k.pal == palette_mode::dos ? 2 : 1, 'A', k.attr);
        std::string out = r.render(c, 1, 1, 0, true);
        EXPECT_NE(out.find(std::string(k.sgr) + "A"), std::string::npos) << k.attr << " in " << out;
    }
}

// The colour sample on the status line shows the drawing colour exactly:
// brown is DOS brown there too, beside status text in the terminal's colours.
TEST(term_render, the_colour_sample_is_in_exact_colours) {
    term_renderer r({.utf8 = true});
    r.set_palette(palette_mode::dos);
    cells c = blank_screen();
    for (int x = 0; x < COLOR_SAMPLE_LEN; ++x) put(c, COLOR_SAMPLE_COL + x, 1, "Color"[x], 0x16);
    std::string out = r.render(c, 1, 2, 0, true);
    EXPECT_NE(out.find("38;2;170;85;0;48;2;0;0;170mColor"), std::string::npos) << out;
}

// A piece's own palette (an XBin's) is what the DOS palette writes; the
// change redraws the screen, and the terminal's palette ignores it.
TEST(term_render, a_pieces_palette_is_written_in_the_dos_palette) {
    std::vector<unsigned char> pal;
    for (int i = 0; i < 48; ++i) pal.push_back(static_cast<unsigned char>(i));  // colour n: 3n, 3n+1, 3n+2
    set_piece_palette(pal);
    std::array<rgb, 16> own = piece_colours();
    set_piece_palette({});
    EXPECT_EQ(piece_colours(), dos_rgb);
    EXPECT_EQ(own[1], (rgb{3 * 255 / 63, 4 * 255 / 63, 5 * 255 / 63}));
    EXPECT_EQ(own[15], (rgb{45 * 255 / 63, 46 * 255 / 63, 47 * 255 / 63}));
    cells c = blank_screen();
    put(c, 1, 2, 'A', 0x1F);
    term_renderer r({.utf8 = true});
    r.set_palette(palette_mode::dos);
    r.render(c, 1, 1, 0, true);
    r.set_colours(own);
    std::string out = r.render(c, 1, 1, 0, false);
    EXPECT_NE(out.find("38;2;182;186;190;48;2;12;16;20mA"), std::string::npos) << out;
    r.set_palette(palette_mode::terminal);
    out = r.render(c, 1, 1, 0, false);
    EXPECT_EQ(out.find("38;2;182;186;190"), std::string::npos) << out;
}

TEST(term_render, rgb_colours_resend_only_what_changed) {
    term_renderer r({.utf8 = true, .bce = true});
    r.set_palette(palette_mode::dos);
    cells c = blank_screen();
    put(c, 1, 3, 'A', 0x06);
    r.render(c, 2, 3, 1, true);
    struct {
        int attr;
        const char* out;
    } steps[] = {
        {0x06, "A"},                              // the same colours: none
        {0x04, "\x1b[38;2;170;0;0mA"},            // the foreground alone
        {0x14, "\x1b[48;2;0;0;170mA"},            // the background alone
        {0x94, "\x1b[5mA"},                       // blink alone
        {0x1C, "\x1b[38;2;255;85;85;25mA"},       // foreground and no blink
    };
    int x = 2;
    for (auto& st : steps) {
        put(c, x, 3, 'A', st.attr);
        EXPECT_EQ(r.render(c, x + 1, 3, 1, false), st.out) << st.attr;
        ++x;
    }
    EXPECT_EQ(r.render(c, x, 3, 1, false), "") << "an unchanged screen writes nothing";
    // A blank shows only its background: a new foreground costs nothing.
    put(c, x, 3, ' ', 0x1E);
    EXPECT_EQ(r.render(c, x + 1, 3, 1, false), " ");
}

TEST(term_render, ice_colours_fall_back_to_blink_without_bright_backgrounds) {
    render_caps linux_console = caps_for_term("linux", true);
    EXPECT_FALSE(linux_console.bright_bg);
    EXPECT_TRUE(caps_for_term("xterm-256color", true).bright_bg);
    term_renderer r(linux_console);
    r.set_ice(true);
    EXPECT_FALSE(r.ice_shown());
    cells c = blank_screen();
    put(c, 1, 1, 'A', 0x8C);
    std::string out = r.render(c, 1, 1, 0, true);
    EXPECT_NE(out.find("91;5mA"), std::string::npos) << out;
    EXPECT_EQ(out.find("100"), std::string::npos) << out;
    // Nor in RGB: the console has eight backgrounds however they are asked for.
    r.set_palette(palette_mode::dos);
    EXPECT_FALSE(r.ice_shown());
    put(c, 1, 1, ' ', 7);
    put(c, 1, 2, 'A', 0x8C);  // in the drawing: the status line has the terminal's colours
    out = r.render(c, 1, 1, 0, true);
    EXPECT_NE(out.find("38;2;255;85;85;5mA"), std::string::npos) << out;
}

TEST(term_render, a_mode_change_draws_the_screen_again) {
    term_renderer r({.utf8 = true});
    cells c = blank_screen();
    put(c, 5, 5, 'A', 0x86);
    r.render(c, 1, 1, 0, true);
    r.set_ice(true);
    std::string out = r.render(c, 1, 1, 0, false);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find("\x1b[33;100mA"), std::string::npos);
    r.set_palette(palette_mode::dos);
    out = r.render(c, 1, 1, 0, false);
    EXPECT_NE(out.find("\x1b[38;2;170;85;0;48;2;85;85;85mA"), std::string::npos);
    EXPECT_EQ(r.render(c, 1, 1, 0, false), "");
}

TEST(term_render, colorterm_names_24_bit_colour) {
    for (const char* yes : {"truecolor", "24bit", "TrueColor"}) EXPECT_TRUE(colorterm_truecolor(yes)) << yes;
    for (const char* no : {"", "256color", "truecolour", "yes"}) EXPECT_FALSE(colorterm_truecolor(no)) << no;
    EXPECT_FALSE(colorterm_truecolor(nullptr));
}

TEST(term_render, glyphs_as_utf8_or_code_page_437) {
    cells c = blank_screen();
    put(c, 1, 1, 0xC4, 7);
    put(c, 2, 1, 1, 7);
    put(c, 3, 1, 0, 7);
    put(c, 4, 1, 127, 7);
    put(c, 5, 1, 0xDB, 7);
    term_renderer u({.utf8 = true});
    EXPECT_NE(u.render(c, 1, 2, 0, true).find("\xe2\x94\x80\xe2\x98\xba \xe2\x8c\x82\xe2\x96\x88"), std::string::npos);
    term_renderer p({.utf8 = false});
    EXPECT_NE(p.render(c, 1, 2, 0, true).find("\xc4\x01 ^\xdb"), std::string::npos);
    // Bytes that a terminal would act on never go out raw: 127 is dropped by
    // most, 155 is CSI to the Linux console and to 8-bit terminals.
    cells k = blank_screen();
    const int active[] = {7, 8, 9, 10, 13, 27, 127, 155};
    for (int i = 0; i < 8; ++i) put(k, i + 1, 1, active[i], 7);
    std::string out = term_renderer({.utf8 = false}).render(k, 1, 2, 0, true);
    EXPECT_NE(out.find("*#o#!<^c"), std::string::npos);
    EXPECT_EQ(out.find('\x7f'), std::string::npos);
    EXPECT_EQ(out.find('\x9b'), std::string::npos);
    emulator e(false, false);
    e.play(term_renderer({.utf8 = false}).enter_bytes());
    e.play(out);  // fails on any control byte but CR, LF and BS used as moves
    EXPECT_EQ(e.scr[0].ch, '*');
}

TEST(term_render, bottom_right_cell_never_scrolls) {
    term_renderer r({.utf8 = true, .bce = true});
    emulator e(true, true);
    e.play(r.enter_bytes());
    cells c = blank_screen();
    e.play(r.render(c, 1, 1, 1, true));
    put(c, 80, 25, '#', 0x4E);
    put(c, 1, 1, '(', 12);
    std::string out = r.render(c, 1, 2, 1, false);
    e.play(out);
    e.expect_shows(c, "after (80,25)");
    EXPECT_NE(r.enter_bytes().find("\x1b[?7l"), std::string::npos);  // autowrap off while drawing
    EXPECT_NE(r.leave_bytes().find("\x1b[?7h"), std::string::npos);
    for (const char* s : {"\x1b[0m", "\x1b[?25h", "\x1b[0 q", "\x1b[?1049l"})
        EXPECT_NE(r.leave_bytes().find(s), std::string::npos) << s + 1;
}

TEST(term_render, full_redraw_is_compact) {
    // A screen of one colour with a few words: clear, then the words only.
    term_renderer r({.utf8 = true, .bce = true});
    cells c = blank_screen(0x17);
    for (int x = 10; x < 15; ++x) put(c, x, 5, 'A' + x, 0x1F);
    std::string out = r.render(c, 1, 2, 1, true);
    EXPECT_LE(out.size(), 50u) << out;
}

TEST(term_render, the_last_screen_ends_on_the_cursor_row) {
    term_renderer r({.utf8 = false});
    cells c = blank_screen();
    for (int x = 1; x <= 10; ++x) put(c, x, 3, 'A', 0x1E);
    put(c, 80, 18, '!', 0x07);
    for (int cursor_row : {23, 19, 1}) {
        std::string out = r.final_bytes(c, cursor_row);
        std::size_t lines = 0;
        for (std::size_t i = out.find("\r\n"); i != std::string::npos; i = out.find("\r\n", i + 2)) ++lines;
        EXPECT_EQ(lines, cursor_row == 1 ? 0u : static_cast<std::size_t>(cursor_row - 1)) << cursor_row;
    }
}

// On a terminal whose default background is not black, the picture shows in
// its own colours: every cell of every row down to the last is drawn with
// an explicit background, and nothing resets to the default colours before
// the last row is done.
TEST(term_render, the_last_screen_keeps_its_own_colours_to_the_last_row) {
    term_renderer r({.utf8 = false});
    cells c = blank_screen();
    for (int x = 1; x <= 10; ++x) put(c, x, 3, 'A', 0x1E);
    put(c, 80, 18, '!', 0x07);
    std::string out = r.final_bytes(c, 23);
    std::size_t reset = out.find("\x1b[0m");
    ASSERT_NE(reset, std::string::npos);
    EXPECT_EQ(out.find("\x1b[0m", reset + 1), std::string::npos);  // one reset
    // It follows row 18's last cell; only the empty lines come after it.
    EXPECT_EQ(out.substr(reset - 1), "!\x1b[0m\r\n\r\n\r\n\r\n\r\n");  // rows 19..22 empty
    // Every row down to 18 holds 80 cells, the blank ones included.
    std::size_t rows = 0, at = 0;
    for (std::size_t end; rows < 18 && (end = out.find("\r\n", at)) != std::string::npos; at = end + 2, ++rows) {
        std::string row = out.substr(at, end - at);
        std::size_t glyphs = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] == '\x1b') {
                i = row.find('m', i);
                continue;
            }
            ++glyphs;
        }
        EXPECT_EQ(glyphs, 80u) << "row " << rows + 1;
    }
    EXPECT_EQ(rows, 18u);
    // Each SGR sets a background (30..37 with 40..47: light grey on black).
    EXPECT_NE(out.find("\x1b[0;37;40m"), std::string::npos) << out.substr(0, 40);
    EXPECT_NE(out.find("\x1b[0;93;44mAAAAAAAAAA\x1b[0;37;40m"), std::string::npos);
}

}  // namespace
