// Undo and redo of the drawing, one step at a time.
//
// A step is whatever changes the drawing between undo_begin() and
// undo_end(): a typed key, a row edit, a whole block command, a load, a
// change of height, one mouse stroke or paste. Steps nest: a begin inside an
// open step only counts depth, and the step closes with the outermost end.
// While a step is open the drawing's change hooks keep the old contents of
// each row the first time it changes; at the end only the cells that differ
// are kept, old and new (a side that is blank, as a cleared row, as a mark
// alone), with the height and the cursor before and after,
// and, when the step changed them (a load), the current file name and the
// iCE mode before and after.
// A step that changed nothing (a block command left with Esc puts
// everything back) is dropped.
//
// The steps held are bounded by bytes: the oldest go once the steps held
// (undo and redo lists together) pass UNDO_MAX_BYTES; the newest step is
// always kept.
#pragma once

#include <memory>
#include <string>

#include <cstddef>

constexpr std::size_t UNDO_MAX_BYTES = std::size_t{64} << 20;
// The bound in use: UNDO_MAX_BYTES unless a test (or the key-loop fuzzer,
// so that short inputs reach the dropping of old steps) sets a smaller one;
// 0 puts UNDO_MAX_BYTES back. reset_undo_state() leaves it as it is.
void set_undo_limit(std::size_t bytes);

// Opens a step (or, inside an open step, one more level of it). Pulls the
// view first so that the drawing is what the screen shows, and notes the
// cursor (a canvas position on the screen) and the view top.
void undo_begin();
// Closes one level; the outermost pulls the view again and keeps the step
// if it changed the drawing. A new step drops the steps that could have
// been redone.
void undo_end();
// True while a step is open.
bool undo_open();

// One step for the length of a scope, closed also when the scope is left
// through an exception.
class undo_scope {
public:
    undo_scope() { undo_begin(); }
    ~undo_scope() { undo_end(); }
    undo_scope(const undo_scope&) = delete;
    undo_scope& operator=(const undo_scope&) = delete;
};

// Puts back the drawing (cells and height) as it was before the last step,
// and the cursor where it was then, scrolling the view to it; sets the
// drawing-changed flag. False, and nothing touched, when there is nothing
// to undo (or a step is open).
bool undo();
// Puts back the drawing and cursor as they were after the last undone step.
// False when there is nothing to redo (or a step is open).
bool redo();

// What is held: steps that can be undone, steps that can be redone, and
// the bytes they take (the figure bounded by UNDO_MAX_BYTES).
std::size_t undo_count();
std::size_t redo_count();
std::size_t undo_bytes();

// Forgets every step and closes any open one; installs the drawing's change
// hooks.
void reset_undo_state();

