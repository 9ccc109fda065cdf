// The block command, over the drawing whatever its height. The block is a
// rectangle of drawing rows; what the command does is kept as a list of
// changes and shown through the view while the command runs, and is made to
// the drawing only when the command ends with a result.
#include <algorithm>
#include <cstring>
#include <optional>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "block/block.h"
#include "editor/cursor.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/state.h"
#include "font/font.h"
#include "platform/display.h"
#include "platform/wstack.h"

namespace {

// Drawing rows top..bottom (0-based), drawing columns left..right (1-based).
struct drect {
    int top, left, bottom, right;
};

// The cells of a block, row by row, two bytes a cell.
struct block_cells {
    int w = 0, h = 0;
    std::vector<unsigned char> cells;
};

// Drawing column x (1..dwidth()) of a drawing row.
unsigned char* cell(drow_t& row, int x) { return row.data() + static_cast<std::size_t>(x - 1) * 2; }

// The view's left columns a drawing of its width can have (0-based).
int hleft_clamped(int hl) { return std::clamp(hl, 0, dwidth() - SCR_W); }

// A change of the command: applied to drawing row r (a copy of it).
using change = std::function<void(drow_t& row, int r)>;

void paint(drow_t& row, int r, const drect& at, const block_cells& c) {
    if (r < at.top || r > at.bottom) return;
    const unsigned char* from = c.cells.data() + static_cast<std::size_t>(r - at.top) * static_cast<std::size_t>(c.w) * 2;
    std::copy(from, from + static_cast<std::ptrdiff_t>(c.w) * 2, cell(row, at.left));
}

void fill(drow_t& row, int r, const drect& at, int ch, int attr) {
    if (r < at.top || r > at.bottom) return;
    for (int x = at.left; x <= at.right; ++x) {
        cell(row, x)[0] = static_cast<unsigned char>(ch);
        cell(row, x)[1] = static_cast<unsigned char>(attr);
    }
}

// The frame of box style `style` where it crosses row r, set down in the
// order the screen's box is drawn in (edges, then corners).
void frame(drow_t& row, int r, const drect& b, int style, int attr) {
    const unsigned char* ch = box_chars(style);
    auto put = [&](int x, unsigned char c) {
        cell(row, x)[0] = c;
        cell(row, x)[1] = static_cast<unsigned char>(attr);
    };
    if (r < b.top || r > b.bottom) return;
    for (int x = b.left + 1; x < b.right; ++x) {
        if (r == b.top) put(x, ch[1]);
        if (r == b.bottom) put(x, ch[6]);
    }
    if (r > b.top && r < b.bottom) {
        put(b.left, ch[3]);
        put(b.right, ch[4]);
    }
    if (r == b.top) {
        put(b.left, ch[0]);
        put(b.right, ch[2]);
    }
    if (r == b.bottom) {
        put(b.left, ch[5]);
        put(b.right, ch[7]);
    }
}

class tall_block {
public:
    tall_block() : height_(dheight()), vt_(vtop()), hl_(hleft()) {}

    int vt() const { return vt_; }
    int hl() const { return hl_; }
    int height() const { return height_; }

    // Drawing row r as the changes so far leave it.
    drow_t row(int r) const {
        drow_t d = get_drow(r);
        for (const change& c : changes_) c(d, r);
        return d;
    }
    void add(change c) { changes_.push_back(std::move(c)); }
    void drop_changes() { changes_.clear(); }
    bool any() const { return !changes_.empty(); }

    block_cells take(const drect& b) const {
        block_cells c;
        c.w = b.right - b.left + 1;
        c.h = b.bottom - b.top + 1;
        c.cells.reserve(static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h) * 2);
        for (int r = b.top; r <= b.bottom; ++r) {
            drow_t d = row(r);
            c.cells.insert(c.cells.end(), cell(d, b.left), cell(d, b.left) + static_cast<std::ptrdiff_t>(c.w) * 2);
        }
        return c;
    }

