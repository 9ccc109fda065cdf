// The benchmark's undo figures: bytes held per typed-key step and per block
// move, and the time to undo a clear of a whole 10,000-row drawing.
#pragma once

void undo_bench();
