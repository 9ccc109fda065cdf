#include "format/ansi.h"

#include "base/colororder.h"

#include <algorithm>
#include <array>

namespace ansifmt {

namespace {

constexpr unsigned char ESC = 27, SUB = 26;
constexpr int SEQ_MAX = 64;          // bytes of a control sequence before it is given up
constexpr long PARAM_MAX = 1000000;  // a number in a sequence saturates here
constexpr int COLUMN_MAX = 1000;     // a cursor is followed at most this far right of the width
constexpr int WIDTH_MAX = 0xFFFF;    // the widest text read (a record's field holds no more)
constexpr long ROW_FAR = 1000000000; // rows are followed this far down

// Where a reading writes its cells: nowhere (the rows are only counted),
// one flat run of rows of `cols` cells, or rows of their own of COLS
// cells. Rows at or past `rows` are not written, nor columns at or past
// `cols`.
struct dest {
    std::vector<unsigned char>* flat = nullptr;
    std::vector<row_cells>* split = nullptr;
    long rows = 0;
    int cols = COLS;
    unsigned char* row(long r) const {
        if (r < 0 || r >= rows) return nullptr;
        if (flat) return flat->data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) * 2;
        if (split) return (*split)[static_cast<std::size_t>(r)].data();
        return nullptr;
    }
};

struct pen {
    int fg = 7, bg = 0;
    bool blink = false, invert = false;
    unsigned char attr() const {
        int f = fg, b = bg;
        if (invert) {
            f = bg | (fg & 8);
            b = fg & 7;
        }
        return static_cast<unsigned char>(f | b << 4 | (blink ? 0x80 : 0));
    }
    void sgr(long v) {
        switch (v) {
        case 0: *this = pen{}; break;
        case 1: fg |= 8; break;
        case 22: fg &= 7; break;
        case 5: blink = true; break;
        case 25: blink = false; break;
        case 7: invert = true; break;
        case 27: invert = false; break;
        case 39: fg = (fg & 8) | 7; break;
        case 49: bg = 0; break;
        default:
            if (v >= 30 && v <= 37) fg = (fg & 8) | swap_rb(v - 30);
            else if (v >= 40 && v <= 47) bg = swap_rb(v - 40);
        }
    }
};

// A control sequence after ESC [: its parameters and final byte.
struct sequence {
    std::vector<long> params;  // empty parameters are 0
    bool plain = true;         // only digits and ';' (no private marks)
    unsigned char final = 0;
    long param(std::size_t i, long dflt) const {
        return i < params.size() && params[i] != 0 ? params[i] : dflt;
    }
};

// Parses the sequence starting at `at` (just after ESC [). Returns the
// position after its final byte, or 0 when it is not a sequence.
std::size_t parse_sequence(std::span<const unsigned char> b, std::size_t at, sequence& seq) {
    long cur = 0;
    bool any = false;
    for (std::size_t i = at; i < b.size() && i < at + SEQ_MAX; ++i) {
        unsigned char c = b[i];
        if (c >= '0' && c <= '9') {
            cur = std::min(cur * 10 + (c - '0'), PARAM_MAX);
            any = true;
        } else if (c == ';') {
            seq.params.push_back(cur);
            cur = 0;
            any = true;
        } else if (c >= 0x3C && c <= 0x3F) {
            seq.plain = false;
        } else if (c == ':' || (c >= 0x20 && c <= 0x2F)) {
            seq.plain = false;
        } else if (c >= 0x40 && c <= 0x7E) {
            if (any) seq.params.push_back(cur);
            seq.final = c;
            return i + 1;
        } else {
            return 0;
        }
    }
    return 0;
}

// What one reading of the text found.
struct scan_result {
    int last = -1;              // the lowest row written since the last clear, among those kept
    long reached = 0;           // the rows the text reaches since the last clear
    std::size_t clear_end = 0;  // where the last ESC[2J ends (0: none)
};

// Reads the text once at `width` columns, writing to `to` only from
// `write_from` on: what a clear before there wipes need not be written.
scan_result scan(std::span<const unsigned char> text, int width, int rows_max, const dest& to, std::size_t write_from) {
    scan_result res;
    const int column_max = std::max(width, COLUMN_MAX);
    const int kept = std::min(width, to.cols);
    pen p;
    // Rows are followed past the ones kept (up to ROW_FAR), so that the rows
    // the text reaches can be told.
    long row = 0, saved_row = 0;
    int col = 0, saved_col = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // The last column written: the cursor is already on the next row.
        if (col == width) {
            col = 0;
            row = std::min(row + 1, ROW_FAR);
        }
        unsigned char c = text[i++];
        if (c == SUB) break;
        switch (c) {
        case '\n':
            col = 0;
            row = std::min(row + 1, ROW_FAR);
            break;
        case '\r': break;
        case '\t': col = std::min(col + 8, column_max); break;
        case ESC: {
            if (i >= text.size() || text[i] != '[') break;
            sequence seq;
            std::size_t next = parse_sequence(text, i + 1, seq);
            if (next == 0) {
                ++i;  // not a sequence: ESC [ are dropped, the rest is text
                break;
            }
            i = next;
            if (!seq.plain) break;
            switch (seq.final) {
            case 'H':
            case 'f':
                row = std::min(seq.param(0, 1) - 1, ROW_FAR);
                col = static_cast<int>(std::min<long>(seq.param(1, 1) - 1, column_max));
                break;
            case 'A': row = std::max(row - seq.param(0, 1), 0L); break;
            case 'B': row = std::min(row + seq.param(0, 1), ROW_FAR); break;
            case 'C': col = static_cast<int>(std::min<long>(col + seq.param(0, 1), width)); break;
            case 'D': col = static_cast<int>(std::max<long>(col - seq.param(0, 1), 0)); break;
            case 's':
                saved_row = row;
                saved_col = col;
                break;
            case 'u':
                row = saved_row;
                col = saved_col;
                break;
            case 'J':
                if (seq.param(0, 0) == 2) {
                    res = scan_result{};
                    res.clear_end = i;
                    row = 0;
                    col = 0;
                }
                break;
            case 'K':
                if (seq.param(0, 0) == 0 && row < rows_max && col < kept && i > write_from)
                    if (unsigned char* cells = to.row(row))
                        for (int k = col; k < kept; ++k) {
                            cells[2 * k] = BLANK_CHAR;
                            cells[2 * k + 1] = p.attr();
                        }
                break;
            case 'm':
                if (seq.params.empty()) p.sgr(0);
                for (long v : seq.params) p.sgr(v);
                break;
            default: break;
            }
            break;
        }
        default:
            if (row < rows_max) {
                res.last = std::max(res.last, static_cast<int>(row));
                unsigned char* cells = col < kept && i > write_from ? to.row(row) : nullptr;
                if (cells) {
                    cells[2 * col] = c;
                    cells[2 * col + 1] = p.attr();
                }
            }
            res.reached = std::max(res.reached, row + 1);
            col = std::min(col + 1, column_max);
            break;
        }
    }
    return res;
}

