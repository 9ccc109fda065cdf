#include "editor/drawing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/wstack.h"

namespace {

int width = DRAW_W;

drow_t make_blank(int cells) {
    drow_t r(cells);
    for (std::size_t i = 0; i < r.size(); i += 2) {
        r[i] = ' ';
        r[i + 1] = LIGHTGRAY;
    }
    return r;
}

std::vector<drow_t> rows(DRAW_MIN, make_blank(DRAW_W));
int top = 0;
int left = 0;
drow_hook row_hook = nullptr;
dheight_hook height_hook = nullptr;

struct watcher {
    doc_watcher fn = nullptr;
    void* ctx = nullptr;
};

// The document's fields besides its cells.
struct document {
    std::array<watcher, DOC_WATCHERS> watchers{};
    std::string file;
    std::string format_file;
    char format = 0;
    std::shared_ptr<const piece_state> piece;
    bool ice = false;
    int changed = 0;
};
document doc;

// While a whole drawing is replaced (a load, an undo) the changed flag is
// its caller's to set.
int quiet = 0;

void report(int top_row, int bottom_row, int height_was) {
    if (quiet == 0) doc.changed = 1;
    const doc_change c{top_row, bottom_row, height_was};
    for (const watcher& w : doc.watchers)
        if (w.fn) w.fn(c, w.ctx);
}

void store(int r, const drow_t& row) {
    auto& cur = rows[static_cast<std::size_t>(r)];
    if (cur == row) return;
    if (row.cells() != width) {
        drow_t fitted = row;
        fitted.fit(width);
        store(r, fitted);
        return;
    }
    if (row_hook) row_hook(r, cur);
    cur = row;
    report(r, r, dheight());
}

// The view's part of a row: DRAW_W cells from column `left`.
auto view_part(const drow_t& row) { return row.begin() + static_cast<std::ptrdiff_t>(left) * 2; }
auto view_part(drow_t& row) { return row.begin() + static_cast<std::ptrdiff_t>(left) * 2; }

// Shows row r of the drawing on its canvas row when it is in view, beneath
// any open window.
void show_row(int r) {
    if (r >= top && r < top + VIEW_ROWS) {
        const auto from = view_part(rows[static_cast<std::size_t>(r)]);
        std::array<unsigned char, DRAW_W * 2> part;
        std::copy(from, from + DRAW_W * 2, part.begin());
        put_beneath(1, VIEW_FIRST + (r - top), DRAW_W, VIEW_FIRST + (r - top), part);
    }
}

}  // namespace

drow_t::drow_t() : b_(static_cast<std::size_t>(width) * 2) {}

void drow_t::fit(int cells) {
    const std::size_t was = b_.size(), now = static_cast<std::size_t>(std::max(cells, 0)) * 2;
    b_.resize(now);
    for (std::size_t i = was; i < now; i += 2) {
        b_[i] = ' ';
        b_[i + 1] = LIGHTGRAY;
    }
}

const drow_t& blank_drow() {
    static drow_t b = make_blank(DRAW_W);
    if (b.cells() != width) b = make_blank(width);
    return b;
}

int dheight() { return static_cast<int>(rows.size()); }
int dwidth() { return width; }
int vtop() { return top; }
int hleft() { return left; }

int dheight_max(int w) { return static_cast<int>(std::min<long>(DRAW_MAX, DRAW_CELLS / std::max(w, DRAW_W))); }
int dwidth_max(int h) { return static_cast<int>(std::min<long>(DRAW_WMAX, DRAW_CELLS / std::max(h, DRAW_MIN))); }

void pull_view() {
    auto under = screen_under_windows();
    for (int i = 0; i < VIEW_ROWS; ++i) {
        const drow_t& cur = rows[static_cast<std::size_t>(top + i)];
        auto from = under.begin() + static_cast<std::ptrdiff_t>((VIEW_FIRST - 1 + i) * SCR_W * 2);
        if (std::equal(from, from + DRAW_W * 2, view_part(cur))) continue;
        drow_t row = cur;
        std::copy(from, from + DRAW_W * 2, view_part(row));
        store(top + i, row);
    }
}

