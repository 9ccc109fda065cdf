// katro_bench: what the terminal back end costs. Prints
//   (a) bytes written for one character typed mid-canvas, position update
//       included, through the real key loop, beside ncurses doing the same;
//   (b) bytes for a full redraw of a busy screen and of a line-drawing screen;
//   (c) the same screens drawn by ncurses, side by side;
//   (d) CPU time per key, dispatch plus render;
//   (e) peak memory of katro running under a pseudo-terminal;
//   (f) the time to read a long KATRO.INI, which must grow linearly.
//   (g) bytes per step of a block move (bench/block_bench.cpp);
//   (h) bytes held per undo step, time of an undo (bench/undo_bench.cpp).
//   (j) bytes of a half-block pixel painted, time of a flood fill of 10,000
//       rows (bench/tools_bench.cpp).
//   (i) drawings taller than the screen: bytes of a one-row and a page
//       scroll beside a full repaint, peak memory with 10,000 rows loaded,
//       the time to load them (bench/tall_bench.cpp).
// Byte counts are deterministic; times depend on the machine.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/colortab.h"
#include "ini/ini.h"
#include "editor/charset.h"
#include "core/keyloop.h"
#include "core/reset.h"
#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/scripted.h"
#include "platform/term.h"
#include "block_bench.h"
#include "undo_bench.h"
#include "tools_bench.h"
#include "curses_draw.h"
#include "tall_bench.h"
#include "wide_bench.h"
#include "cpu_bench.h"

