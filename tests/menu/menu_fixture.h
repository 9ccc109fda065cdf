// Menu tests: the editor fixture with a keyboard that keeps a copy of the
// screen as it stood before each key was read, in a directory of its own.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "menu/menu.h"
#include "support/editor_fixture.h"
#include "platform/wstack.h"
#include "support/shown_screens.h"
#include "support/temp_dir.h"

// Pull-down t (0 File .. 5 Help) on the screen, as the menu computes it:
// its frame, the column its items' texts start in, its selection bar's width.
struct pd_box {
    int left, top, right, bottom, text_col, bar_w;
};
inline pd_box pulldown_box(int t) {
    const menu_box b = menu_layout(menu_titles()[static_cast<std::size_t>(t)]);
    return {b.scol + 1, b.srow + 1, b.ecol + 1, b.erow + 1, b.scol + 2 + b.textpos,
            std::min(b.barwidth, b.ecol - b.scol - 1)};
}

struct menu_test : editor_test {
    temp_dir dir;
    shown_screens frames;  // frames[i]: the screen as key i was read

    void SetUp() override {
        editor_test::SetUp();
        standard_table();
        frames.watch_keys(keys);
    }

    // Starts over as at program start, with the standard colour table, and
    // runs the key loop's set-up.
    void fresh() {
        restart();
        standard_table();
        go_on();
    }

    // Types a small drawing: a line on the first canvas row (under the bar)
    // and one further down, in two colours, and leaves the cursor at (5,6).
    void draw() {
        keys.type("Under the bar");
        keys.press({key::enter, key::ctrl_up});
        keys.type("second row");
        keys.press(key::ctrl_down);
        for (int i = 0; i < 3; ++i) keys.press(key::down);
        keys.press(key::home);
        for (int i = 1; i < 5; ++i) keys.press(key::right);
    }
    // Runs the key loop on everything queued; the exit status or -1.
    int go_on() { return run_top(); }
    // Queues a batch of keys, runs them and returns the index into
    // `frames` of the screen before the batch's first key: frames.cells(b + j)
    // is the screen before key j, frames.cells(b + size) the one after the
    // last key (the wait that ended the script).
    size_t batch(std::initializer_list<int> ks, int* status = nullptr) {
        size_t b = frames.size();
        keys.press(ks);
        int st = go_on();
        if (status) *status = st;
        return b;
    }
};
