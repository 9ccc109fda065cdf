// How the screen is shown, apart from its cells: iCE colours (the blink bit
// as a bright background) and a marked block shown inverted. Neither is ever
// held in the cells, so nothing read back from the screen (a save, the
// emergency copy) can carry them.
#pragma once

#include <array>
#include <vector>

#include <vector>

#include "platform/console.h"
#include "platform/render.h"

void set_ice_mode(bool on);
bool ice_mode();

// The colours the DOS palette shows: a piece's own palette (16 RGB triples
// of 0..63, as XBin holds them), or the DOS colours when empty.
void set_piece_palette(const std::vector<unsigned char>& palette);
const std::array<rgb, 16>& piece_colours();

// The sample of the drawing colour on the status line (row 1): "Color" in
// that colour, shown in its exact colours like the drawing, while the rest
// of the status line may show in the terminal's own.
constexpr int COLOR_SAMPLE_COL = 12, COLOR_SAMPLE_LEN = 5;

// Marks the rectangle between two corners (whole-screen coordinates, in
// either order, clipped to the screen) until cleared.
void set_screen_mark(int x0, int y0, int x1, int y1);
// The same for the rectangle's edge cells only: the frame of a block that
// is carried, its cells shown as they are inside it.
void set_screen_frame(int x0, int y0, int x1, int y1);
void clear_screen_mark();
bool screen_mark_on();

// The attribute a marked cell shows: foreground and background swapped,
// or, where they are the same colour, the background changed, so that a
// marked cell always looks different.
int marked_attr(int attr, bool ice);

// Notes over the screen that are shown but never held in its cells (other
// users' cursors, a passing message): cell (x, y), 1-based, shows attribute
// `attr`, and character `ch` unless ch is negative.
struct screen_note {
    int x, y, ch, attr;
};
void set_screen_notes(std::vector<screen_note> notes);

// The cells as the back end shows them: the screen with the marked block's
// attributes changed and the notes over it.
const std::array<unsigned char, SCR_BYTES>& shown_cells();

// Marks the screen from construction to destruction.
class mark_scope {
public:
    mark_scope() = default;
    ~mark_scope() { clear_screen_mark(); }
    mark_scope(const mark_scope&) = delete;
    mark_scope& operator=(const mark_scope&) = delete;
    void set(int x0, int y0, int x1, int y1) { set_screen_mark(x0, y0, x1, y1); }
    void frame(int x0, int y0, int x1, int y1) { set_screen_frame(x0, y0, x1, y1); }
};

void reset_display();
