// The benchmark's drawing-tool figures: terminal bytes of one half-block
// pixel painted beside one typed character, and the time of a flood fill
// over a 10,000-row drawing.
#pragma once

void tools_bench();
