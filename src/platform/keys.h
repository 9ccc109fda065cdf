// Key values: what read_key() returns. An ordinary key is its byte (0..255);
// an extended key is KEY_EXT + its PC scan code. getch() hands an extended
// key over as 0 and then the scan code.
//
// Two values stand for more than a key: key::mouse (a mouse report, read with
// last_mouse()) and key::paste (text the terminal pasted, read with
// last_paste()). Both count as extended keys, so a loop that skips extended
// keys skips them too; getch() never returns them.
#pragma once

#include <string>
#include <vector>

constexpr int KEY_EXT = 0x100;

namespace key {
constexpr int ext(int scan) { return KEY_EXT + scan; }
constexpr bool is_ext(int k) { return k >= KEY_EXT; }
constexpr int scan_of(int k) { return k - KEY_EXT; }

// Alt + letter
constexpr int alt_q = ext(0x10), alt_w = ext(0x11), alt_e = ext(0x12), alt_r = ext(0x13),
              alt_t = ext(0x14), alt_y = ext(0x15), alt_u = ext(0x16), alt_i = ext(0x17),
              alt_o = ext(0x18), alt_p = ext(0x19), alt_a = ext(0x1E), alt_s = ext(0x1F),
              alt_d = ext(0x20), alt_f = ext(0x21), alt_g = ext(0x22), alt_h = ext(0x23),
              alt_j = ext(0x24), alt_k = ext(0x25), alt_l = ext(0x26), alt_z = ext(0x2C),
              alt_x = ext(0x2D), alt_c = ext(0x2E), alt_v = ext(0x2F), alt_b = ext(0x30),
              alt_n = ext(0x31), alt_m = ext(0x32);

// Function keys
constexpr int fn(int n) { return ext(0x3B + n - 1); }          // F1..F10
constexpr int alt_fn(int n) { return ext(0x68 + n - 1); }      // Alt-F1..Alt-F10
constexpr int alt_digit(int n) { return ext(0x78 + n - 1); }   // Alt-1..Alt-9
constexpr int F1 = fn(1), F2 = fn(2), F3 = fn(3), F4 = fn(4), F5 = fn(5), F6 = fn(6),
              F7 = fn(7), F8 = fn(8), F9 = fn(9), F10 = fn(10);

// Cursor and editing keys
constexpr int home = ext(0x47), up = ext(0x48), pgup = ext(0x49), left = ext(0x4B),
              right = ext(0x4D), end = ext(0x4F), down = ext(0x50), pgdn = ext(0x51),
              ins = ext(0x52), del = ext(0x53), alt_eq = ext(0x83), ctrl_up = ext(0x8D),
              ctrl_down = ext(0x91), alt_left = ext(0x9B), alt_right = ext(0x9D),
              ctrl_home = ext(0x77), ctrl_end = ext(0x75), alt_backspace = ext(0x0E),
              ctrl_left = ext(0x73), ctrl_right = ext(0x74), ctrl_pgup = ext(0x84), ctrl_pgdn = ext(0x76),
              shift_tab = ext(0x0F), alt_home = ext(0x97), alt_end = ext(0x9F), alt_pgup = ext(0x99),
              alt_pgdn = ext(0xA1);

// Ordinary keys with names
constexpr int enter = 13, esc = 27, backspace = 8, tab = 9, ctrl_enter = 10, ctrl_p = 16;

// A mouse report and a paste (see above).
constexpr int mouse = KEY_EXT + 0x100, paste = KEY_EXT + 0x101;
}  // namespace key

// A mouse report as the terminal sent it (SGR encoding). Each report carries
// its own button and modifiers: nothing is remembered between reports.
enum class mouse_act { press, drag, release };
struct mouse_event {
    static constexpr int left = 0, middle = 1, right = 2, none = 3, wheel_up = 4, wheel_down = 5;
    int button = none;  // 0..2, none (motion with no button), 4..7 the wheel, 8..11 more buttons
    mouse_act act = mouse_act::press;
    int x = 0, y = 0;   // the cell, 1-based whole-screen coordinates (may lie off the screen)
    bool shift = false, alt = false, ctrl = false;
    // With pixel reports, the half of the cell: 0 the upper, 1 the lower;
    // -1 for a report in cells.
    int half = -1;

    bool wheel() const { return button >= 4 && button <= 7; }
    bool on_screen() const { return x >= 1 && x <= 80 && y >= 1 && y <= 25; }
    bool operator==(const mouse_event&) const = default;
};

// Pasted text: its lines, each as code page 437 bytes. A line end lies
// between two lines (so "a" followed by a line end is {"a", ""}).
using paste_text = std::vector<std::string>;
