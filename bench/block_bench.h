// The benchmark's block figures: terminal bytes per step of a block moved
// with the cursor keys, beside a full repaint of the same screen.
#pragma once

void block_move_bench();
