// The drawing as it stands under the open windows, and the emergency copy
// written when the drawing would otherwise be lost (a dropped connection,
// the menu's quit).
#pragma once

#include <span>
#include <string>
#include <vector>

// The canvas as it stands under every open window (any dialogue): rows
// 2..25 of the screen with each window's saved contents put back.
std::vector<unsigned char> current_canvas();
// The whole drawing as it stands under every open window: the view pulled
// in, every row of 80 cells, 2 bytes a cell.
std::vector<unsigned char> current_drawing();

// Whether a heart-code file of the whole drawing brings every cell back,
// and nothing else (a SAUCE record, iCE colours) would be lost.
bool heart_keeps_whole(std::span<const unsigned char> cells);

// Writes the whole drawing to a new emergency file next to the current file
// when the drawing has unsaved changes (a dropped connection): the file name +
// ".save", or "katro.save" without a current file; ".1", ".2" ... are added
// while the name is taken, and no file is ever overwritten. The copy is heart
// code when that keeps the drawing whole (heart_keeps_whole), else ANSI with
// a SAUCE record, named with ".ans" after the number: "x.ans.save.ans",
// "x.ans.save.1.ans". When nothing can
// be created there it tries "katro.save" in the current directory, then in
// the user's folder ($XDG_DATA_HOME/katro/, made when missing, or the home
// folder when XDG_DATA_HOME is unset) and then in the temporary folder
// ($TMPDIR or /tmp). Returns the name written, or the empty string. Safe to
// call from the key loop's context only.
std::string emergency_file();
// The emergency save for the hang-up path: empty when nothing needed saving,
// else the line for standard error once the terminal is given back, naming
// the file written or saying that none could be.
std::string emergency_note();
