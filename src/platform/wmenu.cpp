#include "platform/wmenu.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/wkit.h"
#include "platform/wstack.h"

namespace {

struct menu_item {
    int row, col;
    std::string text;
    char schar;
    int tag;
    int after;
    void (*select)();
    int sub;  // index of the pull-down of a title, -1 for none
};

// The rectangle is 0-based and inclusive. wmenubeg fills the first line of fields; the type, bar
// and text settings stay at zero until wmenuend.
struct menu_def {
    int srow, scol, erow, ecol, btype, battr, wattr;
    std::vector<menu_item> items;
    bool ended = false;
    int taginit = 0, type = 0, barwidth = 0, textpos = 0;
    int textattr = 0, scharattr = 0, barattr = 0;
    int sel = -1;  // the item it was left on in this run, -1 not yet shown
};

// The menus being defined or run: [0] is the bar. `defining` holds the
// menus begun and not yet ended, innermost last.
std::vector<menu_def> menus;
// Indexes, not pointers: adding a menu to the vector can move the ones already there.
std::vector<int> defining;

// Forgets the definition when a run ends, however it ends.
struct forget_menus {
    ~forget_menus() { wmenureset(); }
};

int border(const menu_def& m) { return m.btype == BOX_NONE ? 0 : 1; }

// The first of several items with the same tag wins; with no match the selection starts on item 0.
int first_item(const menu_def& m) {
    for (size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].tag == m.taginit) return static_cast<int>(i);
    return 0;
}

// The width of item i's bar.
int item_width(const menu_def& m, const menu_item& it) {
    int b = border(m);
    int inner_w = m.ecol - m.scol + 1 - 2 * b;
    int text_w = static_cast<int>(it.text.size());
    int w = m.barwidth == 0 ? text_w + m.textpos : std::min(m.barwidth, inner_w);
    return std::min(w, inner_w - it.col);
}

// Draws item i of m: a bar of fixed width at its place, the text a few
// blanks into it, the hot-key letter marked.
void draw_item(const menu_def& m, int i, bool selected) {
    const menu_item& it = m.items[static_cast<size_t>(i)];
    int b = border(m);
    int x0 = m.scol + b + it.col, y0 = m.srow + b + it.row;  // kit coordinates
    int text_w = static_cast<int>(it.text.size());
    int w = item_width(m, it);
    int mark = -1;
    for (int j = 0; j < text_w; ++j)
        if (it.text[static_cast<size_t>(j)] == it.schar) {
            mark = j;
            break;
        }
    for (int c = 0; c < w; ++c) {
        int j = c - m.textpos;
        int ch = j >= 0 && j < text_w ? static_cast<unsigned char>(it.text[static_cast<size_t>(j)]) : ' ';
        int attr = selected ? m.barattr : (mark >= 0 && j == mark ? m.scharattr : m.textattr);
        fill_(y0, x0 + c, y0, x0 + c, ch, attr);
    }
}

void draw_menu(const menu_def& m, int sel) {
    int b = border(m);
    if (b) box_(m.srow, m.scol, m.erow, m.ecol, m.btype, m.battr);
    fill_(m.srow + b, m.scol + b, m.erow - b, m.ecol - b, ' ', m.wattr);
    for (int i = 0; i < static_cast<int>(m.items.size()); ++i) draw_item(m, i, i == sel);
}

// Takes any plain code from 1 to 255, digits included; both loops test Enter and Esc before asking
// this.
bool is_letter_key(int k) { return !key::is_ext(k) && k > 0 && k < 256; }

// A left press of the mouse (Shift belongs to the terminal's selection).
bool left_press(int k) {
    if (k != key::mouse) return false;
    const mouse_event& e = last_mouse();
    return e.act == mouse_act::press && e.button == mouse_event::left && !e.shift;
}

// The item of m whose bar holds the screen cell (x, y), or -1.
int item_at(const menu_def& m, int x, int y) {
    int b = border(m);
    for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
        const menu_item& it = m.items[static_cast<size_t>(i)];
        int x0 = m.scol + b + it.col + 1, y0 = m.srow + b + it.row + 1;
        if (y == y0 && x >= x0 && x < x0 + item_width(m, it)) return i;
    }
    return -1;
}

bool inside(const menu_def& m, int x, int y) {
    return x >= m.scol + 1 && x <= m.ecol + 1 && y >= m.srow + 1 && y <= m.erow + 1;
}

