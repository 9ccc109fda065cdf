#include "editor/undo.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/ice.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/display.h"

namespace {

// A cursor as a drawing position: column (1-based), drawing row, and the
// view's top row and left column it was seen under. Rows and columns are
// below DRAW_MAX and DRAW_WMAX, so two bytes each.
struct place {
    std::int16_t x = 1;
    std::int16_t left = 0;
    std::int16_t row = 0;
    std::int16_t top = 0;
};
static_assert(DRAW_MAX <= INT16_MAX && DRAW_WMAX <= INT16_MAX);

// What a load sets beside the cells: the current file, the iCE mode and
// the width.
struct doc {
    std::string file;
    bool ice = false;
    int width = DRAW_W;
    std::shared_ptr<const piece_state> piece;  // the SAUCE record and extras
    bool operator==(const doc&) const = default;
};
struct docs_change {
    doc before, after;
};

doc current_doc() { return doc{doc_file(), doc_ice(), dwidth(), doc_piece()}; }

// Bytes held in blocks of at most BLOCK bytes: a large step never needs
// one piece of memory its whole size, nor a second copy while it grows.
// A block starts small and doubles up to BLOCK; a record never straddles
// two blocks.
constexpr std::size_t BLOCK = std::size_t{64} << 10;
using blocks = std::vector<std::vector<unsigned char>>;

void append(blocks& bs, const unsigned char* data, std::size_t n) {
    if (bs.empty() || bs.back().size() + n > BLOCK) {
        bs.emplace_back();
        bs.back().reserve(std::min(BLOCK, std::max<std::size_t>(n, 256)));
    }
    auto& b = bs.back();
    if (b.size() + n > b.capacity()) b.reserve(std::min(BLOCK, std::max(b.capacity() * 2, b.size() + n)));
    b.insert(b.end(), data, data + n);
}

std::size_t blocks_bytes(const blocks& bs) {
    std::size_t n = bs.capacity() * sizeof(std::vector<unsigned char>);
    for (const auto& b : bs) n += b.capacity();
    return n;
}

// The row field of a span: the row, and which sides are blank (the cells of
// a fresh row) and so not stored.
constexpr int ROW_MASK = 0x3FFF, OLD_BLANK = 0x4000, NEW_BLANK = 0x8000;
static_assert(DRAW_MAX <= ROW_MASK + 1);

// One step. The spans are packed one after another: the row field (two
// bytes, low first), the first cell and the number of cells n (one byte
// each in a step over at most 255 columns, else two bytes each, low first),
// then n cells of old contents and n cells of new contents (two bytes a
// cell), each side left out when it is blank. A step's columns are the
// wider of its two widths (which differ only in a step that changed docs);
// a row's cells past its width count as blank.
// What only some steps have sits behind one pointer, null in a small step
// (a typed key), so that such a step is its fixed part and its few span
// bytes.
struct step_rest {
    blocks more;                        // the blocks after the first, in a large step
    std::unique_ptr<docs_change> docs;  // only in a step that changed them (a load)
};
struct step {
    std::vector<unsigned char> spans;  // the first block
    std::unique_ptr<step_rest> rest;   // null unless there is more or docs
    std::int16_t old_h = DRAW_MIN;     // heights, at most DRAW_MAX
    std::int16_t new_h = DRAW_MIN;
    place before;
    place after;
};
static_assert(sizeof(step) <= 56, "a small step's fixed part");

const docs_change* docs_of(const step& s) { return s.rest ? s.rest->docs.get() : nullptr; }
std::size_t block_count(const step& s) { return 1 + (s.rest ? s.rest->more.size() : 0); }
const std::vector<unsigned char>& block_of(const step& s, std::size_t k) {
    return k == 0 ? s.spans : s.rest->more[k - 1];
}

constexpr std::size_t SPAN_HEAD_MAX = 6;
std::size_t span_head(int w) { return w <= 255 ? 4 : SPAN_HEAD_MAX; }

std::size_t step_bytes(const step& s) {
    std::size_t n = sizeof(step) + s.spans.capacity();
    if (s.rest) n += sizeof(step_rest) + blocks_bytes(s.rest->more);
    if (const docs_change* d = docs_of(s)) n += sizeof(docs_change) + d->before.file.size() + d->after.file.size();
    return n;
}

std::deque<step> done;    // oldest first
std::vector<step> undone; // the last undone step last
std::size_t held = 0;     // step_bytes over both lists

// The open step.
int depth = 0;
bool applying = false;
// Each row's contents before its first change, in the order of the
// changes: the row and its width in cells (two bytes each, low first), then
// its cells.
constexpr std::size_t OLD_HEAD = 4;
blocks olds;
std::bitset<DRAW_MAX> seen;  // the rows in olds
int begin_h = DRAW_MIN;
place begin_at;
doc begin_doc;

void on_row_change(int r, const drow_t& old) {
    if (depth == 0 || applying || r < 0 || r >= DRAW_MAX || seen[static_cast<std::size_t>(r)]) return;
    seen.set(static_cast<std::size_t>(r));
    std::array<unsigned char, OLD_HEAD + DRAW_WMAX * 2> rec;
    const int w = std::min(old.cells(), DRAW_WMAX);
    rec[0] = static_cast<unsigned char>(r & 0xff);
    rec[1] = static_cast<unsigned char>((r >> 8) & 0xff);
    rec[2] = static_cast<unsigned char>(w & 0xff);
    rec[3] = static_cast<unsigned char>((w >> 8) & 0xff);
    std::copy_n(old.begin(), w * 2, rec.begin() + OLD_HEAD);
    append(olds, rec.data(), OLD_HEAD + static_cast<std::size_t>(w) * 2);
}

void forget_olds() {
    olds = blocks();
    seen.reset();
}

void install_hooks() { set_drawing_hooks(on_row_change, nullptr); }

place cursor_place() {
    place p;
    p.left = static_cast<std::int16_t>(hleft());
    p.x = static_cast<std::int16_t>(hleft() + std::clamp(wherex(), 1, DRAW_W));
    int y = std::clamp(wherey(), VIEW_FIRST, VIEW_FIRST + VIEW_ROWS - 1);
    p.top = static_cast<std::int16_t>(vtop());
    p.row = static_cast<std::int16_t>(vtop() + (y - VIEW_FIRST));
    return p;
}

// Puts the cursor at p, scrolling the view only when p's row is out of it.
void go_to(const place& p) {
    int row = std::clamp(static_cast<int>(p.row), 0, dheight() - 1);
    if (row < vtop() || row >= vtop() + VIEW_ROWS) set_vtop(p.top);
    if (row < vtop() || row >= vtop() + VIEW_ROWS) set_vtop(row);
    const int x = std::clamp(static_cast<int>(p.x), 1, dwidth());
    if (x <= hleft() || x > hleft() + DRAW_W) set_hleft(p.left);
    if (x <= hleft() || x > hleft() + DRAW_W) set_hleft(x - DRAW_W);
    gotoxy(x - hleft(), VIEW_FIRST + (row - vtop()));
}

// Cell c of a row as its two bytes; a blank past the row's end.
unsigned char byte_at(const drow_t& row, int c, int k) {
    const std::size_t i = static_cast<std::size_t>(c) * 2 + static_cast<std::size_t>(k);
    if (i < row.size()) return row[i];
    return static_cast<unsigned char>(k == 0 ? int{' '} : int{LIGHTGRAY});
}

// Whether the cells first..last of `row` are those of a fresh row.
bool blank_cells(const drow_t& row, int first, int last) {
    for (int c = first; c <= last; ++c)
        if (byte_at(row, c, 0) != ' ' || byte_at(row, c, 1) != LIGHTGRAY) return false;
    return true;
}

// Appends the spans where `was` and `now` differ over the step's `w`
// columns. Runs of changed cells one unchanged cell apart are joined: the
// cell costs what a span head does.
void add_spans(blocks& out, int r, const drow_t& was, const drow_t& now, int w) {
    auto differs = [&](int c) {
        return byte_at(was, c, 0) != byte_at(now, c, 0) || byte_at(was, c, 1) != byte_at(now, c, 1);
    };
    const std::size_t head = span_head(w);
    std::array<unsigned char, SPAN_HEAD_MAX + 4 * DRAW_WMAX> span;
    int c = 0;
    while (c < w) {
        if (!differs(c)) {
            ++c;
            continue;
        }
        int first = c, last = c;
        for (int d = c + 1; d < w; ++d) {
            if (differs(d))
                last = d;
            else if (d - last > 1)
                break;
        }
        int n = last - first + 1;
        const bool old_blank = blank_cells(was, first, last), new_blank = blank_cells(now, first, last);
        const int field = r | (old_blank ? OLD_BLANK : 0) | (new_blank ? NEW_BLANK : 0);
        span[0] = static_cast<unsigned char>(field & 0xff);
        span[1] = static_cast<unsigned char>((field >> 8) & 0xff);
        if (head == 4) {
            span[2] = static_cast<unsigned char>(first);
            span[3] = static_cast<unsigned char>(n);
        } else {
            span[2] = static_cast<unsigned char>(first & 0xff);
            span[3] = static_cast<unsigned char>((first >> 8) & 0xff);
            span[4] = static_cast<unsigned char>(n & 0xff);
            span[5] = static_cast<unsigned char>((n >> 8) & 0xff);
        }
        std::size_t len = head;
        auto side = [&](const drow_t& row) {
            for (int k = first; k <= last; ++k) {
                span[len++] = byte_at(row, k, 0);
                span[len++] = byte_at(row, k, 1);
            }
        };
        if (!old_blank) side(was);
        if (!new_blank) side(now);
        append(out, span.data(), len);
        c = last + 1;
    }
}

// Writes the old (or new) side of every span of a step over `w` columns
// into the drawing, rows past the height and cells past the width skipped.
// Spans of one row come together, so each row is stored once.
void apply(const step& s, bool old_side, int w) {
    const std::size_t head = span_head(w);
    int cur = -1;
    drow_t row(0);
    for (std::size_t k = 0; k < block_count(s); ++k) {
        const auto& b = block_of(s, k);
        std::size_t i = 0;
        while (i + head <= b.size()) {
            const int field = b[i] | (b[i + 1] << 8);
            const int r = field & ROW_MASK;
            const int first = head == 4 ? b[i + 2] : b[i + 2] | (b[i + 3] << 8);
            const int n = head == 4 ? b[i + 3] : b[i + 4] | (b[i + 5] << 8);
            const bool old_blank = field & OLD_BLANK, new_blank = field & NEW_BLANK;
            const std::size_t len = static_cast<std::size_t>(n) * 2;
            const std::size_t size = head + (old_blank ? 0 : len) + (new_blank ? 0 : len);
            if (i + size > b.size() || first + n > w) break;
            if (r != cur) {
                if (cur >= 0) put_drow(cur, row);
                cur = r < dheight() ? r : -1;
                if (cur >= 0) row = get_drow(cur);
            }
            if (cur >= 0) {
                const std::size_t to = static_cast<std::size_t>(first) * 2;
                const std::size_t fits = to < row.size() ? std::min(len, row.size() - to) : 0;
                if (old_side ? old_blank : new_blank) {
                    for (std::size_t j = 0; j < fits; j += 2) {
                        row[to + j] = ' ';
                        row[to + j + 1] = LIGHTGRAY;
                    }
                } else {
                    std::size_t from = i + head + (old_side || old_blank ? 0 : len);
                    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(from), fits, row.begin() + static_cast<std::ptrdiff_t>(to));
                }
            }
            i += size;
        }
    }
    if (cur >= 0) put_drow(cur, row);
}

