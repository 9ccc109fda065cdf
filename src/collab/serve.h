// katro --serve FILE: a drawing server without a screen. It holds FILE's
// drawing, speaks the drawing servers' protocol (net/), and writes FILE
// back, in the format it was read in, every minute when the drawing
// changed and when it is ended by SIGTERM, SIGINT or SIGHUP.
#pragma once

#include <string>
#include <vector>

#include "format/ansi.h"
#include "format/heart.h"
#include "net/proto.h"

// The arguments after --serve. The exit status.
int serve_command(const std::vector<std::string>& args);

// FILE's bytes as a protocol document: ANSI (with its SAUCE record) when
// `ansi` (at the width its record names, else 80), else heart code through
// the colour table (80 columns). At least `min_rows`
// rows; `file_rows` is set to the rows the file held. False when the text
// reaches past net::ROWS_MAX rows.
bool document_of_file(const std::string& bytes, bool ansi, const heartfmt::code_table& t, int min_rows,
                      net::document& d, std::optional<ansifmt::sauce>& record, int& file_rows);
// The bytes of the file for a document: its rows down to the last that
// holds anything, and at least `file_rows`, as ANSI at the document's width
// (up to the 1000 columns a reading keeps) with the record (brought up to
// date with the document's SAUCE fields, iCE mode and width), or as heart
// code of the first 80 columns.
std::string file_of_document(const net::document& d, bool ansi, const heartfmt::code_table& t,
                             const std::optional<ansifmt::sauce>& record, int file_rows);
