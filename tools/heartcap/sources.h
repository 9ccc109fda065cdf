// Where the text screen comes from: a snapshot file, the tmux pane the
// program runs in, or the Linux virtual console it runs on.
#pragma once

#include <string>
#include <string_view>

#include "heartcap/image.h"

namespace heartcap {

// The most bytes a screen source may hold (a console of 255 x 255 cells
// with its header); anything longer is not a screen.
constexpr size_t SOURCE_MAX = 4 + 255 * 255 * 2;

// A snapshot's bytes: 4,000 bytes of 25 rows x 80 cells, or a virtual-console
// dump (rows, columns, cursor column, cursor row, then the cells). A dump of
// another size of console is cut or padded to 80 x 25, the padding blank in
// light grey on black. False when the bytes are neither.
bool parse_snapshot(std::string_view bytes, screen& out);
// The same for a virtual-console dump alone.
bool parse_vcsa(std::string_view bytes, screen& out);

// The output of `tmux capture-pane -p -e`: lines of UTF-8 text with SGR
// colour sequences, the colours running on from line to line. Colours
// become console attributes, characters code page 437 bytes ("?" for one
// that has none); short lines and missing lines are blank in light grey on
// black.
screen parse_tmux_capture(std::string_view text);

// An SGR colour (the 256-colour palette or red, green, blue) as the nearest
// of the 16 console colours; a background takes the nearest of the first 8.
int nearest_color(int r, int g, int b, bool background);

// ---- the sources themselves. Each gives true and the screen, or false and
// a reason for the message.
bool read_snapshot_file(const std::string& name, screen& out, std::string& why);
bool capture_tmux_pane(screen& out, std::string& why);
// The /dev/vcsaN of the console on standard input, output or error, or ""
// when the program runs on no virtual console.
std::string own_vcsa();
bool read_vcsa(const std::string& device, screen& out, std::string& why);

}  // namespace heartcap