namespace {

using cells = std::array<unsigned char, SCR_BYTES>;

void put(cells& c, int x, int y, int ch, int attr) {
    int i = ((y - 1) * SCR_W + x - 1) * 2;
    c[i] = static_cast<unsigned char>(ch);
    c[i + 1] = static_cast<unsigned char>(attr);
}

void text(cells& c, int x, int y, const char* s, int attr) {
    for (; *s && x <= SCR_W; ++s, ++x) put(c, x, y, static_cast<unsigned char>(*s), attr);
}

// Every cell a different attribute from its neighbours, characters varied.
cells busy_screen() {
    cells c{};
    for (int i = 0; i < SCR_W * SCR_H; ++i) {
        c[2 * i] = static_cast<unsigned char>(33 + (i * 7) % 223);
        c[2 * i + 1] = static_cast<unsigned char>(i % 256);
    }
    return c;
}

void box(cells& c, int l, int t, int r, int b, bool dbl, int attr) {
    int h = dbl ? 0xCD : 0xC4, v = dbl ? 0xBA : 0xB3;
    put(c, l, t, dbl ? 0xC9 : 0xDA, attr);
    put(c, r, t, dbl ? 0xBB : 0xBF, attr);
    put(c, l, b, dbl ? 0xC8 : 0xC0, attr);
    put(c, r, b, dbl ? 0xBC : 0xD9, attr);
    for (int x = l + 1; x < r; ++x) put(c, x, t, h, attr), put(c, x, b, h, attr);
    for (int y = t + 1; y < b; ++y) put(c, l, y, v, attr), put(c, r, y, v, attr);
}

// A typical drawing: the status line, a double frame, boxed menu entries,
// shaded bars, text in a few colours, mostly on black.
cells line_screen() {
    cells c{};
    for (int i = 0; i < SCR_W * SCR_H; ++i) c[2 * i] = ' ', c[2 * i + 1] = 7;
    text(c, 1, 1, "(40,12) ", 12);
    text(c, 12, 1, "Color", 7);
    text(c, 30, 1, "Set 1 : 1=\xDA 2=\xBF 3=\xC0 4=\xD9 5=\xC4 6=\xB3 7=\xC3 8=\xB4 9=\xC1 10=\xC2", 0x1F);
    box(c, 1, 2, 80, 25, true, 9);
    box(c, 5, 4, 38, 14, false, 11);
    box(c, 43, 4, 76, 14, false, 13);
    const char* items[] = {"[M] Message Base", "[F] File Areas", "[C] Chat With SysOp", "[G] Goodbye",
                           "[B] Bulletins", "[U] User List"};
    for (int i = 0; i < 6; ++i) {
        text(c, 8, 6 + i, items[i], 14);
        put(c, 9, 6 + i, items[i][1], 15);
        text(c, 46, 6 + i, items[5 - i], 10);
    }
    for (int x = 3; x <= 78; ++x) {
        int shade = x < 20 ? 0xB0 : x < 40 ? 0xB1 : x < 60 ? 0xB2 : 0xDB;
        put(c, x, 17, shade, 0x01 + (x / 20));
        put(c, x, 22, 0xDF, 0x4C);
    }
    text(c, 20, 19, "W W I V   B B S   -   N O D E   1", 0x0E);
    text(c, 24, 20, "Call 555-0199, 24 hours a day", 0x03);
    return c;
}

// ---- the key loop with a scripted keyboard, rendering every present

struct loop_run {
    std::vector<std::size_t> bytes;  // per present
    double cpu_ms = 0;
    std::size_t keys = 0;
};

double cpu_now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

loop_run run_loop(const render_caps& caps, const std::vector<int>& keys,
                  palette_mode palette = palette_mode::terminal) {
    loop_run r;
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    curfore = 7;
    term_renderer tr(caps);
    tr.set_palette(palette);
    bool first = true;
    const bool dump = std::getenv("KATRO_BENCH_DUMP") != nullptr;
    sc.keys.on_present = [&] {
        std::string out = tr.render(screen_cells(), cursor_x(), cursor_y(), cursor_shape(), first);
        if (dump) std::fprintf(stderr, "%3zu %s\n", out.size(), first ? "(first)" : visible(out).c_str());
        r.bytes.push_back(out.size());
        first = false;
    };
    for (int k : keys) sc.keys.press(k);
    r.keys = keys.size();
    double t0 = cpu_now_ms();
    try {
        top();
    } catch (const script_end&) {
    } catch (const program_ended&) {
    }
    r.cpu_ms = cpu_now_ms() - t0;
    set_console_backend(nullptr);
    return r;
}

// Moves to (40,13), the middle of the canvas, then types `n` characters.
std::vector<int> typing_keys(int n) {
    std::vector<int> k = {key::pgdn};
    for (int i = 0; i < 12; ++i) k.push_back(key::up);
    for (int i = 0; i < 39; ++i) k.push_back(key::right);
    for (int i = 0; i < n; ++i) k.push_back('a' + i % 26);
    return k;
}

// ---- (a2) cursor keys right after typing, beside their bound

struct frame {
    cells c;
    int x, y;
};

// The frames the key loop presents for `keys`, the cursor with each.
std::vector<frame> frames_of(const std::vector<int>& keys) {
    std::vector<frame> fs;
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    curfore = 7;
    sc.keys.on_present = [&] { fs.push_back({screen_cells(), cursor_x(), cursor_y()}); };
    for (int k : keys) sc.keys.press(k);
    try {
        top();
    } catch (const script_end&) {
    } catch (const program_ended&) {
    }
    set_console_backend(nullptr);
    return fs;
}

// The fewest bytes for a frame in which only the cursor moved (by one
// cell) and the position on the status line changed, the status line's
// colour already set: the move (BS left, LF down, RI up, CUF right or the
// blank under the cursor written again), then
// DECSC, the reach of the first changed status cell (CSI H, CSI H and one
// cell written again, or CSI ;c H), the changed cells, DECRC. Drawing the
// status line plainly costs the move back instead of DECSC and DECRC, at
// least 4 bytes more (CSI r;c H from row 1 to the canvas).
std::size_t cursor_key_bound(const frame& from, const frame& to) {
    int dx = to.x - from.x, dy = to.y - from.y;
    std::size_t move = dx == -1 && dy == 0 ? 1 : dx == 1 && dy == 0 ? 3 : dy == 1 && dx == 0 ? 1 : dy == -1 && dx == 0 ? 2 : 8;
    if (dx == 0 && dy == 0) move = 0;
    if (dx == 1 && dy == 0) {
        // Over a blank on black the blank itself is written again.
        int i = ((from.y - 1) * SCR_W + from.x - 1) * 2;
        if ((from.c[i] == ' ' || from.c[i] == 0) && (from.c[i + 1] & 0x70) == 0) move = 1;
    }
    int first = 0, last = 0;
    for (int x = 1; x <= SCR_W; ++x) {
        int i = (x - 1) * 2;
        if (from.c[i] != to.c[i] || from.c[i + 1] != to.c[i + 1]) {
            if (!first) first = x;
            last = x;
        }
    }
    if (!first) return move;
    std::size_t reach = first == 1 ? 3 : first == 2 ? 4 : first < 10 ? 5 : 6;
    return move + 2 + reach + static_cast<std::size_t>(last - first + 1) + 2;
}

// Bytes per cursor key after typing in a palette, and the bound: 20 keys
// typed at (40,13), then six each of Left, Down, Right and Up. The first
// cursor key's bound also sets the status colour once (CSI 91 m).
std::pair<double, double> cursor_keys_after_typing(palette_mode pal) {
    std::vector<int> keys = typing_keys(20);
    const int moves[] = {key::left, key::down, key::right, key::up};
    for (int m : moves)
        for (int i = 0; i < 6; ++i) keys.push_back(m);
    std::vector<frame> fs = frames_of(keys);
    const std::size_t n = 24;
    if (fs.size() < n + 2) return {-1, -1};
    term_renderer tr(caps_for_term("xterm-256color", true));
    tr.set_palette(pal);
    std::size_t ours = 0, bound = 5;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        std::string out = tr.render(fs[i].c, fs[i].x, fs[i].y, 1, i == 0);
        if (i + n >= fs.size()) {
            ours += out.size();
            bound += cursor_key_bound(fs[i - 1], fs[i]);
            if (std::getenv("KATRO_BENCH_DUMP"))
                std::fprintf(stderr, "cursor key: %zu (bound %zu) %s\n", out.size(), cursor_key_bound(fs[i - 1], fs[i]),
                             visible(out).c_str());
        }
    }
    return {static_cast<double>(ours) / n, static_cast<double>(bound) / n};
}

