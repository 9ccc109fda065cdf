// The renderer: turns screen cells into the bytes that bring a terminal up
// to date. Pure (no tty, no globals), so it is tested and benchmarked on its
// own; the terminal back end (platform/term.h) writes what it returns.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/console.h"

// What the terminal can do, beyond plain ECMA-48 cursor moves and colours.
struct render_caps {
    bool utf8 = true;          // glyphs as UTF-8; otherwise as code page 437 bytes
    bool bce = false;          // erasing fills with the current background colour
    bool rep = false;          // CSI n b repeats the last character
    bool bold_bright = false;  // bright foregrounds as bold + 30..37 (ANSI.SYS style)
    bool decscusr = true;      // cursor shapes with CSI n SP q
    bool decsc = false;        // ESC 7 / ESC 8 save and restore the cursor and colours
    bool bright_bg = true;     // bright backgrounds (SGR 100..107, or RGB)
    bool scroll_region = false;  // DECSTBM (CSI t;b r), line feed and reverse index scroll within it,
                                 // and insert / delete line (CSI n L, CSI n M)
    // Cells erased in a background other than black are lost from what the
    // terminal tells of its screen (tmux's capture-pane, which heartcap and
    // screen readers take, keeps no erased cell past a row's last written
    // one): such blanks are written as spaces, and only black is erased.
    bool erase_black_only = false;
};

// How colours are written: the terminal's own 16 colours (SGR 30..37,
// 90..97, 40..47, 100..107), or the 16 DOS colours as exact RGB values
// (SGR 38;2 and 48;2).
enum class palette_mode { terminal, dos };

// The RGB value of each of the 16 DOS colours.
struct rgb {
    int r, g, b;
    bool operator==(const rgb&) const = default;
};
extern const std::array<rgb, 16> dos_rgb;

// Whether a COLORTERM value says the terminal shows 24-bit colour.
bool colorterm_truecolor(const char* colorterm);

// The capabilities for a TERM name and output encoding.
render_caps caps_for_term(const char* term, bool utf8);

class term_renderer {
public:
    explicit term_renderer(render_caps c = {});

    // The bytes that make the terminal show `cells` (SCR_BYTES bytes: character
    // and attribute of every cell, row by row) with the cursor at (x, y),
    // 1-based, in `shape` (0 hidden, 1 block, 2 underline, -1 as it is).
    // Only cells that differ from what the terminal shows are written; with
    // `full`, or when nothing is known yet, the screen is cleared and drawn
    // whole.
    // Rows under the status line that moved (the view scrolled) are moved by
    // the terminal itself; that is looked for only when at least two of them
    // changed since the last render.
    // In the DOS palette the status line (row 1) is written in the
    // terminal's own colours: only the drawing needs the exact ones.
    std::string render(std::span<const unsigned char> cells, int x, int y, int shape, bool full);
    // Forgets what the terminal shows; the next render draws everything.
    void forget();
    const render_caps& caps() const { return caps_; }
    // The palette, and iCE colours (the blink bit as a bright background
    // rather than blinking). A change forgets what the terminal shows.
    void set_palette(palette_mode p);
    palette_mode palette() const { return palette_; }
    void set_ice(bool on);
    // The 16 colours written in the DOS palette (dos_rgb until set; a
    // piece's own palette). A change forgets what the terminal shows.
    void set_colours(const std::array<rgb, 16>& c);
    // Whether the blink bit is shown as a bright background: iCE is on and
    // the terminal can show one (in RGB or as SGR 100..107; the Linux
    // console has eight backgrounds whichever way they are asked for).
    bool ice_shown() const { return ice_ && caps_.bright_bg; }
    // The bytes that show a character's glyph.
    const std::string& glyph(unsigned char b) const { return glyph_[b]; }

    // Taking over the terminal (alternate screen, no autowrap) and giving it
    // back (attributes reset, autowrap, normal visible cursor, main screen).
    std::string enter_bytes() const;
    std::string leave_bytes() const;
    // The last screen for the main screen after the end: the rows above
    // cursor row `cursor_y` down to the last one that shows anything, every
    // cell in its own colours, each row ended with CR LF (the attributes
    // reset after the last row), then empty lines down to the cursor row, so
    // that what follows starts on that row, in column 1.
    std::string final_bytes(std::span<const unsigned char> cells, int cursor_y) const;

private:
    struct pos {
        int x, y;  // -1: unknown
    };
    std::string render_full(std::span<const unsigned char> cells, int x, int y, int shape);
    std::string render_changes(std::span<const unsigned char> cells, int x, int y, int shape);
    int status_change(std::span<const unsigned char> cells) const;
    void draw_status(std::string& out, std::span<const unsigned char> cells, int x, int y, int shape, int first);
    void draw_rows(std::string& out, std::span<const unsigned char> cells, int from, int to);
    bool row_dirty(std::span<const unsigned char> cells, int y) const;
    void scroll_rows(std::string& out, std::span<const unsigned char> cells);
    int64_t row_key(const int32_t* row) const;
    std::string finish(std::string out, std::span<const unsigned char> cells, int x, int y, int shape);
    // The cell wanted at (x, y): character | attribute << 8, with a bit
    // above the attribute's on the status line when it is written in the
    // terminal's own colours.
    int32_t want_at(std::span<const unsigned char> cells, int x, int y) const;
    bool frame_colours() const { return palette_ == palette_mode::dos && !caps_.bold_bright; }
    void move_to(std::string& out, int x, int y, std::span<const unsigned char> cells);
    void set_attr(std::string& out, int attr, bool blank);
    void add_fg(std::string& p, int fg, bool frame) const;
    void add_bg(std::string& p, int bg, bool frame) const;
    std::string full_sgr(int attr) const;
    int bg_mask() const { return ice_shown() ? 0xF0 : 0x70; }
    bool bold_bright() const { return caps_.bold_bright && palette_ == palette_mode::terminal; }
    void put_cell(std::string& out, int x, int y, int ch, int attr);
    bool overwrite_ok(int y, int from, int to, std::span<const unsigned char> cells) const;
    std::string right_moves(int from, int to, int y, std::span<const unsigned char> cells) const;

    render_caps caps_;
    palette_mode palette_ = palette_mode::terminal;
    std::array<rgb, 16> colours_ = dos_rgb;
    bool ice_ = false;
    std::array<std::string, 256> glyph_;
    std::array<int32_t, SCR_W * SCR_H> shown_{};  // char | attr << 8, -1 unknown
    bool known_ = false;
    // The cells last rendered, and the rows that show them exactly since
    // (a row neither changed nor moved is not looked at again).
    std::array<unsigned char, SCR_BYTES> last_{};
    std::array<bool, SCR_H> settled_{};
    pos cur_{-1, -1};
    int attr_ = -1;     // the terminal's attribute (bits above its eight: colours in its own palette), -1 unknown
    int visible_ = -1;  // cursor visible, -1 unknown
    int shape_ = -1;    // 1 block, 2 underline, -1 unknown
};
