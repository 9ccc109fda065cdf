// The heart-code screen format, as pure functions over cells and bytes: no
// console, no files, no editor state. The editor and heartcap both write it.
//
// A heart-code file is one line per screen row (columns 1..79, trailing
// blanks trimmed, CR LF); each change of colour is written in-band as byte 3
// followed by the colour's code string from a code table. The ASCII format is
// the same without colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace heartfmt {

constexpr int COLS = 80;            // cells in a row of a cell grid
constexpr int SAVED_COLS = 79;      // column 80 is never stored
constexpr std::size_t CODE_MAX = 4; // characters of a code string

// The colour table: entry n pairs an attribute with the code text written
// after byte 3.
struct code_table {
    std::array<int16_t, 16> color{};
    std::array<std::string, 16> heart{};
};

// The bytes of a file holding the first `rows` rows of a cell grid (80 cells
// of character and attribute byte a row; rows beyond the grid are not
// written).
std::string heart_text(std::span<const unsigned char> cells, int rows, const code_table& t);
std::string ascii_text(std::span<const unsigned char> cells, int rows);

// What a heart-code file of the first `rows` rows of a grid cannot bring
// back when it is read (counts of cells, and of rows). A cell holds
// something when its character is not a blank (space or byte 0) or its
// background is not black.
struct heart_losses {
    long col80 = 0;       // cells of column 80 that hold something (never stored)
    long controls = 0;    // cells of byte 3 (starts a code), byte 0 (dropped: the
                          // row shifts) or another byte the reader acts on (7,
                          // 8, 9, 10, 13)
    long ctrl_z = 0;      // cells of byte 26: the reader ends the file there
    long colours = 0;     // cells that show their colour, in a colour whose codes
                          // do not read back as it
    long backgrounds = 0; // blanks with a background after a row's last
                          // character: trimmed, they come back black
    long rows_below = 0;  // rows of the grid past the saved ones that hold something
    long tinted = 0;      // ASCII only: cells that hold something in a colour other
                          // than grey or white on black (the file has no colours)
    long past_80 = 0;     // cells of a wider grid past column 80 that hold something
                          // (the caller counts them: the grid given is 80 columns)
    bool none() const {
        return !col80 && !controls && !ctrl_z && !colours && !backgrounds && !rows_below && !tinted && !past_80;
    }
};
heart_losses losses_of(std::span<const unsigned char> cells, int rows, const code_table& t);
// The same for an ASCII file of those rows: every colour is lost (tinted),
// the rest as for heart code.
heart_losses ascii_losses_of(std::span<const unsigned char> cells, int rows);

// The counts as a list ("2 cells in column 80 and 1 row below"); empty when
// nothing is lost.
std::string loss_list(const heart_losses& l);
// `text` wrapped word by word into lines of at most `width` characters, the
// last one ending in "..." when more would not fit in `max_lines`.
std::vector<std::string> wrap_words(const std::string& text, std::size_t width, std::size_t max_lines);

// The losses in words ("Saved. Lost: 2 cells in column 80 and 1 row
// below."), wrapped into lines of at most `width` characters (the
// last one ends in "..." when more would not fit in `max_lines`); no lines
// when nothing is lost.
std::vector<std::string> loss_lines(const heart_losses& l, std::size_t width, std::size_t max_lines);
// The same on one line.
std::string loss_text(const heart_losses& l);
// The items of that sentence ("2 cells in column 80"); any items as a list
// ("a, b and c"), and as the sentence ("Saved. Lost: a, b and c."; empty for
// none).
std::vector<std::string> loss_items(const heart_losses& l);
std::string item_list(const std::vector<std::string>& items);
std::string loss_sentence(const std::vector<std::string>& items);

// Removes the trailing spaces (byte 32) of a line; the codes between blanks
// are not blanks and stay.
void trim_blanks(std::string& line);

// The attribute that the code character after byte 3 selects: the last
// entry whose code string starts with it (an empty string starts with the
// zero byte), or -1 when none does.
int code_attr(int code, const code_table& t);

// The reading rules, shared by every reader of the format. `next()` gives
// the text's bytes (CR dropped; -1 at the end); `out` types them: attr(a)
// for a colour code, type(c) for a character, newline() for a line end,
// control(c) for bell (7) and backspace (8), and col1() tells whether its
// cursor is in the first column. A line feed in the first column is
// dropped (the row already wrapped there); a zero byte starts a new line
// and types itself; a tab types seven blanks. With `section`, a backquote
// in the first column ends the text: it starts the next section of a WWIV
// menu file.
template <class Next, class Sink>
void type_text(Next&& next, const code_table& t, Sink& out, bool section = false) {
    for (;;) {
        int c = next();
        while (c == 3) {
            int code = next();
            if (code < 0) return;
            if (int attr = code_attr(code, t); attr >= 0) out.attr(attr);
            c = next();
        }
        if (c < 0) return;
        bool col1 = out.col1();
        if (c == 10 && col1) continue;
        if (section && c == '`' && col1) return;
        switch (c) {
        case 0:
            out.newline();
            out.type(0);
            break;
        case 10: out.newline(); break;
        case 9:
            for (int k = 0; k < 7; ++k) out.type(' ');
            break;
        case 7:
        case 8: out.control(c); break;
        default: out.type(c); break;
        }
    }
}