// Counts the rows, then writes them into `to` (sized by `size`; the cells
// a row of `to` are set here, except for rows of their own).
template <class Size>
picture read_into(std::span<const unsigned char> bytes, int rows_max, int width, dest to, Size size) {
    picture pic;
    std::size_t end = bytes.size();
    pic.record = read_sauce(bytes, end);
    pic.width = text_width(pic.record, width);
    pic.cols = held_cols(pic.width);
    if (!to.split) to.cols = pic.cols;
    // Rows of their own hold COLS cells whatever the width.
    rows_max = std::clamp(rows_max, 0, std::min(ROWS_HELD_MAX, rows_held_max(to.cols)));
    auto text = bytes.first(end);
    // The first reading only counts, so that the cells are held once, at
    // their final size.
    scan_result counted = scan(text, pic.width, rows_max, dest{}, 0);
    pic.rows = counted.last + 1;
    pic.rows_in_text = counted.reached;
    to.rows = pic.rows;
    size(pic.rows, pic.cols);
    if (pic.rows > 0) scan(text, pic.width, rows_max, to, counted.clear_end);
    return pic;
}

}  // namespace

namespace {

// Character data as ASCII, ANSI or ANSImation: TInfo1 is the width.
bool gives_width(const sauce& s) { return s.datatype == 1 && s.filetype <= 2; }

}  // namespace

