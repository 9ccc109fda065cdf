#include "core/dcells.h"

#include "editor/document.h"

// The tools' one way to the cells: the document's operations, which keep
// rows in view on the screen and report every change (undo, watchers).
namespace dcells {

int width() { return doc_width(); }
int height() { return doc_height(); }
bool inside(int x, int r) { return x >= 0 && x < doc_width() && r >= 0 && r < doc_height(); }

paint::cell get(int x, int r) {
    const cell c = doc_get(x, r);
    return {c.ch, c.attr};
}

void put(int x, int r, paint::cell c) {
    if (doc_get(x, r) == cell{c.ch, c.attr}) return;
    doc_put(x, r, {c.ch, c.attr});
}

}  // namespace dcells
