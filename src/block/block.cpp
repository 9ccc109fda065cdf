// The block command: marking, the BLOCK menu, and moving, copying and
// deleting the marked block. Box and fill are in boxfill.cpp.
#include "block/block.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>

#include "editor/cursor.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/state.h"
#include "font/font.h"
#include "platform/display.h"
#include "platform/wstack.h"

namespace {

struct rect {
    int top, left, bottom, right;
    bool operator==(const rect&) const = default;
};

bool on_canvas(const rect& r) {
    return r.left >= 1 && r.left <= r.right && r.right <= SCR_W && r.top >= CANVAS_TOP && r.top <= r.bottom &&
           r.bottom <= SCR_H;
}

void take_canvas(canvas_snap& s) { gettext(1, CANVAS_TOP, SCR_W, SCR_H, s); }

// Puts the background back over one rectangle of the canvas. The rest of
// the canvas already shows it while a block is carried, so one rectangle is
// all that a step has to mend.
void put_background(const canvas_snap& bg, const rect& r) {
    const std::size_t n = static_cast<std::size_t>(r.right - r.left + 1) * 2;
    for (int y = r.top; y <= r.bottom; ++y) {
        std::size_t at = (static_cast<std::size_t>(y - CANVAS_TOP) * SCR_W + static_cast<std::size_t>(r.left - 1)) * 2;
        puttext(r.left, y, r.right, y, std::span<const unsigned char>(bg).subspan(at, n));
    }
}

// The cells being moved or copied, and where they are drawn now.
struct carried {
    canvas_snap cells{};  // the block fits the canvas
    rect at;

    explicit carried(const rect& r) : at(r) { gettext(r.left, r.top, r.right, r.bottom, cells); }
    void draw() const { puttext(at.left, at.top, at.right, at.bottom, cells); }

    // A cursor key moves the cells, keeping them on the canvas: the
    // background goes back over the old place, the cells onto the new one.
    // Returns false for any other key.
    bool follow(int k, const canvas_snap& bg) {
        rect to = at;
        if (!canvas_move(k, to.left, to.top, to.right, to.bottom)) return false;
        if (to == at) return true;
        put_background(bg, at);
        at = to;
        draw();
        return true;
    }
};

// Hides the cursor over the canvas while a block is carried: it waits at the
// place the marking ended.
void park_hidden() {
    _setcursortype(0);
    gotoxy(currow, currcol);
}

}  // namespace

void block_prompt(const char* text, int bracket) {
    gotoxy(1, 1);
    textattr(WHITE);
    clreol();
    for (const char* p = text; *p; ++p) {
        textattr(*p == '[' || *p == ']' ? bracket : WHITE);
        putch(static_cast<unsigned char>(*p));
    }
}

int moveblock(int top, int left, int bottom, int right, canvas_snap& background) {
    if (!on_canvas(rect{top, left, bottom, right})) return 0;
    window_scope undo(1, CANVAS_TOP, SCR_W, SCR_H);
    carried block(rect{top, left, bottom, right});
    deleteblock(top, left, bottom, right);
    take_canvas(background);  // the canvas without the block
    block.draw();
    block_prompt("MOVE BLOCK: [ENTER], [ESC]. ", RED);
    park_hidden();
    int kept = 0;
    // The block's frame shows where it is while it moves.
    mark_scope frame;
    for (;;) {
        frame.frame(block.at.left, block.at.top, block.at.right, block.at.bottom);
        int k = read_key();
        if (block.follow(k, background) || key::is_ext(k)) continue;
        if (k == key::esc) break;
        if (k == key::enter) {
            kept = 1;
            break;
        }
    }
    if (kept)
        undo.keep();
    else
        undo.close();
    setinsertkey();
    return kept;
}