int text_width(const std::optional<sauce>& record, int asked) {
    if (asked > 0) return std::min(asked, WIDTH_MAX);
    if (record && gives_width(*record) && record->tinfo1 > 0) return record->tinfo1;
    return COLS;
}

picture read_ansi(std::span<const unsigned char> bytes, int rows_max, int width) {
    std::vector<unsigned char> cells;
    dest to;
    to.flat = &cells;
    picture pic = read_into(bytes, rows_max, width, to, [&](int rows, int cols) {
        cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 2);
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = BLANK_CHAR;
            cells[i + 1] = BLANK_ATTR;
        }
    });
    pic.cells = std::move(cells);
    return pic;
}

picture read_ansi_rows(std::span<const unsigned char> bytes, std::vector<row_cells>& rows, int rows_max, int width) {
    rows.clear();
    dest to;
    to.split = &rows;
    return read_into(bytes, rows_max, width, to, [&](int n, int) {
        row_cells blank;
        for (int k = 0; k < COLS; ++k) {
            blank[2 * k] = BLANK_CHAR;
            blank[2 * k + 1] = BLANK_ATTR;
        }
        rows.assign(static_cast<std::size_t>(n), blank);
    });
}

namespace {

// The SGR state of a viewer reading what the writer sent so far.
struct sgr_state {
    int fg = 7, bg = 0;
    bool blink = false;
};

std::string params_text(const std::vector<int>& ps) {
    std::string s;
    for (int v : ps) {
        if (!s.empty()) s += ';';
        s += std::to_string(v);
    }
    return s;
}

// The shortest SGR parameters that take a viewer from `cur` to `want`. Bold
// and blink can only be turned off by a reset; 1 and 5 are never sent while
// they are on (a viewer may brighten twice).
std::string sgr_change(const sgr_state& cur, const sgr_state& want) {
    std::vector<int> reset{0};
    if (want.fg & 8) reset.push_back(1);
    if (want.blink) reset.push_back(5);
    if ((want.fg & 7) != 7) reset.push_back(30 + swap_rb(want.fg));
    if (want.bg != 0) reset.push_back(40 + swap_rb(want.bg));
    std::string by_reset = params_text(reset);

    bool must_reset = ((cur.fg & 8) && !(want.fg & 8)) || (cur.blink && !want.blink);
    if (must_reset) return by_reset;
    std::vector<int> step;
    if ((want.fg & 8) && !(cur.fg & 8)) step.push_back(1);
    if (want.blink && !cur.blink) step.push_back(5);
    if ((want.fg & 7) != (cur.fg & 7)) step.push_back(30 + swap_rb(want.fg));
    if (want.bg != cur.bg) step.push_back(40 + swap_rb(want.bg));
    std::string by_step = params_text(step);
    return by_step.size() <= by_reset.size() ? by_step : by_reset;
}

bool is_blank(const unsigned char* cell) {
    return (cell[0] == ' ' || cell[0] == 0) && (cell[1] & 0xF0) == 0;
}

// Bytes a viewer acts on rather than draws; they are written as spaces.
unsigned char drawable(unsigned char c) {
    return (c == '\n' || c == '\r' || c == '\t' || c == SUB || c == ESC) ? ' ' : c;
}

int rows_held(std::span<const unsigned char> cells, int cols) {
    return cols > 0 ? static_cast<int>(cells.size() / (static_cast<std::size_t>(cols) * 2)) : 0;
}

std::string body_text(std::span<const unsigned char> cells, int rows, int cols, row_ends ends, bool step_over_blanks) {
    int n = std::clamp(rows, 0, rows_held(cells, cols));
    std::string out;
    sgr_state cur;
    for (int r = 0; r < n; ++r) {
        const unsigned char* row = cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) * 2;
        int used = cols;
        while (used > 0 && is_blank(row + 2 * (used - 1))) --used;
        // The last row keeps a cell, so that a viewer counts it.
        if (r == n - 1 && used == 0) used = 1;
        for (int k = 0; k < used; ++k) {
            if (step_over_blanks) {
                // A blank on black draws nothing on a black picture: the
                // cursor steps over the run (never the row's last cell).
                int j = k;
                while (j < used - 1 && is_blank(row + 2 * j)) ++j;
                if (j > k) {
                    out += "\x1b[" + (j - k > 1 ? std::to_string(j - k) : std::string()) + "C";
                    k = j - 1;
                    continue;
                }
            }
            int a = row[2 * k + 1];
            sgr_state want{a & 15, (a >> 4) & 7, (a & 0x80) != 0};
            if (want.fg != cur.fg || want.bg != cur.bg || want.blink != cur.blink) {
                out += "\x1b[";
                out += sgr_change(cur, want);
                out += 'm';
                cur = want;
            }
            out += static_cast<char>(drawable(row[2 * k]));
        }
        if (used < cols || ends == row_ends::terminal) out += "\r\n";
    }
    out += "\x1b[0m";
    return out;
}

}  // namespace