// ---- (e) katro under a pseudo-terminal

std::string katro_self() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
}

std::string katro_path(const char* argv0) {
    if (const char* e = std::getenv("KATRO_BIN")) return e;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv0);
    dir = dir.substr(0, dir.rfind('/') + 1);
    return dir + "katro";
}

// Returns katro's peak resident memory (VmHWM at the save question) in KiB,
// or -1. With `curses`, the same keys go to the plain ncurses editor
// (`katro` is then katro_curses_editor), which Ctrl-Q ends.
long katro_peak_kib(const std::string& katro, int& status, bool curses = false) {
    if (access(katro.c_str(), X_OK) != 0) return -1;
    char dir[] = "/tmp/katro-bench-XXXXXX";
    if (!mkdtemp(dir)) return -1;
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(dir) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(katro.c_str(), katro.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto send = [&](const std::string& s) {
        if (write(master, s.data(), s.size()) < 0) {
        }
        drain(master, 30);
    };
    drain(master, 300);
    send(" ");  // the missing-font notice waits for a key
    drain(master, 100);
    for (int i = 0; i < 300; ++i) send(std::string(1, static_cast<char>('a' + i % 26)));
    send("\x1bOP");       // F1
    send("\x1b[1;3Q");    // Alt-F2
    send("\x1b[1;5A");    // Ctrl-Up
    send("\x1b[1;3D");    // Alt-Left
    send("\x1bx");        // Alt-X
    drain(master, 100);
    const long hwm = status_kib(pid, "VmHWM");
    send(curses ? "\x11" : "n");
    struct rusage ru {};
    int st = 0;
    for (int i = 0; i < 100; ++i) {
        pid_t w = wait4(pid, &st, WNOHANG, &ru);
        if (w == pid) break;
        drain(master, 50);
        if (i == 99) {
            kill(pid, SIGKILL);
            wait4(pid, &st, 0, &ru);
        }
    }
    close(master);
    std::string cleanup = std::string("rm -rf '") + dir + "'";
    if (std::system(cleanup.c_str()) != 0) {
    }
    status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return hwm;
}

// ---- (f) reading a settings file of `lines` entries in the KATRO area

double ini_read_ms(const std::string& dir, int lines) {
    std::string name = dir + "/KATRO" + std::to_string(lines) + ".INI";
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return -1;
    std::fputs("[KATRO]\r\n", f);
    for (int i = 0; i < lines; ++i) std::fprintf(f, "Entry %d = value %d ; note\r\n", i, i);
    std::fclose(f);
    double best = -1;
    for (int round = 0; round < 3; ++round) {
        struct timespec t0, t1;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        ini_ptr ini = open_ini(name, 0);
        std::string v;
        ini_read_string(ini.get(), "KATRO", "Show Intro", v);
        ini_read_string(ini.get(), "KATRO", "Default Dir", v);
        close_ini(ini);
        clock_gettime(CLOCK_MONOTONIC, &t1);
        double ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
        if (best < 0 || ms < best) best = ms;
    }
    std::remove(name.c_str());
    return best;
}

struct profile {
    const char* name;
    const char* term;  // for ncurses
    render_caps caps;
};

}  // namespace

