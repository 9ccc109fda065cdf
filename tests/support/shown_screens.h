// The one recorder of what the user was shown. Each frame is the whole
// screen at one moment: the cells the console held, the cells the terminal
// was given (a marked block inverted), the drawing under every open window,
// the cursor and how much of the script was left. A test looks at the
// frames through the view it needs: row texts, rows with colours, one row in
// every frame, whole frames as text, or cells.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/scripted.h"
#include "platform/wstack.h"

// A whole screen of cells, as screen_cells() gives it.
using screen = std::array<unsigned char, SCR_BYTES>;

// Byte `byte` (0 the character, 1 the attribute) of cell (x, y) of `s`.
inline int cell_of(const screen& s, int x, int y, int byte) {
    return s[static_cast<std::size_t>(((y - 1) * SCR_W + (x - 1)) * 2 + byte)];
}
// The characters of `s` from (x, y), n cells along the row.
inline std::string text_of(const screen& s, int x, int y, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(cell_of(s, x + i, y, 0));
    return t;
}

struct shown_frame {
    screen cells{};  // what the console held
    screen shown{};  // what the terminal was given (shown_cells())
    screen under{};  // the drawing under every open window
    int x = 0, y = 0, shape = 0;  // the cursor
    bool mark_on = false;         // whether a marked block showed
    std::size_t keys_left = 0;    // keys still in the script
    int next_key = -1;            // the script's next key, -1 when none
    std::size_t delays = 0;       // delays the script had seen so far

    std::string row(int row_y) const { return text_of(cells, 1, row_y, SCR_W); }
    std::string text(int tx, int ty, int n) const { return text_of(cells, tx, ty, n); }
    int attr(int ax, int ay) const { return cell_of(cells, ax, ay, 1); }
    // Rows 1..25, each followed by a line end.
    std::string joined() const {
        std::string s;
        for (int r = 1; r <= SCR_H; ++r) s += row(r) + "\n";
        return s;
    }
};

struct shown_screens {
    std::vector<shown_frame> frames;
    // Called once each frame is recorded, for a test that acts at a moment
    // (presses a key, removes a file).
    std::function<void(const shown_frame&)> then;
    scripted_backend* watched = nullptr;  // the back end whose hook calls this recorder

    shown_screens() = default;
    shown_screens(const shown_screens&) = delete;
    shown_screens& operator=(const shown_screens&) = delete;
    // The back end stops calling a recorder that is gone.
    ~shown_screens() {
        if (!watched) return;
        watched->on_present = nullptr;
        watched->on_read = nullptr;
    }

    // A frame at every present: each wait for a key and each delay.
    void watch(scripted_backend& k) {
        watched = &k;
        k.on_present = [this, &k] { record(k); };
    }
    // A frame as each key is read, the read that ends the script included:
    // frames[i] is the screen before the i-th key read.
    void watch_keys(scripted_backend& k) {
        watched = &k;
        k.on_read = [this, &k] { record(k); };
    }
    void record(const scripted_backend& k) {
        shown_frame f;
        f.cells = screen_cells();
        f.shown = shown_cells();
        f.under = screen_under_windows();
        f.x = cursor_x();
        f.y = cursor_y();
        f.shape = cursor_shape();
        f.mark_on = screen_mark_on();
        f.keys_left = k.keys.size();
        f.next_key = k.keys.empty() ? -1 : k.keys.front();
        f.delays = k.delays.size();
        frames.push_back(f);
        if (then) then(frames.back());
    }

    std::size_t size() const { return frames.size(); }
    bool empty() const { return frames.empty(); }
    void clear() { frames.clear(); }
    const shown_frame& operator[](std::size_t i) const { return frames.at(i); }
    const shown_frame& back() const { return frames.back(); }
    const screen& cells(std::size_t i) const { return frames.at(i).cells; }

    // Row y of every frame, in order.
    std::vector<std::string> rows_at(int y) const {
        std::vector<std::string> r;
        for (const auto& f : frames) r.push_back(f.row(y));
        return r;
    }
    // Every row of every frame, top to bottom, with the attribute of its
    // first cell.
    struct row {
        std::string text;
        int attr;
    };
    std::vector<row> rows() const {
        std::vector<row> r;
        for (const auto& f : frames)
            for (int y = 1; y <= SCR_H; ++y) r.push_back({f.row(y), f.attr(1, y)});
        return r;
    }
    // Whether any row shown held `text`.
    bool saw(const std::string& text) const {
        for (const auto& f : frames)
            for (int y = 1; y <= SCR_H; ++y)
                if (f.row(y).find(text) != std::string::npos) return true;
        return false;
    }
    // Whether a row shown began with `text` in attribute `attr` (any
    // attribute when attr is -1).
    bool began(const std::string& text, int attr = -1) const {
        for (const auto& f : frames)
            for (int y = 1; y <= SCR_H; ++y)
                if (f.row(y).starts_with(text) && (attr < 0 || f.attr(1, y) == attr)) return true;
        return false;
    }
};
