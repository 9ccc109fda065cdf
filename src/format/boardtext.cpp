/*
 * Keeps the 80-column grid that the text readers type into, and holds the checks, the record
 * handling and the loss counts that the writers and their callers share. On reading, text_part
 * takes the SAUCE record off, the remaining bytes move or write through a typist, and done hands
 * its grid over as a screen. On writing, with_record comes last, because the record holds the size
 * of the finished text. The loss counts look at cells by the same blank and control tests, so a
 * change to those tests changes both files and notices.
 */
#include "format/boardtext.h"

#include <algorithm>

#include "format/ansi.h"

namespace boardfmt {

namespace {
// The cursor's row stops here, so adding one to it cannot overflow even a 32-bit long.
constexpr long ROW_FAR = 1000000000;  // rows are followed this far down
constexpr unsigned char BLANK_CHAR = ' ', BLANK_ATTR = 7;
}  // namespace

typist::typist(int rows_max) : rows_max_(std::clamp(rows_max, 0, ansifmt::ROWS_HELD_MAX)) {}

// Gives null outside the kept grid, which lets callers follow the cursor there without storing
// anything. The grid grows by whole rows of light grey blanks: row 2, column 5 is byte 330 and
// grows it to 480 bytes. The pointer holds only until the next growth.
unsigned char* typist::cell(long row, long col) {
    if (row < 0 || row >= rows_max_ || col < 0 || col >= COLS) return nullptr;
    std::size_t at = (static_cast<std::size_t>(row) * COLS + static_cast<std::size_t>(col)) * 2;
    if (cells_.size() <= at) {
        std::size_t old = cells_.size();
        cells_.resize((static_cast<std::size_t>(row) + 1) * COLS * 2);
        for (std::size_t i = old; i < cells_.size(); i += 2) {
            cells_[i] = BLANK_CHAR;
            cells_[i + 1] = BLANK_ATTR;
        }
    }
    return cells_.data() + at;
}

void typist::put(unsigned char c) {
    if (unsigned char* p = cell(row_, col_)) {
        p[0] = c;
        p[1] = attr;
        last_ = std::max(last_, static_cast<int>(row_));
    }
    // Counted for glyphs below the kept rows too, so rows_in_text can exceed rows and show that
    // the text was cut.
    reached_ = std::max(reached_, row_ + 1);
    // The wrap comes with the glyph in column 80, not with the one after it. A CR LF after a full
    // row would therefore leave an empty row, which is why write_rows omits it there.
    if (++col_ == COLS) {
        col_ = 0;
        row_ = std::min(row_ + 1, ROW_FAR);
    }
}

bool typist::layout(unsigned char c) {
    switch (c) {
    case '\r': col_ = 0; return true;
    case '\n':
        col_ = 0;
        row_ = std::min(row_ + 1, ROW_FAR);
        return true;
    case '\t':
        // Eight columns on from the cursor, not to a tab stop: column 3 goes to 11, and column 75
        // would reach 83, so it goes to column 0 of the next row.
        col_ += 8;
        if (col_ >= COLS) {
            col_ = 0;
            row_ = std::min(row_ + 1, ROW_FAR);
        }
        return true;
    default: return false;
    }
}

void typist::move_to(long row, long col) {
    row_ = std::clamp(row, 0L, ROW_FAR);
    col_ = std::clamp(col, 0L, static_cast<long>(COLS - 1));
}

// The current attribute stays as it is; a code that also resets the colour has to set it itself.
void typist::clear() {
    cells_.clear();
    last_ = -1;
    reached_ = 0;
    row_ = col_ = 0;
}

void typist::clear_eol() {
    for (long k = col_; k < COLS; ++k)
        if (unsigned char* p = cell(row_, k)) {
            p[0] = BLANK_CHAR;
            p[1] = attr;
        }
}

// Ends the typist's use, since the grid is moved out. With no glyph kept, last_ is -1 and the
// screen has 0 rows. Rows that only clear_eol touched below the last glyph are dropped by the
// resize.
screen typist::done() {
    screen s;
    s.cols = COLS;
    s.rows = last_ + 1;
    s.rows_in_text = reached_;
    // Every kept row was grown whole when its glyph went in.
    cells_.resize(static_cast<std::size_t>(s.rows) * COLS * 2);
    s.cells = std::move(cells_);
    return s;
}

// The result is a view into the caller's bytes, which must outlive it.
std::span<const unsigned char> text_part(std::span<const unsigned char> bytes, std::optional<ansifmt::sauce>& record) {
    std::size_t end = bytes.size();
    record = ansifmt::read_sauce(bytes, end);
    return bytes.first(end);
}

// Tests the blink bit as well, unlike holds_something: a blinking space on black (0x87) is still
// written at a row's end, but is not counted as a loss when cut.
bool is_blank(const unsigned char* cell) { return (cell[0] == ' ' || cell[0] == 0) && (cell[1] & 0xF0) == 0; }

bool acted_on(unsigned char c) { return c == 7 || c == 8 || c == 9 || c == 10 || c == 13 || c == 26 || c == 27; }

bool holds_something(const unsigned char* cell) {
    return (cell[0] != ' ' && cell[0] != 0) || (cell[1] & 0x70) != 0;
}

// One pad byte moves the 128-byte window on by one, so it starts at "AUCE" and no longer matches.
void keep_off_sauce(std::string& out, char pad) {
    while (out.size() >= ansifmt::SAUCE_SIZE && out.compare(out.size() - ansifmt::SAUCE_SIZE, 5, "SAUCE") == 0) out += pad;
}

std::string with_record(std::string text, const screen& s, uint8_t datatype, uint8_t filetype, int width) {
    if (!s.record) {
        // A CR moves no glyph.
        keep_off_sauce(text, '\r');
        return text;
    }
    ansifmt::sauce rec = *s.record;
    // The size is that of the text alone, so it must be taken before the record is appended.
    rec.filesize = static_cast<uint32_t>(text.size());
    rec.datatype = datatype;
    rec.filetype = filetype;
    rec.tinfo1 = static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF));
    // Clamped because the field has 16 bits: 70000 rows give 65535, where a plain cast would give
    // 4464.
    rec.tinfo2 = static_cast<uint16_t>(std::clamp(s.rows, 0, 0xFFFF));
    rec.flags = static_cast<uint8_t>((rec.flags & ~1) | (s.ice ? 1 : 0));
    return text + ansifmt::sauce_bytes(rec);
}