int main(int argc, char** argv) {
    // KATRO_BENCH_ONLY=wide: the wide-drawing figures alone.
    if (const char* only = std::getenv("KATRO_BENCH_ONLY"); only && std::string(only) == "wide") {
        wide_bench();
        return 0;
    }
    if (int m = cpu_mode(argc, argv); m >= 0) return m;
    const profile profiles[] = {
        {"xterm-256color UTF-8", "xterm-256color", caps_for_term("xterm-256color", true)},
        {"tmux-256color UTF-8", "tmux-256color", caps_for_term("tmux-256color", true)},
        {"linux UTF-8", "linux", caps_for_term("linux", true)},
        {"xterm-256color CP437", "xterm-256color", caps_for_term("xterm-256color", false)},
        {"ansi CP437 (bold)", "ansi", caps_for_term("ansi", false)},
    };

    std::printf("katro_bench: bytes written to the terminal, and costs per key\n\n");
    std::printf("(a) one character typed at (40,13), position update included (target <= 17 bytes on xterm,\n"
                "    tmux and linux), beside a plain ncurses program drawing the same character and status line\n");
    struct typed {
        std::size_t lo = SIZE_MAX, hi = 0;
        double mean = 0;
    };
    auto typing = [](const render_caps& caps, palette_mode pal) {
        loop_run r = run_loop(caps, typing_keys(20), pal);
        typed t;
        std::size_t sum = 0, n = 0;
        for (std::size_t i = r.bytes.size() - 20; i < r.bytes.size(); ++i) {
            t.lo = std::min(t.lo, r.bytes[i]);
            t.hi = std::max(t.hi, r.bytes[i]);
            sum += r.bytes[i];
            ++n;
        }
        t.mean = static_cast<double>(sum) / static_cast<double>(n);
        return t;
    };
    for (const auto& p : profiles) {
        typed t = typing(p.caps, palette_mode::terminal);
        std::size_t lo = t.lo, hi = t.hi;
        double mean = t.mean;
        double nc = curses_typing(p.term, p.caps.utf8, 20);
        char ncs[32] = "n/a";
        if (nc >= 0) std::snprintf(ncs, sizeof ncs, "%.1f", nc);
        std::printf("    %-22s min %zu, max %zu, mean %.1f bytes per key (20 keys); ncurses %s\n", p.name, lo, hi, mean,
                    ncs);
    }
    std::printf("    the same in the DOS palette (exact RGB colours, --palette=dos), beside the terminal palette\n"
                "    (anchor: at most 1.05 x):\n");
    for (const auto& p : profiles) {
        if (p.caps.bold_bright) continue;
        typed t = typing(p.caps, palette_mode::dos), term = typing(p.caps, palette_mode::terminal);
        std::printf("    %-22s min %zu, max %zu, mean %.2f bytes per key (20 keys): %.3f x %.2f\n", p.name, t.lo, t.hi,
                    t.mean, t.mean / term.mean, term.mean);
    }
    std::printf("\n(a2) cursor keys right after typing (20 typed at (40,13), then 6 each of Left, Down, Right, Up),\n"
                "    xterm-256color UTF-8, bytes per key beside the bound (anchor: at most 1.05 x the bound)\n");
    for (palette_mode pal : {palette_mode::terminal, palette_mode::dos}) {
        auto [ours, bound] = cursor_keys_after_typing(pal);
        std::printf("    %-9s palette: %.2f bytes per key, bound %.2f: %.3f x\n",
                    pal == palette_mode::dos ? "DOS" : "terminal", ours, bound, bound > 0 ? ours / bound : 0.0);
    }

    std::printf("\n(b)+(c) full redraw, katro vs ncurses (target: fewer bytes than ncurses)\n");
    std::printf("    %-22s %-14s %8s %16s %16s %7s\n", "terminal", "screen", "katro", "ncurses redraw",
                "ncurses 1st paint", "ratio");
    const std::pair<const char*, cells> screens[] = {{"busy", busy_screen()}, {"line-drawing", line_screen()}};
    for (const auto& p : profiles) {
        for (const auto& [name, c] : screens) {
            term_renderer tr(p.caps);
            std::size_t ours = tr.render(c, 1, 2, 1, true).size();
            curses_run cr = curses_draw(c, p.term, p.caps.utf8);
            if (cr.redraw < 0) {
                std::printf("    %-22s %-14s %8zu %16s %16s\n", p.name, name, ours, "n/a", "n/a");
                continue;
            }
            std::printf("    %-22s %-14s %8zu %16ld %16ld %6.2f%s\n", p.name, name, ours, cr.redraw, cr.first,
                        static_cast<double>(ours) / static_cast<double>(std::min(cr.redraw, cr.first)),
                        static_cast<long>(ours) < std::min(cr.redraw, cr.first) ? "" : "  NOT BELOW NCURSES");
        }
    }
    if (!curses_has_wide())
        std::printf("    (UTF-8 ncurses rows need the wide ncurses library: configure with -DCURSES_NEED_WIDE=TRUE)\n");

    block_move_bench();
    undo_bench();
    tools_bench();

    std::printf("\n(d) CPU time per key, key loop dispatch + render (target well under 1 ms)\n");
    {
        std::vector<int> keys = typing_keys(0);
        for (int i = 0; i < 20000; ++i) {
            int k = i % 10;
            keys.push_back(k < 6 ? 'a' + i % 26 : k == 6 ? key::fn(1 + i % 10) : k == 7 ? key::down : k == 8 ? key::up : key::left);
        }
        loop_run r = run_loop(profiles[0].caps, keys);
        std::size_t total = 0;
        for (auto b : r.bytes) total += b;
        std::printf("    %zu keys (typing, F-keys, arrows): %.2f ms CPU, %.4f ms per key, %.1f bytes per key\n", r.keys,
                    r.cpu_ms, r.cpu_ms / static_cast<double>(r.keys), static_cast<double>(total) / static_cast<double>(r.keys));
    }

    cpu_bench(katro_self().c_str());

    std::printf("\n(e) peak memory (target under 8 MB)\n");
    {
        std::string katro = katro_path(argv[0]);
        int status = -1;
        long kib = katro_peak_kib(katro, status);
        if (kib < 0)
            std::printf("    katro not found at %s (set KATRO_BIN)\n", katro.c_str());
        else
            std::printf("    katro under a pty, 300 keys typed then Alt-X n: VmHWM %ld KiB (%.1f MB), exit status %d\n",
                        kib, kib / 1024.0, status);
        int cstatus = -1;
        const std::string bench = katro_self();
        long ckib = katro_peak_kib(bench.substr(0, bench.rfind('/') + 1) + "katro_curses_editor", cstatus, true);
        if (kib >= 0 && ckib > 0)
            std::printf("    a plain ncurses editor, the same keys: VmHWM %ld KiB, exit status %d: katro %.2f x"
                        " (anchor: at most 1.3)\n",
                        ckib, cstatus, static_cast<double>(kib) / static_cast<double>(ckib));
        struct rusage self {};
        getrusage(RUSAGE_SELF, &self);
        std::printf("    this benchmark itself (ncurses included): ru_maxrss %ld KiB\n", self.ru_maxrss);
    }

    std::printf("\n(f) reading a long KATRO.INI (target: 8 times the lines take at most 8 times as long)\n");
    {
        char dir[] = "/tmp/katro-bench-ini-XXXXXX";
        if (mkdtemp(dir)) {
            double small = ini_read_ms(dir, 25000), large = ini_read_ms(dir, 200000);
            std::printf("    25,000 lines %.1f ms, 200,000 lines %.1f ms: %.1f times\n", small, large,
                        small > 0 ? large / small : 0.0);
            rmdir(dir);
        }
    }
    tall_bench(katro_path(argv[0]));
    wide_bench();
    return 0;
}
