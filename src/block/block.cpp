// Placeholder until the block commands land: Alt-B does nothing.
#include "block/block.h"

#include "platform/console.h"

void block_edit() {}

void deleteblock(int top, int left, int bottom, int right) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) set_cell(x, y, ' ', WHITE);
}

void reset_block_state() {}