std::string ansi_body(std::span<const unsigned char> cells, int rows, int cols, row_ends ends) {
    return body_text(cells, rows, cols, ends, false);
}

std::string ansi_render_text(std::span<const unsigned char> cells, int rows, int cols) {
    return body_text(cells, rows, cols, row_ends::dos, true);
}

std::string ansi_file(std::span<const unsigned char> cells, int rows, const sauce* record, int cols, row_ends ends) {
    std::string out = ansi_body(cells, rows, cols, ends);
    // A wide grid read without a record would be read at 80 columns.
    sauce made;
    if (!record && cols != COLS) record = &made;
    // Text whose 128th byte from the end starts "SAUCE" would be taken for a
    // record: one more reset moves it away.
    if (!record && out.size() >= SAUCE_SIZE && out.compare(out.size() - SAUCE_SIZE, 5, "SAUCE") == 0)
        out += "\x1b[0m";
    if (record) {
        sauce s = *record;
        s.filesize = static_cast<uint32_t>(out.size());
        // A record that does not say ANSI would leave a wide text read at 80.
        if (cols != COLS && !gives_width(s)) {
            s.datatype = 1;
            s.filetype = 1;
        }
        s.tinfo1 = static_cast<uint16_t>(std::clamp(cols, 0, 0xFFFF));
        s.tinfo2 = static_cast<uint16_t>(std::clamp(rows, 0, std::min(rows_held(cells, cols), 0xFFFF)));
        out += sauce_bytes(s);
    }
    return out;
}

std::vector<unsigned char> first_columns(std::span<const unsigned char> cells, int cols, int keep, long& cut) {
    cut = 0;
    keep = std::clamp(keep, 0, std::max(cols, 0));
    int rows = rows_held(cells, cols);
    std::vector<unsigned char> out;
    out.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(keep) * 2);
    for (int r = 0; r < rows; ++r) {
        const unsigned char* row = cells.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) * 2;
        out.insert(out.end(), row, row + static_cast<std::size_t>(keep) * 2);
        for (int k = keep; k < cols; ++k) cut += (row[2 * k] != ' ' && row[2 * k] != 0) || (row[2 * k + 1] & 0x70) != 0;
    }
    return out;
}

}  // namespace ansifmt