screen from_cells80(std::span<const unsigned char> cells, int rows) {
    screen s;
    s.cols = COLS;
    // Only whole rows count: 400 bytes hold 2 rows of 160, so asking for 5 gives 2.
    s.rows = std::clamp(rows, 0, static_cast<int>(cells.size() / (COLS * 2)));
    s.rows_in_text = s.rows;
    s.cells.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(s.rows) * COLS * 2);
    return s;
}

std::vector<unsigned char> cells_at(const screen& s, int cols, long& cut) {
    cols = std::max(cols, 0);
    std::vector<unsigned char> out(static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(cols) * 2);
    // Each row copies the columns both widths have. From 160 columns to 80, that is 160 bytes a
    // row, and columns 80 to 159 are only checked for the cut count.
    int keep = std::clamp(s.cols, 0, cols);
    cut = 0;
    for (int r = 0; r < s.rows; ++r) {
        unsigned char* to = out.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) * 2;
        const unsigned char* from = s.cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.cols) * 2;
        std::copy(from, from + keep * 2, to);
        for (int k = keep; k < cols; ++k) {
            to[2 * k] = BLANK_CHAR;
            to[2 * k + 1] = BLANK_ATTR;
        }
        for (int k = cols; k < s.cols; ++k) cut += holds_something(from + 2 * k);
    }
    return out;
}

namespace {

// Whether the writer of `f` cannot write the character (it would be acted on).
bool lost_char(format f, unsigned char c) {
    if (acted_on(c)) return true;
    switch (f) {
    // Form feed, ^V and ^Y start codes in Avatar, so they are lost there besides the common
    // controls.
    case format::avatar: return c == 12 || c == 22 || c == 25;
    case format::xbin:
    case format::bin: return false;
    default: return false;
    }
}

std::string count_of(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

losses losses_of(format f, const screen& s, const heartfmt::code_table* wwiv) {
    losses l;
    bool binary = f == format::xbin || f == format::bin;
    l.palette = !s.palette.empty() && f != format::xbin;
    l.font = !s.font.empty() && f != format::xbin;
    if (f == format::xbin) l.rows_past = std::max(0, s.rows - 0xFFFF);
    // The binary formats store each character and attribute as they are, so no cell needs
    // checking.
    if (binary) return l;
    for (int r = 0; r < s.rows; ++r) {
        const unsigned char* row = s.cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.cols) * 2;
        for (int k = 0; k < s.cols; ++k) {
            const unsigned char* c = row + 2 * k;
            if (k >= COLS) {
                l.wide += holds_something(c);
                // A cell past column 80 counts once, as wide, whatever its character or blink.
                continue;
            }
            if (lost_char(f, c[0])) ++l.controls;
            // A blinking cell survives in pipe codes only through a heart code with exactly its
            // attribute; without a table each one counts.
            if ((f == format::pipe || f == format::wwiv_pipe) && (c[1] & 0x80) &&
                !(f == format::wwiv_pipe && wwiv && wwiv_code(c[1], *wwiv) >= 0))
                ++l.blink;
        }
    }
    return l;
}

bool format_of_extension(const std::string& ext, format& f) {
    struct named {
        const char* ext;
        format f;
    };
    for (named n : {named{".pip", format::pipe}, {".pcb", format::pcboard}, {".avt", format::avatar},
                    {".syn", format::ctrla}, {".xb", format::xbin}, {".bin", format::bin}})
        if (ext == n.ext) {
            f = n.f;
            return true;
        }
    return false;
}

bool format_of_content(std::span<const unsigned char> bytes, format& f) {
    // The header is tested before the record, so a file that starts with it is XBin whatever its
    // SAUCE says.
    if (bytes.size() >= 5 && std::equal(bytes.begin(), bytes.begin() + 5, "XBIN\x1a")) {
        f = format::xbin;
        return true;
    }
    std::size_t end = 0;
    std::optional<ansifmt::sauce> rec = ansifmt::read_sauce(bytes, end);
    if (!rec) return false;
    // SAUCE data type 5 is binary text and 6 is XBin; type 1 is character text, where file type 4
    // is PCBoard and 5 Avatar.
    if (rec->datatype == 5) f = format::bin;
    else if (rec->datatype == 6) f = format::xbin;
    else if (rec->datatype == 1 && rec->filetype == 4) f = format::pcboard;
    else if (rec->datatype == 1 && rec->filetype == 5) f = format::avatar;
    else return false;
    return true;
}

std::vector<std::string> loss_items(const losses& l) {
    std::vector<std::string> items;
    if (l.wide) items.push_back(count_of(l.wide, "cell past column 80", "cells past column 80"));
    if (l.controls) items.push_back(count_of(l.controls, "control character", "control characters"));
    if (l.blink) items.push_back(count_of(l.blink, "blinking cell", "blinking cells"));
    if (l.rows_past) items.push_back(count_of(l.rows_past, "row past row 65535", "rows past row 65535"));
    if (l.palette) items.push_back("the palette");
    if (l.font) items.push_back("the font");
    return items;
}

}  // namespace boardfmt
