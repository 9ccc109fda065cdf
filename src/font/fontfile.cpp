// The font store: reading, writing and emptying the current font, and the
// commands that choose or create a font file.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "editor/colortab.h"
#include "editor/state.h"
#include "font/font.h"

#include "editor/paths.h"
#include "editor/settings.h"
#include "base/dosfs.h"
#include "base/printable.h"
#include "platform/wkit.h"
#include "platform/wstack.h"

font_t thisfont;
tdffmt::font thistdf;
bool tdf_chosen = false;
std::string fontfile;

namespace {

constexpr int NAME_LEN = 78;

// A failure on row 24 in light red, until a key is pressed; the caller's
// window puts the screen back.
// The row is cleared first, so nothing of a prompt stays beside it.
void report(const std::string& message) {
    gotoxy(1, SCR_PROMPT_ROW);
    textcolor(LIGHTRED);
    textbackground(BLACK);
    clreol();
    cputs(message);
    hit_a_key();
}

// A message about a file that keeps to one row: a long name loses its
// beginning.
std::string fitted(const std::string& before, const std::string& name, const std::string& after) {
    std::size_t room = SCR_W - before.size() - after.size();
    std::string shown = name.size() <= room ? name : "..." + name.substr(name.size() - (room - 3));
    return before + shown + after;
}

void report_and_back(window_scope& whole, const std::string& message, const std::string& detail = {}) {
    if (!detail.empty()) {
        // The reader's first problem on row 25, cut to the row.
        gotoxy(1, SCR_H);
        textcolor(LIGHTRED);
        textbackground(BLACK);
        clreol();
        cputs(printable(detail).substr(0, SCR_W - 1));
    }
    report(message);
    whole.close();
    gotoxy(cursor_col, cursor_row);
}

// Whether the problem the reader found is in font `number` (from 0).
bool about_font(const std::string& error, std::size_t number) {
    std::string tag = "font " + std::to_string(number + 1);
    return error.rfind(tag + ":", 0) == 0 || error.rfind(tag + " (", 0) == 0;
}

// The file a font is written to: the one named, except that a font found
// among the installed samples is never written: then the user's copy in
// $XDG_CONFIG_HOME/katro/, its directory created. Empty when there is no
// user directory to write to.
std::string font_write_file(const std::string& name, bool& redirected) {
    namespace fs = std::filesystem;
    redirected = false;
    if (name.empty() || !in_sample_dir(name)) return name;
    std::string user = user_config_dir();
    if (user.empty()) return {};
    std::error_code ec;
    fs::create_directories(user, ec);
    if (ec) return {};
    redirected = true;
    return user + fs::path(name).filename().string();
}

bool read_whole(const std::string& name, std::string& bytes) {
    // Opened without waiting: a FIFO or a device is refused, never read.
    // A font file is about 1 KB, and never more than 94 records of under
    // 4 KB each are looked at; anything past that is not read.
    constexpr std::size_t most = KFN_HEADER + GLYPHS * (2 + GLYPH_COUNT_LIMIT);
    bool more = false;
    return read_file(name, bytes, most + 1, more);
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
    if (is_tdf_name(name)) {
        read_tdf_font(name, 0);
        return;
    }
    window_scope whole(1, 1, SCR_W, SCR_H);
    std::string bytes;
    if (!read_whole(name, bytes)) {
        report_and_back(whole, fitted("Error Reading Font File ", name, "!"));
        return;
    }
    fontfile = name;
    tdf_chosen = false;
    thistdf = tdffmt::font{};
    kfn_result r = kfn_parse(bytes);
    thisfont = std::move(r.font);
    if (r.damaged) report_and_back(whole, fitted("Font File ", name, " is damaged!"));
}

bool read_tdf_font(const std::string& name, int number) {
    window_scope whole(1, 1, SCR_W, SCR_H);
    std::vector<unsigned char> bytes;
    std::string error;
    if (!read_font_bytes(name, TDF_FILE_MAX, bytes, error)) {
        report_and_back(whole, fitted("Error Reading Font File ", name, "!"));
        return false;
    }
    tdffmt::file f = tdffmt::read_tdf(bytes, number);
    std::size_t n = static_cast<std::size_t>(number);
    if (number < 0 || n >= f.fonts.size()) {
        report_and_back(whole, fitted("Font File ", name, " holds no font!"), f.error);
        return false;
    }
    thistdf = std::move(f.fonts[n]);
    tdf_chosen = true;
    fontfile = name;
    if (about_font(f.error, n)) report_and_back(whole, fitted("Font File ", name, " is damaged!"), f.error);
    return true;
}

bool write_font(const std::string& name) {
    window_scope whole(1, 1, SCR_W, SCR_H);
    if (is_tdf_name(name)) {
        report_and_back(whole, fitted("TheDraw Font ", name, " is read-only!"));
        return false;
    }
    bool redirected = false;
    std::string target = font_write_file(name, redirected);
    // The user's copy starts from the font it stands for: the glyphs the
    // current font lacks are taken from that file.
    if (redirected && !exists(target)) {
        std::string old;
        if (read_whole(name, old)) {
            kfn_result r = kfn_parse(old);
            for (std::size_t n = 0; n < GLYPHS; ++n)
                if (thisfont.glyph[n].empty() && !r.font.glyph[n].empty()) {
                    thisfont.width[n] = r.font.width[n];
                    thisfont.height[n] = r.font.height[n];
                    thisfont.glyph[n] = std::move(r.font.glyph[n]);
                }
        }
    }
    if (target.empty() || !replace_file_atomically(target, kfn_bytes(thisfont))) {
        report_and_back(whole, "Error Writing Font File!");
        return false;
    }
    fontfile = target;
    return true;
}

void free_font() {
    for (std::size_t n = 0; n < GLYPHS; ++n) {
        thisfont.width[n] = 0;
        thisfont.height[n] = 0;
        thisfont.glyph[n].clear();
    }
}

namespace {

// Rows 2 to 10 while a file's fonts are listed below them: the font's name,
// type and spacing on row 2, and under it the first glyphs it has of
// "AaBbCc123" drawn as typing draws them (clipped to the 8 rows and the
// width of the screen).
void show_font_preview(const tdffmt::font& ft) {
    constexpr int TOP = 2, BOTTOM = 10;
    std::vector<unsigned char> blank(static_cast<std::size_t>(SCR_W) * (BOTTOM - TOP + 1) * 2);
    for (std::size_t k = 0; k < blank.size(); k += 2) {
        blank[k] = ' ';
        blank[k + 1] = BLACK;
    }
    puttext(1, TOP, SCR_W, BOTTOM, blank);
    std::string head = printable(ft.name) + "  " + tdffmt::kind_name(ft.type) + ", spacing " +
                       std::to_string(ft.spacing) + ", " + std::to_string(ft.glyph_count) + " glyphs";
    head.resize(SCR_W, ' ');
    std::vector<unsigned char> line;
    for (char c : head) {
        line.push_back(static_cast<unsigned char>(c));
        line.push_back(WHITE);
    }
    puttext(1, TOP, SCR_W, TOP, line);
    std::string text;
    for (char k : std::string("AaBbCc123"))
        if (text.size() < 6 && tdffmt::glyph_for(ft, k) == &ft.glyphs[static_cast<std::size_t>(k - tdffmt::FIRST_KEY)])
            text += k;
    unsigned char attr = static_cast<unsigned char>((curfore & 15) | ((curback & 15) << 4));
    if ((attr & 15) == (attr >> 4)) attr = LIGHTGRAY;  // never invisible
    tdffmt::banner b = tdffmt::render_text(ft, text, attr, outline_style);
    const int cols = std::min(b.cols, SCR_W), rows = std::min(b.rows, BOTTOM - TOP);
    if (cols <= 0 || rows <= 0) return;
    std::vector<unsigned char> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int k = 0; k < 2; ++k)
                cells.push_back(b.cells[static_cast<std::size_t>((r * b.cols + c) * 2 + k)]);
    puttext(1, TOP + 1, cols, TOP + rows, cells);
}

// For a TheDraw file of several fonts, the font picked from the list of
// their names: its number, or -1 on Esc. 0 for a file of one font (or one
// that cannot be read: the reader then says why).
int pick_tdf_font(const std::string& name) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!read_font_bytes(name, TDF_FILE_MAX, bytes, error)) return 0;
    tdffmt::file f = tdffmt::read_tdf(bytes, tdffmt::KEEP_NONE);
    if (f.fonts.size() < 2) return 0;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < f.fonts.size(); ++i) {
        const tdffmt::font& ft = f.fonts[i];
        std::string shown = printable(ft.name);
        shown.resize(tdffmt::NAME_BYTES, ' ');
        names.push_back(shown + "  " + tdffmt::kind_name(ft.type));
    }
    // Above the list, the marked font: its name and a few of its glyphs.
    window_scope whole(1, 1, SCR_W, SCR_H);
    int drawn = -1;
    auto preview = [&](int marked) {
        if (marked == drawn) return;
        drawn = marked;
        tdffmt::file one = tdffmt::read_tdf(bytes, marked);
        if (marked >= static_cast<int>(one.fonts.size())) return;
        show_font_preview(one.fonts[static_cast<std::size_t>(marked)]);
    };
    return wpickstr(10, 10, 20, -1, 0, 3, 9, 31, names, 0, preview);
}

