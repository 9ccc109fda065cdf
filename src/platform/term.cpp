// The terminal back end: raw mode, the alternate screen, signals and
// the restore on every way out, the size check, key input.
#include "platform/term.h"
#include "platform/terminfo.h"

#include "platform/display.h"
#include "base/printable.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Inside tmux or screen: their variables, or a TERM of theirs.
bool in_multiplexer() {
    const char* t = std::getenv("TERM");
    const std::string_view term = t ? t : "";
    return std::getenv("TMUX") || std::getenv("STY") || term.starts_with("screen") || term.starts_with("tmux");
}

// What the signal handlers need; plain data, set up before they are installed.
volatile sig_atomic_t quit_signal = 0;  // SIGTERM, SIGHUP, SIGINT or SIGQUIT arrived
volatile sig_atomic_t resized = 0;      // SIGWINCH arrived
volatile sig_atomic_t active = 0;       // the terminal is taken over
volatile sig_atomic_t continued = 0;    // taken over again after a stop
int wake_pipe[2] = {-1, -1};            // a handler writes here to end a wait
int tty_in = 0, tty_out = 1;
struct termios saved_mode;
char leave_seq[160];
std::size_t leave_len = 0;

constexpr int quit_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Gives the terminal back; safe inside a signal handler.
void give_back() {
    if (!active) return;
    active = 0;
    std::size_t done = 0;
    while (done < leave_len) {
        ssize_t n = write(tty_out, leave_seq + done, leave_len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Once the terminal has read the modes off, what katro did not read
    // (mouse reports and keys sent while the goodbye showed, a paste) is
    // thrown away: it would reach the shell as escape codes.
    tcsetattr(tty_in, TCSAFLUSH, &saved_mode);
}

void wake() {
    if (wake_pipe[1] >= 0) {
        int e = errno;
        ssize_t r = write(wake_pipe[1], "!", 1);
        (void)r;
        errno = e;
    }
}

void on_quit(int sig) {
    if (!quit_signal) quit_signal = sig;
    wake();
}

void on_winch(int) {
    resized = 1;
    wake();
}

// A crash: give the terminal back, then let the signal do what it does.
// SA_RESETHAND has put the default action back; the signal is blocked while
// the handler runs, so it is delivered again as soon as this returns (a
// faulting instruction simply faults again).
void on_crash(int sig) {
    give_back();
    raise(sig);
}

struct termios raw_mode(const struct termios& t) {
    struct termios raw = t;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Ctrl-Z from outside (kill -TSTP): give the terminal back, stop, and take
// it over again when continued.
void on_tstp(int) {
    int e = errno;
    bool was = active;
    give_back();
    signal(SIGTSTP, SIG_DFL);
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    raise(SIGTSTP);
    // Continued.
    struct sigaction sa {};
    sa.sa_handler = on_tstp;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
    if (was) {
        struct termios raw = raw_mode(saved_mode);
        tcsetattr(tty_in, TCSADRAIN, &raw);
        active = 1;
        continued = 1;
        resized = 1;  // redraw whole, starting with the alternate screen
        wake();
    }
    errno = e;
}

void at_exit_give_back() { give_back(); }

long long monotonic_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void drain_wake_pipe() {
    char buf[64];
    while (read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
}

bool locale_is_utf8() {
    std::setlocale(LC_CTYPE, "");
    const char* cs = nl_langinfo(CODESET);
    bool u = cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
    std::setlocale(LC_CTYPE, "C");
    return u;
}

bool starts(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

}  // namespace

bool xterm_like(const char* term) {
    if (!term || !*term) return false;
    for (const char* p : {"xterm", "tmux", "screen", "rxvt"})
        if (starts(term, p)) return true;
    return terminfo_has_mouse(term);
}

std::string modes_on_bytes(bool mouse) {
    std::string s = "\x1b[?1036;1039s\x1b[?1036h\x1b[?1039h\x1b[?2004h";
    if (mouse) s += "\x1b[?1002h\x1b[?1006h";
    return s;
}

std::string modes_off_bytes() { return "\x1b[?1016l\x1b[?1006l\x1b[?1002l\x1b[?2004l\x1b[?1036;1039r"; }

std::unique_ptr<term_backend> term_open(const term_options& o) {
    if (!isatty(0) || !isatty(1)) {
        std::fprintf(stderr, "katro: standard input and output must be a terminal\n");
        return nullptr;
    }
    if (active) {
        std::fprintf(stderr, "katro: the terminal is already open\n");
        return nullptr;
    }
    ignore_file_size_signal();
    bool utf8 = !o.cp437 && locale_is_utf8();
    std::unique_ptr<term_backend> t(new term_backend(o, caps_for_term(std::getenv("TERM"), utf8)));
    t->start();
    return t;
}

term_backend::term_backend(const term_options& o, render_caps caps)
    : renderer_(caps), decoder_(key_decoder_options{caps.utf8, o.meta8}),
      xterm_(xterm_like(std::getenv("TERM"))), mouse_(o.mouse) {
    meta8_ = o.meta8;
    multiplexer_ = in_multiplexer();
}

bool term_backend::take_alt_hint() {
    if (!alt_hint_due_) return false;
    alt_hint_due_ = false;
    alt_hint_said_ = true;
    return true;
}

// Asks for the terminal's modes; never while the terminal is too small.
void term_backend::modes_on() {
    if (!xterm_ || !active || small_) return;
    write_out(modes_on_bytes(mouse_));
    if (mouse_ && pixels_ == pixel_state::on) write_out("\x1b[?1016h");
}

void term_backend::pixel_reports(bool on) {
    pixels_wanted_ = on;
    if (!xterm_ || !mouse_ || !active) return;
    if (on) {
        if (pixels_ == pixel_state::off) {
            write_out("\x1b[?1016$p");
            pixels_ = pixel_state::asked;
        }
        return;
    }
    if (pixels_ == pixel_state::on && !small_) write_out("\x1b[?1016l");
    pixels_ = pixel_state::off;
    decoder_.set_pixel_reports(false);
}

// The cell size in pixels from the terminal's size; false when it gives none.
bool term_backend::cell_pixels(int& w, int& h) {
    struct winsize ws {};
    if (ioctl(tty_out, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    w = ws.ws_xpixel / ws.ws_col;
    h = ws.ws_ypixel / ws.ws_row;
    return w > 0 && h > 1;
}

void term_backend::pixels_on() {
    int w = 0, h = 0;
    if (!cell_pixels(w, h)) return;
    if (!small_) write_out("\x1b[?1016h");
    decoder_.set_pixel_reports(true, w, h);
    pixels_ = pixel_state::on;
}

// The terminal's answers to the questions of pixel_reports.
void term_backend::pixel_replies() {
    const int mode = decoder_.take_pixel_mode_reply();
    if (mode >= 0 && pixels_ == pixel_state::asked) {
        int w = 0, h = 0;
        if (mode == 0 || !pixels_wanted_) {
            pixels_ = pixel_state::off;  // not a mode this terminal knows
        } else if (cell_pixels(w, h)) {
            pixels_on();
        } else {
            write_out("\x1b[16t");
            pixels_ = pixel_state::sizing;
        }
    }
    int w = 0, h = 0;
    if (decoder_.take_cell_size(w, h) && pixels_ == pixel_state::sizing) {
        if (!pixels_wanted_ || h < 2) {
            pixels_ = pixel_state::off;
            return;
        }
        if (!small_) write_out("\x1b[?1016h");
        decoder_.set_pixel_reports(true, w, h);
        pixels_ = pixel_state::on;
    }
}

void term_backend::set_mouse(bool on) {
    if (on == mouse_) return;
    mouse_ = on;
    if (xterm_ && active && !small_) write_out(on ? "\x1b[?1002h\x1b[?1006h" : "\x1b[?1006l\x1b[?1002l");
}

void term_backend::start() {
    if (tcgetattr(tty_in, &saved_mode) != 0) std::memset(&saved_mode, 0, sizeof saved_mode);
    // Given back on every way out, signal handlers included: the modes off
    // first, so that no report follows, then the screen.
    std::string leave = (xterm_ ? modes_off_bytes() : std::string()) + renderer_.leave_bytes();
    leave_len = std::min(leave.size(), sizeof leave_seq);
    std::memcpy(leave_seq, leave.data(), leave_len);
    if (wake_pipe[0] < 0 && pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    static bool registered = false;
    if (!registered) {
        std::atexit(at_exit_give_back);
        registered = true;
    }
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_quit;
    sa.sa_flags = 0;  // no SA_RESTART: a blocked wait ends with EINTR
    for (int s : quit_signals) sigaction(s, &sa, nullptr);
    sa.sa_handler = on_winch;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = on_tstp;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = on_crash;
    sa.sa_flags = SA_RESETHAND;
    for (int s : crash_signals) sigaction(s, &sa, nullptr);

    struct termios raw = raw_mode(saved_mode);
    tcsetattr(tty_in, TCSAFLUSH, &raw);
    active = 1;
    write_out(renderer_.enter_bytes());
    full_ = true;
    check_size();
    modes_on();
}

term_backend::~term_backend() { restore(); }

void term_backend::restore() {
    give_back();
    // Put the signals back as they were found.
    for (int s : quit_signals) signal(s, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
}

void term_backend::write_out(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(tty_out, s.data() + done, s.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (errno == EAGAIN) {
                struct pollfd p = {tty_out, POLLOUT, 0};
                poll(&p, 1, 100);
            }
            continue;
        }
        if (n <= 0) return;  // the terminal is gone; the next read notices
        done += static_cast<std::size_t>(n);
    }
}

// Also the way out of the too-small screen's key, as signal 0 (exit status 0).
void term_backend::quit_on_signal(int sig) {
    std::function<std::string()> save = std::move(save_);
    save_ = nullptr;
    std::string saved;
    try {
        if (save) saved = save();
    } catch (...) {
    }
    restore();
    if (!saved.empty()) std::fprintf(stderr, "%s\n", saved.c_str());
    std::exit(sig ? 128 + sig : 0);
}

void ignore_file_size_signal() { signal(SIGXFSZ, SIG_IGN); }

// Acts on what the signal handlers noted.
void term_backend::poll_signals() {
    if (wake_pipe[0] >= 0) drain_wake_pipe();
    if (quit_signal) quit_on_signal(quit_signal);
    if (resized) {
        resized = 0;
        bool was_small = small_;
        if (active) write_out(renderer_.enter_bytes());
        full_ = true;
        check_size();
        int w = 0, h = 0;  // the cell size may have changed with the font
        if (pixels_ == pixel_state::on && cell_pixels(w, h)) decoder_.set_pixel_reports(true, w, h);
        // After a stop (the modes were given back) or the end of the
        // too-small wait: asked for again. Asking twice does no harm.
        if (!small_ && (was_small || continued)) modes_on();
        continued = 0;
        if (!small_) present();
    }
}

void term_backend::check_size() {
    struct winsize ws {};
    if (ioctl(tty_out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols_ = ws.ws_col;
        rows_ = ws.ws_row;
    } else {
        cols_ = SCR_W;
        rows_ = SCR_H;
    }
    bool small = cols_ < SCR_W || rows_ < SCR_H;
    if (small && !small_ && xterm_ && active) write_out(modes_off_bytes());  // no reports while waiting
    if (small) {
        // Lines of at most 41 columns, so that a narrow terminal shows them whole.
        char msg[256];
        std::snprintf(msg, sizeof msg,
                      "\x1b[0m\x1b[H\x1b[2J\x1b[?25l"
                      "katro needs a terminal of at least %dx%d.\r\nThis one is %dx%d: please make it larger,\r\n"
                      "or press Q to quit (a changed drawing\r\ngoes to its emergency copy).",
                      SCR_W, SCR_H, cols_, rows_);
        write_out(msg);
        renderer_.forget();
        full_ = true;
    }
    small_ = small;
}

// While the terminal is too small, keys are read and thrown away, but for
// Q, which ends katro as a hang-up does (the emergency copy first) with
// exit status 0.
void term_backend::wait_for_size() {
    while (small_) {
        struct pollfd p[2] = {{tty_in, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        int r = poll(p, 2, -1);
        if (r > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[256];
            ssize_t n = read(tty_in, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) quit_on_signal(SIGHUP);
            // One key press, not a byte inside a sequence.
            if (n == 1 && (buf[0] == 'q' || buf[0] == 'Q')) quit_on_signal(0);
        }
        poll_signals();
    }
    decoder_.clear();
}

// Waits up to timeout_ms (-1: for ever) for input and feeds it to the
// decoder. Returns false when the time ran out with nothing read.
bool term_backend::read_input(int timeout_ms) {
    // A watched source (the network) wakes the wait too, and is looked at
    // at least every WAIT_TICK_MS; it is not input.
    int src = wait_source_fd();
    bool ticking = false;
    if (src >= 0 && (timeout_ms < 0 || timeout_ms > WAIT_TICK_MS)) {
        timeout_ms = WAIT_TICK_MS;
        ticking = true;
    }
    struct pollfd p[3] = {{tty_in, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}, {src, POLLIN, 0}};
    int r = poll(p, src >= 0 ? 3 : 2, timeout_ms);
    if (src >= 0 && (r == 0 ? ticking : (p[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0)) {
        run_wait_source();
        present();
        if (r == 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
    }
    if (r == 0) return false;
    if (r < 0) return true;  // a signal: the caller looks at the flags
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[256];
        ssize_t n = read(tty_in, buf, sizeof buf);
        if (n > 0) {
            feed_input(std::string_view(buf, static_cast<std::size_t>(n)));
            pixel_replies();
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) quit_on_signal(SIGHUP);  // the terminal is gone
    }
    return true;
}

void term_backend::feed_input(std::string_view bytes) {
    feed_keys(bytes);
    if (decoder_.took_latin_alt() && multiplexer_ && !meta8_ && !alt_hint_said_) alt_hint_due_ = true;
}

void term_backend::feed_keys(std::string_view bytes) {
    if (!replies_) {
        decoder_.feed(bytes);
        return;
    }
    replies_->feed(bytes);
    truecolor_seen_ = truecolor_seen_ || replies_->truecolor();
    decoder_.feed(replies_->take_rest());
    if (replies_->done() || monotonic_ms() > replies_until_) {
        decoder_.feed(replies_->take_all());
        replies_.reset();
    }
}

bool term_backend::ask_truecolor(int wait_ms) {
    if (!xterm_) return false;
    replies_ = std::make_unique<truecolor_reader>();
    const long long until = monotonic_ms() + wait_ms;
    // Replies later than the wait are still taken out of the input.
    replies_until_ = until + 2000;
    write_out(truecolor_query());
    truecolor_seen_ = false;
    while (replies_) {  // gone once the last reply is in
        const long long left = until - monotonic_ms();
        if (left <= 0 || quit_signal) break;
        read_input(static_cast<int>(left));
    }
    return truecolor_seen_;
}

int term_backend::read_key() {
    for (;;) {
        poll_signals();
        if (small_) {
            wait_for_size();
            present();
            continue;
        }
        if (decoder_.has_key()) return decoder_.take_key();
        if (decoder_.holding()) {
            long long until = monotonic_ms() + decoder_.wait_ms();
            bool got = false;
            while (!got) {
                long long left = until - monotonic_ms();
                if (left <= 0) break;
                got = read_input(static_cast<int>(left));
                if (quit_signal || resized) break;
            }
            if (!got && !quit_signal && !resized) decoder_.time_passed();
            continue;
        }
        read_input(-1);
    }
}

bool term_backend::key_waiting() {
    poll_signals();
    if (small_) {
        struct pollfd p = {tty_in, POLLIN, 0};
        while (poll(&p, 1, 0) > 0) {
            char buf[256];
            if (read(tty_in, buf, sizeof buf) <= 0) break;
        }
        return false;
    }
    if (!decoder_.has_key() && !decoder_.holding()) read_input(0);
    poll_signals();
    return decoder_.has_key() || decoder_.holding();
}

void term_backend::sleep_ms(int ms) {
    long long until = monotonic_ms() + (ms > 0 ? ms : 0);
    for (;;) {
        poll_signals();
        long long left = until - monotonic_ms();
        if (left <= 0) return;
        struct pollfd p = {wake_pipe[0], POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
}

long long term_backend::now_ms() { return monotonic_ms(); }

void term_backend::bell() { write_out("\a"); }

void term_backend::present() {
    if (small_ || !active) return;
    renderer_.set_ice(ice_mode());
    renderer_.set_colours(piece_colours());
    write_out(renderer_.render(shown_cells(), cursor_x(), cursor_y(), cursor_shape(), full_));
    full_ = false;
}

// After a normal end the last screen (the goodbye picture, above the cursor)
// stays visible: it is written again on the main screen as plain text.
void term_backend::show_final_screen() {
    if (small_ || cols_ < SCR_W) return;
    write_out(renderer_.final_bytes(screen_cells(), cursor_y()));
}

void term_backend::end_program(int status) {
    if (active) {
        // What the editor drew last shows before the terminal is given back.
        present();
        give_back();
        if (status == 0) show_final_screen();
    }
    restore();
    if (!exit_note().empty()) std::fprintf(stderr, "%s\n", exit_note().c_str());
    std::exit(status);
}
