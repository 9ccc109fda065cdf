#include "convert/convert.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "editor/colortab.h"
#include "editor/settings.h"
#include "files/ansifile.h"
#include "format/ansi.h"
#include "base/dosfs.h"
#include "base/printable.h"
#include "convert/png.h"

namespace {

constexpr unsigned char HEART_BLANK_ATTR = 15;  // the reader clears the screen in white

// The largest file converted: room for ROWS_HELD_MAX rows with every cell in
// its own colours as katro writes ANSI (at most 15 bytes a cell, 1,202 a
// row: 120 MB), and for any heart-code piece of that many rows.
constexpr std::size_t CONVERT_FILE_MAX = std::size_t{128} << 20;


int fail(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "katro: %s: %s\n", printable(name).c_str(), why.c_str());
    return 1;
}

class grid_typist {
public:
    explicit grid_typist(int rows_max) : rows_max_(rows_max) {}
    void type(int c) {
        reached_ = std::max(reached_, y_ + 1);
        if (y_ >= rows_max_) return;
        size_t at = (static_cast<size_t>(y_) * ansifmt::COLS + static_cast<size_t>(x_)) * 2;
        if (cells_.size() <= at) grow(static_cast<int>(y_) + 1);
        cells_[at] = static_cast<unsigned char>(c);
        cells_[at + 1] = static_cast<unsigned char>(attr_);
        rows_ = std::max(rows_, static_cast<int>(y_) + 1);
        if (++x_ == ansifmt::COLS) newline();
    }
    void newline() {
        x_ = 0;
        ++y_;
    }
    // Backspace moves back within the row; the bell does nothing here.
    void control(int c) {
        if (c == 8 && x_ > 0) --x_;
    }
    bool col1() const { return x_ == 0; }
    void attr(int a) { attr_ = a; }
    heart_grid done() {
        grow(rows_);
        cells_.resize(static_cast<size_t>(rows_) * ansifmt::COLS * 2);
        return {std::move(cells_), rows_, reached_};
    }

private:
    void grow(int rows) {
        size_t want = static_cast<size_t>(rows) * ansifmt::COLS * 2;
        size_t old = cells_.size();
        if (want <= old) return;
        cells_.resize(want);
        for (size_t i = old; i < want; i += 2) {
            cells_[i] = ' ';
            cells_[i + 1] = HEART_BLANK_ATTR;
        }
    }
    std::vector<unsigned char> cells_;
    int rows_max_;
    long x_ = 0, y_ = 0, reached_ = 0;
    int rows_ = 0, attr_ = HEART_BLANK_ATTR;
};

}  // namespace

heart_grid read_heart_grid(std::span<const unsigned char> bytes, const heartfmt::code_table& t,
                           int rows_max) {
    grid_typist out(std::clamp(rows_max, 0, ansifmt::ROWS_HELD_MAX));
    size_t i = 0;
    // The next byte as the text reader gives it: CR dropped, Ctrl-Z ends.
    auto next = [&]() -> int {
        while (i < bytes.size()) {
            int c = bytes[i++];
            if (c == 13) continue;
            if (c == 26) {
                i = bytes.size();
                return -1;
            }
            return c;
        }
        return -1;
    };
    heartfmt::type_text(next, t, out);
    return out.done();
}

int convert_files(const std::string& in, const std::string& out, const convert_options& opt) {
    std::string text_in;
    std::string error;
    if (!read_whole_file(in, text_in, error, CONVERT_FILE_MAX)) return fail(in, error);
    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(text_in.data()), text_in.size());

    std::string ext = file_extension(out);
    bool ansi_in = is_ansi_name(in);
    bool heart_out = ext != ".ans" && ext != ".png" && ext != ".asc" && ext != ".txt";
    // The colour table of the settings, as the editor reads them, for heart
    // codes in or out.
    if (!ansi_in || heart_out) {
        read_ini_junk();
        read_color();
        read_heart();
    }
    const heartfmt::code_table table = current_code_table();

    std::vector<unsigned char> cells;
    int rows = 0, cols = ansifmt::COLS;
    long rows_in_text = 0;
    std::optional<ansifmt::sauce> record;
    if (ansi_in) {
        ansifmt::picture pic = ansifmt::read_ansi(bytes, ansifmt::ROWS_HELD_MAX, opt.width);
        cells = std::move(pic.cells);
        rows = pic.rows;
        cols = pic.cols;
        rows_in_text = pic.rows_in_text;
        record = pic.record;
        if (pic.width > pic.cols)
            std::fprintf(stderr, "katro: %s: %d columns wide; its first %d are converted\n", printable(in).c_str(),
                         pic.width, pic.cols);
    } else {
        heart_grid g = read_heart_grid(bytes, table, ansifmt::ROWS_HELD_MAX);
        cells = std::move(g.cells);
        rows = g.rows;
        rows_in_text = g.rows_in_text;
    }
    text_in = std::string();  // the file's bytes are not needed past here
    // Every row is converted, or nothing is written.
    if (rows_in_text > rows)
        return fail(in, "reaches row " + std::to_string(rows_in_text) + "; katro --convert converts at most " +
                            std::to_string(std::min(ansifmt::ROWS_HELD_MAX, ansifmt::rows_held_max(cols))) +
                            " rows" + (cols > ansifmt::COLS ? " of " + std::to_string(cols) + " columns" : ""));
    if (ext == ".png" && rows > ansifmt::ROWS_MAX)
        return fail(out, "a picture holds at most " + std::to_string(ansifmt::ROWS_MAX) + " rows; this piece has " +
                             std::to_string(rows));

    std::string text;
    long past_80 = 0;
    if (ext != ".ans" && ext != ".png" && cols != ansifmt::COLS) {
        // Heart code and ASCII hold 80 columns.
        cells = ansifmt::first_columns(cells, cols, ansifmt::COLS, past_80);
        cols = ansifmt::COLS;
    }
    if (ext == ".ans") {
        ansifmt::row_ends ends = opt.ends;
        if (!opt.ends_given) {
            read_ini_junk();
            ends = row_ends_terminal ? ansifmt::row_ends::terminal : ansifmt::row_ends::dos;
        }
        text = ansifmt::ansi_file(cells, rows, record ? &*record : nullptr, cols, ends);
    } else if (ext == ".png") {
        if (!png_picture(cells, rows, record && ansifmt::ice_colors(*record), text, error, cols))
            return fail(out, error);
    } else if (ext == ".asc" || ext == ".txt") {
        text = heartfmt::ascii_text(cells, rows);
    } else {
        text = heartfmt::heart_text(cells, rows, table);
    }
    if (!replace_file_atomically(out, text)) return fail(out, std::strerror(errno));
    if (heart_out) {
        heartfmt::heart_losses losses = heartfmt::losses_of(cells, rows, table);
        losses.past_80 = past_80;
        std::string lost = heartfmt::loss_text(losses);
        if (!lost.empty()) std::fprintf(stderr, "katro: %s: %s\n", printable(out).c_str(), lost.c_str());
    } else if (past_80) {
        heartfmt::heart_losses losses;
        losses.past_80 = past_80;
        std::fprintf(stderr, "katro: %s: %s\n", printable(out).c_str(), heartfmt::loss_text(losses).c_str());
    }
    return 0;
}

std::string file_extension(const std::string& name) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}
