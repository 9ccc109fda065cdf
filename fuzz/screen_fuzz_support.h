// Shared by the screen-file fuzz targets: a console with a keyboard that
// always has a key, a scratch file for the input, and a colour table taken
// from the input's first bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "editor/colortab.h"
#include "platform/console.h"

// A console with a keyboard that always has a key, a scratch file for the
// input, and a colour table taken from the input's first bytes.
namespace fuzz {

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Keys from a fixed cycle: a few moves, then Enter.
struct keys_backend : console_backend {
    int n = 0;
    int read_key() override {
        static const int cycle[] = {key::down, key::down, key::end, key::pgup, 13};
        return cycle[n++ % 5];
    }
    bool key_waiting() override { return true; }
    void sleep_ms(int) override {}
    long long now_ms() override { return 0; }
    void bell() override {}
    void present() override {}
    [[noreturn]] void end_program(int status) override { std::_Exit(status); }
};

inline const std::string& scratch_file() {
    static const std::string name = "/tmp/katro-fuzz-" + std::to_string(getpid()) + ".msg";
    return name;
}

inline void write_scratch(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(scratch_file().c_str(), "wb");
    check(f != nullptr);
    if (size) check(std::fwrite(data, 1, size, f) == size);
    check(std::fclose(f) == 0);
}

// The first 32 bytes (when there are as many) are a colour table: 16
// attributes, then 16 one-character codes (0 for an empty code, 1 for a
// four-character one). Returns how many bytes it took.
inline size_t take_table(const uint8_t* data, size_t size) {
    for (size_t n = 0; n < 16; ++n) {
        color[n] = static_cast<int16_t>(n * 17);
        heart[n] = std::string(1, static_cast<char>('0' + n));
    }
    if (size < 32) return 0;
    for (size_t n = 0; n < 16; ++n) {
        color[n] = data[n];
        uint8_t c = data[16 + n];
        heart[n] = c == 0 ? std::string() : c == 1 ? std::string("12ab") : std::string(1, static_cast<char>(c));
    }
    return 32;
}

// What every reader promises: the cursor on the screen, the scroll switch
// as it was.
inline void check_console(int wscroll_before) {
    check(wherex() >= 1 && wherex() <= SCR_W);
    check(wherey() >= 1 && wherey() <= SCR_H);
    check(_wscroll == wscroll_before);
}

}  // namespace fuzz
