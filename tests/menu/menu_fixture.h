// Menu tests: the editor fixture with a keyboard that keeps a copy of the
// screen as it stood before each key was read, in a directory of its own.
#pragma once

#include <array>
#include <vector>

#include "support/editor_fixture.h"
#include "platform/wstack.h"
#include "support/temp_dir.h"

struct recording_backend : scripted_backend {
    std::vector<std::array<unsigned char, SCR_BYTES>> before;  // before[i]: the screen before key i
    std::vector<int> shape_before;
    std::vector<std::array<unsigned char, SCR_BYTES>> under_before;  // the drawing under all windows
    int read_key() override {
        before.push_back(screen_cells());
        under_before.push_back(screen_under_windows());
        shape_before.push_back(cursor_shape());
        return scripted_backend::read_key();
    }
};

inline int cell_of(const std::array<unsigned char, SCR_BYTES>& s, int x, int y, int byte) {
    return s[static_cast<size_t>(((y - 1) * SCR_W + (x - 1)) * 2 + byte)];
}
inline std::string text_of(const std::array<unsigned char, SCR_BYTES>& s, int x, int y, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(cell_of(s, x + i, y, 0));
    return t;
}

struct menu_test : editor_test {
    temp_dir dir;
    recording_backend rec;

    void SetUp() override {
        editor_test::SetUp();
        standard_table();
        set_console_backend(&rec);
    }
    void TearDown() override { set_console_backend(&keys); }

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
        rec.type("Under the bar");
        rec.press({key::enter, key::ctrl_up});
        rec.type("second row");
        rec.press(key::ctrl_down);
        for (int i = 0; i < 3; ++i) rec.press(key::down);
        rec.press(key::home);
        for (int i = 1; i < 5; ++i) rec.press(key::right);
    }
    // Runs the key loop on everything queued; the exit status or -1.
    int go_on() { return run_top(); }
    // Queues a batch of keys, runs them and returns the index into
    // rec.before of the screen before the batch's first key: rec.before[b + j]
    // is the screen before key j, rec.before[b + size] the one after the
    // last key (the wait that ended the script).
    size_t batch(std::initializer_list<int> ks, int* status = nullptr) {
        size_t b = rec.before.size();
        rec.press(ks);
        int st = go_on();
        if (status) *status = st;
        return b;
    }
};
