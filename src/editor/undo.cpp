#include "editor/undo.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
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

// One step. The spans are packed one after another: the row (two bytes,
// low first), the first cell (0..79), the number of cells n (1..80), then
// n cells of old contents and n cells of new contents (two bytes a cell).
struct step {
    std::vector<unsigned char> spans;
    int old_h = DRAW_MIN;
    int new_h = DRAW_MIN;
    place before;
    place after;
    std::unique_ptr<doc_change> docs;  // only in a step that changed them (a load)
};

constexpr std::size_t SPAN_HEAD = 4;

std::size_t step_bytes(const step& s) {
    std::size_t n = sizeof(step) + s.spans.size();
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
std::map<int, drow_t> olds;  // each row's contents before its first change
int begin_h = DRAW_MIN;
place begin_at;
doc begin_doc;

void on_row_change(int r, const drow_t& old) {
    if (depth > 0 && !applying) olds.try_emplace(r, old);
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

// Appends the spans where `was` and `now` differ. Runs of changed cells one
// unchanged cell apart are joined: the cell costs what a span head does.
void add_spans(std::vector<unsigned char>& out, int r, const drow_t& was, const drow_t& now) {
    auto differs = [&](int c) {
        std::size_t i = static_cast<std::size_t>(c) * 2;
        return was[i] != now[i] || was[i + 1] != now[i + 1];
    };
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
        out.push_back(static_cast<unsigned char>(r & 0xff));
        out.push_back(static_cast<unsigned char>((r >> 8) & 0xff));
        out.push_back(static_cast<unsigned char>(first));
        out.push_back(static_cast<unsigned char>(n));
        auto from = static_cast<std::ptrdiff_t>(first * 2), to = static_cast<std::ptrdiff_t>((last + 1) * 2);
        out.insert(out.end(), was.begin() + from, was.begin() + to);
        out.insert(out.end(), now.begin() + from, now.begin() + to);
        c = last + 1;
    }
}

// Writes the old (or new) side of every span into the drawing, rows past
// the height skipped. Spans of one row come together, so each row is
// stored once.
void apply(const step& s, bool old_side) {
    const auto& b = s.spans;
    std::size_t i = 0;
    int cur = -1;
    drow_t row{};
    while (i + SPAN_HEAD <= b.size()) {
        int r = b[i] | (b[i + 1] << 8);
        int first = b[i + 2], n = b[i + 3];
        std::size_t len = static_cast<std::size_t>(n) * 2;
        if (i + SPAN_HEAD + 2 * len > b.size() || first + n > DRAW_W) break;
        if (r != cur) {
            if (cur >= 0) put_drow(cur, row);
            cur = r < dheight() ? r : -1;
            if (cur >= 0) row = get_drow(cur);
        }
        if (cur >= 0) {
            std::size_t from = i + SPAN_HEAD + (old_side ? 0 : len);
            std::copy(b.begin() + static_cast<std::ptrdiff_t>(from),
                      b.begin() + static_cast<std::ptrdiff_t>(from + len),
                      row.begin() + first * 2);
        }
        i += SPAN_HEAD + 2 * len;
    }
    if (cur >= 0) put_drow(cur, row);
}

void clear_undone() {
    for (const auto& s : undone) held -= step_bytes(s);
    undone.clear();
}

void keep(step&& s) {
    clear_undone();
    held += step_bytes(s);
    done.push_back(std::move(s));
    while (held > UNDO_MAX_BYTES && done.size() > 1) {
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
    olds.clear();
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
    const int end_h = dheight();
    olds.erase(olds.lower_bound(std::max(begin_h, end_h)), olds.end());
    for (int r = begin_h; r < end_h; ++r) olds.insert_or_assign(r, blank_drow());
    for (const auto& [r, was] : olds) add_spans(s.spans, r, was, r < dheight() ? get_drow(r) : blank_drow());
    olds.clear();
    if (s.spans.empty() && s.old_h == s.new_h) return;
    s.spans.shrink_to_fit();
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

void reset_undo_state() {
    done.clear();
    undone.clear();
    held = 0;
    depth = 0;
    applying = false;
    olds.clear();
    begin_h = DRAW_MIN;
    begin_at = place{};
    begin_doc = doc{};
    install_hooks();
}

void set_undo_doc_hooks(std::shared_ptr<const void> (*get)(), void (*put)(std::shared_ptr<const void>)) {
    doc_get = get;
    doc_put = put;
}
