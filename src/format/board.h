// The screen formats of bulletin boards besides heart code and ANSI, as
// pure functions over bytes and cells: pipe codes (WWIV, Renegade, Mystic),
// PCBoard @X codes, Avatar/0 (Maximus, RemoteAccess), Synchronet Ctrl-A
// codes, and the two binary formats of the art scene, XBin and BIN.
//
// The four text formats are read as a terminal shows them: 80 columns, the
// cursor on the next row as soon as column 80 is written, CR to column 1, LF
// to column 1 of the next row, TAB eight columns on, Ctrl-Z the end of the
// text (a SAUCE record after it is kept). Their writers write a row's cells
// up to its last one that shows (a blank on black does not), then CR LF
// unless the row is full, as the ANSI writer does.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/ansi.h"
#include "format/heart.h"
#include "format/sauce.h"

namespace boardfmt {

constexpr int COLS = 80;  // the columns of the text formats
// The widest XBin or BIN piece a reading keeps; wider ones are cut there.
constexpr int WIDTH_MAX = 4000;
// The most cells a reading holds (16 MB), whatever the width.
constexpr long CELLS_MAX = ansifmt::CELLS_HELD_MAX;

// A grid of cells of any width, with what a binary format carries besides.
struct screen {
    int cols = COLS;
    int text_cols = 0;                 // the file's width when wider than cols (columns cut), else 0
    int rows = 0;
    long rows_in_text = 0;             // rows the file reaches, those past the kept ones included
    std::vector<unsigned char> cells;  // rows * cols cells, character and attribute byte
    bool ice = false;                  // the blink bit is a bright background
    std::optional<ansifmt::sauce> record;
    std::vector<unsigned char> palette;  // 16 RGB triples of 0..63 (XBin), or empty
    std::vector<unsigned char> font;     // font_height bytes a glyph, 256 or 512 glyphs, or empty
    int font_height = 16;
    std::string error;  // why the bytes are not a file of the format (empty: they are)
};

// A screen of `rows` rows of 80 cells (an editor's or the ANSI reader's grid).
screen from_cells80(std::span<const unsigned char> cells, int rows);
// The first `cols` columns of every row (blank columns added to a narrower
// screen); `cut` counts the cells past them that hold something.
std::vector<unsigned char> cells_at(const screen& s, int cols, long& cut);

// Readers: any bytes in, a screen out; at most `rows_max` rows are kept (at
// most ansifmt::ROWS_HELD_MAX, and at most CELLS_MAX cells).
// Pipe codes: |00..|15 foreground, |16..|23 background (blink off), |#0..|#9
// the colours of heart codes 0..9 in `t`; a | that starts no code is text.
screen read_pipe(std::span<const unsigned char> bytes, const heartfmt::code_table& t, int rows_max = ansifmt::ROWS_MAX);
// PCBoard: @X and two hex digits (background, then foreground; the
// background's high bit is blink), @CLS@ clears; any other @ is text.
screen read_pcboard(std::span<const unsigned char> bytes, int rows_max = ansifmt::ROWS_MAX);
// Avatar/0: ^V^A attribute (blink off), ^V^B blink, ^V^C up, ^V^D down,
// ^V^E left, ^V^F right, ^V^H row column, ^V^G clear to the end of the row,
// ^Y character count, ^L clear (the attribute 3 after it).
screen read_avatar(std::span<const unsigned char> bytes, int rows_max = ansifmt::ROWS_MAX);
// Synchronet: ^A and K R G Y B M C W (foreground), 0..7 (background, red
// 1), H high, I blink, N normal, L clear, A a ^A character; any other code
// is dropped.
screen read_ctrla(std::span<const unsigned char> bytes, int rows_max = ansifmt::ROWS_MAX);
// XBin: the header, palette, font and (compressed or plain) cells; the
// palette and font are kept. Bytes without the XBIN header give an error.
screen read_xbin(std::span<const unsigned char> bytes, int rows_max = ansifmt::ROWS_MAX);
// BIN: character and attribute pairs, 160 columns unless the SAUCE record
// gives the width (binary text: twice its file type; else its first
// number).
screen read_bin(std::span<const unsigned char> bytes, int rows_max = ansifmt::ROWS_MAX);

// Writers. The text writers write the first 80 columns; the pipe writer
// uses |#n where `wwiv` gives a heart code 0..9 for the colour, fixed codes
// otherwise (no table: fixed codes only). Each keeps the screen's SAUCE
// record when it has one (as ASCII text for pipe and Ctrl-A codes, whose
// boards have no type of their own in it).
std::string pipe_text(const screen& s, const heartfmt::code_table* wwiv);
std::string pcboard_text(const screen& s);
std::string avatar_text(const screen& s);
std::string ctrla_text(const screen& s);
// XBin with compressed cells, the palette and font when the screen has
// them, and the SAUCE record when it has one.
std::string xbin_file(const screen& s);
// BIN with a SAUCE record that gives the width (an odd width gets a blank
// column) and the iCE mode.
std::string bin_file(const screen& s);

enum class format { pipe, wwiv_pipe, pcboard, avatar, ctrla, xbin, bin };

// The format a file name's extension (".pcb", lower case) names: ".pip"
// pipe codes, ".pcb" PCBoard, ".avt" Avatar, ".syn" Synchronet, ".xb" XBin,
// ".bin" BIN.
bool format_of_extension(const std::string& ext, format& f);
// The format a file's bytes say they are in: the XBIN header, or a SAUCE
// record of binary text (BIN), XBin, PCBoard or Avatar.
bool format_of_content(std::span<const unsigned char> bytes, format& f);

// What a file of the format cannot bring back of a screen, in cells.
struct losses {
    long wide = 0;      // cells past column 80 that hold something
    long controls = 0;  // characters the reader acts on (CR, LF, TAB, Ctrl-Z, ...)
    long blink = 0;     // blinking cells the codes cannot make blink
    long rows_past = 0; // rows past the 65,535 of an XBin header
    bool palette = false;
    bool font = false;
    bool none() const { return !wide && !controls && !blink && !rows_past && !palette && !font; }
};
losses losses_of(format f, const screen& s, const heartfmt::code_table* wwiv = nullptr);
// The items of a loss notice ("2 cells past column 80"), for heartfmt::loss_sentence.
std::vector<std::string> loss_items(const losses& l);

// Whether a cell holds something: a character other than a blank, or a
// background other than black.
bool holds_something(const unsigned char* cell);

}  // namespace boardfmt
