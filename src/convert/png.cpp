#include "convert/png.h"

#include "format/ansi.h"

#ifdef KATRO_HAVE_ANSILOVE
#include <dlfcn.h>
#include <sys/mman.h>

#include <algorithm>
#include <optional>
#include <vector>

#include <ansilove.h>

namespace {

// The library is loaded when the first picture is drawn, not at start: it
// brings some fifty shared libraries that nothing else needs.
constexpr const char* LIBRARY = "libansilove.so.1";
constexpr const char* PACKAGE = "libansilove1";
std::string library_name = LIBRARY;

struct picture_library {
    void* handle = nullptr;
    std::string why;  // why it could not be loaded
    decltype(&::ansilove_init) init = nullptr;
    decltype(&::ansilove_error) error = nullptr;
    decltype(&::ansilove_clean) clean = nullptr;
    decltype(&::ansilove_ansi) ansi = nullptr;
    decltype(&::ansilove_binary) binary = nullptr;
};

template <class F>
bool take(void* handle, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    return f != nullptr;
}

// Loaded once; kept for the rest of the run (or until the test hook names
// another library).
std::optional<picture_library> loaded;

const picture_library& library() {
    if (!loaded) loaded = [] {
        picture_library l;
        l.handle = dlopen(library_name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* e = dlerror();
            l.why = std::string("PNG pictures need libansilove (Debian package ") + PACKAGE + "), which cannot be loaded: " +
                    (e ? e : library_name.c_str());
            return l;
        }
        if (!take(l.handle, "ansilove_init", l.init) || !take(l.handle, "ansilove_error", l.error) ||
            !take(l.handle, "ansilove_clean", l.clean) || !take(l.handle, "ansilove_ansi", l.ansi) ||
            !take(l.handle, "ansilove_binary", l.binary)) {
            l.why = library_name + " lacks the functions katro draws with";
            l.init = nullptr;
        }
        return l;
    }();
    return *loaded;
}

}  // namespace

bool png_available() { return library().init != nullptr; }

void set_png_library(const std::string& name) {
    if (loaded && loaded->handle) dlclose(loaded->handle);
    loaded.reset();
    library_name = name.empty() ? LIBRARY : name;
}

namespace {

bool is_blank(const unsigned char* cell) { return (cell[0] == ' ' || cell[0] == 0) && (cell[1] & 0xF0) == 0; }

}  // namespace

bool png_picture(std::span<const unsigned char> cells, int rows, bool ice, std::string& png,
                 std::string& error, int cols) {
    cols = std::clamp(cols, 1, ansifmt::COLS_MAX);
    int held = static_cast<int>(cells.size() / (static_cast<size_t>(cols) * 2));
    rows = std::clamp(rows, 0, held);
    auto grid = cells.first(static_cast<size_t>(rows) * static_cast<size_t>(cols) * 2);
    size_t blanks = 0;
    for (size_t i = 0; i < grid.size(); i += 2) blanks += is_blank(&grid[i]);

    const picture_library& lib = library();
    if (!lib.init) {
        error = lib.why;
        return false;
    }
    ansilove_ctx ctx;
    ansilove_options options;
    if (lib.init(&ctx, &options) != 0) {
        error = "cannot start the picture library";
        return false;
    }
    options.font = ANSILOVE_FONT_CP437;
    options.bits = 8;
    options.columns = static_cast<int16_t>(cols);
    options.icecolors = ice;
    // A picture with little black space goes to the library as the cells
    // themselves (its .BIN reader: nothing to parse); one with more as ANSI
    // text that steps over the blanks, which then cost nothing to draw. Both
    // draw the same pixels.
    std::string text;
    std::vector<unsigned char> bin;
    bool as_cells = rows > 0 && blanks * 10 < grid.size() / 2;
    if (as_cells) {
        bin.assign(grid.begin(), grid.end());
        // Without iCE colours the blink bit does not show (the .BIN reader
        // would draw a blinking black background dark grey).
        if (!ice)
            for (size_t i = 1; i < bin.size(); i += 2) bin[i] &= 0x7F;
        ctx.buffer = bin.data();
        ctx.length = bin.size();
    } else {
        text = ansifmt::ansi_render_text(grid, rows, cols);
        ctx.buffer = reinterpret_cast<uint8_t*>(text.data());
        ctx.length = text.size();
    }
    ctx.maplen = 0;
    int drawn = as_cells ? lib.binary(&ctx, &options) : lib.ansi(&ctx, &options);
    bool ok = drawn == 0 && ctx.png.buffer && ctx.png.length > 0;
    if (ok) {
        png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<std::size_t>(ctx.png.length));
    } else {
        const char* why = lib.error(&ctx);
        error = why ? why : "the picture cannot be drawn";
    }
    // The bytes are ours, not a mapping of the library's: it must not unmap them.
    ctx.buffer = static_cast<uint8_t*>(MAP_FAILED);
    lib.clean(&ctx);
    return ok;
}

#else

bool png_available() { return false; }

void set_png_library(const std::string&) {}

bool png_picture(std::span<const unsigned char>, int, bool, std::string&, std::string& error, int) {
    error = "this katro was built without libansilove's header (Debian package libansilove-dev): "
            "it cannot draw PNG pictures";
    return false;
}

#endif
