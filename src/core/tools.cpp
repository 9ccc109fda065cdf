// The drawing tools over the drawing's cells (core/dcells.h), with the
// algorithms of the paint layer.
#include "core/tools.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "block/block.h"
#include "core/commands.h"
#include "core/dcells.h"
#include "core/mouse.h"
#include "editor/canvas.h"
#include "editor/charset.h"
#include "editor/colortab.h"
#include "editor/cursor.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "font/font.h"
#include "paint/fill.h"
#include "paint/halfblock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/wstack.h"

using paint::point;

namespace {

struct tools_state {
    bool pixels = false;
    bool lower = false;  // the cursor's half
    int size = 1;
    brush_kind kind = brush_kind::draw;
    bool pixel_mark_shown = false, brush_mark_shown = false;
};
tools_state st;

// A stroke of the mouse in the tools: one undo step from its first paint to
// its end. Shading and colouring touch each cell once a stroke.
struct tool_stroke {
    bool open = false;
    bool background = false;  // the right button: pixels in the background
    bool has_last = false;
    point last;               // the last pixel painted
    std::set<long> touched;   // cells (row * width + column) shaded or coloured
};
tool_stroke stroke;

// The drawing colour as typing writes it (a blinking colour's bit too, a
// bright background with iCE colours), and its background as a pixel colour.
int draw_attr() { return current_attr() & 0xFF; }
int background_colour() { return paint::background_of(static_cast<unsigned char>(draw_attr()), doc_ice()); }

bool on_canvas(int x, int y) { return x >= 1 && x <= SCR_W && y >= CANVAS_TOP && y <= SCR_H; }

// Screen (x, y) and half as a point of the drawing: a pixel in pixel mode,
// else a cell.
point to_point(int x, int y, bool lower) {
    const int r = vtop() + y - CANVAS_TOP;
    const int c = hleft() + x - 1;
    return st.pixels ? point{c, 2 * r + (lower ? 1 : 0)} : point{c, r};
}

// The cell a brush of this kind leaves in place of `c`.
paint::cell brush_cell(paint::cell c, brush_kind kind, bool alt) {
    switch (kind) {
    case brush_kind::draw: return {static_cast<unsigned char>(brush()), static_cast<unsigned char>(draw_attr())};
    case brush_kind::shade:
        return {paint::shade_step(c.ch, alt ? -1 : 1), static_cast<unsigned char>((c.attr & 0xF0) | (curfore & 15))};
    case brush_kind::colourise:
        return {c.ch, static_cast<unsigned char>(alt ? (c.attr & 0x0F) | (draw_attr() & 0xF0)
                                                     : (c.attr & 0xF0) | (curfore & 15))};
    case brush_kind::erase: return {' ', static_cast<unsigned char>(draw_attr())};
    }
    return c;
}

// The brush over cells; a cell in `touched` is skipped (and each changed
// one added) for the kinds that step or recolour.
void brush_cells(const std::vector<point>& cells, bool alt, std::set<long>* touched) {
    const bool once = st.kind == brush_kind::shade || st.kind == brush_kind::colourise;
    for (const point& p : cells) {
        if (once && touched && !touched->insert(static_cast<long>(p.y) * dcells::width() + p.x).second) continue;
        dcells::put(p.x, p.y, brush_cell(dcells::get(p.x, p.y), st.kind, alt));
    }
    set_doc_changed(1);
}

void paint_pixel(point p, int colour) {
    const int r = p.y / 2;
    if (!dcells::inside(p.x, r)) return;
    dcells::put(p.x, r, paint::paint_half(dcells::get(p.x, r), (p.y & 1) != 0, colour, doc_ice()));
}

// The brush at a pixel: pixels in the foreground (the background with alt),
// erasing in the background; shading and colouring change the cells the
// square covers.
void brush_pixel(point at, bool alt, std::set<long>* touched) {
    const auto pts = paint::brush_points(at.x, at.y, st.size, dcells::width(), 2 * dcells::height());
    if (st.kind == brush_kind::draw || st.kind == brush_kind::erase) {
        const int colour = st.kind == brush_kind::erase || alt ? background_colour() : curfore & 15;
        for (const point& p : pts) paint_pixel(p, colour);
        set_doc_changed(1);
        return;
    }
    std::vector<point> cells;
    for (const point& p : pts) cells.push_back({p.x, p.y / 2});
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    brush_cells(cells, alt, touched);
}

void brush_cell_at(point at, bool alt, std::set<long>* touched) {
    brush_cells(paint::brush_points(at.x, at.y, st.size, dcells::width(), dcells::height()), alt, touched);
}

// Cells drawn for a preview, with what they held, to be put back.
struct preview {
    std::vector<std::pair<point, paint::cell>> was;
    void put(int x, int r, paint::cell c) {
        if (!dcells::inside(x, r)) return;
        was.push_back({{x, r}, dcells::get(x, r)});
        dcells::put(x, r, c);
    }
    void undo() {
        for (auto it = was.rbegin(); it != was.rend(); ++it) dcells::put(it->first.x, it->first.y, it->second);
        was.clear();
    }
};

// The character of a line or frame point in cell mode: the single-line box
// characters while set 1 (the single-line set) is chosen, else the brush.
unsigned char shape_char(paint::shape s, point a, point b, point p) {
    const int c = brush();
    if (fsetnum != 0 || (s != paint::shape::line && s != paint::shape::rect)) return static_cast<unsigned char>(c);
    const auto& box = set[0];  // corners, horizontal, vertical
    const int l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bo = std::max(a.y, b.y);
    if (l == r && t == bo) return static_cast<unsigned char>(c);
    if (t == bo) return box[4];
    if (l == r) return box[5];
    if (s == paint::shape::line) return static_cast<unsigned char>(c);
    if (p.y == t && p.x == l) return box[0];
    if (p.y == t && p.x == r) return box[1];
    if (p.y == bo && p.x == l) return box[2];
    if (p.y == bo && p.x == r) return box[3];
    return p.y == t || p.y == bo ? box[4] : box[5];
}

void draw_shape(preview& pv, paint::shape s, point a, point b) {
    const auto pts = paint::shape_points(s, a.x, a.y, b.x, b.y);
    if (st.pixels) {
        for (const point& p : pts) {
            const int r = p.y / 2;
            if (p.y < 0 || !dcells::inside(p.x, r)) continue;
            pv.put(p.x, r, paint::paint_half(dcells::get(p.x, r), (p.y & 1) != 0, curfore & 15, doc_ice()));
        }
        return;
    }
    for (const point& p : pts)
        pv.put(p.x, p.y, {shape_char(s, a, b, p), static_cast<unsigned char>(draw_attr())});
}

// A prompt on row 1, as the block command's.
void prompt(const char* text) { block_prompt(text, LIGHTBLUE); }

// Lets the user choose a point as a block corner is chosen: the cursor keys
// (half rows in pixel mode) or a left press; `moved` runs after every move
// with the point. A left drag moves `b` from the press `a`, and its release
// ends; Space or Enter ends; false for Esc.
template <typename F>
bool mark_points(point& a, point& b, int& x, int& y, bool& lower, F moved) {
    bool pressed = false;
    for (;;) {
        gotoxy(x, y);
        const int k = read_key();
        const bool move = st.pixels ? pixel_move(k, x, y, lower) : (view_move(k, x, y) || canvas_move(k, x, y));
        if (move) {
            b = to_point(x, y, lower);
            moved();
            continue;
        }
        if (k == key::mouse) {
            const mouse_event& e = last_mouse();
            if (e.shift || e.button != mouse_event::left || !on_canvas(e.x, std::max(e.y, CANVAS_TOP))) continue;
            x = e.x;
            y = std::max(e.y, CANVAS_TOP);
            if (e.half >= 0 && st.pixels) lower = e.half == 1;
            if (e.act == mouse_act::press) {
                if (e.y < CANVAS_TOP) continue;
                a = b = to_point(x, y, lower);
                pressed = true;
                moved();
            } else if (pressed) {
                b = to_point(x, y, lower);
                moved();
                if (e.act == mouse_act::release) return true;
            }
            continue;
        }
        if (k == key::esc) return false;
        if (k == ' ' || k == key::enter) return true;
    }
}

const char* shape_prompt(paint::shape s) {
    switch (s) {
    case paint::shape::line: return "LINE: move to the other end and press [SPACE]. [ESC] Aborts";
    case paint::shape::rect: return "RECTANGLE: move to the other corner and press [SPACE]. [ESC] Aborts";
    case paint::shape::filled_rect: return "FILLED RECTANGLE: move to the other corner, [SPACE]. [ESC] Aborts";
    case paint::shape::ellipse: return "ELLIPSE: move to the other corner and press [SPACE]. [ESC] Aborts";
    case paint::shape::filled_ellipse: return "FILLED ELLIPSE: move to the other corner, [SPACE]. [ESC] Aborts";
    }
    return "";
}

void fill_at(point p) {
    const int w = dcells::width(), h = dcells::height();
    if (st.pixels) {
        std::vector<std::uint32_t> grid(static_cast<std::size_t>(w) * static_cast<std::size_t>(2 * h));
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                const paint::halves hv = paint::read_halves(dcells::get(x, r), doc_ice());
                grid[static_cast<std::size_t>(2 * r) * w + x] = static_cast<std::uint32_t>(hv.upper);
                grid[static_cast<std::size_t>(2 * r + 1) * w + x] = static_cast<std::uint32_t>(hv.lower);
            }
        for (const point& q : paint::flood_region(grid, w, 2 * h, p.x, p.y)) paint_pixel(q, curfore & 15);
    } else {
        std::vector<std::uint32_t> grid(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                const paint::cell c = dcells::get(x, r);
                grid[static_cast<std::size_t>(r) * w + x] = static_cast<std::uint32_t>(c.ch << 8 | c.attr);
            }
        const paint::cell now{static_cast<unsigned char>(brush()), static_cast<unsigned char>(draw_attr())};
        for (const point& q : paint::flood_region(grid, w, h, p.x, p.y)) dcells::put(q.x, q.y, now);
    }
    set_doc_changed(1);
}

}  // namespace

