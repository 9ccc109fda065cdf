// The drawing's cells as the drawing tools reach them: drawing coordinates
// (column 0..79, row 0..dheight()-1), wherever the row is kept. Every cell
// the tools read or write goes through here, and every change reaches the
// open undo step.
#pragma once

#include "paint/halfblock.h"

namespace dcells {

int width();
int height();
bool inside(int x, int r);
// The cell as the drawing holds it now (a row in view: as the screen shows it).
paint::cell get(int x, int r);
// Stores the cell (a cell outside the drawing is ignored; one that holds it
// already is left alone), reported to undo and the document's watchers.
void put(int x, int r, paint::cell c);

}  // namespace dcells