    // Shows the rows of the view (top vt, left column hl) as the changes
    // leave them, with `over` drawn on top (what is being carried).
    void show(int vt, int hl, const change& over = nullptr) {
        vt_ = std::clamp(vt, 0, height_ - VIEW_ROWS);
        hl_ = hleft_clamped(hl);
        for (int i = 0; i < VIEW_ROWS; ++i) {
            drow_t d = row(vt_ + i);
            if (over) over(d, vt_ + i);
            puttext(1, VIEW_FIRST + i, SCR_W, VIEW_FIRST + i, std::span<const unsigned char>(cell(d, hl_ + 1), SCR_W * 2));
        }
    }

    // Makes the changes to the drawing; true when a row changed.
    bool commit() {
        bool any_change = false;
        for (int r = 0; r < height_ && !changes_.empty(); ++r) {
            drow_t d = row(r);
            if (d != get_drow(r)) {
                put_drow(r, d);
                any_change = true;
            }
        }
        changes_.clear();
        return any_change;
    }

private:
    int height_, vt_, hl_;
    std::vector<change> changes_;
};

// The cursor keys for the moving corner, in drawing rows and columns: as in
// the key loop, the view scrolling at its edges. True for a cursor key.
bool corner_move(int k, int& x, int& r, int& vt, int& hl, int height) {
    int y = r - vt + VIEW_FIRST;
    int sx = x - hl;
    const int below = height - VIEW_ROWS - vt;
    switch (k) {
    case key::ctrl_home: vt = 0; r = 0; return true;
    case key::ctrl_end:
        vt = height - VIEW_ROWS;
        r = height - 1;
        return true;
    case key::down:
        if (y == SCR_H && below > 0) {
            ++vt;
            ++r;
            return true;
        }
        break;
    case key::up:
        if (y == VIEW_FIRST && vt > 0) {
            --vt;
            --r;
            return true;
        }
        break;
    case key::pgdn:
        if (y == SCR_H && below > 0) {
            vt = std::min(vt + VIEW_ROWS, height - VIEW_ROWS);
            r = vt + VIEW_ROWS - 1;
            return true;
        }
        break;
    case key::pgup:
        if (y == VIEW_FIRST && vt > 0) {
            vt = std::max(vt - VIEW_ROWS, 0);
            r = vt;
            return true;
        }
        break;
    case key::right:
        if (sx == SCR_W && x < dwidth()) {
            ++hl;
            ++x;
            return true;
        }
        break;
    case key::left:
        if (sx == 1 && hl > 0) {
            --hl;
            --x;
            return true;
        }
        break;
    default: break;
    }
    if (!canvas_move(k, sx, y)) return false;
    r = vt + y - VIEW_FIRST;
    x = hl + sx;
    return true;
}

// The cursor keys for a carried block: one cell, Home/End to the view's
// first and last column, PgUp/PgDn to the view's first and last row (a page
// on from there), Ctrl-Home/Ctrl-End to the drawing's first and last row;
// the view follows the block's leading edge. True for a cursor key.
bool carry_move(int k, drect& at, int& vt, int& hl, int height) {
    int dx = 0, dy = 0;
    const int view_bottom = vt + VIEW_ROWS - 1;
    switch (k) {
    case key::up: dy = at.top > 0 ? -1 : 0; break;
    case key::down: dy = at.bottom < height - 1 ? 1 : 0; break;
    case key::left: dx = at.left > 1 ? -1 : 0; break;
    case key::right: dx = at.right < dwidth() ? 1 : 0; break;
    case key::home: dx = std::max(hl + 1 - at.left, 1 - at.left); break;
    case key::end: dx = std::min(hl + SCR_W - at.right, dwidth() - at.right); break;
    case key::pgup: dy = (at.top == vt ? std::max(0, vt - VIEW_ROWS) : vt) - at.top; break;
    case key::pgdn:
        dy = (at.bottom == view_bottom ? std::min(height - 1, view_bottom + VIEW_ROWS) : view_bottom) - at.bottom;
        break;
    case key::ctrl_home: dy = -at.top; break;
    case key::ctrl_end: dy = height - 1 - at.bottom; break;
    default: return false;
    }
    dy = std::clamp(dy, -at.top, height - 1 - at.bottom);
    at.left += dx;
    at.right += dx;
    at.top += dy;
    at.bottom += dy;
    if (dy < 0 && at.top < vt) vt = at.top;
    if (dy > 0 && at.bottom > vt + VIEW_ROWS - 1) vt = at.bottom - (VIEW_ROWS - 1);
    vt = std::clamp(vt, 0, height - VIEW_ROWS);
    if (dx < 0 && at.left <= hl) hl = at.left - 1;
    if (dx > 0 && at.right > hl + SCR_W) hl = at.right - SCR_W;
    hl = hleft_clamped(hl);
    return true;
}

