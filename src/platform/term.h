// The real terminal back end: shows the console model on a Linux terminal
// and reads its keys. The only code that touches termios; its escape
// sequences come from the renderer and the key decoder (the ANSI file
// format writes its own, into files).
//
// The renderer (platform/render.h) turns cells into bytes; term_backend owns the tty: raw mode, the alternate screen, the signals, the
// size check and the key decoder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/colorquery.h"
#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/render.h"

struct term_options {
    bool cp437 = false;  // write code page 437 bytes whatever the locale says
    bool meta8 = false;  // the terminal sends Alt as the high bit of a byte
    bool mouse = true;   // ask an xterm-like terminal to report the mouse
};

// Whether TERM names a terminal that knows xterm's private modes: xterm*,
// tmux*, screen*, rxvt*, or one whose terminfo entry has kmous. Only such a
// terminal is asked for Esc-prefixed Alt keys (modes 1036 and 1039, saved
// first and restored at the end), bracketed paste (2004) and mouse reports
// (button-event tracking 1002 with the SGR encoding 1006), and, while the
// editor wants them, pixel mouse reports (SGR-Pixels, 1016) where the
// terminal says it has them.
bool xterm_like(const char* term);
// The bytes that switch those modes on (with or without the mouse) and off
// (pixel reports included).
std::string modes_on_bytes(bool mouse);
std::string modes_off_bytes();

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
    mouse_event mouse() override { return decoder_.mouse(); }
    paste_text paste() override { return decoder_.paste(); }
    // Pixel reports: asks the terminal whether it knows mode 1016 (DECRQM);
    // only when it does, and the cell size in pixels is known (the terminal
    // size's pixels, else the terminal's own report), is the mode switched
    // on and the reports read as pixels.
    void pixel_reports(bool on) override;
    bool bright_backgrounds() const override { return renderer_.caps().bright_bg; }
    // How colours are written (the terminal's 16 or the DOS RGB values).
    void set_palette(palette_mode p) {
        renderer_.set_palette(p);
        full_ = true;
    }
    // Asks an xterm-like terminal whether it shows 24-bit colour
    // (platform/colorquery.h) and waits for its replies, at most `wait_ms`.
    // False without an answer. Keys typed meanwhile are kept; replies that
    // come after the wait are still kept from the keys for a while.
    bool ask_truecolor(int wait_ms = 400);

    // Called once, before the program ends because of SIGTERM, SIGHUP,
    // SIGINT, SIGQUIT or a lost terminal (the terminal is still in raw mode
    // and may be gone): saves the drawing and returns the line to print
    // (empty for none), which goes to standard error once the terminal is
    // given back. The program then exits with status 128 + signal.
    void set_hangup_save(std::function<std::string()> save) { save_ = std::move(save); }
    // Gives the terminal back now (also done on every way out).
    void restore();
    // Switches mouse reports on or off from now on (off on every way out
    // whatever this says); without an xterm-like terminal there are none.
    void set_mouse(bool on);
    bool mouse_on() const { return xterm_ && mouse_; }
    // Reads bytes from 128 up as Alt from now on (the Meta8 setting).
    void set_meta8(bool on) {
        meta8_ = on;
        decoder_.set_meta8(on);
    }
    bool take_alt_hint() override;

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
    void modes_on();
    void pixel_replies();
    void pixels_on();
    bool cell_pixels(int& w, int& h);

    void feed_input(std::string_view bytes);
    void feed_keys(std::string_view bytes);

    term_renderer renderer_;
    key_decoder decoder_;
    // The replies to the colour question while they may still come.
    std::unique_ptr<truecolor_reader> replies_;
    long long replies_until_ = 0;
    bool truecolor_seen_ = false;
    // The word about Alt as Latin-1 letters: inside tmux or screen, and
    // whether it is due or was said.
    bool meta8_ = false, multiplexer_ = false, alt_hint_due_ = false, alt_hint_said_ = false;
    std::function<std::string()> save_;
    bool full_ = true;    // the next present draws everything
    bool small_ = false;  // the terminal is below 80 x 25
    bool xterm_ = false;  // xterm_like(TERM)
    bool mouse_ = true;   // mouse reports wanted
    // Pixel reports: wanted by the editor; off, asked (DECRQM sent), waiting
    // for the cell size, or on.
    bool pixels_wanted_ = false;
    enum class pixel_state { off, asked, sizing, on } pixels_ = pixel_state::off;
    int cols_ = SCR_W, rows_ = SCR_H;
};

// A file-size limit (RLIMIT_FSIZE) must not end the program: SIGXFSZ is
// ignored, so that a write past the limit fails with EFBIG and the save
// reports it. Done by term_open; callable on its own.
void ignore_file_size_signal();

// Opens the terminal on standard input and output and takes it over. Returns
// null, after writing why to standard error, when either is not a terminal.
std::unique_ptr<term_backend> term_open(const term_options& o);
