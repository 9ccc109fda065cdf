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

namespace {

struct kind_name {
    file_kind kind;
    const char* word;
    const char* ext;  // the extension that names it ("" for none, or the format layer's)
};
constexpr kind_name KINDS[] = {
    {file_kind::heart_codes, "heart", ".msg"}, {file_kind::ascii, "ascii", ".asc"},
    {file_kind::ascii, "ascii", ".txt"},       {file_kind::ansi, "ansi", ".ans"},
    {file_kind::png, "png", ".png"},           {file_kind::pipe, "pipe", ""},
    {file_kind::wwiv_pipe, "wwiv-pipe", ""},    {file_kind::pcboard, "pcboard", ""},
    {file_kind::avatar, "avatar", ""},         {file_kind::ctrla, "synchronet", ""},
    {file_kind::xbin, "xbin", ""},             {file_kind::bin, "bin", ""},
};

boardfmt::format board_format(file_kind k) {
    switch (k) {
    case file_kind::wwiv_pipe: return boardfmt::format::wwiv_pipe;
    case file_kind::pcboard: return boardfmt::format::pcboard;
    case file_kind::avatar: return boardfmt::format::avatar;
    case file_kind::ctrla: return boardfmt::format::ctrla;
    case file_kind::xbin: return boardfmt::format::xbin;
    case file_kind::bin: return boardfmt::format::bin;
    default: return boardfmt::format::pipe;
    }
}

file_kind kind_of_format(boardfmt::format f) {
    switch (f) {
    case boardfmt::format::pipe: return file_kind::pipe;
    case boardfmt::format::wwiv_pipe: return file_kind::wwiv_pipe;
    case boardfmt::format::pcboard: return file_kind::pcboard;
    case boardfmt::format::avatar: return file_kind::avatar;
    case boardfmt::format::ctrla: return file_kind::ctrla;
    case boardfmt::format::xbin: return file_kind::xbin;
    default: return file_kind::bin;
    }
}

bool board_kind(file_kind k) {
    return k != file_kind::heart_codes && k != file_kind::ascii && k != file_kind::ansi && k != file_kind::png;
}

bool uses_table(file_kind k) {
    return k == file_kind::heart_codes || k == file_kind::pipe || k == file_kind::wwiv_pipe;
}

// A SAUCE record of another format's file, made one of ANSI text.
ansifmt::sauce ansi_record(const boardfmt::screen& s) {
    ansifmt::sauce rec = s.record ? *s.record : ansifmt::sauce{};
    if (rec.datatype != 1) {
        rec.datatype = 1;
        rec.filetype = 1;
        rec.tinfo3 = rec.tinfo4 = 0;
    }
    rec.flags = static_cast<uint8_t>((rec.flags & ~1) | (s.ice ? 1 : 0));
    return rec;
}

std::string cells_past(long n, int col) {
    return std::to_string(n) + (n == 1 ? " cell" : " cells") + " past column " + std::to_string(col);
}

}  // namespace

file_kind kind_of_name(const std::string& name) {
    std::string ext = file_extension(name);
    if (boardfmt::format f; boardfmt::format_of_extension(ext, f)) return kind_of_format(f);
    for (const kind_name& k : KINDS)
        if (*k.ext && ext == k.ext) return k.kind;
    return file_kind::heart_codes;
}

bool kind_named(const std::string& word, file_kind& kind) {
    std::string w = word;
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const kind_name& k : KINDS)
        if (w == k.word) {
            kind = k.kind;
            return true;
        }
    return false;
}

bool keeps_width(file_kind k) {
    return k == file_kind::ansi || k == file_kind::png || k == file_kind::xbin || k == file_kind::bin;
}

bool read_kind(file_kind k, std::span<const unsigned char> bytes, const heartfmt::code_table& t, int width,
               boardfmt::screen& s, std::string& error) {
    constexpr int most = ansifmt::ROWS_HELD_MAX;
    switch (k) {
    case file_kind::png: error = "katro does not read pictures"; return false;
    case file_kind::ansi: {
        ansifmt::picture pic = ansifmt::read_ansi(bytes, most, width);
        s = boardfmt::screen{};
        s.cols = pic.cols;
        s.text_cols = pic.width > pic.cols ? pic.width : 0;
        s.rows = pic.rows;
        s.rows_in_text = pic.rows_in_text;
        s.cells = std::move(pic.cells);
        s.record = pic.record;
        s.ice = pic.record && ansifmt::ice_colors(*pic.record);
        return true;
    }
    case file_kind::heart_codes:
    case file_kind::ascii: {
        heart_grid g = read_heart_grid(bytes, t, most);
        s = boardfmt::from_cells80(g.cells, g.rows);
        s.rows_in_text = g.rows_in_text;
        return true;
    }
    case file_kind::pipe:
    case file_kind::wwiv_pipe: s = boardfmt::read_pipe(bytes, t, most); break;
    case file_kind::pcboard: s = boardfmt::read_pcboard(bytes, most); break;
    case file_kind::avatar: s = boardfmt::read_avatar(bytes, most); break;
    case file_kind::ctrla: s = boardfmt::read_ctrla(bytes, most); break;
    case file_kind::xbin: s = boardfmt::read_xbin(bytes, most); break;
    case file_kind::bin: s = boardfmt::read_bin(bytes, most); break;
    }
    error = s.error;
    return error.empty();
}