void clear_undone() {
    for (const auto& s : undone) held -= step_bytes(s);
    undone.clear();
}

std::size_t limit = UNDO_MAX_BYTES;

void keep(step&& s) {
    clear_undone();
    held += step_bytes(s);
    done.push_back(std::move(s));
    while (held > limit && done.size() > 1) {
        held -= step_bytes(done.front());
        done.pop_front();
    }
}

// Moves the drawing to one side of s: the height first, so that every row
// the spans touch is there, then the cells, then the cursor.
void restore(const step& s, bool old_side) {
    pull_view();
    applying = true;
    const docs_change* docs = docs_of(s);
    const int w = docs ? std::max(docs->before.width, docs->after.width) : dwidth();
    const int to_w = docs ? (old_side ? docs->before : docs->after).width : dwidth();
    const int to_h = old_side ? s.old_h : s.new_h;
    // The side that shrinks first, so the cells never pass the most held.
    set_dheight(std::min(dheight(), to_h));
    set_dwidth(to_w);
    set_dheight(to_h);
    apply(s, old_side, w);
    applying = false;
    go_to(old_side ? s.before : s.after);
    if (docs) {
        const doc& d = old_side ? docs->before : docs->after;
        set_doc_file(d.file);
        set_doc_piece(d.piece);
        if (doc_ice() != d.ice) {
            set_ice_colours(d.ice);
            show_ice_mark();
        }
    }
    set_doc_changed(1);
}

}  // namespace

