#include "convert/png.h"

#include "format/ansi.h"

#ifdef KATRO_HAVE_ANSILOVE
#include <sys/mman.h>

#include <ansilove.h>

bool png_available() { return true; }

bool png_picture(std::span<const unsigned char> cells, int rows, bool ice, std::string& png,
                 std::string& error) {
    // The grid goes to the library as the text the ANSI writer makes of it.
    std::string text = ansifmt::ansi_body(cells, rows);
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
    ctx.buffer = reinterpret_cast<uint8_t*>(text.data());
    ctx.length = text.size();
    ctx.maplen = 0;
    bool ok = ansilove_ansi(&ctx, &options) == 0 && ctx.png.buffer && ctx.png.length > 0;
    if (ok) {
        png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<std::size_t>(ctx.png.length));
    } else {
        const char* why = ansilove_error(&ctx);
        error = why ? why : "the picture cannot be drawn";
    }
    // The text is ours, not a mapping of the library's: it must not unmap it.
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
