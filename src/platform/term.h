// The real terminal back end: shows the console model on a Linux terminal
// and reads its keys. The only code that touches termios and escape
// sequences.
//
// term_renderer turns screen cells into the bytes that bring the terminal up
// to date; it is pure and is tested and benchmarked on its own.
// term_backend owns the tty: raw mode, the alternate screen, the signals, the
// size check and the key decoder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/console.h"
#include "platform/keydecode.h"

// What the terminal can do, beyond plain ECMA-48 cursor moves and colours.
struct render_caps {
    bool utf8 = true;          // glyphs as UTF-8; otherwise as code page 437 bytes
    bool bce = false;          // erasing fills with the current background colour
    bool rep = false;          // CSI n b repeats the last character
    bool bold_bright = false;  // bright foregrounds as bold + 30..37 (ANSI.SYS style)
    bool decscusr = true;      // cursor shapes with CSI n SP q
    bool decsc = false;        // ESC 7 / ESC 8 save and restore the cursor and colours
};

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
    std::string render(std::span<const unsigned char> cells, int x, int y, int shape, bool full);
    // Forgets what the terminal shows; the next render draws everything.
    void forget();
    const render_caps& caps() const { return caps_; }
    // The bytes that show a character's glyph.
    const std::string& glyph(unsigned char b) const { return glyph_[b]; }

    // Taking over the terminal (alternate screen, no autowrap) and giving it
    // back (attributes reset, autowrap, normal visible cursor, main screen).
    std::string enter_bytes() const;
    std::string leave_bytes() const;
    // The last screen as plain text for the main screen after the end: the
    // rows above cursor row `cursor_y` down to the last one that shows
    // anything, each ended with CR LF, then empty lines down to the cursor
    // row, so that what follows starts on that row, in column 1.
    std::string final_bytes(std::span<const unsigned char> cells, int cursor_y) const;

private:
    struct pos {
        int x, y;  // -1: unknown
    };
    std::string render_plain(std::span<const unsigned char> cells, int x, int y, int shape, bool full);
    std::string render_saving(std::span<const unsigned char> cells, int x, int y, int shape);
    void draw_rows(std::string& out, std::span<const unsigned char> cells, int from, int to);
    std::string finish(std::string out, std::span<const unsigned char> cells, int x, int y, int shape);
    static int32_t want_at(std::span<const unsigned char> cells, int x, int y);
    void move_to(std::string& out, int x, int y, std::span<const unsigned char> cells);
    void set_attr(std::string& out, int attr, bool blank);
    void put_cell(std::string& out, int x, int y, int ch, int attr);
    bool overwrite_ok(int y, int from, int to, std::span<const unsigned char> cells) const;
    std::string right_moves(int from, int to, int y, std::span<const unsigned char> cells) const;

    render_caps caps_;
    std::array<std::string, 256> glyph_;
    std::array<int32_t, SCR_W * SCR_H> shown_{};  // char | attr << 8, -1 unknown
    bool known_ = false;
    pos cur_{-1, -1};
    int attr_ = -1;     // the terminal's attribute, -1 unknown
    int visible_ = -1;  // cursor visible, -1 unknown
    int shape_ = -1;    // 1 block, 2 underline, -1 unknown
};

struct term_options {
    bool cp437 = false;  // write code page 437 bytes whatever the locale says
    bool meta8 = false;  // the terminal sends Alt as the high bit of a byte
};

class term_backend final : public console_backend {
public:
    ~term_backend() override;
    term_backend(const term_backend&) = delete;
    term_backend& operator=(const term_backend&) = delete;

    int read_key() override;
    bool key_waiting() override;
    void sleep_ms(int ms) override;
    long long now_ms() override;
    void bell() override;
    void present() override;
    [[noreturn]] void end_program(int status) override;

    // Called once, before the program ends because of SIGTERM, SIGHUP,
    // SIGINT, SIGQUIT or a lost terminal (the terminal is still in raw mode
    // and may be gone). The program then exits with status 128 + signal.
    void set_hangup_hook(std::function<void()> hook) { hook_ = std::move(hook); }
    // The same, for a hook that saves the drawing and returns the name of
    // the file that holds it (empty when nothing was saved): once the
    // terminal is given back, one line naming it goes to standard error.
    void set_hangup_save(std::function<std::string()> save) { save_ = std::move(save); }
    // Gives the terminal back now (also done on every way out).
    void restore();

private:
    friend std::unique_ptr<term_backend> term_open(const term_options&);
    term_backend(const term_options& o, render_caps caps);
    void start();
    void poll_signals();
    [[noreturn]] void quit_on_signal(int sig);
    void check_size();
    void wait_for_size();
    bool read_input(int timeout_ms);
    void write_out(const std::string& s);
    void show_final_screen();

    term_renderer renderer_;
    key_decoder decoder_;
    std::function<void()> hook_;
    std::function<std::string()> save_;
    bool full_ = true;    // the next present draws everything
    bool small_ = false;  // the terminal is below 80 x 25
    int cols_ = SCR_W, rows_ = SCR_H;
};

// A file-size limit (RLIMIT_FSIZE) must not end the program: SIGXFSZ is
// ignored, so that a write past the limit fails with EFBIG and the save
// reports it. Done by term_open; callable on its own.
void ignore_file_size_signal();

// The line for standard error after a hang-up saved the drawing to `file`.
std::string hangup_note(const std::string& file);

// Opens the terminal on standard input and output and takes it over. Returns
// null, after writing why to standard error, when either is not a terminal.
std::unique_ptr<term_backend> term_open(const term_options& o);