void pull_row(int r) {
    if (r < top || r >= top + VIEW_ROWS || r >= dheight()) return;
    std::array<unsigned char, SCR_W * 2> line{};
    row_under_windows(VIEW_FIRST + (r - top), line);
    const drow_t& cur = rows[static_cast<std::size_t>(r)];
    if (std::equal(line.begin(), line.begin() + DRAW_W * 2, view_part(cur))) return;
    drow_t row = cur;
    std::copy(line.begin(), line.begin() + DRAW_W * 2, view_part(row));
    store(r, row);
}

void push_view() {
    std::array<unsigned char, VIEW_ROWS * DRAW_W * 2> buf{};
    for (int i = 0; i < VIEW_ROWS; ++i) {
        const auto from = view_part(rows[static_cast<std::size_t>(top + i)]);
        std::copy(from, from + DRAW_W * 2, buf.begin() + static_cast<std::ptrdiff_t>(i * DRAW_W * 2));
    }
    puttext(1, VIEW_FIRST, DRAW_W, VIEW_FIRST + VIEW_ROWS - 1, buf);
}

const drow_t& get_drow(int r) {
    r = std::clamp(r, 0, dheight() - 1);
    return rows[static_cast<std::size_t>(r)];
}

void put_drow(int r, const drow_t& row) {
    if (r < 0 || r >= dheight()) return;
    store(r, row);
    show_row(r);
}

void set_dheight(int h) {
    h = std::clamp(h, DRAW_MIN, dheight_max(width));
    int old = dheight();
    if (h == old) return;
    if (row_hook)
        for (int r = h; r < old; ++r) row_hook(r, rows[static_cast<std::size_t>(r)]);
    if (height_hook) height_hook(old);
    rows.resize(static_cast<std::size_t>(h), blank_drow());
    report(std::min(h, old), std::max(h, old) - 1, old);
    int t = std::clamp(top, 0, h - VIEW_ROWS);
    if (t != top) {
        top = t;
        push_view();
    }
}

void set_dwidth(int w) {
    w = std::clamp(w, DRAW_W, dwidth_max(dheight()));
    const int old = width;
    if (w == old) return;
    // Rows that lose only blanks are the same drawing, and are not reported.
    const drow_t blank = make_blank(old);
    for (int r = 0; r < dheight(); ++r) {
        drow_t& row = rows[static_cast<std::size_t>(r)];
        if (w < old && row_hook && !std::equal(row.begin() + w * 2, row.end(), blank.begin() + w * 2)) row_hook(r, row);
        row.fit(w);
    }
    width = w;
    report(0, dheight() - 1, dheight());
    const int l = std::clamp(left, 0, width - DRAW_W);
    if (l != left) left = l;
    push_view();
}

void set_hleft(int l) {
    l = std::clamp(l, 0, width - DRAW_W);
    if (l == left) return;
    pull_view();
    left = l;
    push_view();
}

void set_vtop(int t) {
    t = std::clamp(t, 0, dheight() - VIEW_ROWS);
    if (t == top) return;
    pull_view();
    top = t;
    push_view();
}

void replace_drawing(std::vector<drow_t> fresh) {
    const int w = std::clamp(fresh.empty() ? DRAW_W : fresh.front().cells(), DRAW_W, DRAW_WMAX);
    const auto most = static_cast<std::size_t>(dheight_max(w));
    if (fresh.size() > most) fresh.resize(most);
    for (drow_t& r : fresh)
        if (r.cells() != w) r.fit(w);
    if (fresh.size() < static_cast<std::size_t>(DRAW_MIN)) fresh.resize(DRAW_MIN, make_blank(w));
    const std::size_t old = rows.size();
    if (row_hook)
        for (std::size_t r = 0; r < old; ++r)
            if (r >= fresh.size() || rows[r] != fresh[r]) row_hook(static_cast<int>(r), rows[r]);
    if (height_hook && fresh.size() != old) height_hook(static_cast<int>(old));
    const bool differ = rows != fresh;
    rows.swap(fresh);
    fresh = std::vector<drow_t>();  // the old rows go now, not at the caller's end
    width = w;
    top = 0;
    left = 0;
    if (differ) {
        ++quiet;
        report(0, static_cast<int>(std::max(old, rows.size())) - 1, static_cast<int>(old));
        --quiet;
    }
    push_view();
}