bool write_kind(file_kind k, const boardfmt::screen& s, const heartfmt::code_table& t, std::string& bytes,
                std::string& error, std::vector<std::string>& lost, ansifmt::row_ends ends) {
    if (board_kind(k)) {
        switch (k) {
        case file_kind::pipe: bytes = boardfmt::pipe_text(s, nullptr); break;
        case file_kind::wwiv_pipe: bytes = boardfmt::pipe_text(s, &t); break;
        case file_kind::pcboard: bytes = boardfmt::pcboard_text(s); break;
        case file_kind::avatar: bytes = boardfmt::avatar_text(s); break;
        case file_kind::ctrla: bytes = boardfmt::ctrla_text(s); break;
        case file_kind::xbin: bytes = boardfmt::xbin_file(s); break;
        default: bytes = boardfmt::bin_file(s); break;
        }
        for (std::string& item : boardfmt::loss_items(boardfmt::losses_of(board_format(k), s, &t)))
            lost.push_back(std::move(item));
        return true;
    }
    // ANSI and pictures hold 80 to ansifmt::COLS_MAX columns, heart code and
    // ASCII 80; none holds a palette or font.
    int cols = k == file_kind::ansi || k == file_kind::png ? std::clamp(s.cols, ansifmt::COLS, ansifmt::COLS_MAX)
                                                           : ansifmt::COLS;
    long cut = 0;
    std::vector<unsigned char> cells = boardfmt::cells_at(s, cols, cut);
    boardfmt::losses extra = boardfmt::losses_of(boardfmt::format::bin, s);
    switch (k) {
    case file_kind::ansi: {
        std::optional<ansifmt::sauce> rec;
        if (s.record || s.ice) rec = ansi_record(s);
        bytes = ansifmt::ansi_file(cells, s.rows, rec ? &*rec : nullptr, cols, ends);
        break;
    }
    case file_kind::png:
        if (!png_picture(cells, s.rows, s.ice, bytes, error, cols)) return false;
        break;
    case file_kind::ascii: bytes = heartfmt::ascii_text(cells, s.rows); break;
    default: {
        bytes = heartfmt::heart_text(cells, s.rows, t);
        for (std::string& item : heartfmt::loss_items(heartfmt::losses_of(cells, s.rows, t)))
            lost.push_back(std::move(item));
        break;
    }
    }
    if (cut) lost.push_back(cells_past(cut, cols));
    for (std::string& item : boardfmt::loss_items(extra)) lost.push_back(std::move(item));
    return true;
}

int convert_files(const std::string& in, const std::string& out, const convert_options& opt) {
    file_kind kin = kind_of_name(in), kout = kind_of_name(out);
    if (!opt.from.empty() && !kind_named(opt.from, kin)) return fail(opt.from, "no such format (--from)");
    if (!opt.to.empty() && !kind_named(opt.to, kout)) return fail(opt.to, "no such format (--to)");
    std::string text_in;
    std::string error;
    if (!read_whole_file(in, text_in, error, CONVERT_FILE_MAX)) return fail(in, error);
    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(text_in.data()), text_in.size());

    // The colour table of the settings, as the editor reads them, for heart
    // and pipe codes in or out.
    if (uses_table(kin) || uses_table(kout)) {
        read_ini_junk();
        read_color();
        read_heart();
    }
    const heartfmt::code_table table = current_code_table();

    boardfmt::screen s;
    if (!read_kind(kin, bytes, table, opt.width, s, error)) return fail(in, error);
    text_in = std::string();  // the file's bytes are not needed past here
    if (s.text_cols > s.cols)
        std::fprintf(stderr, "katro: %s: %d columns wide; its first %d are converted\n", printable(in).c_str(),
                     s.text_cols, s.cols);
    // Every row is converted, or nothing is written.
    if (s.rows_in_text > s.rows)
        return fail(in, "reaches row " + std::to_string(s.rows_in_text) + "; katro --convert converts at most " +
                            std::to_string(std::min(ansifmt::ROWS_HELD_MAX, ansifmt::rows_held_max(s.cols))) +
                            " rows" + (s.cols > ansifmt::COLS ? " of " + std::to_string(s.cols) + " columns" : ""));
    if (kout == file_kind::png && s.rows > ansifmt::ROWS_MAX)
        return fail(out, "a picture holds at most " + std::to_string(ansifmt::ROWS_MAX) + " rows; this piece has " +
                             std::to_string(s.rows));

    // The iCE mode goes into a SAUCE record, made for it when the piece had none.
    if (s.ice && !s.record) s.record = ansifmt::sauce{};
    std::string text;
    std::vector<std::string> lost;
    ansifmt::row_ends ends = opt.ends;
    if (kout == file_kind::ansi && !opt.ends_given) {
        read_ini_junk();
        ends = row_ends_terminal ? ansifmt::row_ends::terminal : ansifmt::row_ends::dos;
    }
    if (!write_kind(kout, s, table, text, error, lost, ends)) return fail(out, error);
    if (!replace_file_atomically(out, text)) return fail(out, std::strerror(errno));
    std::string said = heartfmt::loss_sentence(lost);
    if (!said.empty()) std::fprintf(stderr, "katro: %s: %s\n", printable(out).c_str(), said.c_str());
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
