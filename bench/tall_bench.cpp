// Figures for drawings taller than the screen. Byte counts are
// deterministic; memory and times depend on the machine.
#include "tall_bench.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/keyloop.h"
#include "core/reset.h"
#include "editor/charset.h"
#include "editor/colortab.h"
#include "editor/drawing.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "files/screenfile.h"
#include "format/ansi.h"
#include "platform/console.h"
#include "platform/scripted.h"
#include "platform/term.h"

namespace {

// Every cell of the drawing differs from its neighbours in character and
// colour: the worst case for a row that scrolls in.
void busy_drawing(int rows) {
    set_dheight(rows);
    for (int r = 0; r < rows; ++r) {
        drow_t d;
        for (int x = 0; x < DRAW_W; ++x) {
            d[static_cast<std::size_t>(2 * x)] = static_cast<unsigned char>(33 + (x * 7 + r * 13) % 223);
            d[static_cast<std::size_t>(2 * x + 1)] = static_cast<unsigned char>((x + 3 * r) % 128);
        }
        put_drow(r, d);
    }
}

struct scroll_bytes {
    std::size_t full = 0, one_down = 0, one_up = 0, page = 0;
};

// Through the key loop: the cursor to the last canvas row, then Down (one
// row scrolls in), Up on the first row, and PgDn on the last row.
scroll_bytes scroll_figures(const render_caps& caps) {
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    busy_drawing(200);
    set_vtop(50);
    term_renderer tr(caps);
    std::vector<std::size_t> bytes;
    sc.keys.on_present = [&] {
        bytes.push_back(tr.render(screen_cells(), cursor_x(), cursor_y(), cursor_shape(), bytes.empty()).size());
    };
    const std::vector<int> keys = {key::pgdn, key::down, key::pgup, key::up, key::pgdn, key::pgdn};
    for (int k : keys) sc.keys.press(k);
    try {
        top();
    } catch (const script_end&) {
    }
    set_console_backend(nullptr);
    // Presents: the first paint, then one after each key.
    scroll_bytes s;
    const std::size_t n = bytes.size();
    if (n < keys.size() + 1) return s;
    s.full = bytes[n - keys.size() - 1];
    s.one_down = bytes[n - 5];
    s.one_up = bytes[n - 3];
    s.page = bytes[n - 1];
    return s;
}

// Sparse art: every sixth row a short line of text in colour, the rest
// blank, as in the tall real pieces.
void sparse_drawing(int rows) {
    set_dheight(rows);
    for (int r = 0; r < rows; ++r) {
        drow_t d = blank_drow();
        if (r % 6 == 0)
            for (int i = 0; i < 14; ++i) {
                d[static_cast<std::size_t>(2 * (10 + r % 50 + i))] = static_cast<unsigned char>("-=[ sparse ]=-"[i]);
                d[static_cast<std::size_t>(2 * (10 + r % 50 + i) + 1)] = static_cast<unsigned char>(9 + r % 7);
            }
        put_drow(r, d);
    }
}

struct shot {
    std::array<unsigned char, SCR_BYTES> c;
    int x, y;
};

// One-row scrolls of sparse art (three rows in at the bottom, then three at
// the top): katro's bytes and the bound. The bound of a frame: deleting or
// inserting the line (CSI 2 H and CSI M or CSI L, 7 bytes; CR and CSI L or
// CSI M, 4, when the cursor is on row 2 already), the row that comes in
// arriving blank, then what it takes to bring the shifted screen to the new
// one (the row's art, the status line, the cursor), as the renderer writes
// it from there having seen the same frames, the cursor back where it was
// for free.
std::pair<std::size_t, std::size_t> sparse_scrolls(const render_caps& caps) {
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    sparse_drawing(200);
    set_vtop(50);
    std::vector<shot> shots;
    sc.keys.on_present = [&] { shots.push_back({screen_cells(), cursor_x(), cursor_y()}); };
    const std::vector<int> keys = {key::pgdn, key::down, key::down, key::down, key::pgup, key::up, key::up, key::up};
    for (int k : keys) sc.keys.press(k);
    try {
        top();
    } catch (const script_end&) {
    }
    set_console_backend(nullptr);
    std::size_t ours = 0, bound = 0;
    if (shots.size() < keys.size() + 1) return {0, 0};
    term_renderer tr(caps);
    const std::size_t first = shots.size() - keys.size();
    for (std::size_t i = 0; i < shots.size(); ++i) {
        std::string out = tr.render(shots[i].c, shots[i].x, shots[i].y, 1, i == 0);
        std::size_t b = out.size();
        if (std::getenv("KATRO_BENCH_DUMP") && b < 400) std::fprintf(stderr, "sparse frame %zu: %s\n", b, visible(out).c_str());
        const int key_at = static_cast<int>(i) - static_cast<int>(first);
        if (key_at < 0 || keys[static_cast<std::size_t>(key_at)] == key::pgdn || keys[static_cast<std::size_t>(key_at)] == key::pgup)
            continue;
        ours += b;
        const shot& was = shots[i - 1];
        const int k = keys[static_cast<std::size_t>(key_at)] == key::down ? 1 : -1;
        shot moved = was;
        auto row = [&](std::array<unsigned char, SCR_BYTES>& c, int y) { return c.begin() + (y - 1) * SCR_W * 2; };
        if (k > 0) std::copy(row(moved.c, 3), row(moved.c, SCR_H + 1), row(moved.c, 2));
        else std::copy_backward(row(moved.c, 2), row(moved.c, SCR_H), row(moved.c, SCR_H + 1));
        auto in = row(moved.c, k > 0 ? SCR_H : 2);
        for (int x = 0; x < SCR_W; ++x) in[2 * x] = ' ', in[2 * x + 1] = 7;
        // A renderer that saw what this one saw, then the shifted screen
        // with the cursor where it was.
        term_renderer rest(caps);
        for (std::size_t j = 0; j < i; ++j) rest.render(shots[j].c, shots[j].x, shots[j].y, 1, j == 0);
        rest.render(moved.c, was.x, was.y, 1, false);
        std::size_t op = was.y == 2 ? (was.x == 1 ? 3 : 4) : 7;
        std::string tail = rest.render(shots[i].c, shots[i].x, shots[i].y, 1, false);
        bound += op + tail.size();
        if (std::getenv("KATRO_BENCH_DUMP"))
            std::fprintf(stderr, "sparse: ours %zu, bound %zu + %zu: %s\n", b, op, tail.size(), visible(tail).c_str());
    }
    return {ours, bound};
}

std::string ansi_piece(int rows) {
    std::vector<unsigned char> cells(static_cast<std::size_t>(rows) * 160);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = static_cast<unsigned char>(0xB0 + (i / 2) % 4);
        cells[i + 1] = static_cast<unsigned char>((i / 2 / 80 + i / 2 % 80) % 128);
    }
    return ansifmt::ansi_file(cells, rows, nullptr);
}