bool pixel_mode() { return st.pixels; }
void set_pixel_mode(bool on) {
    st.pixels = on;
    if (!on) st.lower = false;
    set_pixel_reports(on);
}
bool pixel_lower() { return st.lower; }
int brush_size() { return st.size; }
brush_kind brush_type() { return st.kind; }
void set_brush_tool(int size, brush_kind kind) {
    st.size = std::clamp(size, 1, 9);
    st.kind = kind;
}
bool plain_brush() { return !st.pixels && st.size == 1 && st.kind == brush_kind::draw; }

bool pixel_move(int k, int& x, int& y, bool& lower) {
    if (k == key::up && lower) {
        lower = false;
        return true;
    }
    if (k == key::down && !lower) {
        lower = true;
        return true;
    }
    const int was_y = y, was_top = vtop();
    if (!view_move(k, x, y) && !canvas_move(k, x, y)) return false;
    const bool moved = y != was_y || vtop() != was_top;
    if (moved && k == key::up) lower = true;
    if (moved && k == key::down) lower = false;
    return true;
}

void pixel_cursor_move(int k) {
    int x = cursor_col, y = cursor_row;
    pixel_move(k, x, y, st.lower);
    gotoxy(x, y);
    if (font_on == 1 && !(k == key::up && cursor_row == 2)) fontline.clear();
}