void undo_begin() {
    if (depth > 0) {
        ++depth;
        return;
    }
    install_hooks();
    pull_view();  // not recorded: the step opens once the drawing agrees
    depth = 1;
    forget_olds();
    begin_h = dheight();
    begin_at = cursor_place();
    begin_doc = current_doc();
}

void undo_end() {
    if (depth == 0) return;
    if (depth > 1) {
        --depth;
        return;
    }
    pull_view();  // the last pull belongs to the step
    depth = 0;
    step s;
    s.old_h = static_cast<std::int16_t>(begin_h);
    s.new_h = static_cast<std::int16_t>(dheight());
    s.before = begin_at;
    s.after = cursor_place();
    // Rows past the height at both ends are in neither drawing. Rows the
    // step added count as blank before it, as set_dheight makes them when
    // the step is redone, whatever a hook saw of them in between (a load of
    // a taller drawing reports none).
    // Each block of old rows goes as soon as its spans are made, so that
    // the step and the old rows are never held whole side by side.
    const int end_h = dheight(), rows_end = std::max(begin_h, end_h);
    const int w = std::max(begin_doc.width, dwidth());
    blocks made;
    drow_t was(0);
    for (auto& b : olds) {
        std::size_t i = 0;
        while (i + OLD_HEAD <= b.size()) {
            const int r = b[i] | (b[i + 1] << 8);
            const std::size_t len = static_cast<std::size_t>(b[i + 2] | (b[i + 3] << 8)) * 2;
            if (i + OLD_HEAD + len > b.size()) break;
            if (r < rows_end) {
                if (r >= begin_h) {
                    was = blank_drow();
                } else {
                    was = drow_t(static_cast<int>(len / 2));
                    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(i + OLD_HEAD), len, was.begin());
                }
                add_spans(made, r, was, r < end_h ? get_drow(r) : blank_drow(), w);
            }
            i += OLD_HEAD + len;
        }
        b = std::vector<unsigned char>();
    }
    for (int r = begin_h; r < end_h; ++r)
        if (r >= DRAW_MAX || !seen[static_cast<std::size_t>(r)]) add_spans(made, r, blank_drow(), get_drow(r), w);
    forget_olds();
    if (made.empty() && s.old_h == s.new_h && begin_doc.width == dwidth()) return;
    if (!made.empty()) {
        made.back().shrink_to_fit();
        s.spans = std::move(made.front());
        if (made.size() > 1) {
            s.rest = std::make_unique<step_rest>();
            s.rest->more.assign(std::make_move_iterator(made.begin() + 1), std::make_move_iterator(made.end()));
        }
    }
    if (doc now = current_doc(); !(now == begin_doc)) {
        if (!s.rest) s.rest = std::make_unique<step_rest>();
        s.rest->docs = std::make_unique<docs_change>(docs_change{begin_doc, now});
    }
    keep(std::move(s));
}

bool undo_open() { return depth > 0; }

bool undo() {
    if (depth > 0 || done.empty()) return false;
    step s = std::move(done.back());
    done.pop_back();
    restore(s, true);
    undone.push_back(std::move(s));
    return true;
}

bool redo() {
    if (depth > 0 || undone.empty()) return false;
    step s = std::move(undone.back());
    undone.pop_back();
    restore(s, false);
    done.push_back(std::move(s));
    return true;
}

std::size_t undo_count() { return done.size(); }
std::size_t redo_count() { return undone.size(); }
std::size_t undo_bytes() { return held; }

void set_undo_limit(std::size_t bytes) { limit = bytes == 0 ? UNDO_MAX_BYTES : bytes; }

void reset_undo_state() {
    done.clear();
    undone.clear();
    held = 0;
    depth = 0;
    applying = false;
    forget_olds();
    begin_h = DRAW_MIN;
    begin_at = place{};
    begin_doc = doc{};
    install_hooks();
}

