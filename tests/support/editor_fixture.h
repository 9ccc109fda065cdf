// Test fixture: a fresh console with a scripted keyboard and the editor's
// state as at program start. Keys in, cells out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/colortab.h"
#include "editor/charset.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/state.h"
#include "core/keyloop.h"
#include "core/reset.h"
#include "pictures/pictures.h"
#include "editor/settings.h"
#include "platform/console.h"
#include "platform/scripted.h"

// The text of row y from column x, n cells long.
inline std::string row_text(int y, int x = 1, int n = 80) {
    return screen_row_text(y).substr(static_cast<size_t>(x - 1), static_cast<size_t>(n));
}

// The built-in colours with the codes 0..9, A..F.
inline void standard_table() {
    for (size_t n = 0; n < 16; ++n) {
        color[n] = static_cast<int16_t>(default_color[n]);
        heart[n] = std::string(1, "0123456789ABCDEF"[n]);
    }
}

struct editor_test : ::testing::Test {
    scripted_console sc;
    scripted_backend& keys = sc.keys;

    void SetUp() override { reset_all_state(); }

    bool started = false;

    // Runs the key loop until the scripted keys run out: the first call
    // starts it with its set-up, later calls go on where it stopped.
    // Returns the exit status when the program ended, or -1.
    int run_top() {
        try {
            if (!started) {
                started = true;
                top();
            }
            key_loop();
        } catch (const script_end&) {
            return -1;
        } catch (const program_ended& e) {
            return e.status;
        }
    }
    // Runs the key loop on the keys given so far: start, then every key.
    int run(std::initializer_list<int> ks) {
        keys.press(ks);
        return run_top();
    }
    int run_text(const std::string& text) {
        keys.type(text);
        return run_top();
    }
    // Starts over as at program start, screen included.
    void restart() {
        console_reset();
        reset_all_state();
        started = false;
    }
    // The drawing as set up so far (cells put on the screen or into the
    // drawing) counts as the saved one: stored, and not changed.
    static void as_saved() {
        pull_view();
        set_doc_changed(0);
    }
    // Moves the cursor to (x, y) as the arrow keys would, from the key loop's
    // start at (1,2).
    void go(int x, int y) {
        for (int i = 1; i < x; ++i) keys.press(key::right);
        for (int i = 2; i < y; ++i) keys.press(key::down);
    }
};
