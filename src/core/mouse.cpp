#include "core/mouse.h"

#include <algorithm>

#include "color/colorcmd.h"
#include "core/commands.h"
#include "core/keyloop.h"
#include "core/tools.h"
#include "editor/colortab.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/undo.h"
#include "font/font.h"
#include "paint/shapes.h"
#include "platform/console.h"

namespace {

constexpr int BRUSH_START = 219;
constexpr int WHEEL_ROWS = 3;

int brush_char = BRUSH_START;

// A stroke of the left button: open from its first drawn cell to its end.
struct stroke_state {
    bool open = false;
    bool has_last = false;  // last_x/last_y hold the last cell drawn
    int last_x = 0, last_y = 0;
    bool pressed = false;   // a left press on the canvas came before (press_x/press_y)
    int press_x = 0, press_y = 0;
};
stroke_state stroke;

bool on_canvas(int x, int y) { return x >= 1 && x <= SCR_W && y >= CANVAS_TOP && y <= SCR_H; }

// The brush at one cell, in the console's attribute (the drawing colour),
// never shifting cells.
void stamp(int x, int y) {
    if (!plain_brush()) {
        const mouse_event& m = last_mouse();
        cell_stamp(x, y, m.ctrl || m.alt);
        set_doc_changed(1);
        return;
    }
    const int c = brush_char & 0xFF;
    if (c == 7 || c == 8 || c == 10 || c == 13) {
        // Control bytes act on the cursor, as the console types them.
        gotoxy(x, y);
        putch(c);
    } else {
        doc_put(hleft() + x - 1, vtop() + y - VIEW_FIRST, {static_cast<unsigned char>(c), static_cast<unsigned char>(current_attr())});
        gotoxy(x < SCR_W ? x + 1 : 1, y);
    }
    set_doc_changed(1);
}

// Every cell of the line from the last cell drawn to (x, y), so that a fast
// pointer leaves no gaps; (x, y) alone when there is no last cell.
void stamp_to(int x, int y) {
    if (!stroke.has_last) {
        stamp(x, y);
    } else {
        // The cells of the line from the last one, which is stamped already.
        for (const paint::point& p : paint::line_points(stroke.last_x, stroke.last_y, x, y))
            if (p.x != stroke.last_x || p.y != stroke.last_y) stamp(p.x, p.y);
    }
    stroke.has_last = true;
    stroke.last_x = x;
    stroke.last_y = y;
    gotoxy(x, y);
}

void cursor_to(int x, int y) {
    gotoxy(x, y);
    if (font_on == 1) fontline.clear();  // a move starts a new font line
}

}  // namespace

int brush() { return brush_char; }
void set_brush(int c) { brush_char = c & 0xFF; }

void end_stroke() {
    end_tool_stroke();
    stroke.pressed = false;
    stroke.has_last = false;
    if (!stroke.open) return;
    stroke.open = false;
    undo_end();
}

void mouse_click(int) {
    const mouse_event& m = last_mouse();
    end_stroke();
    if (!on_canvas(m.x, m.y)) return;
    cursor_to(m.x, m.y);
    stroke.pressed = true;
    stroke.press_x = m.x;
    stroke.press_y = m.y;
}

void mouse_brush(int) {
    const mouse_event& m = last_mouse();
    if (!on_canvas(m.x, m.y)) {
        // Off the canvas nothing is drawn, and the line starts afresh when
        // the pointer comes back.
        stroke.has_last = false;
        return;
    }
    if (!stroke.open) {
        stroke.open = true;
        undo_begin();
        if (stroke.pressed) {
            stroke.has_last = false;
            stamp_to(stroke.press_x, stroke.press_y);
        }
    }
    stamp_to(m.x, m.y);
}

void mouse_pick_color(int) {
    const mouse_event& m = last_mouse();
    end_stroke();
    if (!on_canvas(m.x, m.y)) return;
    int x = wherex(), y = wherey();
    cursor_col = m.x;
    cursor_row = m.y;
    grabcolor();
    cursor_col = x;
    cursor_row = y;
    gotoxy(x, y);
}

void mouse_wheel(int) {
    const mouse_event& m = last_mouse();
    end_stroke();
    int step = m.button == mouse_event::wheel_up ? -WHEEL_ROWS : m.button == mouse_event::wheel_down ? WHEEL_ROWS : 0;
    if (step == 0) return;
    int x = wherex(), y = wherey();
    if (dheight() > VIEW_ROWS) {
        scroll_view(step);
        gotoxy(x, y);
        return;
    }
    cursor_to(x, std::clamp(y + step, CANVAS_TOP, SCR_H));
}

void mouse_command(int k) {
    const mouse_event& m = last_mouse();
    // Shift belongs to the terminal's selection; off the screen is nowhere.
    if (m.shift || !m.on_screen()) {
        if (m.act != mouse_act::drag) end_stroke();
        else stroke.has_last = false;
        return;
    }
    if (pixel_mouse(m)) return;
    if (m.wheel()) {
        if (m.act == mouse_act::press) run_command("mouse-wheel", k);
        return;
    }
    switch (m.act) {
    case mouse_act::press:
        if (m.button == mouse_event::left) run_command("mouse-click", k);
        else if (m.button == mouse_event::right) run_command("mouse-color", k);
        else end_stroke();
        break;
    case mouse_act::drag:
        if (m.button == mouse_event::left) run_command("mouse-brush", k);
        else end_stroke();  // no button held, or another one: never draws
        break;
    case mouse_act::release: end_stroke(); break;
    }
}

void paste_command(int) {
    end_stroke();
    const paste_text& text = last_paste();
    undo_scope step;
    bool typed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) {
            // A line end, as Enter: column 1 of the next row, the view
            // scrolling on through a tall drawing; none after the last row.
            if (wherey() < SCR_H) {
                gotoxy(1, wherey() + 1);
            } else if (rows_below()) {
                scroll_view(1);
                gotoxy(1, SCR_H);
            } else {
                break;
            }
        }
        bool full = false;
        for (char c : text[i]) {
            bool last = wherex() == SCR_W && wherey() == SCR_H && !rows_below();
            printchar(static_cast<unsigned char>(c));
            typed = true;
            if (last) {
                full = true;  // the drawing's last cell is written: no room for the rest
                break;
            }
        }
        if (full) break;
    }
    if (typed) set_doc_changed(1);
}

void reset_mouse_state() {
    brush_char = BRUSH_START;
    stroke = stroke_state{};
}