// The item whose hot key is k, searching from the one after `from` and
// wrapping around; -1 when none has it.
int hot_item(const menu_def& m, int from, int k) {
    // With three items and `from` 1 the order is 2, 0, 1: the current item comes last, so repeated
    // presses step through items that share a hot key.
    int n = static_cast<int>(m.items.size());
    for (int s = 1; s <= n; ++s) {
        int i = (from + s) % n;
        char h = m.items[static_cast<size_t>(i)].schar;
        if (h != 0 && upcase(static_cast<unsigned char>(h)) == upcase(k)) return i;
    }
    return -1;
}

// The remainder of a negative number is negative in C++, hence the second step: wrap(-1, 5) gives
// -1, then 4. n must not be 0.
int wrap(int i, int n) { return ((i % n) + n) % n; }

// title: a click on a bar title (clicked_title); dismissed: a click
// outside the menu.
enum class pd_result { back, left, right, closed, ends, failed, title, dismissed };

int last_tag = -1;
int clicked_title = -1;

// Runs the pull-down `mi` of the bar until it is left. The bar's window is
// open at depth bar_depth.
pd_result run_pulldown(int mi, int bar_depth) {
    menu_def& m = menus[static_cast<size_t>(mi)];
    int n = static_cast<int>(m.items.size());
    int before = wdepth();
    window_scope win(m.scol + 1, m.srow + 1, m.ecol + 1, m.erow + 1);
    if (wdepth() == before || n == 0) {
        _werrno = n == 0 ? W_NOITEMS : W_INVCOORD;
        return pd_result::failed;
    }
    int depth = wdepth();
    int sel = (m.type & MT_SAVE) && m.sel >= 0 ? m.sel : first_item(m);
    draw_menu(m, sel);
    for (;;) {
        m.sel = sel;
        int k = read_key();
        int chosen = -1;
        if (k == key::up || k == key::down) {
            draw_item(m, sel, false);
            sel = wrap(sel + (k == key::up ? -1 : 1), n);
            draw_item(m, sel, true);
        } else if (k == key::home || k == key::end) {
            draw_item(m, sel, false);
            sel = k == key::home ? 0 : n - 1;
            draw_item(m, sel, true);
        } else if (k == key::left || k == key::right) {
            win.close();
            return k == key::left ? pd_result::left : pd_result::right;
        } else if (k == key::esc) {
            win.close();
            return pd_result::back;
        } else if (k == key::enter) {
            chosen = sel;
        } else if (is_letter_key(k)) {
            chosen = hot_item(m, sel, k);
        } else if (left_press(k)) {
            // An item runs; the frame does nothing; a title opens its own
            // pull-down; anywhere else the menu closes.
            const mouse_event& e = last_mouse();
            chosen = item_at(m, e.x, e.y);
            if (chosen < 0 && !inside(m, e.x, e.y)) {
                clicked_title = item_at(menus[0], e.x, e.y);
                win.close();
                return clicked_title >= 0 ? pd_result::title : pd_result::dismissed;
            }
        }
        if (chosen < 0) continue;

        draw_item(m, sel, false);
        sel = chosen;
        m.sel = sel;
        draw_item(m, sel, true);
        const menu_item& it = m.items[static_cast<size_t>(sel)];
        last_tag = it.tag;
        if (it.select) it.select();
        // The action closed the menu's windows itself: the run is over.
        if (wdepth() < depth || wdepth() < bar_depth) return pd_result::ends;
        if (it.after == MI_ENDS) return pd_result::ends;
        if (it.after == MI_CLOSES) {
            win.close();
            return pd_result::closed;
        }
        draw_menu(m, sel);  // stays: show it again as it was
    }
}

}  // namespace

int wmenubeg(int srow, int scol, int erow, int ecol, int btype, int battr, int wattr) {
    if (defining.empty()) {
        // Only a bar begins a fresh definition.
        if (!menus.empty()) return 0;
    } else {
        // The parent must have an item that has no pull-down yet. This reference is used up before
        // the push_back below, which may invalidate it.
        menu_def& parent = menus[static_cast<size_t>(defining.back())];
        if (parent.items.empty() || parent.items.back().sub >= 0) return 0;
        parent.items.back().sub = static_cast<int>(menus.size());
    }
    menu_def m{srow, scol, erow, ecol, btype, battr, wattr, {}};
    // The size before the push is the new menu's index: the bar gets 0, the first pull-down 1.
    defining.push_back(static_cast<int>(menus.size()));
    menus.push_back(std::move(m));
    return 1;
}

