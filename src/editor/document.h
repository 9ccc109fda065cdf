// The document: the drawing's cells as a grid of doc_width() columns by
// doc_height() rows, addressed in drawing coordinates (0-based column x,
// 0-based row y), and the operations every writer of cells goes through;
// and what else the drawing is (its file, format, SAUCE record, iCE mode
// and changed flag, at the end of this header).
//
// Each operation reads the drawing's latest cells (rows in view included)
// and stores what it changes; a row in view shows on the screen at once,
// under any open window (a dialogue closing shows it, never paints over it).
// Every change is reported: before a row changes, the drawing's row hook
// gets its old contents (undo keeps its steps from it); after, every
// watcher gets the rows that changed, and the changed flag is set (a load,
// which replaces the whole document, leaves the flag to its caller).
//
// Cells outside the grid are never read or written: an operation is clipped
// to the grid, and a read outside it gives a blank cell.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "format/sauce.h"

#include "editor/drawing.h"

struct cell {
    unsigned char ch = ' ';
    unsigned char attr = 7;  // light grey on black
    bool operator==(const cell&) const = default;
};

// A rectangle of drawing cells, inclusive, 0-based.
struct doc_rect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    bool operator==(const doc_rect&) const = default;
};

// The grid's size.
int doc_width();
int doc_height();
// Sets the height (clamped to DRAW_MIN..DRAW_MAX): rows past it go, new rows
// are blank.
void doc_set_height(int h);
// Sets the width (clamped to DRAW_W..DRAW_WMAX and what DRAW_CELLS allows at
// the height): columns past it go, new columns are blank.
void doc_set_width(int w);

// The cell at (x, y); a blank cell outside the grid.
cell doc_get(int x, int y);
// Stores one cell; false (nothing stored) outside the grid.
bool doc_put(int x, int y, cell c);
// Writes `c` into every cell of r.
void doc_fill(doc_rect r, cell c);
// Copies the cells of `from` so that its top-left lands on (x, y); the two
// may overlap. What falls outside the grid is dropped.
void doc_copy(doc_rect from, int x, int y);
// Writes `cells` (row by row, 2 bytes a cell, r's width a row) into r; the
// part of r outside the grid is skipped. False (nothing written) when
// `cells` holds fewer than r's cells.
bool doc_paste(doc_rect r, std::span<const unsigned char> cells);
// Moves the cells of r `by` columns (left when negative) within their rows;
// the columns of r that nothing moved into become `freed`. Cells moved past
// the grid's edge are dropped.
void doc_shift_columns(doc_rect r, int by, cell freed);
// Inserts n rows at row `at`: the rows from `at` down move n rows down (the
// grid's last n rows drop off, the height stays) and rows at..at+n-1 become
// `freed` cells.
void doc_insert_rows(int at, int n, cell freed);
// Deletes n rows at row `at`: the rows below move up and the grid's last n
// rows become `freed` cells (the height stays).
void doc_delete_rows(int at, int n, cell freed);
// Every cell of r whose attribute is `from` gets attribute `to`.
void doc_recolour(doc_rect r, unsigned char from, unsigned char to);
// The whole grid as rows of doc_width() cells, 2 bytes a cell (character,
// attribute), top to bottom.
std::vector<unsigned char> doc_cells();
// Replaces the whole document by `cells` (rows of `width` cells, 2 bytes a
// cell; a short last row is padded with blanks; fewer rows than DRAW_MIN
// are filled up, more than DRAW_MAX cut), view at the top. Leaves the
// changed flag as it was.
void doc_replace_all(const std::vector<unsigned char>& cells, int width);

// Watchers of changes: called after rows top..bottom changed (cells, or
// rows that came or went with a change of height; `height_was` is the
// height before, equal to doc_height() when it did not change). At most
// DOC_WATCHERS at once; a watcher may itself write (its changes are
// reported in turn).
struct doc_change {
    int top, bottom;
    int height_was;
};
using doc_watcher = void (*)(const doc_change& c, void* ctx);
constexpr int DOC_WATCHERS = 8;
// False when the list is full.
bool doc_watch(doc_watcher w, void* ctx);
void doc_unwatch(doc_watcher w, void* ctx);

// What the document is besides its cells: the current file name, the
// format it was last loaded or saved in, the loaded piece's SAUCE record
// and extras, the iCE mode and the changed flag. Each is set only through
// these functions.

// The current file name, at most SAVEFILE_MAX characters ("" before one is
// given).
constexpr std::size_t SAVEFILE_MAX = 80;
const std::string& doc_file();
void set_doc_file(const std::string& name);

// The file last loaded or saved, and the letter of its format (0: none).
const std::string& doc_format_file();
char doc_format();
void set_doc_format(const std::string& name, char format);

// What an XBin carries besides its cells, kept for saving it back.
struct piece_extras {
    std::vector<unsigned char> palette, font;
    int font_height = 16;
};
// The loaded piece's SAUCE record and extras: one object, never changed in
// place (a change makes a new one), so undo keeps it as it is and sees no
// change in a step that made none. Null when the piece had neither.
struct piece_state {
    std::shared_ptr<const ansifmt::sauce> record;
    std::shared_ptr<const piece_extras> extras;
};
std::shared_ptr<const piece_state> doc_piece();
// The DOS palette follows the extras' palette.
void set_doc_piece(std::shared_ptr<const piece_state> piece);
// The record (of the ANSI or board file last loaded, or given by a
// collaborator; null: none) and the extras alone, the other kept.
const ansifmt::sauce* doc_sauce();
const piece_extras* doc_extras();
void set_doc_sauce(std::shared_ptr<const ansifmt::sauce> record);
void set_doc_extras(std::shared_ptr<const piece_extras> extras);

// iCE colours: the blink bit of the drawing shown as a bright background.
// The display follows the document's mode.
bool doc_ice();
void set_doc_ice(bool on);

// 1 once the drawing may differ from the last saved file.
int doc_changed();
void set_doc_changed(int c);

// Forgets every watcher and puts the file name, format, piece, iCE mode and
// changed flag back as at program start (a fresh program state).
void reset_document_state();
