// The heart-code and ASCII writers and the reader that types a file back
// onto the screen.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cerrno>
#include <vector>

#include "editor/colortab.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/state.h"
#include "files/ansifile.h"
#include "files/screenfile.h"
#include "format/ansi.h"
#include "format/heart.h"
#include "base/dosfs.h"
#include "platform/wstack.h"

namespace {


bool write_file(const std::string& name, const std::string& bytes) {
    if (name.empty()) return false;
    if (!replace_file_atomically(name, bytes)) return false;
    set_doc_changed(0);
    return true;
}

// ---- reading

// A file read as text: CR bytes are dropped and Ctrl-Z ends it. Read errors
// are remembered; the first block is read when the file is opened, so that a
// file that opens but cannot be read is refused before the screen is touched.
class text_file {
public:
    explicit text_file(const std::string& name) : buf_(1 << 16) {
        // Only ordinary files hold screens, and they are opened without
        // waiting: a FIFO would block the open itself, and a device or a
        // pipe could feed the screen for ever.
        f_ = open_regular(name);
        if (!f_) return;
        fill();
        if (failed_) f_.reset();
    }
    bool is_open() const { return static_cast<bool>(f_); }
    bool failed() const { return failed_; }

    // The next byte, or -1 at the end (end of file, Ctrl-Z, read error).
    int get() {
        for (;;) {
            if (pos_ == len_ && !fill()) return -1;
            int c = buf_[pos_++];
            if (c == 13) continue;
            if (c == 26) {
                done_ = true;
                pos_ = len_;
                return -1;
            }
            return c;
        }
    }

    // One piece of a line: up to `max` bytes, ending after a line feed when
    // one comes first. False at the end of the file.
    bool piece(std::string& out, size_t max) {
        out.clear();
        while (out.size() < max) {
            int c = get();
            if (c < 0) break;
            out += static_cast<char>(c);
            if (c == 10) break;
        }
        return !out.empty();
    }

private:
    bool fill() {
        if (done_ || !f_) return false;
        pos_ = 0;
        len_ = std::fread(buf_.data(), 1, buf_.size(), f_.get());
        if (len_ == 0) {
            if (std::ferror(f_.get())) failed_ = true;
            done_ = true;
            return false;
        }
        return true;
    }

    unique_file f_;
    std::vector<unsigned char> buf_;
    size_t pos_ = 0, len_ = 0;
    bool done_ = false, failed_ = false;
};

// The colour the reader clears the canvas in.
constexpr int CLEAR_ATTR = 15;

// The length of a section-line piece the loader and the picker both count.
constexpr size_t PIECE = 80;


// The notice of a piece cut to the drawing's most rows.
void notice_cut(const std::string& text) {
    window_scope notice(1, SCR_PROMPT_ROW, SCR_W, SCR_PROMPT_ROW);
    gotoxy(1, SCR_PROMPT_ROW);
    textattr(LIGHTRED);
    clreol();
    cputs(text);
    hit_a_key();
    notice.close();
}

void notice_rows(long rows, int kept) {
    notice_cut("This piece has " + std::to_string(rows) + " rows; the first " + std::to_string(kept) +
               " are loaded. Press a key.");
}

// The common reader. Returns 0 at the end of the file or of the section, 1
// after a read error (the caller reports it). The drawing becomes what was
// read, the cursor where the typing ended.
int type_file(text_file& in, bool section) {
    heartfmt::heart_screen read = heartfmt::read_heart([&] { return in.get(); }, current_code_table(), section,
                                                       VIEW_ROWS, DRAW_MAX, CLEAR_ATTR);
    if (in.failed()) return 1;
    for (long i = 0; i < read.bells; ++i) putch(7);
    std::vector<drow_t> rows(static_cast<std::size_t>(read.rows), drow_t(DRAW_W));
    for (std::size_t r = 0; r < rows.size(); ++r)
        std::copy_n(read.cells.begin() + static_cast<std::ptrdiff_t>(r * rows[r].size()), rows[r].size(),
                    rows[r].begin());
    read.cells = std::vector<unsigned char>();
    // The screen cleared as the text is typed onto it; the canvas then shows
    // the drawing's last rows.
    textattr(CLEAR_ATTR);
    clrscr();
    load_drawing(std::move(rows), read.rows_seen);
    textattr(read.attr);
    gotoxy(read.x, VIEW_FIRST + read.y);
    return 0;
}

}  // namespace

void open_failed(const std::string& message) {
    gotoxy(1, SCR_PROMPT_ROW);
    textcolor(12);
    textbackground(0);
    cputs(message);
    hit_a_key();
    gotoxy(1, SCR_PROMPT_ROW);
    delline();
    gotoxy(1, 2);
}

std::string open_error(const std::string& name) {
    // The message keeps to row 24: a long name loses its beginning.
    constexpr size_t room = SCR_W - 20;  // "Error Opening File " and "!"
    std::string shown = name.size() <= room ? name : "..." + name.substr(name.size() - (room - 3));
    return "Error Opening File " + shown + "!";
}

int rows_to_save() {
    const int cursor_rows = vtop() + cursor_row - 1;
    if (dheight() <= VIEW_ROWS) return cursor_rows;
    // A tall drawing saves down to its last row of art, not past it.
    int last = -1;
    art_rows_from(0, &last);
    return std::clamp(last + 1, 1, cursor_rows);
}

