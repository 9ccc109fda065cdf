// The terminal back end and its renderer.
#include "platform/term.h"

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

// ============================================================ renderer

namespace {

// DOS colour number -> ANSI colour number.
constexpr std::array<int, 8> ansi = {0, 4, 2, 6, 1, 5, 3, 7};

int32_t norm(int ch, int attr) { return (ch == 0 ? ' ' : ch) | (attr << 8); }
bool blank_glyph(int32_t v) { return (v & 0xFF) == ' '; }
// Whether the terminal cell showing s looks like w: blanks only by background.
bool looks_same(int32_t s, int32_t w) {
    if (s < 0) return false;
    if (blank_glyph(s) && blank_glyph(w)) return ((s ^ w) & 0x7000) == 0;
    return s == w;
}

void add_num(std::string& out, int n) {
    char buf[16];
    int len = std::snprintf(buf, sizeof buf, "%d", n);
    out.append(buf, static_cast<std::size_t>(len));
}

std::string csi(int n, char fin) {
    std::string s = "\x1b[";
    if (n != 1) add_num(s, n);
    s += fin;
    return s;
}

bool starts(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

}  // namespace

render_caps caps_for_term(const char* term, bool utf8) {
    render_caps c;
    c.utf8 = utf8;
    if (!term) term = "";
    if (starts(term, "xterm")) {
        c.bce = c.rep = true;
    } else if (starts(term, "tmux")) {
        c.bce = c.rep = true;
    } else if (starts(term, "linux")) {
        c.bce = true;
        c.decscusr = false;
    } else if (starts(term, "rxvt")) {
        c.bce = true;
    } else if (!starts(term, "screen") && !starts(term, "vte") && !starts(term, "gnome") &&
               !starts(term, "konsole") && !starts(term, "alacritty") && !starts(term, "foot") &&
               !starts(term, "st-") && !starts(term, "kitty") && !starts(term, "wezterm")) {
        // ANSI.SYS-style terminals (BBS callers): bright as bold, no DECSCUSR.
        c.bold_bright = true;
        c.decscusr = false;
    }
    // Every VT100-like terminal saves and restores the cursor with its
    // colours; ANSI.SYS-style ones do not know ESC 7.
    c.decsc = !c.bold_bright;
    return c;
}

term_renderer::term_renderer(render_caps c) : caps_(c) {
    // Code page 437 terminals: control bytes that would act instead of
    // showing get a look-alike.
    // 127 is ignored by most of them (the rest of the row would shift left)
    // and 155 is CSI, ESC [, to the Linux console and to every terminal
    // that takes 8-bit controls.
    static constexpr std::array<std::pair<int, char>, 14> standin = {{
        {7, '*'}, {8, '#'}, {9, 'o'}, {10, '#'}, {11, '+'}, {12, '+'}, {13, '!'},
        {14, '!'}, {15, '*'}, {24, '^'}, {26, '>'}, {27, '<'}, {127, '^'}, {155, 'c'},
    }};
    for (int b = 0; b < 256; ++b) {
        if (caps_.utf8) {
            glyph_[b] = cp437_utf8(static_cast<unsigned char>(b));
        } else {
            glyph_[b] = std::string(1, static_cast<char>(b == 0 ? ' ' : b));
        }
    }
    if (!caps_.utf8)
        for (auto [b, ch] : standin) glyph_[b] = std::string(1, ch);
    forget();
}

void term_renderer::forget() {
    shown_.fill(-1);
    known_ = false;
    cur_ = {-1, -1};
    attr_ = -1;
    visible_ = -1;
    shape_ = -1;
}

std::string term_renderer::enter_bytes() const { return "\x1b[?1049h\x1b[?7l"; }

std::string term_renderer::leave_bytes() const {
    std::string s = "\x1b[0m\x1b[?7h";
    s += caps_.decscusr ? "\x1b[0 q" : "\x1b[?0c";
    s += "\x1b[?25h\x1b[?1049l";
    return s;
}

std::string term_renderer::final_bytes(std::span<const unsigned char> cells, int cursor_y) const {
    std::string out;
    if (cells.size() < static_cast<std::size_t>(SCR_BYTES)) return out;
    cursor_y = std::clamp(cursor_y, 1, SCR_H);
    auto ch = [&](int x, int y) { return static_cast<int>(cells[static_cast<std::size_t>(((y - 1) * SCR_W + x - 1) * 2)]); };
    auto at = [&](int x, int y) { return static_cast<int>(cells[static_cast<std::size_t>(((y - 1) * SCR_W + x - 1) * 2 + 1)]); };
    auto empty = [&](int x, int y) { return (ch(x, y) == ' ' || ch(x, y) == 0) && !(at(x, y) & 0x70); };
    int last = 0;
    for (int y = 1; y < cursor_y; ++y)
        for (int x = 1; x <= SCR_W; ++x)
            if (!empty(x, y)) last = y;
    if (last == 0) return out;
    for (int y = 1; y <= last; ++y) {
        int end = SCR_W;
        while (end > 0 && empty(end, y)) --end;
        int attr = -1;
        for (int x = 1; x <= end; ++x) {
            int a = at(x, y);
            if (a != attr) {
                char sgr[48];
                int fg = a & 15, bg = (a >> 4) & 7;
                if (caps_.bold_bright)
                    std::snprintf(sgr, sizeof sgr, "\x1b[0;%s%d;%d%sm", fg & 8 ? "1;" : "", 30 + ansi[fg & 7], 40 + ansi[bg],
                                  a & 0x80 ? ";5" : "");
                else
                    std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%d%sm", fg < 8 ? 30 + ansi[fg] : 90 + ansi[fg - 8], 40 + ansi[bg],
                                  a & 0x80 ? ";5" : "");
                out += sgr;
                attr = a;
            }
            out += glyph_[static_cast<unsigned char>(ch(x, y))];
        }
        out += "\x1b[0m\r\n";
    }
    // The picture leaves the cursor lower down: the shell goes on there.
    for (int y = last + 1; y < cursor_y; ++y) out += "\r\n";
    return out;
}

