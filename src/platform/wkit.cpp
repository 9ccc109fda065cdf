// The window kit's pick windows: a boxed list with a selection bar, used as
// a file picker and as a string pick list.
#include "platform/wkit.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/console.h"
#include "base/dosfs.h"
#include "base/printable.h"
#include "platform/wstack.h"

int _werrno = W_NOERROR;

namespace {

// A window on the screen, border included, in 1-based screen coordinates.
struct frame {
    int top, left, bottom, right;
    int btype, bordattr, winattr, barattr;
    std::string title;

    int inner_rows() const { return bottom - top - 1; }
    int inner_cols() const { return right - left - 1; }
};

// A kit rectangle (0-based) that lies on the screen and has room for at
// least one entry inside its border.
bool fits(int srow, int scol, int erow, int ecol) {
    return srow >= 0 && scol >= 0 && erow <= SCR_H - 1 && ecol <= SCR_W - 1 && erow - srow >= 2 &&
           ecol - scol >= 2;
}

// Writes `text` at (x, y) in attribute `attr`, exactly `width` cells
// (cut or padded with spaces), straight into the cells: the kit never moves
// the cursor and never scrolls.
void put_cells(int x, int y, const std::string& text, int width, int attr) {
    if (width <= 0) return;
    std::vector<unsigned char> row(static_cast<size_t>(width) * 2);
    for (int i = 0; i < width; ++i) {
        size_t k = static_cast<size_t>(i);
        row[2 * k] = k < text.size() ? static_cast<unsigned char>(text[k]) : ' ';
        row[2 * k + 1] = static_cast<unsigned char>(attr);
    }
    puttext(x, y, x + width - 1, y, row);
}

// The title as it fits on the top edge: the end of a long one is kept,
// since that is where the mask stands.
std::string fit_title(const std::string& t, int room) {
    if (room <= 2 || t.empty()) return {};
    std::string s = " " + t + " ";
    if (static_cast<int>(s.size()) <= room) return s;
    if (room <= 5) return s.substr(s.size() - static_cast<size_t>(room));
    return " ..." + s.substr(s.size() - static_cast<size_t>(room - 4));
}

void draw_frame(const frame& f) {
    box_(f.top - 1, f.left - 1, f.bottom - 1, f.right - 1, f.btype, f.bordattr);
    int w = f.inner_cols();
    std::string t = fit_title(f.title, w);
    if (!t.empty())
        put_cells(f.left + 1 + (w - static_cast<int>(t.size())) / 2, f.top, t,
                  static_cast<int>(t.size()), f.bordattr);
}

void draw_items(const frame& f, const std::vector<std::string>& items, int first, int sel) {
    for (int r = 0; r < f.inner_rows(); ++r) {
        int i = first + r;
        std::string text;
        if (i < static_cast<int>(items.size())) text = " " + items[static_cast<size_t>(i)];
        put_cells(f.left + 1, f.top + 1 + r, text, f.inner_cols(), i == sel ? f.barattr : f.winattr);
    }
}

// Runs the selection bar over `items` inside the drawn frame. Returns the
// index chosen with Enter, or -1 on Esc.
int pick_loop(const frame& f, const std::vector<std::string>& items, int sel,
              const std::function<void(int)>& on_mark = {}) {
    int n = static_cast<int>(items.size());
    int page = std::max(1, f.inner_rows());
    sel = std::clamp(sel, 0, std::max(0, n - 1));
    int first = std::max(0, sel - page + 1);
    draw_frame(f);
    for (;;) {
        if (sel < first) first = sel;
        if (sel >= first + page) first = sel - page + 1;
        draw_items(f, items, first, sel);
        if (on_mark && n > 0) on_mark(sel);
        int k = read_key();
        if (k == key::mouse) {
            // A left press on an entry marks it, on the marked one chooses
            // it; outside the window it is Esc. The wheel moves the mark.
            const mouse_event& e = last_mouse();
            if (e.shift || e.act != mouse_act::press) continue;
            if (e.button == mouse_event::wheel_up || e.button == mouse_event::wheel_down) {
                int step = e.button == mouse_event::wheel_up ? -3 : 3;
                sel = std::clamp(sel + step, 0, std::max(0, n - 1));
                continue;
            }
            if (e.button != mouse_event::left) continue;
            if (e.x < f.left || e.x > f.right || e.y < f.top || e.y > f.bottom) return -1;
            int i = first + (e.y - f.top - 1);
            bool in_list = e.y > f.top && e.y < f.bottom && e.x > f.left && e.x < f.right;
            if (!in_list || i >= n) continue;
            if (i == sel) return sel;
            sel = i;
            continue;
        }
        switch (k) {
        case key::esc: return -1;
        case key::enter:
            if (n > 0) return sel;
            break;
        case key::up: sel = std::max(0, sel - 1); break;
        case key::down: sel = std::min(n - 1, sel + 1); break;
        case key::pgup: sel = std::max(0, sel - page); first = std::max(0, first - page); break;
        case key::pgdn:
            sel = std::min(n - 1, sel + page);
            first = std::min(std::max(0, n - page), first + page);
            break;
        case key::home: sel = 0; break;
        case key::end: sel = n - 1; break;
        default: break;
        }
        sel = std::max(0, sel);
    }
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }


bool is_dir(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

// The absolute, normalised form of a directory name ("" is the current one),
// without a trailing '/' except for the root.
std::string absolute_dir(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = dir.empty() ? fs::current_path(ec) : fs::absolute(dos_path(dir), ec);
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s.empty() ? std::string("/") : s;
}

std::string parent_dir(const std::string& dir) {
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return dir.substr(0, slash);
}

bool less_nocase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

// list_dir for patterns separated by ';': the directories once, then the
// files of every pattern, sorted together.
std::vector<dir_entry> list_patterns(const std::string& dir, const std::string& pat, bool& ok) {
    if (pat.find(';') == std::string::npos) return list_dir(dir, pat, ok);
    std::vector<dir_entry> dirs, files;
    ok = false;
    size_t from = 0;
    bool first = true;
    for (;;) {
        size_t semi = pat.find(';', from);
        std::string one = pat.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
        if (!one.empty()) {
            bool one_ok = false;
            for (auto& e : list_dir(dir, one, one_ok)) {
                if (!e.is_dir) {
                    bool seen = std::any_of(files.begin(), files.end(), [&](const dir_entry& f) { return f.name == e.name; });
                    if (!seen) files.push_back(std::move(e));
                } else if (first) {
                    dirs.push_back(std::move(e));
                }
            }
            if (one_ok) {
                ok = true;
                first = false;
            }
        }
        if (semi == std::string::npos) break;
        from = semi + 1;
    }
    std::stable_sort(files.begin(), files.end(), [](const dir_entry& a, const dir_entry& b) { return less_nocase(a.name, b.name); });
    dirs.insert(dirs.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    return dirs;
}

}  // namespace

std::string wpickfile(int srow, int scol, int erow, int ecol, int btype, int bordattr,
                      int winattr, int barattr, int title, const std::string& mask,
                      const std::vector<std::pair<std::string, std::string>>& places) {
    if (!fits(srow, scol, erow, ecol)) {
        _werrno = W_INVCOORD;
        return {};
    }
    // The mask in DOS spelling: backslashes, perhaps a drive.
    std::string m = mask;
    std::replace(m.begin(), m.end(), '\\', '/');
    if (m.size() >= 2 && m[1] == ':' && std::isalpha(static_cast<unsigned char>(m[0]))) m.erase(0, 2);
    std::string dir, pat = m;
    if (size_t slash = m.rfind('/'); slash != std::string::npos) {
        dir = m.substr(0, slash == 0 ? 1 : slash);
        pat = m.substr(slash + 1);
    }
    if (!pat.empty() && !has_wildcard(pat) && is_dir(dos_path(join_path(dir, pat)))) {
        dir = join_path(dir, pat);
        pat.clear();
    }
    if (pat.empty()) pat = "*.*";
    std::string where = absolute_dir(dir);

    frame f{srow + 1, scol + 1, erow + 1, ecol + 1, btype, bordattr, winattr, barattr, {}};
    window_scope win(f.left, f.top, f.right, f.bottom);
    bool first_listing = true;
    std::string came_from;  // the directory just left through ".."
    std::string previous;   // the directory listed before this one
    for (;;) {
        bool ok = false;
        std::vector<dir_entry> entries = list_patterns(where, pat, ok);
        if (!ok) {
            if (first_listing) {
                _werrno = W_NODIR;
                return {};
            }
            putch(7);  // cannot enter it: stay where we were
            if (where != previous) {
                entries = list_patterns(previous, pat, ok);
                if (ok) {
                    where = previous;
                    came_from.clear();
                }
            }
            // The directory we were in has gone too (removed while the
            // picker was open): an empty list with only the way up, which
            // waits for a key like any other.
            if (!ok) entries = {dir_entry{"..", true}};
        }
        first_listing = false;
        std::vector<std::string> shown;
        std::vector<std::string> place_dirs;  // the directory of each place shown, in front
        for (const auto& [label, place] : places) {
            std::string abs = absolute_dir(place);
            if (abs == where || !is_dir(abs)) continue;
            shown.push_back(printable(label + " " + abs + "/"));
            place_dirs.push_back(abs);
        }
        int sel = static_cast<int>(place_dirs.size());
        for (const auto& e : entries) {
            if (e.is_dir && e.name == came_from) sel = static_cast<int>(shown.size());
            // Names may hold any bytes: control characters show as '?'.
            shown.push_back(printable(e.is_dir ? e.name + "/" : e.name));
        }
        f.title = title ? printable(join_path(where, pat)) : std::string();
        int i = pick_loop(f, shown, sel);
        if (i < 0) {
            _werrno = W_ESCPRESS;
            return {};
        }
        previous = where;
        if (static_cast<size_t>(i) < place_dirs.size()) {
            came_from.clear();
            where = place_dirs[static_cast<size_t>(i)];
            continue;
        }
        const dir_entry& e = entries[static_cast<size_t>(i) - place_dirs.size()];
        if (!e.is_dir) {
            _werrno = W_NOERROR;
            return join_path(where, e.name);
        }
        if (e.name == "..") {
            size_t slash = where.rfind('/');
            came_from = slash == std::string::npos ? std::string() : where.substr(slash + 1);
            where = parent_dir(where);
        } else {
            came_from.clear();
            where = join_path(where, e.name);
        }
    }
}

int wpickstr(int srow, int scol, int erow, int ecol, int btype, int bordattr, int winattr,
             int barattr, const std::vector<std::string>& items, int initial,
             const std::function<void(int)>& on_mark) {
    if (items.empty()) {
        _werrno = W_NOITEMS;
        return -1;
    }
    if (ecol == -1) {
        size_t longest = 0;
        for (const auto& s : items) longest = std::max(longest, s.size());
        // border, space, the entry, space, border
        ecol = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(scol, 0)) + longest + 3,
                                                 SCR_W - 1));
    }
    int n = static_cast<int>(items.size());
    if (erow - srow - 1 > n) erow = srow + n + 1;
    if (!fits(srow, scol, erow, ecol)) {
        _werrno = W_INVCOORD;
        return -1;
    }
    frame f{srow + 1, scol + 1, erow + 1, ecol + 1, btype, bordattr, winattr, barattr, {}};
    window_scope win(f.left, f.top, f.right, f.bottom);
    int i = pick_loop(f, items, initial, on_mark);
    _werrno = i < 0 ? W_ESCPRESS : W_NOERROR;
    return i;
}
