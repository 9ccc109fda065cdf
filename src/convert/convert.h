// katro --convert IN OUT: one file to another without opening the editor.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "format/ansi.h"
#include "format/board.h"
#include "format/heart.h"

// A heart-code (or ASCII) file read into a grid of any height, as the
// reader types it onto the screen: 80 cells a row, a blank row for each
// line feed not in column 1, seven spaces for a tab, the colour of each
// heart code from the table.
// At most `rows_max` rows are kept (at most ansifmt::ROWS_HELD_MAX);
// rows_in_text counts the rows the text reaches, those past the kept ones
// included.
struct heart_grid {
    std::vector<unsigned char> cells;
    int rows = 0;
    long rows_in_text = 0;
};
heart_grid read_heart_grid(std::span<const unsigned char> bytes, const heartfmt::code_table& t,
                           int rows_max = 10000);

// The extension of a file name in lower case (".ans"), or empty when the
// last part of the name has none.
std::string file_extension(const std::string& name);

// The formats a file is read or written in.
enum class file_kind { heart_codes, ascii, ansi, png, pipe, wwiv_pipe, pcboard, avatar, ctrla, xbin, bin };

// The format a file name's extension names: ".ans" ANSI, ".png" a picture,
// ".asc" or ".txt" ASCII, ".pip" pipe codes, ".pcb" PCBoard, ".avt" Avatar,
// ".syn" Synchronet Ctrl-A codes, ".xb" XBin, ".bin" BIN, anything else
// heart code.
file_kind kind_of_name(const std::string& name);
// The format a --from or --to value names ("ansi", "heart", "ascii", "png",
// "pipe", "wwiv-pipe", "pcboard", "avatar", "synchronet", "xbin", "bin"),
// if it names one.
bool kind_named(const std::string& word, file_kind& kind);
// Whether the format keeps a piece's width (others hold 80 columns).
bool keeps_width(file_kind k);

// A file's bytes read as the format (an ANSI text at `width` columns, 0:
// its record's, else 80): false with the reason in `error` when they are
// not such a file (or the format cannot be read).
bool read_kind(file_kind k, std::span<const unsigned char> bytes, const heartfmt::code_table& t, int width,
               boardfmt::screen& s, std::string& error);
// A screen written in the format (an ANSI file with its rows ended as
// `ends` says): false with the reason in `error`; what the format cannot
// hold is added to `lost` as items of a loss notice.
bool write_kind(file_kind k, const boardfmt::screen& s, const heartfmt::code_table& t, std::string& bytes,
                std::string& error, std::vector<std::string>& lost,
                ansifmt::row_ends ends = ansifmt::row_ends::dos);

struct convert_options {
    int width = 0;  // the width an ANSI IN is read at; 0: its record's, else 80
    ansifmt::row_ends ends = ansifmt::row_ends::dos;  // how an ANSI OUT ends its rows
    bool ends_given = false;  // without, the Row Ends setting of KATRO.INI decides
    std::string from, to;  // the formats of IN and OUT when named (--from, --to)
};

// Reads IN and writes OUT, each in the format its extension names (or that
// opt.from / opt.to name), heart and pipe codes through the colour table of
// KATRO.INI. ANSI, pictures, XBin and BIN keep the width of IN (ANSI and
// pictures at most ansifmt::COLS_MAX columns; a wider piece is cut to that,
// and said); the other formats hold its first 80 columns and say how many
// cells past them are lost. What OUT's format cannot hold is counted on
// standard error. OUT is replaced only once completely written. Every row
// is converted (up to ansifmt::ROWS_HELD_MAX, fewer for a wide piece; a
// longer piece is refused, as is a picture of more than ansifmt::ROWS_MAX
// rows). 0 on success; 1 with one line on standard error naming the file
// (control characters replaced) and the reason.
int convert_files(const std::string& in, const std::string& out, const convert_options& opt = {});