// A heart-code text read into cells: typed as onto a canvas of `view` rows
// (cleared in `clear_attr`, typing from its first cell in that colour), each
// row that scrolls up off it kept above the rest, so that the text becomes
// as many rows as it has (up to `max_rows`; past them only counted).
struct heart_screen {
    std::vector<unsigned char> cells;  // rows of COLS cells, 2 bytes a cell
    int rows = 0;                      // rows in cells (at least `view`)
    long rows_seen = 0;                // rows the text has, counted past max_rows
    long bells = 0;                    // bell bytes typed (the reader rings them)
    int x = 1, y = 0;                  // where typing ended: column 1..COLS, row of the last `view` rows
    int attr = 0;                      // the colour typing ended in
};

// The canvas the text is typed onto. A move to the next row from the last
// one is held back until something is typed there: a full canvas of `view`
// lines ends without scrolling its first line away.
class grid_typist {
public:
    grid_typist(int view, int max_rows, int clear_attr)
        : view_(view < 1 ? 1 : view), max_(max_rows < view_ ? view_ : max_rows), clear_(clear_attr & 0xFF),
          attr_(clear_) {
        canvas_.assign(static_cast<std::size_t>(view_), blank());
    }
    void newline() {
        if (full_) {
            flush_count();
            held_ = true;
            x_ = 0;
            return;
        }
        flush();
        if (full_) {
            held_ = true;
            return;
        }
        cx_ = 1;
        if (cy_ < view_ - 1) ++cy_;
        else held_ = true;
    }
    void type(int c) {
        if (full_) {
            flush_count();
            if (++x_ == COLS) {
                x_ = 0;
                held_ = true;
            }
            return;
        }
        flush();
        if (full_) {
            x_ = 1;
            return;
        }
        put(c);
        if (cx_ == COLS && cy_ == view_ - 1) {
            cx_ = 1;  // the character lands in the last cell; the next row waits
            held_ = true;
        } else if (++cx_ > COLS) {
            cx_ = 1;
            ++cy_;
        }
    }
    // Bell and backspace never reach a new row.
    void control(int c) {
        if (!full_) {
            if (c == 7) ++bells_;
            else if (c == 8 && cx_ > 1) --cx_;
        } else if (c == 8 && x_ > 0) {
            --x_;
        }
    }
    void attr(int a) {
        if (!full_) attr_ = a & 0xFF;
    }
    bool col1() const { return full_ ? x_ == 0 : cx_ == 1; }

    heart_screen result() {
        heart_screen r;
        if (!full_) last_ = canvas_;
        r.rows = static_cast<int>(gone_.size() + last_.size());
        r.cells.reserve(static_cast<std::size_t>(r.rows) * COLS * 2);
        for (const row_t& row : gone_) r.cells.insert(r.cells.end(), row.begin(), row.end());
        for (const row_t& row : last_) r.cells.insert(r.cells.end(), row.begin(), row.end());
        r.rows_seen = static_cast<long>(gone_.size()) + view_ + extra_;
        r.bells = bells_;
        r.x = cx_;
        r.y = cy_;
        r.attr = attr_;
        return r;
    }

private:
    using row_t = std::array<unsigned char, COLS * 2>;
    row_t blank() const {
        row_t r;
        for (std::size_t i = 0; i < r.size(); i += 2) {
            r[i] = ' ';
            r[i + 1] = static_cast<unsigned char>(clear_);
        }
        return r;
    }
    void put(int c) {
        row_t& row = canvas_[static_cast<std::size_t>(cy_)];
        row[static_cast<std::size_t>(cx_ - 1) * 2] = static_cast<unsigned char>(c);
        row[static_cast<std::size_t>(cx_ - 1) * 2 + 1] = static_cast<unsigned char>(attr_);
    }
    void flush() {
        if (!held_) return;
        if (static_cast<int>(gone_.size()) + view_ >= max_) {
            // No room for another row: the canvas holds the text's last.
            last_ = canvas_;
            full_ = true;
            flush_count();
            return;
        }
        held_ = false;
        // The first row goes up; the new one is blank in the colour the
        // canvas was cleared in, as the rows above it were.
        gone_.push_back(canvas_.front());
        canvas_.erase(canvas_.begin());
        canvas_.push_back(blank());
    }
    void flush_count() {
        if (!held_) return;
        held_ = false;
        if (extra_ < INT32_MAX / 2) ++extra_;
    }

    int view_, max_, clear_, attr_;
    std::vector<row_t> canvas_, gone_, last_;
    int cx_ = 1, cy_ = 0;
    bool held_ = false, full_ = false;
    int x_ = 0;
    long extra_ = 0, bells_ = 0;
};

// Reads the text `next()` gives (as type_text) into cells.
template <class Next>
heart_screen read_heart(Next&& next, const code_table& t, bool section, int view, int max_rows, int clear_attr) {
    grid_typist out(view, max_rows, clear_attr);
    type_text(next, t, out, section);
    return out.result();
}

// The same from a file's bytes: CR bytes are dropped and Ctrl-Z ends the text.
heart_screen read_heart(std::span<const unsigned char> bytes, const code_table& t, bool section, int view,
                        int max_rows, int clear_attr);

}  // namespace heartfmt