std::string heart_piece(int rows) {
    std::vector<unsigned char> cells(static_cast<std::size_t>(rows) * 160);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = static_cast<unsigned char>('A' + (i / 2) % 26);
        cells[i + 1] = static_cast<unsigned char>(color[(i / 2 / 7) % 16]);
    }
    return heart_text(cells, rows);
}

bool write_file(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The bytes the undo step of Alt-C y holds, the piece `name` loaded.
std::size_t clear_step_bytes(const std::string& name) {
    scripted_console sc;
    reset_all_state();
    for (std::size_t n = 0; n < 16; ++n) {
        color[n] = static_cast<int16_t>(default_color[n]);
        heart[n] = std::string(1, "0123456789ABCDEF"[n]);
    }
    std::size_t bytes = 0;
    if (loadfile2(name) == 0) {
        reset_undo_state();
        sc.keys.press(key::alt_c);
        sc.keys.press('y');
        try {
            top();
        } catch (const script_end&) {
        }
        bytes = undo_bytes();
    }
    set_console_backend(nullptr);
    return bytes;
}

double load_ms(const std::string& name) {
    scripted_console sc;
    reset_all_state();
    for (std::size_t n = 0; n < 16; ++n) {
        color[n] = static_cast<int16_t>(default_color[n]);
        heart[n] = std::string(1, "0123456789ABCDEF"[n]);
    }
    auto t0 = std::chrono::steady_clock::now();
    int r = loadfile2(name);
    auto t1 = std::chrono::steady_clock::now();
    set_console_backend(nullptr);
    if (r != 0 || dheight() != DRAW_MAX) return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

std::string visible(const std::string& bytes) {
    std::string o;
    for (char ch : bytes) o += ch == '\x1b' ? "\\e" : ch == '\n' ? "\\n" : ch == '\r' ? "\\r" : std::string(1, ch);
    return o;
}

void drain(int fd, int ms) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long end_at = ts.tv_sec * 1000LL + ts.tv_nsec / 1000000 + ms;
    for (;;) {
        clock_gettime(CLOCK_MONOTONIC, &ts);
        long long left = end_at - (ts.tv_sec * 1000LL + ts.tv_nsec / 1000000);
        if (left <= 0) return;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        if (read(fd, buf, sizeof buf) <= 0) return;
    }
}

long status_kib(pid_t pid, const char* field) {
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    const std::string format = std::string(field) + ": %ld kB";
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, format.c_str(), &kib) == 1) break;
    std::fclose(f);
    return kib;
}