void term_renderer::set_attr(std::string& out, int a, bool blank) {
    if (attr_ >= 0) {
        if (blank ? ((attr_ ^ a) & 0x70) == 0 : attr_ == a) return;
        // A blank shows only its background: keep the foreground and blink.
        if (blank) a = (attr_ & 0x8F) | (a & 0x70);
    }
    std::string p;
    auto add = [&](int n) {
        if (!p.empty()) p += ';';
        add_num(p, n);
    };
    int fg = a & 15, bg = (a >> 4) & 7;
    bool blink = a & 0x80;
    bool reset = attr_ < 0;
    if (caps_.bold_bright && !reset)
        reset = ((attr_ & 8) && !(a & 8)) || ((attr_ & 0x80) && !blink);
    if (reset) {
        add(0);
        if (caps_.bold_bright && (fg & 8)) add(1);
        add(caps_.bold_bright || fg < 8 ? 30 + ansi[fg & 7] : 90 + ansi[fg & 7]);
        add(40 + ansi[bg]);
        if (blink) add(5);
    } else {
        if (fg != (attr_ & 15)) {
            if (caps_.bold_bright) {
                if ((fg & 8) && !(attr_ & 8)) add(1);
                if ((fg & 7) != (attr_ & 7)) add(30 + ansi[fg & 7]);
            } else {
                add(fg < 8 ? 30 + ansi[fg] : 90 + ansi[fg - 8]);
            }
        }
        if (bg != ((attr_ >> 4) & 7)) add(40 + ansi[bg]);
        if (blink != bool(attr_ & 0x80)) add(blink ? 5 : 25);
    }
    out += "\x1b[";
    out += p;
    out += 'm';
    attr_ = a;
}

// Whether the cells from..to of row y can be written again, as they are, to
// carry the cursor right: known, and in the terminal's current attribute.
bool term_renderer::overwrite_ok(int y, int from, int to, std::span<const unsigned char>) const {
    if (attr_ < 0 || to - from > 15) return false;
    for (int x = from; x <= to; ++x) {
        int32_t s = shown_[(y - 1) * SCR_W + x - 1];
        if (s < 0) return false;
        int a = s >> 8;
        if (blank_glyph(s) ? ((a ^ attr_) & 0x70) != 0 : a != attr_) return false;
    }
    return true;
}