// Move (blank_source) and copy: the block follows the cursor keys; Enter
// leaves it where it is, Esc takes back everything the command did. Copy's
// S stamps the block where it is and goes on carrying it.
int carry(tall_block& tb, const drect& b, bool blank_source) {
    const block_cells c = tb.take(b);
    drect at = b;
    const int vt0 = tb.vt(), hl0 = tb.hl();
    int vt = vt0, hl = hl0;
    block_prompt(blank_source ? "MOVE BLOCK: [ENTER], [ESC]. " : "COPY BLOCK: [S]tamp, [ENTER], [ESC]. ",
                 blank_source ? RED : LIGHTBLUE);
    _setcursortype(0);
    if (blank_source) tb.add([b](drow_t& d, int r) { fill(d, r, b, ' ', WHITE); });
    // The block's frame shows where it is while it moves (its part in view).
    mark_scope frame;
    for (;;) {
        tb.show(vt, hl, [&](drow_t& d, int r) { paint(d, r, at, c); });
        frame.frame(std::clamp(at.left - hl, 1, SCR_W), std::clamp(at.top - vt + VIEW_FIRST, VIEW_FIRST, SCR_H),
                    std::clamp(at.right - hl, 1, SCR_W), std::clamp(at.bottom - vt + VIEW_FIRST, VIEW_FIRST, SCR_H));
        gotoxy(cursor_col, cursor_row);
        int k = read_key();
        if (carry_move(k, at, vt, hl, tb.height()) || key::is_ext(k)) continue;
        if (k == key::esc) {
            tb.drop_changes();
            break;
        }
        if (!blank_source && (k == 'S' || k == 's')) {
            tb.add([at, c](drow_t& d, int r) { paint(d, r, at, c); });
        } else if (k == key::enter) {
            tb.add([at, c](drow_t& d, int r) { paint(d, r, at, c); });
            setinsertkey();
            return 1;
        }
    }
    tb.show(vt0, hl0);  // the view as the command had it before
    setinsertkey();
    return 0;
}

// Left through an exception (the program ending, or a test's keys running
// out) on a drawing taller than the view, the screen shows the view as the
// drawing holds it again, so that nothing of a command that did not end is
// taken for the drawing; on a drawing of one screen the screen stays as it
// stood, showing where the command stopped.
struct view_guard {
    int unwinding = std::uncaught_exceptions();
    view_guard() = default;
    view_guard(const view_guard&) = delete;
    view_guard& operator=(const view_guard&) = delete;
    ~view_guard() {
        if (std::uncaught_exceptions() > unwinding && (dheight() > VIEW_ROWS || dwidth() > SCR_W)) push_view();
    }
};

}  // namespace