namespace {

struct memory {
    long peak = -1, held = -1;  // KiB: VmHWM at the save question, VmRSS once loaded
    long clear_peak = -1, clear_held = -1;  // with `clear`: VmHWM and VmRSS after Alt-C y
};

// katro under a pty in `dir`, with `file` (or none) on its command line:
// Ctrl-End, a key typed, Alt-X and no to the save question.

// With `clear`, the high-water mark is then set back to what is held
// (clear_refs 5), and Alt-C y clears the whole drawing.
memory peak_kib(const std::string& katro, const std::string& dir, const std::string& file, bool clear = false) {
    memory m;
    if (access(katro.c_str(), X_OK) != 0) return m;
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return m;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        if (file.empty())
            execl(katro.c_str(), katro.c_str(), static_cast<char*>(nullptr));
        else
            execl(katro.c_str(), katro.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto send = [&](const std::string& s, int ms) {
        if (write(master, s.data(), s.size()) < 0) {
        }
        drain(master, ms);
    };
    drain(master, 500);
    send(" ", 100);  // a notice at start waits for a key
    send("\x1b[1;5F", 100);  // Ctrl-End
    send("x", 50);
    m.held = status_kib(pid, "VmRSS");
    if (clear) {
        std::string refs = "/proc/" + std::to_string(pid) + "/clear_refs";
        if (FILE* f = std::fopen(refs.c_str(), "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        m.held = status_kib(pid, "VmRSS");
        send("\x1b" "c", 100);  // Alt-C
        send("y", 300);
        m.clear_held = status_kib(pid, "VmRSS");
        m.clear_peak = status_kib(pid, "VmHWM");
    }
    send("\x1bx", 100);
    m.peak = status_kib(pid, "VmHWM");
    send("n", 50);
    struct rusage ru {};
    int st = 0;
    for (int i = 0; i < 100; ++i) {
        if (wait4(pid, &st, WNOHANG, &ru) == pid) break;
        drain(master, 50);
        if (i == 99) {
            kill(pid, SIGKILL);
            wait4(pid, &st, 0, &ru);
        }
    }
    close(master);
    return m;
}

}  // namespace

void tall_bench(const std::string& katro) {
    std::printf("\n(i) drawings taller than the screen (a busy 200-row drawing, every cell its own colour)\n");
    struct prof {
        const char* name;
        render_caps caps;
    };
    const prof profs[] = {
        {"xterm-256color UTF-8", caps_for_term("xterm-256color", true)},
        {"tmux-256color UTF-8", caps_for_term("tmux-256color", true)},
        {"linux UTF-8", caps_for_term("linux", true)},
        {"ansi CP437 (no scroll region)", caps_for_term("ansi", false)},
    };
    std::printf("    %-30s %12s %14s %12s %12s\n", "terminal", "full repaint", "one row down", "one row up",
                "page down");
    for (const prof& p : profs) {
        scroll_bytes s = scroll_figures(p.caps);
        std::printf("    %-30s %12zu %14zu %12zu %12zu\n", p.name, s.full, s.one_down, s.one_up, s.page);
    }

    std::printf("    sparse art (every sixth row a line of text), six one-row scrolls (three down, three up),\n"
                "    bytes beside the bound (anchor: at most 1.1 x the bound):\n");
    for (const prof& p : profs) {
        if (!p.caps.scroll_region) continue;
        auto [ours, bound] = sparse_scrolls(p.caps);
        std::printf("    %-30s %zu bytes, bound %zu: %.3f x\n", p.name, ours, bound,
                    bound ? static_cast<double>(ours) / static_cast<double>(bound) : 0.0);
    }

    char dir[] = "/tmp/katro-bench-tall-XXXXXX";
    if (!mkdtemp(dir)) return;
    const std::string d = dir;
    const std::string ans = d + "/tall.ans", msg = d + "/tall.msg", small = d + "/small.ans";
    {
        scripted_console sc;
        reset_all_state();
        for (std::size_t n = 0; n < 16; ++n) {
            color[n] = static_cast<int16_t>(default_color[n]);
            heart[n] = std::string(1, "0123456789ABCDEF"[n]);
        }
        write_file(msg, heart_piece(DRAW_MAX));
        set_console_backend(nullptr);
    }
    write_file(ans, ansi_piece(DRAW_MAX));
    write_file(small, ansi_piece(24));
    std::printf("    loading a 10,000-row piece in the editor (whole, in-process): .ANS %.1f ms, heart code %.1f ms\n",
                load_ms(ans), load_ms(msg));
    memory base = peak_kib(katro, d, "small.ans"), tall = peak_kib(katro, d, "tall.ans"),
           tall_msg = peak_kib(katro, d, "tall.msg");
    if (base.peak < 0 || tall.peak < 0) {
        std::printf("    katro not found at %s (set KATRO_BIN): no memory figures\n", katro.c_str());
    } else {
        std::printf("    memory of katro under a pty, KiB (held: VmRSS once loaded; peak: VmHWM), the drawing\n"
                    "    itself %d KiB for 10,000 rows:\n",
                    DRAW_MAX * DRAW_W * 2 / 1024);
        std::printf("      24-row .ANS piece          held %6ld  peak %6ld\n", base.held, base.peak);
        std::printf("      10,000-row .ANS piece      held %6ld (%+ld)  peak %6ld (%+ld)\n", tall.held,
                    tall.held - base.held, tall.peak, tall.peak - base.peak);
        std::printf("      10,000-row heart-code file held %6ld (%+ld)  peak %6ld (%+ld)\n", tall_msg.held,
                    tall_msg.held - base.held, tall_msg.peak, tall_msg.peak - base.peak);
    }
    {
        const std::size_t step = clear_step_bytes(ans);
        memory c = peak_kib(katro, d, "tall.ans", true);
        if (c.clear_peak >= 0) {
            const long grew = std::max(c.clear_peak, c.clear_held) - c.held;
            std::printf("    Alt-C y on the 10,000-row .ANS piece: the undo step holds %zu KiB; katro grows by %ld KiB\n"
                        "      (VmHWM after, reset before, less VmRSS before; %ld KiB held after): %.2f x the step"
                        " (anchor: at most 1.2)\n",
                        step / 1024, grew, c.clear_held - c.held,
                        step ? static_cast<double>(grew) * 1024.0 / static_cast<double>(step) : 0.0);
        }
    }
    std::string cleanup = "rm -rf '" + d + "'";
    if (std::system(cleanup.c_str()) != 0) {
    }
}
