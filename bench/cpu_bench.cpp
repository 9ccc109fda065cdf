// CPU per typed key as instruction counts under callgrind.
#include "cpu_bench.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/keyloop.h"
#include "core/reset.h"
#include "editor/colortab.h"
#include "platform/console.h"
#include "platform/scripted.h"
#include "platform/term.h"

extern "C" __attribute__((noinline)) void katro_cpu_keys(int n) {
    scripted_console sc;
    reset_all_state();
    color[0] = 7;
    curfore = 7;
    term_renderer tr(caps_for_term("xterm-256color", true));
    bool first = true;
    std::size_t bytes = 0;
    sc.keys.on_present = [&] {
        bytes += tr.render(screen_cells(), cursor_x(), cursor_y(), cursor_shape(), first).size();
        first = false;
    };
    sc.keys.press(key::pgdn);
    for (int i = 0; i < 12; ++i) sc.keys.press(key::up);
    for (int i = 0; i < 39; ++i) sc.keys.press(key::right);
    for (int i = 0; i < n; ++i) sc.keys.press('a' + i % 26);
    try {
        top();
    } catch (const script_end&) {
    } catch (const program_ended&) {
    }
    set_console_backend(nullptr);
    if (bytes == 0) std::fputs("nothing rendered\n", stderr);
}

int cpu_mode(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "--cpu") != 0) return -1;
    int n = std::atoi(argv[3]);
    if (std::strcmp(argv[2], "katro") == 0) katro_cpu_keys(n);
    else if (std::strcmp(argv[2], "curses") == 0) curses_cpu_keys(n);
    else return 2;
    return 0;
}

namespace {

// The instructions callgrind counted inside `fn` for `katro_bench --cpu
// side n`; -1 when it could not be run.
long long counted(const char* self, const char* side, const char* fn, int n) {
    std::string cmd = std::string("valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no") +
                      " --toggle-collect=" + fn + " '" + self + "' --cpu " + side + " " + std::to_string(n) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char line[512];
    long long got = -1;
    while (std::fgets(line, sizeof line, p)) {
        const char* at = std::strstr(line, "Collected : ");
        if (at) got = std::atoll(at + 12);
    }
    if (pclose(p) != 0) return -1;
    return got;
}

}  // namespace

void cpu_bench(const char* self) {
    std::printf("\n(d2) CPU per typed key at (40,13), instructions counted by callgrind (deterministic), katro\n"
                "    beside a plain ncurses editor of its layout (anchor: at most 1.05 x ncurses)\n");
    if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
        std::printf("    no valgrind: not measured\n");
        return;
    }
    constexpr int few = 10, many = 40;
    auto per_key = [&](const char* side, const char* fn) {
        long long a = counted(self, side, fn, few), b = counted(self, side, fn, many);
        return a < 0 || b < 0 ? -1.0 : static_cast<double>(b - a) / (many - few);
    };
    double k = per_key("katro", "katro_cpu_keys"), c = per_key("curses", "curses_cpu_keys");
    if (k < 0 || c < 0) {
        std::printf("    callgrind did not run\n");
        return;
    }
    std::printf("    katro %.0f instructions per key, ncurses %.0f: %.3f x\n", k, c, k / c);
}
