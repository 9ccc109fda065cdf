#include "convert/png.h"

#include "format/ansi.h"

#ifdef KATRO_HAVE_ANSILOVE
#include <sys/mman.h>

#include <algorithm>
#include <vector>

#include <ansilove.h>

bool png_available() { return true; }

namespace {

bool is_blank(const unsigned char* cell) { return (cell[0] == ' ' || cell[0] == 0) && (cell[1] & 0xF0) == 0; }

}  // namespace

bool png_picture(std::span<const unsigned char> cells, int rows, bool ice, std::string& png,
                 std::string& error) {
    int held = static_cast<int>(cells.size() / (ansifmt::COLS * 2));
    rows = std::clamp(rows, 0, held);
    auto grid = cells.first(static_cast<size_t>(rows) * ansifmt::COLS * 2);
    size_t blanks = 0;
    for (size_t i = 0; i < grid.size(); i += 2) blanks += is_blank(&grid[i]);

    ansilove_ctx ctx;
    ansilove_options options;
    if (ansilove_init(&ctx, &options) != 0) {
        error = "cannot start the picture library";
        return false;
    }
    options.font = ANSILOVE_FONT_CP437;
    options.bits = 8;
    options.columns = ansifmt::COLS;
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
        text = ansifmt::ansi_render_text(grid, rows);
        ctx.buffer = reinterpret_cast<uint8_t*>(text.data());
        ctx.length = text.size();
    }
    ctx.maplen = 0;
    int drawn = as_cells ? ansilove_binary(&ctx, &options) : ansilove_ansi(&ctx, &options);
    bool ok = drawn == 0 && ctx.png.buffer && ctx.png.length > 0;
    if (ok) {
        png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<std::size_t>(ctx.png.length));
    } else {
        const char* why = ansilove_error(&ctx);
        error = why ? why : "the picture cannot be drawn";
    }
    // The bytes are ours, not a mapping of the library's: it must not unmap them.
    ctx.buffer = static_cast<uint8_t*>(MAP_FAILED);
    ansilove_clean(&ctx);
    return ok;
}

#else

bool png_available() { return false; }

bool png_picture(std::span<const unsigned char>, int, bool, std::string&, std::string& error) {
    error = "PNG pictures need libansilove, which this build does not have";
    return false;
}

#endif
