// ANSI art files (.ANS) in the editor: loading a piece as the drawing and
// saving drawing rows as ANSI, keeping the SAUCE record a
// loaded piece came with.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/ansi.h"
#include "format/board.h"

// Whether a file name is read as ANSI: it ends in ".ans", in any case.
bool is_ansi_name(const std::string& name);

// The files the editor reads as a drawing: at most 64 MB.
constexpr std::size_t DRAWING_FILE_MAX = std::size_t{64} << 20;

// The bytes of a whole ordinary file of at most `max` bytes. False with the
// reason in `error`.
bool read_whole_file(const std::string& name, std::string& bytes, std::string& error,
                     std::size_t max = DRAWING_FILE_MAX);

// Clears the screen and makes an ANSI file the drawing (as many rows as the
// piece has, at least DRAW_MIN; a piece longer than DRAW_MAX is cut there
// and told on row 24 until a key is pressed), the view at its top. The
// cursor ends at (1,2). 0 when shown, 1 when the file cannot be read (the
// message on row 24, as for any file).
int loadansifile2(const std::string& name);

// The ANSI file of the first `rows` rows of a drawing snapshot: the loaded
// piece's SAUCE record (its iCE flag from the mode) when it had one, else a
// new record when iCE colours are on or `with_record` asks for one.
std::string ansi_text(std::span<const unsigned char> snapshot, int rows, bool with_record,
                      ansifmt::row_ends ends = ansifmt::row_ends::dos);

// Writes the first rows_to_save() rows of a drawing snapshot as an ANSI file,
// with the SAUCE record of the loaded piece when it had one, its rows ended
// as `ends` says. True once the file is completely replaced, and `changed`
// is cleared.
bool SaveToAnsi(const std::string& name, std::span<const unsigned char> snapshot,
                ansifmt::row_ends ends = ansifmt::row_ends::dos);

// Forgets the document's SAUCE record, extras and iCE mode (a heart-code
// file was loaded: it carries none of them).
void forget_sauce();
// Gives the drawing's record these title, author, group and comment lines
// (a record dated today is made when the drawing has none): the fields a
// collaborator set. The other fields stay.
void set_sauce_fields(const std::string& title, const std::string& author, const std::string& group,
                      const std::vector<std::string>& comments);

// The format a save offers for `name` as the answer Enter gives: 'A' ANSI,
// 'I' ASCII, 'W' heart code, 'T' ANSI with every row ended by CR LF (once
// saved so), or a board format's board_letter. The format the file was last
// loaded or saved in, else by its extension (".ans" ANSI, ".asc" and ".txt"
// ASCII, a board format's, any other heart code).
// (The document keeps the last one: set_doc_format.)
char file_format(const std::string& name);

// The width the next ANSI loads read a piece at (0: its record's, else 80).
void set_ansi_load_width(int width);

// The boards' formats: pipe codes, PCBoard, Avatar, Synchronet, XBin, BIN.
// The one a file is loaded in: named by its extension, else told by its
// bytes (boardfmt::format_of_content); false for any other file.
bool board_format_of_file(const std::string& name, std::span<const unsigned char> bytes, boardfmt::format& f);
// Clears the screen and makes the bytes, read in the format, the drawing as
// loadansifile2 does: its first 80 columns (a wider piece says so on row
// 24 until a key), its SAUCE record and iCE mode, and an XBin's palette and
// font, kept for an XBin save. 0 when shown, 1 when the bytes are not such
// a file (the reason on row 24).
int loadboardfile2(const std::string& name, boardfmt::format f, std::span<const unsigned char> bytes);
// Writes the first rows_to_save() rows of a drawing snapshot in the format
// (XBin and BIN at the drawing's width, the text formats its first 80
// columns), with the loaded piece's SAUCE record (iCE flag from the mode), palette and
// font when it had them. True once the file is completely replaced, and
// `changed` is cleared.
bool SaveToBoard(const std::string& name, std::span<const unsigned char> snapshot, boardfmt::format f);
// What such a file of the snapshot's saved rows cannot hold.
boardfmt::losses board_losses(std::span<const unsigned char> snapshot, boardfmt::format f);
// The letters of the formats in file_format and the save question.
char board_letter(boardfmt::format f);
bool letter_board(int letter, boardfmt::format& f);
const char* board_name(boardfmt::format f);

void reset_ansifile_state();
