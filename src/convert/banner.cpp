#include "convert/banner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/colortab.h"
#include "convert/convert.h"
#include "convert/png.h"
#include "editor/settings.h"
#include "font/font.h"
#include "format/ansi.h"
#include "format/heart.h"
#include "format/tdf.h"
#include "base/dosfs.h"
#include "base/printable.h"

namespace {

constexpr unsigned char BANNER_ATTR = 7;  // block and outline fonts: light grey

int fail(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "katro: %s: %s\n", printable(name).c_str(), why.c_str());
    return 1;
}


// "FILE:N" names the N-th font of FILE, unless a file has that whole name.
void split_spec(const std::string& spec, std::string& file, int& number) {
    file = spec;
    number = 1;
    size_t colon = spec.rfind(':');
    if (colon == std::string::npos || colon + 1 == spec.size() || exist(spec)) return;
    std::string digits = spec.substr(colon + 1);
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return;
    file = spec.substr(0, colon);
    number = std::stoi(digits);
}

bool load(const std::string& file, tdffmt::file& out, int want) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!read_font_bytes(file, TDF_FILE_MAX, bytes, error)) {
        fail(file, error);
        return false;
    }
    out = tdffmt::read_tdf(bytes, want);
    if (out.fonts.empty()) {
        fail(file, out.error);
        return false;
    }
    return true;
}

}  // namespace

int banner_list(const std::string& spec) {
    std::string file;
    int number = 1;
    split_spec(spec, file, number);
    tdffmt::file f;
    if (!load(file, f, tdffmt::KEEP_NONE)) return 1;
    for (size_t i = 0; i < f.fonts.size(); ++i) {
        const tdffmt::font& ft = f.fonts[i];
        std::printf("%zu  %-12s  %-7s  spacing %2d  %2d glyphs\n", i + 1, printable(ft.name).c_str(),
                    tdffmt::kind_name(ft.type), ft.spacing, ft.glyph_count);
    }
    if (!f.error.empty()) std::fprintf(stderr, "katro: %s: %s\n", printable(file).c_str(), f.error.c_str());
    return 0;
}

int banner_file(const std::string& spec, const std::string& text, const std::string& out, int width) {
    std::string file;
    int number = 1;
    split_spec(spec, file, number);
    tdffmt::file f;
    if (!load(file, f, number - 1)) return 1;
    if (number < 1 || number > static_cast<int>(f.fonts.size()))
        return fail(file, "has no font " + std::to_string(number) + " (it holds " +
                              std::to_string(f.fonts.size()) + ")");
    const tdffmt::font& ft = f.fonts[static_cast<size_t>(number - 1)];
    // A damaged font keeps its whole glyphs: written with them, and said.
    std::string tag = "font " + std::to_string(number);
    bool damaged = f.error.rfind(tag + ":", 0) == 0 || f.error.rfind(tag + " (", 0) == 0;
    read_ini_junk();  // the outline style
    tdffmt::banner b = tdffmt::render_text(ft, text, BANNER_ATTR, outline_style);
    if (b.rows == 0) return fail(file, "font " + std::to_string(number) + " has no glyph for the text");

    // The cells as the grid the writers take: 80 columns, or as wide as the
    // banner up to `width` for the formats that keep a width.
    file_kind kind = kind_of_name(out);
    const int cols = keeps_width(kind) ? std::clamp(std::min(b.cols, width), ansifmt::COLS, ansifmt::COLS_MAX) : ansifmt::COLS;
    std::vector<unsigned char> cells(static_cast<size_t>(cols) * static_cast<size_t>(b.rows) * 2);
    for (size_t k = 0; k < cells.size(); k += 2) {
        cells[k] = ' ';
        cells[k + 1] = BANNER_ATTR;
    }
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < std::min(cols, b.cols); ++c)
            for (int k = 0; k < 2; ++k)
                cells[static_cast<size_t>((r * cols + c) * 2 + k)] = b.cells[static_cast<size_t>((r * b.cols + c) * 2 + k)];

    if (kind == file_kind::heart_codes || kind == file_kind::pipe || kind == file_kind::wwiv_pipe) {
        read_color();
        read_heart();
    }
    boardfmt::screen grid;
    grid.cols = cols;
    grid.rows = b.rows;
    grid.rows_in_text = b.rows;
    grid.cells = std::move(cells);
    std::string bytes, error;
    std::vector<std::string> lost;
    if (!write_kind(kind, grid, current_code_table(), bytes, error, lost)) return fail(out, error);
    if (!replace_file_atomically(out, bytes)) return fail(out, std::strerror(errno));
    if (damaged) std::fprintf(stderr, "katro: %s: %s\n", printable(file).c_str(), f.error.c_str());
    if (b.cols > cols)
        std::fprintf(stderr, "katro: %s: rows cut at %d columns (the text needs %d)\n", printable(out).c_str(),
                     cols, b.cols);
    return 0;
}