void tall_block_edit() {
    pull_view();
    view_guard guard;
    tall_block tb;
    // The canvas under a window: until the command ends, the drawing is
    // what it was (a dropped line saves that).
    window_scope canvas(1, CANVAS_TOP, SCR_W, SCR_H);
    const int height = tb.height();
    int vt = tb.vt(), hl = tb.hl();

    // x, x0: drawing columns (1-based).
    int x = hl + std::clamp(wherex(), 1, SCR_W), y = std::clamp(wherey(), CANVAS_TOP, SCR_H);
    int r = vt + y - VIEW_FIRST;
    // A left press sets the first corner instead, a drag moves the other
    // and the release ends the marking as Space does (rows of the view).
    int x0 = x, r0 = r;
    bool pressed = false;
    block_prompt("MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts", LIGHTBLUE);
    // The mark stays while the menu waits.
    std::optional<mark_scope> mark(std::in_place);
    {
        for (;;) {
            y = r - vt + VIEW_FIRST;
            mark->set(std::clamp(x0 - hl, 1, SCR_W), std::clamp(r0 - vt + VIEW_FIRST, VIEW_FIRST, SCR_H), x - hl, y);
            cursor_col = x - hl;
            cursor_row = y;
            gotoxy(cursor_col, y);
            int k = read_key();
            const int was = vt, was_hl = hl;
            if (corner_move(k, x, r, vt, hl, height)) {
                if (vt != was || hl != was_hl) tb.show(vt, hl);
                continue;
            }
            if (k == key::mouse) {
                const mouse_event& e = last_mouse();
                if (e.shift || e.button != mouse_event::left || !e.on_screen()) continue;
                // Row 1 counts as the first canvas row.
                const int mr = vt + std::max(e.y, CANVAS_TOP) - VIEW_FIRST;
                if (e.act == mouse_act::press) {
                    if (e.y < CANVAS_TOP) continue;
                    x0 = x = hl + e.x;
                    r0 = r = mr;
                    pressed = true;
                } else if (pressed) {
                    x = hl + e.x;
                    r = mr;
                    if (e.act == mouse_act::release) {
                        cursor_col = x - hl;
                        cursor_row = r - vt + VIEW_FIRST;
                        break;
                    }
                }
                continue;
            }
            if (k == key::esc) {
                canvas.close();
                set_vtop(vt);
                set_hleft(hl);
                gotoxy(cursor_col, cursor_row);
                return;
            }
            if (k == ' ') break;
        }
    }

    const drect b{std::min(r0, r), std::min(x0, x), std::max(r0, r), std::max(x0, x)};
    _setcursortype(0);
    block_prompt("BLOCK: [M]ove, [C]opy, [B]ox, [F]ill, f[O]nt, [D]elete, [Q]uit. ", RED);
    gotoxy(cursor_col, cursor_row);
    int kept = 0;
    for (bool done = false; !done;) {
        int k = read_key();
        if (key::is_ext(k)) continue;
        done = true;
        // A choice made, the command shows the block its own way.
        if (upcase(k) > 0 && std::strchr("MCBFODQ", upcase(k))) mark.reset();
        switch (upcase(k)) {
        case 'M': kept = carry(tb, b, true); break;
        case 'C': kept = carry(tb, b, false); break;
        case 'B':
            if (int style = ask_box_style(); style >= 0) {
                const int attr = block_draw_attr();
                tb.add([b, style, attr](drow_t& d, int row) { frame(d, row, b, style, attr); });
                kept = 1;
            }
            break;
        case 'F':
            if (int ch = ask_fill_char(); ch >= 0) {
                const int attr = block_draw_attr();
                tb.add([b, ch, attr](drow_t& d, int row) { fill(d, row, b, ch, attr); });
                kept = 1;
            }
            break;
        case 'O':
            // A glyph holds at most a screen of rows and columns: a larger
            // block is not taken. One that fits is brought into the view and
            // taken from it.
            if (b.bottom - b.top < VIEW_ROWS && b.right - b.left < SCR_W) {
                int t = std::clamp(tb.vt(), b.bottom - (VIEW_ROWS - 1), b.top);
                int l = std::clamp(tb.hl(), b.right - SCR_W, b.left - 1);
                tb.show(t, l);
                fontblock(b.top - tb.vt() + VIEW_FIRST, b.left - tb.hl(), b.bottom - tb.vt() + VIEW_FIRST,
                          b.right - tb.hl());
            }
            break;
        case 'D':
            tb.add([b](drow_t& d, int row) { fill(d, row, b, ' ', WHITE); });
            kept = 1;
            break;
        case 'Q': break;
        default: done = false; break;
        }
    }
    setinsertkey();
    vt = tb.vt();
    hl = tb.hl();
    // The cursor stays on the drawing row and column the marking ended on,
    // when the view still shows them.
    cursor_row = std::clamp(r - vt + VIEW_FIRST, VIEW_FIRST, SCR_H);
    cursor_col = std::clamp(x - hl, 1, SCR_W);
    canvas.close();
    if (kept && tb.commit()) set_doc_changed(1);
    set_vtop(vt);
    set_hleft(hl);
    gotoxy(cursor_col, cursor_row);
}
