// Screen files: the heart-code and ASCII writers, the reader, and the save
// and load commands.
//
// A heart-code file is one line per canvas row (screen columns 1..79, trailing
// blanks trimmed, CR LF); each change of colour is written in-band as byte 3
// followed by the colour's code string from the colour table. An ASCII file
// is the same without colours. The reader types either kind onto the screen.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/drawing.h"
#include "format/heart.h"
#include "platform/console.h"

// The bytes of a file holding the first `rows` rows of a canvas snapshot
// (rows beyond the snapshot are not written), with the colour table as it
// stands now.
std::string heart_text(std::span<const unsigned char> snapshot, int rows);
std::string ascii_text(std::span<const unsigned char> snapshot, int rows);

// The rows a save writes: down to the cursor's drawing row; in a drawing
// taller than the view, no further than its last row that holds art (one row
// at least), as the drawing was last pulled.
int rows_to_save();

// Writers: the first rows_to_save() rows of a drawing snapshot (80 cells of
// 2 bytes a row, from the drawing's first row). The file is
// replaced only once its new contents are completely written; true then, and
// `changed` is cleared. False when it cannot be written (the old file, if
// any, is left as it was).
bool SaveToWwiv(const std::string& name, std::span<const unsigned char> snapshot);
bool SaveToAscii(const std::string& name, std::span<const unsigned char> snapshot);
// What the file SaveToWwiv writes of the snapshot cannot keep.
heartfmt::heart_losses wwiv_losses(std::span<const unsigned char> snapshot);
// What the file SaveToAscii writes of the snapshot cannot keep.
heartfmt::heart_losses ascii_losses(std::span<const unsigned char> snapshot);

// Readers: clear the screen and type the file (a whole file, or the text of
// one section of a WWIV menu file) from (1,2); what was typed, every row of
// it (up to DRAW_MAX), becomes the drawing with the view at its top. 0 when
// loaded,
// 1 when the file cannot be opened or read (a message on row 24) or, for a
// menu file, has no such section (nothing shown).
int loadfile2(const std::string& name);
int loadwwivfile2(const std::string& name, int section);

// The section names of a WWIV menu file, in file order: for each 80-character
// piece that starts with a backquote, the text after it up to the first "="
// (the whole rest of the piece, line end excluded, when there is none).
// At most `max` entries. `ok` is false when the file cannot be opened or read.
std::vector<std::string> menu_sections(const std::string& name, std::size_t max, bool& ok);
constexpr std::size_t MENU_SECTIONS_MAX = 249;

// Lists the sections of a menu file as "MENU<name>.MSG" and lets the user
// pick one; the pick becomes the current file name. The section number, 0
// when there is nothing to pick, -1 when the list was cancelled.
int Findmenus(const std::string& name);

// A load that failed: `message` at column 1 of row 24 in light red until a
// key is pressed, then row 24 is taken away and the cursor is on the first
// canvas cell.
void open_failed(const std::string& message);
// "Error Opening File NAME!", a long name losing its beginning ("...") so
// that the line keeps to one row.
std::string open_error(const std::string& name);

// Commands.
int savescrn();
int loadfile();
int loadwwivfile();

// Makes `rows` the drawing, view at the top. When the piece had more rows
// than a drawing holds (rows_seen > DRAW_MAX), or more columns (cols_seen >
// DRAW_W), row 24 tells so first, over the new rows, until a key is pressed.
void load_drawing(std::vector<drow_t> rows, long rows_seen, int cols_seen = DRAW_W);