// For an outline font: the style it is typed in, picked from a list with a
// row of each style's lines (its letter, its number, then the edges, a
// box, the tees and a hole's corners). Esc keeps the style.
void pick_outline_style() {
    static constexpr char PREVIEW[] = "EAAAF C D KBBBL  EAF KBL  MN  GH IJ";
    std::vector<std::string> rows;
    for (int n = 0; n < tdffmt::OUTLINE_STYLES; ++n) {
        std::string row = std::string(1, outline_style_letter(n)) + (n < 10 ? "  " : " ") + std::to_string(n) + "  ";
        for (const char* p = PREVIEW; *p; ++p)
            row += static_cast<char>(tdffmt::outline_char(static_cast<unsigned char>(*p), n));
        rows.push_back(row);
    }
    int chosen = wpickstr(3, 20, 24, -1, 0, 3, 9, 31, rows, outline_style);
    if (chosen >= 0) outline_style = chosen;
}

}  // namespace

void choose_font() {
    _setcursortype(0);
    std::string name;
    std::string mask = "*.KFN;*.TDF";
    int number = 0;
    // Esc on the list of a file's fonts goes back to the files, in the
    // folder of the file.
    for (;;) {
        std::vector<std::pair<std::string, std::string>> places;
        if (std::string user = user_config_dir(); !user.empty()) places.emplace_back("[user fonts]", user);
        for (const std::string& d : sample_dirs())
            places.emplace_back(d == installed_share_dir() ? "[installed fonts]" : "[sample fonts]", d);
        name = wpickfile(10, 10, 20, 70, 0, 3, 9, 31, 1, mask, places);
        if (_werrno != W_NOERROR || name.empty()) {
            gotoxy(cursor_col, cursor_row);
            return;
        }
        if (!is_tdf_name(name)) break;
        number = pick_tdf_font(name);
        if (number >= 0) break;
        mask = name.substr(0, name.rfind('/') + 1) + "*.KFN;*.TDF";
    }
    if (is_tdf_name(name)) {
        if (!read_tdf_font(name, number)) {
            gotoxy(cursor_col, cursor_row);
            return;
        }
        if (thistdf.type == tdffmt::kind::outline) pick_outline_style();
    } else {
        read_font(name);
    }
    if (font_on == 1) fontline.clear();
    setinsertkey();
    gotoxy(cursor_col, cursor_row);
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
    if (!inputl(name, NAME_LEN)) {
        // Never written under a name other than the one typed.
        report("The name is longer than " + std::to_string(NAME_LEN) + " characters: no font made.");
        name.clear();
    }
    if (name.empty()) {
        whole.close();
        gotoxy(cursor_col, cursor_row);
        return;
    }
    if (is_tdf_name(name)) {
        // Nothing is emptied or written: a TheDraw font is only read.
        report(fitted("TheDraw Font ", name, " is read-only!"));
        whole.close();
        gotoxy(cursor_col, cursor_row);
        return;
    }
    free_font();
    // The font written is read back (a copy in the user's directory when
    // the name is an installed font's); after a failure the name as given.
    if (write_font(name)) read_font(fontfile);
    else read_font(name);
    whole.close();
    font_on = 0;
    refresh_f();
    gotoxy(cursor_col, cursor_row);
}

void check_default_font() {
    // The current directory first, then the user's and the installed ones.
    if (std::string name = default_font_file(); exists(name)) {
        read_font(name);
        free_font();
        return;
    }
    cputs("FONT.KFN was not found.. fonts may not function properly!\r\n");
    std::string looked;
    for (const std::string& d : search_dirs()) looked += (looked.empty() ? "" : ", ") + d;
    cputs(printable("Looked in: " + looked) + "\r\n");
    if (!settings_found()) cputs("KATRO.INI was not found either: the sample's colours are used.\r\n");
    cputs("Press any key to continue...\r\n");
    hit_a_key();
}

void reset_font_state() {
    thisfont = font_t{};
    thistdf = tdffmt::font{};
    tdf_chosen = false;
    reset_fonttype_state();
    fontfile.clear();
}
