// The fifteen character sets on F1..F10 and the current-set display.
#pragma once

#include <array>

using charset_table = std::array<std::array<unsigned char, 10>, 15>;
extern const charset_table set;
extern int fsetnum;  // current set, 0..14 (set fsetnum + 1 is shown)
void reset_charset_state();

// Shows set n (1..15) on the status line; does not change fsetnum.
int printfset(int n);
