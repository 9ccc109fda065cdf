// The font store: reading, writing and emptying the current font, and the
// commands that choose or create a font file.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "color/colortab.h"
#include "editor/state.h"
#include "font/font.h"

#include "editor/paths.h"
#include "platform/dosfs.h"
#include "platform/wkit.h"
#include "platform/wstack.h"

font_t thisfont;
std::string fontfile;

namespace {

constexpr int NAME_LEN = 78;

// A failure on row 24 in light red, until a key is pressed; the caller's
// window puts the screen back.
void report(const std::string& message) {
    gotoxy(1, 24);
    textcolor(LIGHTRED);
    textbackground(BLACK);
    cputs(message);
    hit_a_key();
}

bool read_whole(const std::string& name, std::string& bytes) {
    // Opened without waiting: a FIFO or a device is refused, never read.
    unique_file f = open_regular(name);
    if (!f) return false;
    // A font file is about 1 KB, and never more than 94 records of under
    // 4 KB each are looked at; anything past that is not read.
    constexpr std::size_t most = KFN_HEADER + GLYPHS * (2 + GLYPH_COUNT_LIMIT);
    bytes.clear();
    char buf[4096];
    while (bytes.size() <= most) {
        std::size_t got = std::fread(buf, 1, sizeof buf, f.get());
        bytes.append(buf, got);
        if (got < sizeof buf) return !std::ferror(f.get());
    }
    return true;
}

}  // namespace

bool read_font_bytes(const std::string& name, std::size_t most, std::vector<unsigned char>& bytes,
                     std::string& error) {
    bytes.clear();
    unique_file f = open_regular(name);
    if (!f) {
        error = errno == EINVAL ? "not an ordinary file" : std::strerror(errno);
        return false;
    }
    unsigned char buf[4096];
    for (;;) {
        std::size_t got = std::fread(buf, 1, sizeof buf, f.get());
        if (bytes.size() + got > most) {
            error = "file too large";
            return false;
        }
        bytes.insert(bytes.end(), buf, buf + got);
        if (got < sizeof buf) break;
    }
    if (std::ferror(f.get())) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool is_tdf_name(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".tdf";
}

void read_font(const std::string& name) {
    window_scope whole(1, 1, SCR_W, SCR_H);
    std::string bytes;
    if (!read_whole(name, bytes)) {
        report("Error Reading Font File " + name + "!");
        whole.close();
        gotoxy(currow, currcol);
        return;
    }
    fontfile = name;
    kfn_result r = kfn_parse(bytes);
    thisfont = std::move(r.font);
    if (r.damaged) {
        report("Font File " + name + " is damaged!");
        whole.close();
        gotoxy(currow, currcol);
    }
}

void write_font(const std::string& name) {
    window_scope whole(1, 1, SCR_W, SCR_H);
    if (name.empty() || !replace_file_atomically(name, kfn_bytes(thisfont))) {
        report("Error Writing Font File!");
        whole.close();
        gotoxy(currow, currcol);
        return;
    }
    fontfile = name;
}

void free_font() {
    for (std::size_t n = 0; n < GLYPHS; ++n) {
        thisfont.width[n] = 0;
        thisfont.height[n] = 0;
        thisfont.glyph[n].clear();
    }
}

void choose_font() {
    _setcursortype(0);
    std::string name = wpickfile(10, 10, 20, 70, 0, 3, 9, 31, 1, "*.KFN");
    if (_werrno != W_NOERROR || name.empty()) {
        gotoxy(currow, currcol);
        return;
    }
    read_font(name);
    if (font_on == 1) fontline.clear();
    setinsertkey();
    gotoxy(currow, currcol);
    font_on = 0;
    refresh_f();
}

void new_font() {
    window_scope whole(1, 1, SCR_W, SCR_H);
    textcolor(CYAN);
    textbackground(BLACK);
    clear_prompt_rows();
    cputs("Font Filename: i.e. ROUND.KFN\r\n:");
    textcolor(WHITE);
    std::string name;
    inputl(name, NAME_LEN);
    if (name.empty()) {
        whole.close();
        gotoxy(currow, currcol);
        return;
    }
    free_font();
    write_font(name);
    read_font(name);
    whole.close();
    font_on = 0;
    refresh_f();
    gotoxy(currow, currcol);
}

void check_default_font() {
    // The current directory first, then the user's and the installed ones.
    if (std::string name = default_font_file(); exists(name)) {
        read_font(name);
        free_font();
        return;
    }
    cputs("FONT.KFN was not found.. fonts may not function properly!\r\n");
    cputs("Press any key to continue...\r\n");
    hit_a_key();
}

void reset_font_state() {
    thisfont = font_t{};
    fontfile.clear();
    fontline.clear();
}