std::string term_renderer::right_moves(int from, int to, int y, std::span<const unsigned char> cells) const {
    if (from == to) return {};
    std::string best = csi(to - from, 'C');
    if (overwrite_ok(y, from, to - 1, cells)) {
        std::string w;
        for (int x = from; x < to; ++x) w += glyph_[shown_[(y - 1) * SCR_W + x - 1] & 0xFF];
        if (w.size() < best.size()) best = w;
    }
    return best;
}

// The cheapest way from where the terminal's cursor is to (x, y).
void term_renderer::move_to(std::string& out, int x, int y, std::span<const unsigned char> cells) {
    if (cur_.x == x && cur_.y == y) return;
    std::string best = "\x1b[";
    if (y != 1) add_num(best, y);
    if (x != 1) {
        best += ';';
        add_num(best, x);
    }
    best += 'H';
    if (cur_.y >= 1) {
        std::string v;
        int dy = y - cur_.y;
        if (dy > 0 && dy <= 4) v.assign(static_cast<std::size_t>(dy), '\n');  // output is raw: LF keeps the column
        else if (dy > 0) v = csi(dy, 'B');
        else if (dy < 0) v = csi(-dy, 'A');
        if (dy != 0) {
            std::string vpa = "\x1b[";
            add_num(vpa, y);
            vpa += 'd';
            if (vpa.size() < v.size()) v = vpa;
        }
        std::string h = x == 1 ? "\r" : "\x1b[" + std::to_string(x) + "G";
        if (x > 1) {
            std::string cr = "\r" + right_moves(1, x, y, cells);
            if (cr.size() < h.size()) h = cr;
        }
        if (cur_.x >= 1) {
            int dx = x - cur_.x;
            std::string r;
            if (dx == 0) r.clear();
            else if (dx > 0) r = right_moves(cur_.x, x, y, cells);
            else if (-dx <= 3) r.assign(static_cast<std::size_t>(-dx), '\b');
            else r = csi(-dx, 'D');
            if (r.size() < h.size()) h = r;
        }
        if (v.size() + h.size() < best.size()) best = v + h;
    }
    out += best;
    cur_ = {x, y};
}

void term_renderer::put_cell(std::string& out, int x, int y, int ch, int attr) {
    int32_t v = norm(ch, attr);
    set_attr(out, attr, blank_glyph(v));
    out += glyph_[v & 0xFF];
    shown_[(y - 1) * SCR_W + x - 1] = v;
    // With autowrap off the cursor stays in column 80 on most terminals, but
    // not all: it is taken as unknown there.
    cur_.x = x == SCR_W ? -1 : x + 1;
}

std::string term_renderer::render(std::span<const unsigned char> cells, int cx, int cy, int shape, bool full) {
    if (cells.size() < static_cast<std::size_t>(SCR_BYTES)) return {};
    if (!caps_.decsc || full || !known_) return render_plain(cells, cx, cy, shape, full);
    // The status line can also be drawn between DECSC and DECRC, after the
    // rest, so that the cursor and the colour come back without moves: the
    // shorter of the two ways is taken.
    term_renderer saving = *this;
    std::string plain = render_plain(cells, cx, cy, shape, false);
    std::string other = saving.render_saving(cells, cx, cy, shape);
    if (other.size() < plain.size()) {
        *this = std::move(saving);
        return other;
    }
    return plain;
}

std::string term_renderer::render_plain(std::span<const unsigned char> cells, int cx, int cy, int shape, bool full) {
    std::string out;
    if (full || !known_) {
        int vis = visible_, shp = shape_;
        forget();
        visible_ = vis;
        shape_ = shp;
        if (caps_.bce) {
            // Clear in the background most blank cells have.
            std::array<int, 8> count{};
            for (int y = 1; y <= SCR_H; ++y)
                for (int x = 1; x <= SCR_W; ++x)
                    if (int32_t w = want_at(cells, x, y); blank_glyph(w)) ++count[(w >> 12) & 7];
            int bg = 0;
            for (int b = 1; b < 8; ++b)
                if (count[b] > count[bg]) bg = b;
            set_attr(out, 7 | bg << 4, true);
            out += "\x1b[2J";
            shown_.fill(norm(' ', attr_ & 0x70));
        } else {
            out += "\x1b[0m\x1b[2J";
        }
        known_ = true;
    }
    draw_rows(out, cells, 1, SCR_H);
    return finish(std::move(out), cells, cx, cy, shape);
}

