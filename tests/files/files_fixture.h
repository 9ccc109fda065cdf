// Shared set-up for the screen-file tests: the editor at program start in a
// fresh current directory, with a colour table of one-character codes.
#pragma once

#include <vector>

#include "files/emergency.h"
#include "files/screenfile.h"
#include "base/dosfs.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"

// A canvas snapshot (screen rows 2..25), blank in light grey.
struct canvas {
    std::vector<unsigned char> cells = std::vector<unsigned char>(CANVAS_BYTES);
    canvas() {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 7;
        }
    }
    // Cell (x, row) with x 1..80 and row 0..23 (screen row row + 2).
    void set(int x, int row, int ch, int attr) {
        size_t i = (static_cast<size_t>(row) * 80 + static_cast<size_t>(x - 1)) * 2;
        cells[i] = static_cast<unsigned char>(ch);
        cells[i + 1] = static_cast<unsigned char>(attr);
    }
    void text(int x, int row, const std::string& s, int attr) {
        for (unsigned char c : s) set(x++, row, c, attr);
    }
    void fill_row(int row, int ch, int attr) {
        for (int x = 1; x <= 80; ++x) set(x, row, ch, attr);
    }
};

struct files_test : editor_test {
    temp_dir dir;
    void SetUp() override {
        editor_test::SetUp();
        standard_table();
    }
    void TearDown() override { set_replace_fault_hook(nullptr); }
};