bool drow_has_art(const drow_t& row) {
    for (std::size_t i = 0; i < row.size(); i += 2)
        if ((row[i] != ' ' && row[i] != 0) || (row[i + 1] & 0x70) != 0) return true;
    return false;
}

int art_rows_from(int from, int* last) {
    int n = 0, at = -1;
    for (int r = std::max(from, 0); r < dheight(); ++r)
        if (drow_has_art(rows[static_cast<std::size_t>(r)])) {
            ++n;
            at = r;
        }
    if (last) *last = at;
    return n;
}

std::vector<unsigned char> drawing_cells() {
    pull_view();
    std::vector<unsigned char> cells;
    cells.reserve(rows.size() * static_cast<std::size_t>(width) * 2);
    for (const drow_t& r : rows) cells.insert(cells.end(), r.begin(), r.end());
    return cells;
}

int scroll_view(int n) {
    int was = top;
    set_vtop(top + n);
    return top - was;
}

void set_drawing_hooks(drow_hook row, dheight_hook height) {
    row_hook = row;
    height_hook = height;
}

bool doc_watch(doc_watcher fn, void* ctx) {
    for (watcher& w : doc.watchers)
        if (!w.fn) {
            w = {fn, ctx};
            return true;
        }
    return false;
}

void doc_unwatch(doc_watcher fn, void* ctx) {
    for (watcher& w : doc.watchers)
        if (w.fn == fn && w.ctx == ctx) w = {};
}

const std::string& doc_file() { return doc.file; }
void set_doc_file(const std::string& name) { doc.file = name; }

const std::string& doc_format_file() { return doc.format_file; }
char doc_format() { return doc.format; }
void set_doc_format(const std::string& name, char format) {
    doc.format_file = name;
    doc.format = format;
}

std::shared_ptr<const piece_state> doc_piece() { return doc.piece; }

void set_doc_piece(std::shared_ptr<const piece_state> piece) {
    if (piece && !piece->record && !piece->extras) piece = nullptr;
    doc.piece = std::move(piece);
    set_piece_palette(doc.piece && doc.piece->extras ? doc.piece->extras->palette : std::vector<unsigned char>());
}

const ansifmt::sauce* doc_sauce() { return doc.piece ? doc.piece->record.get() : nullptr; }
const piece_extras* doc_extras() { return doc.piece ? doc.piece->extras.get() : nullptr; }

void set_doc_sauce(std::shared_ptr<const ansifmt::sauce> record) {
    std::shared_ptr<const piece_extras> extras = doc.piece ? doc.piece->extras : nullptr;
    if (doc.piece && doc.piece->record == record) return;
    set_doc_piece(std::make_shared<const piece_state>(piece_state{std::move(record), std::move(extras)}));
}

void set_doc_extras(std::shared_ptr<const piece_extras> extras) {
    std::shared_ptr<const ansifmt::sauce> record = doc.piece ? doc.piece->record : nullptr;
    if (doc.piece ? doc.piece->extras == extras : !extras) {
        set_doc_piece(doc.piece);
        return;
    }
    set_doc_piece(std::make_shared<const piece_state>(piece_state{std::move(record), std::move(extras)}));
}

bool doc_ice() { return doc.ice; }
void set_doc_ice(bool on) {
    doc.ice = on;
    set_ice_mode(on);
}

int doc_changed() { return doc.changed; }
void set_doc_changed(int c) { doc.changed = c; }

void reset_document_state() {
    doc = document{};
    set_piece_palette({});
    set_ice_mode(false);
}

void reset_drawing_state() {
    width = DRAW_W;
    rows.assign(DRAW_MIN, blank_drow());
    top = 0;
    left = 0;
}
