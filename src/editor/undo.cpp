#include "editor/undo.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/drawing.h"
#include "editor/ice.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/display.h"

namespace {

// A cursor as a drawing position: column 1..80, drawing row, and the view
// top it was seen under.
struct place {
    int x = 1;
    int row = 0;
    int top = 0;
};

// What a load sets beside the cells: the current file and the iCE mode.
struct doc {
    std::string file;
    bool ice = false;
    std::shared_ptr<const void> extra;  // what the doc hooks give (the SAUCE record)
    bool operator==(const doc&) const = default;
};
struct doc_change {
    doc before, after;
};

std::shared_ptr<const void> (*doc_get)() = nullptr;
void (*doc_put)(std::shared_ptr<const void>) = nullptr;

doc current_doc() { return doc{savefile, ice_mode(), doc_get ? doc_get() : nullptr}; }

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
// bytes, low first), the first cell (0..79), the number of cells n (1..80),
// then n cells of old contents and n cells of new contents (two bytes a
// cell), each side left out when it is blank.
struct step {
    std::vector<unsigned char> spans;  // the first block
    std::unique_ptr<blocks> more;      // the others, in a large step
    int old_h = DRAW_MIN;
    int new_h = DRAW_MIN;
    place before;
    place after;
    std::unique_ptr<doc_change> docs;  // only in a step that changed them (a load)
};

constexpr std::size_t SPAN_HEAD = 4;

std::size_t step_bytes(const step& s) {
    std::size_t n = sizeof(step) + s.spans.capacity() + (s.more ? sizeof(blocks) + blocks_bytes(*s.more) : 0);
    if (s.docs)
        n += sizeof(doc_change) + s.docs->before.file.size() + s.docs->after.file.size();
    return n;
}

std::deque<step> done;    // oldest first
std::vector<step> undone; // the last undone step last
std::size_t held = 0;     // step_bytes over both lists

// The open step.
int depth = 0;
bool applying = false;
// Each row's contents before its first change, in the order of the
// changes: the row (two bytes, low first), then its 80 cells.
constexpr std::size_t OLD_RECORD = 2 + DRAW_W * 2;
blocks olds;
std::bitset<DRAW_MAX> seen;  // the rows in olds
int begin_h = DRAW_MIN;
place begin_at;
doc begin_doc;

void on_row_change(int r, const drow_t& old) {
    if (depth == 0 || applying || r < 0 || r >= DRAW_MAX || seen[static_cast<std::size_t>(r)]) return;
    seen.set(static_cast<std::size_t>(r));
    std::array<unsigned char, OLD_RECORD> rec;
    rec[0] = static_cast<unsigned char>(r & 0xff);
    rec[1] = static_cast<unsigned char>((r >> 8) & 0xff);
    std::copy(old.begin(), old.end(), rec.begin() + 2);
    append(olds, rec.data(), rec.size());
}

void forget_olds() {
    olds = blocks();
    seen.reset();
}

void install_hooks() { set_drawing_hooks(on_row_change, nullptr); }

place cursor_place() {
    place p;
    p.x = std::clamp(wherex(), 1, DRAW_W);
    int y = std::clamp(wherey(), VIEW_FIRST, VIEW_FIRST + VIEW_ROWS - 1);
    p.top = vtop();
    p.row = p.top + (y - VIEW_FIRST);
    return p;
}

// Puts the cursor at p, scrolling the view only when p's row is out of it.
void go_to(const place& p) {
    int row = std::clamp(p.row, 0, dheight() - 1);
    if (row < vtop() || row >= vtop() + VIEW_ROWS) set_vtop(p.top);
    if (row < vtop() || row >= vtop() + VIEW_ROWS) set_vtop(row);
    gotoxy(std::clamp(p.x, 1, DRAW_W), VIEW_FIRST + (row - vtop()));
}

// Whether the cells first..last of `row` are those of a fresh row.
bool blank_cells(const drow_t& row, int first, int last) {
    const drow_t& b = blank_drow();
    return std::equal(row.begin() + first * 2, row.begin() + (last + 1) * 2, b.begin() + first * 2);
}

// Appends the spans where `was` and `now` differ. Runs of changed cells one
// unchanged cell apart are joined: the cell costs what a span head does.
void add_spans(blocks& out, int r, const drow_t& was, const drow_t& now) {
    auto differs = [&](int c) {
        std::size_t i = static_cast<std::size_t>(c) * 2;
        return was[i] != now[i] || was[i + 1] != now[i + 1];
    };
    std::array<unsigned char, SPAN_HEAD + 4 * DRAW_W> span;
    int c = 0;
    while (c < DRAW_W) {
        if (!differs(c)) {
            ++c;
            continue;
        }
        int first = c, last = c;
        for (int d = c + 1; d < DRAW_W; ++d) {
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
        span[2] = static_cast<unsigned char>(first);
        span[3] = static_cast<unsigned char>(n);
        std::size_t len = SPAN_HEAD;
        auto from = static_cast<std::ptrdiff_t>(first * 2), to = static_cast<std::ptrdiff_t>((last + 1) * 2);
        if (!old_blank) len = static_cast<std::size_t>(std::copy(was.begin() + from, was.begin() + to, span.begin() + static_cast<std::ptrdiff_t>(len)) - span.begin());
        if (!new_blank) len = static_cast<std::size_t>(std::copy(now.begin() + from, now.begin() + to, span.begin() + static_cast<std::ptrdiff_t>(len)) - span.begin());
        append(out, span.data(), len);
        c = last + 1;
    }
}

// Writes the old (or new) side of every span into the drawing, rows past
// the height skipped. Spans of one row come together, so each row is
// stored once.
void apply(const step& s, bool old_side) {
    int cur = -1;
    drow_t row{};
    for (std::size_t k = 0; k < 1 + (s.more ? s.more->size() : 0); ++k) {
        const auto& b = k == 0 ? s.spans : (*s.more)[k - 1];
        std::size_t i = 0;
        while (i + SPAN_HEAD <= b.size()) {
            const int field = b[i] | (b[i + 1] << 8);
            const int r = field & ROW_MASK, first = b[i + 2], n = b[i + 3];
            const bool old_blank = field & OLD_BLANK, new_blank = field & NEW_BLANK;
            const std::size_t len = static_cast<std::size_t>(n) * 2;
            const std::size_t size = SPAN_HEAD + (old_blank ? 0 : len) + (new_blank ? 0 : len);
            if (i + size > b.size() || first + n > DRAW_W) break;
            if (r != cur) {
                if (cur >= 0) put_drow(cur, row);
                cur = r < dheight() ? r : -1;
                if (cur >= 0) row = get_drow(cur);
            }
            if (cur >= 0) {
                const auto at = row.begin() + first * 2;
                if (old_side ? old_blank : new_blank) {
                    const drow_t& blank = blank_drow();
                    std::copy(blank.begin() + first * 2, blank.begin() + first * 2 + static_cast<std::ptrdiff_t>(len), at);
                } else {
                    std::size_t from = i + SPAN_HEAD + (old_side || old_blank ? 0 : len);
                    std::copy(b.begin() + static_cast<std::ptrdiff_t>(from),
                              b.begin() + static_cast<std::ptrdiff_t>(from + len), at);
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
    set_dheight(old_side ? s.old_h : s.new_h);
    apply(s, old_side);
    applying = false;
    go_to(old_side ? s.before : s.after);
    if (s.docs) {
        const doc& d = old_side ? s.docs->before : s.docs->after;
        savefile = d.file;
        if (doc_put) doc_put(d.extra);
        if (ice_mode() != d.ice) {
            set_ice_colours(d.ice);
            show_ice_mark();
        }
    }
    changed = 1;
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
    s.old_h = begin_h;
    s.new_h = dheight();
    s.before = begin_at;
    s.after = cursor_place();
    // Rows past the height at both ends are in neither drawing. Rows the
    // step added count as blank before it, as set_dheight makes them when
    // the step is redone, whatever a hook saw of them in between (a load of
    // a taller drawing reports none).
    // Each block of old rows goes as soon as its spans are made, so that
    // the step and the old rows are never held whole side by side.
    const int end_h = dheight(), rows_end = std::max(begin_h, end_h);
    blocks made;
    drow_t was;
    for (auto& b : olds) {
        for (std::size_t i = 0; i + OLD_RECORD <= b.size(); i += OLD_RECORD) {
            const int r = b[i] | (b[i + 1] << 8);
            if (r >= rows_end) continue;
            if (r >= begin_h) was = blank_drow();
            else std::copy(b.begin() + static_cast<std::ptrdiff_t>(i + 2), b.begin() + static_cast<std::ptrdiff_t>(i + OLD_RECORD), was.begin());
            add_spans(made, r, was, r < end_h ? get_drow(r) : blank_drow());
        }
        b = std::vector<unsigned char>();
    }
    for (int r = begin_h; r < end_h; ++r)
        if (r >= DRAW_MAX || !seen[static_cast<std::size_t>(r)]) add_spans(made, r, blank_drow(), get_drow(r));
    forget_olds();
    if (made.empty() && s.old_h == s.new_h) return;
    if (!made.empty()) {
        made.back().shrink_to_fit();
        s.spans = std::move(made.front());
        if (made.size() > 1) {
            s.more = std::make_unique<blocks>(std::make_move_iterator(made.begin() + 1), std::make_move_iterator(made.end()));
        }
    }
    if (doc now = current_doc(); !(now == begin_doc))
        s.docs = std::make_unique<doc_change>(doc_change{begin_doc, now});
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

void set_undo_doc_hooks(std::shared_ptr<const void> (*get)(), void (*put)(std::shared_ptr<const void>)) {
    doc_get = get;
    doc_put = put;
}
