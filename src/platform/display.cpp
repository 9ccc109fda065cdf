// The display modes: iCE colours and the marked block overlay.
#include "platform/display.h"

#include <algorithm>

namespace {

struct display_state {
    bool ice = false;
    bool marked = false;
    bool frame = false;  // only the rectangle's edge cells
    int left = 0, top = 0, right = 0, bottom = 0;
};

display_state disp;
std::array<rgb, 16> colours = dos_rgb;
std::vector<screen_note> notes;
std::array<unsigned char, SCR_BYTES> overlay{};

}  // namespace

void set_ice_mode(bool on) { disp.ice = on; }

void set_piece_palette(const std::vector<unsigned char>& palette) {
    colours = dos_rgb;
    if (palette.size() < 48) return;
    // 6-bit values as the VGA shows them: 42 is 170, 63 is 255.
    for (std::size_t n = 0; n < 16; ++n)
        colours[n] = {palette[3 * n] % 64 * 255 / 63, palette[3 * n + 1] % 64 * 255 / 63, palette[3 * n + 2] % 64 * 255 / 63};
}

const std::array<rgb, 16>& piece_colours() { return colours; }
bool ice_mode() { return disp.ice; }

void set_screen_frame(int x0, int y0, int x1, int y1) {
    set_screen_mark(x0, y0, x1, y1);
    disp.frame = true;
}

void set_screen_mark(int x0, int y0, int x1, int y1) {
    disp.frame = false;
    disp.left = std::clamp(std::min(x0, x1), 1, SCR_W);
    disp.right = std::clamp(std::max(x0, x1), 1, SCR_W);
    disp.top = std::clamp(std::min(y0, y1), 1, SCR_H);
    disp.bottom = std::clamp(std::max(y0, y1), 1, SCR_H);
    disp.marked = true;
}

void clear_screen_mark() { disp.marked = false; }
bool screen_mark_on() { return disp.marked; }

int marked_attr(int a, bool ice) {
    a &= 0xFF;
    int fg = a & 15, bg = a >> 4;
    if (ice) return fg == bg ? a ^ 0x70 : (fg << 4) | bg;
    bg &= 7;
    if ((fg & 7) == bg) return a ^ 0x70;
    return (a & 0x88) | ((fg & 7) << 4) | bg;
}

void set_screen_notes(std::vector<screen_note> n) { notes = std::move(n); }

const std::array<unsigned char, SCR_BYTES>& shown_cells() {
    if (!disp.marked && notes.empty()) return screen_cells();
    overlay = screen_cells();
    if (disp.marked)
        for (int y = disp.top; y <= disp.bottom; ++y)
            for (int x = disp.left; x <= disp.right; ++x) {
                bool edge = y == disp.top || y == disp.bottom || x == disp.left || x == disp.right;
                if (disp.frame && !edge) continue;
                std::size_t i = static_cast<std::size_t>(((y - 1) * SCR_W + x - 1) * 2 + 1);
                overlay[i] = static_cast<unsigned char>(marked_attr(overlay[i], disp.ice));
            }
    for (const screen_note& n : notes) {
        if (n.x < 1 || n.x > SCR_W || n.y < 1 || n.y > SCR_H) continue;
        std::size_t i = static_cast<std::size_t>(((n.y - 1) * SCR_W + n.x - 1) * 2);
        if (n.ch >= 0) overlay[i] = static_cast<unsigned char>(n.ch);
        overlay[i + 1] = static_cast<unsigned char>(n.attr);
    }
    return overlay;
}

void reset_display() {
    disp = {};
    colours = dos_rgb;
    notes.clear();
}