int pixel_row(int y) { return 2 * (vtop() + y - CANVAS_TOP) + (st.lower ? 1 : 0) + 1; }

void show_tool_marks() {
    const bool brush_mark = st.size != 1 || st.kind != brush_kind::draw;
    if (!st.pixels && !st.pixel_mark_shown && !brush_mark && !st.brush_mark_shown) return;
    const int x = wherex(), y = wherey(), attr = gettextattr();
    textattr(YELLOW);
    if (st.pixels || st.pixel_mark_shown) {
        gotoxy(PIXEL_MARK_COL, 1);
        putch(st.pixels ? paint::UPPER_HALF : ' ');
        st.pixel_mark_shown = st.pixels;
    }
    if (brush_mark || st.brush_mark_shown) {
        gotoxy(BRUSH_MARK_COL, 1);
        static constexpr char letters[] = {'D', 'S', 'C', 'E'};
        putch(brush_mark ? letters[static_cast<int>(st.kind)] : ' ');
        putch(brush_mark ? '0' + st.size : ' ');
        st.brush_mark_shown = brush_mark;
    }
    gotoxy(x, y);
    textattr(attr);
}

void pixel_toggle_command() {
    set_pixel_mode(!st.pixels);
    show_tool_marks();
    gotoxy(cursor_col, cursor_row);
}

void brush_command() {
    window_scope row1(1, 1, SCR_W, 1);
    for (;;) {
        static constexpr const char* names[] = {"Draw", "Shade", "Colourise", "Erase"};
        std::string text = "BRUSH: size [1]-[9], [D]raw, [S]hade, [C]olourise, [E]rase, [ENTER]. Now: ";
        text += names[static_cast<int>(st.kind)];
        text += ' ';
        text += static_cast<char>('0' + st.size);
        prompt(text.c_str());
        gotoxy(cursor_col, cursor_row);
        const int k = read_key();
        if (k >= '1' && k <= '9') st.size = k - '0';
        else if (k == 'd' || k == 'D') st.kind = brush_kind::draw;
        else if (k == 's' || k == 'S') st.kind = brush_kind::shade;
        else if (k == 'c' || k == 'C') st.kind = brush_kind::colourise;
        else if (k == 'e' || k == 'E') st.kind = brush_kind::erase;
        else if (k == key::enter || k == key::esc) break;
    }
    row1.close();
    show_tool_marks();
    gotoxy(cursor_col, cursor_row);
}