void load_drawing(std::vector<drow_t> rows, long rows_seen, int cols_seen) {
    // The notices wait over the new drawing's first rows, while the drawing
    // (what a dropped line saves) is still the old one.
    const int w = rows.empty() ? DRAW_W : std::clamp(rows.front().cells(), DRAW_W, DRAW_WMAX);
    const int kept = dheight_max(w);
    if (rows_seen > kept || cols_seen > DRAW_WMAX) {
        for (int i = 0; i < VIEW_ROWS && i < static_cast<int>(rows.size()); ++i) {
            const drow_t& r = rows[static_cast<std::size_t>(i)];
            std::vector<unsigned char> shown(r.begin(), r.begin() + std::min<std::ptrdiff_t>(r.end() - r.begin(), SCR_W * 2));
            shown.resize(SCR_W * 2);
            puttext(1, VIEW_FIRST + i, SCR_W, VIEW_FIRST + i, shown);
        }
        if (rows_seen > kept) notice_rows(rows_seen, kept);
        if (cols_seen > DRAW_WMAX)
            notice_cut("This piece is " + std::to_string(cols_seen) + " columns wide; the first " +
                       std::to_string(DRAW_WMAX) + " are loaded. Press a key.");
    }
    replace_drawing(std::move(rows));
}

namespace {

// A snapshot of a drawing wider than 80 columns as its first 80 columns,
// and the cells past them that hold something; an 80-column one as it is.
struct first_80 {
    std::vector<unsigned char> cut_cells;
    std::span<const unsigned char> cells;
    long past = 0;
};

first_80 narrow(std::span<const unsigned char> snapshot) {
    first_80 n;
    n.cells = snapshot;
    if (dwidth() > DRAW_W) {
        n.cut_cells = ansifmt::first_columns(snapshot, dwidth(), DRAW_W, n.past);
        n.cells = n.cut_cells;
    }
    return n;
}

}  // namespace

std::string heart_text(std::span<const unsigned char> snapshot, int rows) {
    return heartfmt::heart_text(narrow(snapshot).cells, rows, current_code_table());
}

std::string ascii_text(std::span<const unsigned char> snapshot, int rows) {
    return heartfmt::ascii_text(narrow(snapshot).cells, rows);
}

bool SaveToWwiv(const std::string& name, std::span<const unsigned char> snapshot) {
    return write_file(name, heart_text(snapshot, rows_to_save()));
}

heartfmt::heart_losses wwiv_losses(std::span<const unsigned char> snapshot) {
    const first_80 n = narrow(snapshot);
    heartfmt::heart_losses l = heartfmt::losses_of(n.cells, rows_to_save(), current_code_table());
    l.past_80 = n.past;
    return l;
}

heartfmt::heart_losses ascii_losses(std::span<const unsigned char> snapshot) {
    const first_80 n = narrow(snapshot);
    heartfmt::heart_losses l = heartfmt::ascii_losses_of(n.cells, rows_to_save());
    l.past_80 = n.past;
    return l;
}

bool SaveToAscii(const std::string& name, std::span<const unsigned char> snapshot) {
    return write_file(name, ascii_text(snapshot, rows_to_save()));
}

int loadfile2(const std::string& name) {
    if (is_ansi_name(name)) return loadansifile2(name);
    // The boards' formats by extension, then by what the bytes say; a file
    // that cannot be read whole is left to the heart-code reader.
    {
        std::string bytes, error;
        boardfmt::format f;
        std::span<const unsigned char> b(reinterpret_cast<const unsigned char*>(bytes.data()), 0);
        if (read_whole_file(name, bytes, error)) {
            b = {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
            if (board_format_of_file(name, b, f)) return loadboardfile2(name, f, b);
        } else if (board_format_of_file(name, b, f)) {
            open_failed(open_error(name));
            return 1;
        }
    }
    forget_sauce();
    text_file in(name);
    if (!in.is_open() || type_file(in, false) != 0) {
        open_failed(open_error(name));
        return 1;
    }
    set_doc_format(name, 'W');
    return 0;
}

int loadwwivfile2(const std::string& name, int section) {
    forget_sauce();
    text_file in(name);
    if (!in.is_open()) {
        open_failed("Error Opening File!");
        return 1;
    }
    std::string p;
    int count = 0;
    for (;;) {
        if (!in.piece(p, PIECE)) {
            if (in.failed()) open_failed("Error Opening File!");
            return 1;
        }
        if (p[0] == '`' && count++ == section) break;
    }
    if (type_file(in, true) != 0) {
        open_failed("Error Opening File!");
        return 1;
    }
    return 0;
}

std::vector<std::string> menu_sections(const std::string& name, std::size_t max, bool& ok) {
    std::vector<std::string> names;
    text_file in(name);
    ok = in.is_open();
    if (!ok) return names;
    std::string p;
    while (names.size() < max && in.piece(p, PIECE)) {
        if (p[0] != '`') continue;
        size_t end = p.find_first_of(std::string("=\n\0", 3), 1);
        names.push_back(p.substr(1, end == std::string::npos ? std::string::npos : end - 1));
    }
    if (in.failed()) ok = false;
    return names;
}