std::string term_renderer::render_saving(std::span<const unsigned char> cells, int cx, int cy, int shape) {
    bool status_changed = false;
    for (int x = 1; x <= SCR_W && !status_changed; ++x)
        status_changed = !looks_same(shown_[x - 1], want_at(cells, x, 1));
    if (!status_changed) return render_plain(cells, cx, cy, shape, false);
    std::string out;
    draw_rows(out, cells, 2, SCR_H);
    if (shape != 0) move_to(out, std::clamp(cx, 1, SCR_W), std::clamp(cy, 1, SCR_H), cells);
    pos saved = cur_;
    int saved_attr = attr_;
    out += "\x1b"
           "7";
    draw_rows(out, cells, 1, 1);
    out += "\x1b"
           "8";
    cur_ = saved;
    attr_ = saved_attr;
    return finish(std::move(out), cells, cx, cy, shape);
}

int32_t term_renderer::want_at(std::span<const unsigned char> cells, int x, int y) {
    int i = ((y - 1) * SCR_W + x - 1) * 2;
    return norm(cells[i], cells[i + 1]);
}

void term_renderer::draw_rows(std::string& out, std::span<const unsigned char> cells, int from, int to) {
    auto want = [&](int x, int y) { return want_at(cells, x, y); };
    for (int y = from; y <= to; ++y) {
        for (int x = 1; x <= SCR_W;) {
            int32_t w = want(x, y);
            if (looks_same(shown_[(y - 1) * SCR_W + x - 1], w)) {
                ++x;
                continue;
            }
            int a = w >> 8;
            if (caps_.bce && blank_glyph(w)) {
                // A run of blanks of one background: erase it rather than
                // write it, when that is shorter.
                int end = x, changed = 0;
                while (end <= SCR_W && blank_glyph(want(end, y)) && ((want(end, y) ^ w) & 0x7000) == 0) {
                    if (!looks_same(shown_[(y - 1) * SCR_W + end - 1], want(end, y))) ++changed;
                    ++end;
                }
                int n = end - x;
                bool to_eol = end > SCR_W;
                if ((to_eol && changed >= 4) || changed >= 8) {
                    move_to(out, x, y, cells);
                    set_attr(out, a, true);
                    if (to_eol) out += "\x1b[K";
                    else out += csi(n, 'X');
                    for (int i = x; i < end; ++i) shown_[(y - 1) * SCR_W + i - 1] = norm(' ', attr_ & 0x70);
                    x = end;
                    continue;
                }
            }
            // Repeat only plain ASCII: tmux repeats nothing after a UTF-8
            // character, and not every terminal that calls itself xterm
            // repeats one either.
            if (caps_.rep && !blank_glyph(w) && (w & 0xFF) > ' ' && (w & 0xFF) < 0x7F &&
                glyph_[w & 0xFF].size() == 1) {
                int end = x + 1;
                while (end <= SCR_W && want(end, y) == w) ++end;
                int n = end - x;
                std::string r = csi(n - 1, 'b');
                if (n > 1 && glyph_[w & 0xFF].size() * (n - 1) > r.size()) {
                    move_to(out, x, y, cells);
                    put_cell(out, x, y, w & 0xFF, a);
                    out += r;
                    for (int i = x; i < end; ++i) shown_[(y - 1) * SCR_W + i - 1] = w;
                    cur_.x = end > SCR_W ? -1 : end;
                    x = end;
                    continue;
                }
            }
            move_to(out, x, y, cells);
            put_cell(out, x, y, w & 0xFF, a);
            ++x;
        }
    }
}