int copyblock(int top, int left, int bottom, int right, canvas_snap& background) {
    if (!on_canvas(rect{top, left, bottom, right})) return 0;
    window_scope undo(1, CANVAS_TOP, SCR_W, SCR_H);
    // The copy starts on top of the marked block, which is part of the
    // background and stays where it is.
    carried copy(rect{top, left, bottom, right});
    block_prompt("COPY BLOCK: [S]tamp, [ENTER], [ESC]. ", LIGHTBLUE);
    park_hidden();
    int kept = 0;
    mark_scope frame;
    for (;;) {
        frame.frame(copy.at.left, copy.at.top, copy.at.right, copy.at.bottom);
        int k = read_key();
        if (copy.follow(k, background) || key::is_ext(k)) continue;
        if (k == 'S' || k == 's') {
            copy.draw();
            take_canvas(background);  // this copy stays when the copy moves on
        } else if (k == key::esc) {
            break;
        } else if (k == key::enter) {
            kept = 1;
            break;
        }
    }
    if (kept)
        undo.keep();
    else
        undo.close();
    setinsertkey();
    return kept;
}

void block_edit() {
    if (dheight() > VIEW_ROWS) return tall_block_edit();
    window_scope canvas(1, CANVAS_TOP, SCR_W, SCR_H);
    canvas_snap background{};
    take_canvas(background);
    const canvas_snap before = background;

    // The first corner; a cursor off the canvas is brought onto it.
    int x = std::clamp(wherex(), 1, SCR_W), y = std::clamp(wherey(), CANVAS_TOP, SCR_H);
    // A left press sets the first corner instead, a drag moves the other
    // and the release ends the marking as Space does.
    int x0 = x, y0 = y;
    bool pressed = false;
    currow = x;
    currcol = y;
    block_prompt("MARK: Move to Lower-Right corner and press [SPACE]. [ESC] Aborts", LIGHTBLUE);
    gotoxy(x, y);
    // The cells marked so far show inverted, on the screen only: the
    // drawing never holds the mark. It stays while the menu waits.
    std::optional<mark_scope> mark(std::in_place);
    {
        for (;;) {
            mark->set(x0, y0, x, y);
            currow = x;
            currcol = y;
            int k = read_key();
            if (canvas_move(k, x, y)) {
                gotoxy(x, y);
                continue;
            }
            if (k == key::mouse) {
                const mouse_event& e = last_mouse();
                if (e.shift || e.button != mouse_event::left || !e.on_screen()) continue;
                int mx = e.x, my = std::max(e.y, CANVAS_TOP);  // row 1 counts as the first canvas row
                if (e.act == mouse_act::press) {
                    if (e.y < CANVAS_TOP) continue;
                    x0 = x = mx;
                    y0 = y = my;
                    pressed = true;
                } else if (pressed) {
                    x = mx;
                    y = my;
                    if (e.act == mouse_act::release) {
                        currow = x;
                        currcol = y;
                        break;
                    }
                }
                gotoxy(x, y);
                continue;
            }
            if (k == key::esc) {
                canvas.close();
                return;
            }
            if (k == ' ') break;
        }
    }

    // The corners in either order make the same block.
    const rect b{std::min(y0, y), std::min(x0, x), std::max(y0, y), std::max(x0, x)};
    _setcursortype(0);
    block_prompt("BLOCK: [M]ove, [C]opy, [B]ox, [F]ill, f[O]nt, [D]elete, [Q]uit. ", RED);
    gotoxy(currow, currcol);
    int kept = 0;
    for (bool done = false; !done;) {
        int k = read_key();
        if (key::is_ext(k)) continue;
        done = true;
        // A choice made, the command shows the block its own way.
        if (upcase(k) > 0 && std::strchr("MCBFODQ", upcase(k))) mark.reset();
        switch (upcase(k)) {
        case 'M': kept = moveblock(b.top, b.left, b.bottom, b.right, background); break;
        case 'C': kept = copyblock(b.top, b.left, b.bottom, b.right, background); break;
        case 'B': kept = makebox(b.top, b.left, b.bottom, b.right); break;
        case 'F': kept = fillblock(b.top, b.left, b.bottom, b.right); break;
        case 'O': fontblock(b.top, b.left, b.bottom, b.right); break;
        case 'D':
            deleteblock(b.top, b.left, b.bottom, b.right);
            kept = 1;
            break;
        case 'Q': break;
        default: done = false; break;
        }
    }
    setinsertkey();
    if (!kept) {
        canvas.close();
        return;
    }
    canvas.keep();
    // A drawing changed by a block is a changed drawing: the exit question
    // and the emergency save must not take it for the saved one.
    canvas_snap now{};
    take_canvas(now);
    if (now != before) changed = 1;
}