int wmenuitem(int wrow, int wcol, const char* text, char schar, int tagid, int after,
              void (*select)()) {
    if (defining.empty()) return 0;
    menu_def& m = menus[static_cast<size_t>(defining.back())];
    m.items.push_back({wrow, wcol, text ? text : "", schar, tagid, after, select, -1});
    return 1;
}

int wmenuend(int taginit, int menutype, int barwidth, int textpos, int textattr, int scharattr,
             int barattr) {
    if (defining.empty()) return 0;
    menu_def& m = menus[static_cast<size_t>(defining.back())];
    m.taginit = taginit;
    m.type = menutype;
    m.barwidth = std::max(0, barwidth);
    m.textpos = std::max(0, textpos);
    m.textattr = textattr;
    m.scharattr = scharattr;
    m.barattr = barattr;
    m.ended = true;
    // The enclosing menu is current again, so the next item goes to the bar after a pull-down
    // ends.
    defining.pop_back();
    return 1;
}

void wmenureset() {
    menus.clear();
    defining.clear();
}

int wmenuget() {
    forget_menus forget;
    last_tag = -1;
    if (menus.empty() || !defining.empty() || menus[0].items.empty()) {
        _werrno = W_NOITEMS;
        return -1;
    }
    menu_def& bar = menus[0];
    int n = static_cast<int>(bar.items.size());
    int before = wdepth();
    window_scope win(bar.scol + 1, bar.srow + 1, bar.ecol + 1, bar.erow + 1);
    if (wdepth() == before) {
        _werrno = W_INVCOORD;
        return -1;
    }
    int depth = wdepth();
    _werrno = W_NOERROR;
    int sel = first_item(bar);
    draw_menu(bar, sel);
    bool open_now = false;   // open the selected title's pull-down next
    bool pd_opened = false;  // a pull-down was opened in this run
    for (;;) {
        const menu_item& title = bar.items[static_cast<size_t>(sel)];
        if (open_now) {
            open_now = false;
            if (title.sub < 0) {
                // A title without a pull-down runs its action like an item.
                last_tag = title.tag;
                if (title.select) title.select();
                if (wdepth() < depth || title.after == MI_ENDS) return last_tag;
                draw_menu(bar, sel);
                continue;
            }
            pd_opened = true;
            pd_result r = run_pulldown(title.sub, depth);
            if (r == pd_result::ends || r == pd_result::failed) return last_tag;
            if (wdepth() < depth) return last_tag;
            if (r == pd_result::dismissed) {
                _werrno = W_ESCPRESS;
                return -1;
            }
            if (r == pd_result::title) {
                draw_item(bar, sel, false);
                sel = clicked_title;
                draw_item(bar, sel, true);
                open_now = true;
            } else if (r == pd_result::left || r == pd_result::right) {
                draw_item(bar, sel, false);
                sel = wrap(sel + (r == pd_result::left ? -1 : 1), n);
                draw_item(bar, sel, true);
                open_now = true;
            } else {
                draw_menu(bar, sel);
            }
            continue;
        }
        int k = read_key();
        if (k == key::left || k == key::right) {
            draw_item(bar, sel, false);
            sel = wrap(sel + (k == key::left ? -1 : 1), n);
            draw_item(bar, sel, true);
            open_now = pd_opened;
        } else if (k == key::home || k == key::end) {
            draw_item(bar, sel, false);
            sel = k == key::home ? 0 : n - 1;
            draw_item(bar, sel, true);
        } else if (k == key::down || k == key::enter) {
            open_now = true;
        } else if (k == key::esc) {
            _werrno = W_ESCPRESS;
            return -1;
        } else if (left_press(k)) {
            // A title opens; anywhere else the menu closes.
            const mouse_event& e = last_mouse();
            int i = item_at(bar, e.x, e.y);
            if (i < 0) {
                _werrno = W_ESCPRESS;
                return -1;
            }
            draw_item(bar, sel, false);
            sel = i;
            draw_item(bar, sel, true);
            open_now = true;
        } else if (is_letter_key(k)) {
            int i = hot_item(bar, sel, k);
            if (i >= 0) {
                draw_item(bar, sel, false);
                sel = i;
                draw_item(bar, sel, true);
                open_now = true;
            }
        }
    }
}