void brush_at_cursor(bool alt) {
    std::set<long> touched;
    const point at = to_point(cursor_col, cursor_row, st.lower);
    if (st.pixels) brush_pixel(at, alt, &touched);
    else brush_cell_at(at, alt, &touched);
    gotoxy(cursor_col, cursor_row);
}

void tools_command() {
    window_scope row1(1, 1, SCR_W, 1);
    prompt("TOOL: [L]ine, [R]ectangle, [B]ox filled, [E]llipse, [O]val filled, [F]ill. [ESC]");
    gotoxy(cursor_col, cursor_row);
    const char* id = nullptr;
    while (!id) {
        const int k = read_key();
        if (key::is_ext(k)) continue;
        switch (upcase(k)) {
        case 'L': id = "line"; break;
        case 'R': id = "rectangle"; break;
        case 'B': id = "filled-rectangle"; break;
        case 'E': id = "ellipse"; break;
        case 'O': id = "filled-ellipse"; break;
        case 'F': id = "fill"; break;
        case key::esc: id = ""; break;
        default: break;
        }
    }
    row1.close();
    gotoxy(cursor_col, cursor_row);
    if (*id) run_command(id);
}

void shape_command(paint::shape s) {
    window_scope row1(1, 1, SCR_W, 1);
    prompt(shape_prompt(s));
    int x = std::clamp(cursor_col, 1, SCR_W), y = std::clamp(cursor_row, CANVAS_TOP, SCR_H);
    bool lower = st.lower;
    point a = to_point(x, y, lower), b = a;
    preview pv;
    auto redraw = [&] {
        pv.undo();
        draw_shape(pv, s, a, b);
    };
    redraw();
    const int x0 = x, y0 = y, top0 = vtop();
    const bool lower0 = lower;
    const bool done = mark_points(a, b, x, y, lower, redraw);
    if (done) {
        set_doc_changed(1);
    } else {
        // Esc: the drawing and the cursor as they were.
        pv.undo();
        if (vtop() != top0) set_vtop(top0);
        x = x0;
        y = y0;
        lower = lower0;
    }
    row1.close();
    st.lower = lower;
    cursor_col = x;
    cursor_row = y;
    gotoxy(x, y);
}

void fill_command() {
    window_scope row1(1, 1, SCR_W, 1);
    prompt("FILL: move to the region and press [SPACE], or click in it. [ESC] Aborts");
    int x = std::clamp(cursor_col, 1, SCR_W), y = std::clamp(cursor_row, CANVAS_TOP, SCR_H);
    bool lower = st.lower;
    point a = to_point(x, y, lower), b = a;
    const bool done = mark_points(a, b, x, y, lower, [] {});
    row1.close();
    st.lower = lower;
    cursor_col = x;
    cursor_row = y;
    gotoxy(x, y);
    if (done) fill_at(b);
}

bool pixel_mouse(const mouse_event& m) {
    if (!st.pixels || m.shift || !m.on_screen() || m.wheel()) return false;
    const bool paints = m.button == mouse_event::left || m.button == mouse_event::right;
    const bool on = on_canvas(m.x, m.y);
    switch (m.act) {
    case mouse_act::press:
        if (!paints) return false;
        end_stroke();
        if (!on) return true;
        gotoxy(m.x, m.y);
        if (font_on == 1) fontline.clear();
        stroke.open = true;
        stroke.background = m.button == mouse_event::right;
        undo_begin();
        break;
    case mouse_act::drag:
        if (!paints) {
            end_stroke();
            return true;
        }
        if (!on) {
            stroke.has_last = false;
            return true;
        }
        if (!stroke.open) {
            stroke.open = true;
            stroke.background = m.button == mouse_event::right;
            undo_begin();
        }
        gotoxy(m.x, m.y);
        break;
    case mouse_act::release: end_stroke(); return true;
    }
    // A pixel report names the half; a cell report leaves it to the cursor.
    if (m.half >= 0) st.lower = m.half == 1;
    const point at = to_point(m.x, m.y, st.lower);
    const bool alt = stroke.background || m.ctrl || m.alt;
    if (!stroke.has_last) {
        brush_pixel(at, alt, &stroke.touched);
    } else {
        for (const point& p : paint::line_points(stroke.last.x, stroke.last.y, at.x, at.y))
            if (!(p == stroke.last)) brush_pixel(p, alt, &stroke.touched);
    }
    stroke.has_last = true;
    stroke.last = at;
    return true;
}

void cell_stamp(int x, int y, bool alt) {
    brush_cell_at(to_point(x, y, false), alt, &stroke.touched);
    gotoxy(x, y);
}

void end_tool_stroke() {
    stroke.touched.clear();
    stroke.has_last = false;
    if (!stroke.open) return;
    stroke.open = false;
    undo_end();
}

void reset_tools_state() {
    st = tools_state{};
    stroke = tool_stroke{};
}