// The cursor: hidden while a large update draws, then placed and shaped.
std::string term_renderer::finish(std::string out, std::span<const unsigned char> cells, int cx, int cy, int shape) {
    std::string tail;
    bool showing = shape == 1 || shape == 2;
    if (showing || shape < 0) {
        move_to(tail, std::clamp(cx, 1, SCR_W), std::clamp(cy, 1, SCR_H), cells);
    }
    std::string head;
    if (showing && visible_ != 0 && out.size() > 64) {
        head = "\x1b[?25l";
        visible_ = 0;
    }
    if (shape == 0 && visible_ != 0) {
        tail += "\x1b[?25l";
        visible_ = 0;
    }
    if (showing) {
        if (shape_ != shape) {
            if (caps_.decscusr) tail += shape == 1 ? "\x1b[2 q" : "\x1b[4 q";
            else tail += shape == 1 ? "\x1b[?6c" : "\x1b[?2c";
            shape_ = shape;
        }
        if (visible_ != 1) {
            tail += "\x1b[?25h";
            visible_ = 1;
        }
    }
    return head + out + tail;
}

// ============================================================ back end

namespace {

// What the signal handlers need; plain data, set up before they are installed.
volatile sig_atomic_t quit_signal = 0;  // SIGTERM, SIGHUP, SIGINT or SIGQUIT arrived
volatile sig_atomic_t resized = 0;      // SIGWINCH arrived
volatile sig_atomic_t active = 0;       // the terminal is taken over
int wake_pipe[2] = {-1, -1};            // a handler writes here to end a wait
int tty_in = 0, tty_out = 1;
struct termios saved_mode;
char leave_seq[64];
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
    tcsetattr(tty_in, TCSADRAIN, &saved_mode);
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

}  // namespace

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
    : renderer_(caps), decoder_(key_decoder_options{caps.utf8, o.meta8}) {}

void term_backend::start() {
    if (tcgetattr(tty_in, &saved_mode) != 0) std::memset(&saved_mode, 0, sizeof saved_mode);
    std::string leave = renderer_.leave_bytes();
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

void term_backend::quit_on_signal(int sig) {
    std::function<void()> hook = std::move(hook_);
    std::function<std::string()> save = std::move(save_);
    hook_ = nullptr;
    save_ = nullptr;
    std::string saved;
    try {
        if (hook) hook();
        if (save) saved = save();
    } catch (...) {
    }
    restore();
    if (!saved.empty()) std::fputs(hangup_note(saved).c_str(), stderr);
    std::exit(128 + sig);
}

std::string hangup_note(const std::string& file) {
    std::string name = file;
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';  // no control bytes from a file name
    return "katro: the unsaved drawing was written to " + name + "\n";
}

void ignore_file_size_signal() { signal(SIGXFSZ, SIG_IGN); }

// Acts on what the signal handlers noted.
void term_backend::poll_signals() {
    if (wake_pipe[0] >= 0) drain_wake_pipe();
    if (quit_signal) quit_on_signal(quit_signal);
    if (resized) {
        resized = 0;
        if (active) write_out(renderer_.enter_bytes());
        full_ = true;
        check_size();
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
    if (small) {
        char msg[160];
        std::snprintf(msg, sizeof msg,
                      "\x1b[0m\x1b[H\x1b[2J\x1b[?25l"
                      "katro needs a terminal of at least %dx%d.\r\nThis one is %dx%d: please make it larger.",
                      SCR_W, SCR_H, cols_, rows_);
        write_out(msg);
        renderer_.forget();
        full_ = true;
    }
    small_ = small;
}

// While the terminal is too small, keys are read and thrown away.
void term_backend::wait_for_size() {
    while (small_) {
        struct pollfd p[2] = {{tty_in, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        int r = poll(p, 2, -1);
        if (r > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[256];
            ssize_t n = read(tty_in, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) quit_on_signal(SIGHUP);
        }
        poll_signals();
    }
    decoder_.clear();
}

// Waits up to timeout_ms (-1: for ever) for input and feeds it to the
// decoder. Returns false when the time ran out with nothing read.
bool term_backend::read_input(int timeout_ms) {
    struct pollfd p[2] = {{tty_in, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int r = poll(p, 2, timeout_ms);
    if (r == 0) return false;
    if (r < 0) return true;  // a signal: the caller looks at the flags
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[256];
        ssize_t n = read(tty_in, buf, sizeof buf);
        if (n > 0) decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN)) quit_on_signal(SIGHUP);  // the terminal is gone
    }
    return true;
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
            long long until = monotonic_ms() + key_decoder::escape_wait_ms;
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
    write_out(renderer_.render(screen_cells(), cursor_x(), cursor_y(), cursor_shape(), full_));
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
