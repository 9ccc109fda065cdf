// katro_png_bench: the time to turn an .ANS piece into a PNG picture, katro
// against the ansilove program on the same file (target: katro no slower).
//   katro_png_bench [path/to/katro]
// With the katro program given, `katro --convert` is timed as a process too,
// and katro's start-up time and peak memory are printed with and without a
// PNG written (the picture library is loaded only for a PNG).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/ansifile.h"
#include "format/ansi.h"
#include "convert/png.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// A 200-row piece in every colour with block glyphs and a SAUCE record
// asking for iCE colours; `space` in 10 of its cells are black space, as
// between the letters and shapes of a real piece.
std::string make_piece(int space) {
    std::vector<unsigned char> cells(200 * 80 * 2);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 80; ++c) {
            size_t i = (static_cast<size_t>(r) * 80 + static_cast<size_t>(c)) * 2;
            const unsigned char glyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 'K', ' '};
            cells[i] = glyphs[(r * 7 + c) % 8];
            cells[i + 1] = static_cast<unsigned char>((r * 13 + c / 5) & 0xFF);
            if ((c / 4 + r / 2) % 10 < space) {
                cells[i] = ' ';
                cells[i + 1] = 7;
            }
        }
    ansifmt::sauce s;
    s.title = "bench piece";
    s.author = "katro";
    s.date = "20261224";
    s.flags = 1;
    s.tinfos = "IBM VGA";
    return ansifmt::ansi_file(cells, 200, &s);
}

struct proc_run {
    int status = -1;
    long maxrss_kib = 0;
};

// Runs a program to its end: its exit status and peak resident memory.
proc_run run_measured(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    proc_run r;
    if (rc != 0) return r;
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.maxrss_kib = ru.ru_maxrss;
    return r;
}

int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The median time of one call of each of `fs`, called in turn `n` times
// (taking turns, so that both see the same machine).
std::vector<double> median_ms(int n, const std::vector<std::function<void()>>& fs) {
    std::vector<std::vector<double>> t(fs.size());
    for (int i = 0; i < n; ++i)
        for (size_t k = 0; k < fs.size(); ++k) {
            auto t0 = clock_type::now();
            fs[k]();
            t[k].push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
        }
    std::vector<double> out;
    for (auto& v : t) {
        std::sort(v.begin(), v.end());
        out.push_back(v[v.size() / 2]);
    }
    return out;
}

}  // namespace

// katro started for a small conversion, with and without a PNG: the time
// from start to end (the start-up is most of it) and the peak memory.
void startup_bench(const std::string& katro, const std::filesystem::path& dir) {
    std::string in = (dir / "small.ans").string();
    std::ofstream(in, std::ios::binary) << "\x1b[1;33mhello\x1b[0m\r\n";
    struct job {
        const char* what;
        std::vector<std::string> args;
    };
    const job jobs[] = {
        {"katro --version", {katro, "--version"}},
        {"katro --convert small.ans small.msg", {katro, "--convert", in, (dir / "small.msg").string()}},
        {"katro --convert small.ans small.png", {katro, "--convert", in, (dir / "small.png").string()}},
    };
    constexpr int N = 41;
    std::printf("katro start-up, median of %d runs each, taking turns; peak memory (ru_maxrss) the most seen\n", N);
    std::vector<long> peak(std::size(jobs), 0);
    std::vector<int> status(std::size(jobs), 0);
    std::vector<std::function<void()>> fs;
    for (size_t k = 0; k < std::size(jobs); ++k)
        fs.push_back([&, k] {
            proc_run r = run_measured(jobs[k].args);
            peak[k] = std::max(peak[k], r.maxrss_kib);
            status[k] = r.status;
        });
    std::vector<double> ms = median_ms(N, fs);
    for (size_t k = 0; k < std::size(jobs); ++k)
        std::printf("    %-38s %6.2f ms, peak %6ld KiB (%.1f MB), exit status %d\n", jobs[k].what, ms[k], peak[k],
                    static_cast<double>(peak[k]) / 1024.0, status[k]);
}

int main(int argc, char** argv) {
    if (argc > 1) {
        auto dir = std::filesystem::temp_directory_path() / ("katro_start_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        startup_bench(argv[1], dir);
        std::filesystem::remove_all(dir);
    }
    if (!png_available()) {
        std::printf("katro_png_bench: built without libansilove, nothing to measure\n");
        return 0;
    }
    auto dir = std::filesystem::temp_directory_path() / ("katro_png_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    constexpr int N = 41;
    std::printf("katro_png_bench: .ANS to PNG, 200 rows x 80 columns with SAUCE (iCE colours),\n"
                "median of %d runs each, taking turns (target: katro no slower than ansilove)\n", N);
    bool have_ansilove = true;
    for (int space : {0, 4}) {
        std::string in = (dir / (space ? "spaced.ans" : "dense.ans")).string();
        std::ofstream(in, std::ios::binary) << make_piece(space);
        std::vector<std::string> al = {"ansilove", "-q", "-S", "-o", (dir / "ansilove.png").string(), in};
        std::vector<std::function<void()>> fs = {[&] {
            std::string bytes, error, png;
            read_whole_file(in, bytes, error);
            ansifmt::picture p =
                ansifmt::read_ansi({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
            png_picture(p.cells, p.rows, p.record && ansifmt::ice_colors(*p.record), png, error);
            std::ofstream((dir / "inproc.png").string(), std::ios::binary) << png;
        }};
        if (argc > 1) fs.push_back([&] { run({argv[1], "--convert", in, (dir / "katro.png").string()}); });
        have_ansilove = run(al) == 0;
        if (have_ansilove) fs.push_back([&] { run(al); });
        std::vector<double> ms = median_ms(N, fs);
        std::printf("  %s\n", space ? "a piece with 40% black space" : "every cell drawn");
        size_t k = 0;
        std::printf("    %-36s %8.2f ms per picture\n", "katro, in process (read+draw+write)", ms[k++]);
        if (argc > 1) std::printf("    %-36s %8.2f ms per picture\n", "katro --convert (process)", ms[k++]);
        if (have_ansilove) std::printf("    %-36s %8.2f ms per picture\n", "ansilove -S (process)", ms[k++]);
    }
    if (!have_ansilove) std::printf("  the ansilove program is not installed (Debian package ansilove)\n");
    std::filesystem::remove_all(dir);
    return 0;
}
