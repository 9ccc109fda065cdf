// katro --convert IN OUT: one file to another without opening the editor.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "format/ansi.h"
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

struct convert_options {
    int width = 0;  // the width an ANSI IN is read at; 0: its record's, else 80
    ansifmt::row_ends ends = ansifmt::row_ends::dos;  // how an ANSI OUT ends its rows
    bool ends_given = false;  // without, the Row Ends setting of KATRO.INI decides
};

// Reads IN (ANSI when it ends in ".ans", else heart code through the colour
// table of KATRO.INI) and writes OUT in the format its extension names:
// ".ans" ANSI, ".png" a picture, ".asc" or ".txt" ASCII, else heart code.
// ANSI and pictures keep the width of IN (at most ansifmt::COLS_MAX
// columns, which a wider piece is cut to, and said); heart code and ASCII
// hold its first 80 columns and say how many cells past them are lost.
// OUT is replaced only once completely written. Every row is converted (up
// to ansifmt::ROWS_HELD_MAX, fewer for a wide piece; a longer piece is
// refused, as is a picture of more than ansifmt::ROWS_MAX rows). 0 on
// success; 1 with one line on standard error naming the file (control
// characters replaced) and the reason.
int convert_files(const std::string& in, const std::string& out, const convert_options& opt = {});
