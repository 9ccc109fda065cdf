/*
 * Turns the bytes of art files into the document's drawing and turns drawing snapshots back into
 * files, for ANSI and for the board formats. A load parses the bytes first, then replaces the
 * drawing, the piece state (SAUCE record, palette, font), the iCE mode and the remembered format
 * in turn, so a failed read leaves the old document alone. A save builds the whole output in
 * memory, replaces the target file, and only then clears the changed flag. The document state
 * behind the doc_ and set_doc_ calls links the two directions; the one variable kept here is the
 * width forced on ANSI loads.
 */
#include "files/ansifile.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "editor/colortab.h"
#include "editor/document.h"
#include "editor/ice.h"
#include "editor/drawing.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "files/screenfile.h"
#include "platform/display.h"
#include "base/dosfs.h"
#include "platform/wstack.h"

namespace {

// Larger files are not art: they are refused rather than read.

int load_width = 0;


// A record for a drawing that had none: character data, ANSI, dated today.
ansifmt::sauce new_sauce() {
    ansifmt::sauce s;
    std::time_t now = std::time(nullptr);
    struct tm t {};
    char date[16];
    // The date is set only if the time converts and strftime writes exactly eight characters: four
    // of year, two of month, two of day. Otherwise it keeps its default.
    if (localtime_r(&now, &t) && std::strftime(date, sizeof date, "%Y%m%d", &t) == 8) s.date = date;
    return s;
}

}  // namespace

bool is_ansi_name(const std::string& name) {
    // size() is unsigned, so without this test a shorter name would wrap the subtraction below and
    // make substr throw.
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    // The lambda takes unsigned char because tolower is undefined for negative values, which plain
    // char can give for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ans";
}

bool read_whole_file(const std::string& name, std::string& text, std::string& error, std::size_t max) {
    // Opened without waiting: a FIFO would block the open itself.
    bool too_long = false;
    if (!read_file(name, text, max, too_long)) {
        // errno must be read before any other call can change it. EINVAL gets its own wording
        // here, since strerror's text would not tell the user what is wrong with the file.
        error = errno == EINVAL ? "not an ordinary file" : std::strerror(errno);
        return false;
    }
    // Length is reported apart from failure: read_file can succeed and still set too_long, so both
    // results have to be checked.
    if (too_long) {
        error = "file too large";
        return false;
    }
    return true;
}

int loadansifile2(const std::string& name) {
    std::string text;
    std::string error;
    if (!read_whole_file(name, text, error)) {
        open_failed(open_error(name));
        return 1;
    }
    // The piece keeps its width (up to DRAW_WMAX columns) and as many rows
    // as a drawing of that width holds.
    const std::span<const unsigned char> bytes{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
    std::size_t text_end = 0;
    // The width has to be known before the parse, because the row limit passed to read_ansi
    // depends on it. text_end is filled by read_sauce but not needed here.
    const int cols = ansifmt::held_cols(ansifmt::text_width(ansifmt::read_sauce(bytes, text_end), load_width));
    ansifmt::picture pic = ansifmt::read_ansi(bytes, dheight_max(cols), load_width);
    // Frees the file's bytes before the rows are built, to hold less memory at once. The span
    // `bytes` points into them and must not be used from here on.
    text = std::string();
    const std::size_t per = static_cast<std::size_t>(pic.cols) * 2;
    std::vector<drow_t> drawing;
    drawing.reserve(static_cast<std::size_t>(std::max(pic.rows, DRAW_MIN)));
    // A row is taken only if the cells hold all of it. With 80 columns a row is 160 bytes, so 400
    // bytes of cells give two rows and the rest is ignored, whatever pic.rows says.
    for (int r = 0; r < pic.rows && (static_cast<std::size_t>(r) + 1) * per <= pic.cells.size(); ++r) {
        drow_t row(pic.cols);
        std::copy_n(pic.cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * per), per, row.begin());
        drawing.push_back(std::move(row));
    }
    pic.cells = std::vector<unsigned char>();
    // A piece with no rows still gets one, as front() on an empty vector is undefined.
    if (drawing.empty()) drawing.push_back(drow_t(0));
    drawing.front().fit(pic.cols);
    textattr(ansifmt::BLANK_ATTR);
    clrscr();
    load_drawing(std::move(drawing), pic.rows_in_text, pic.width);
    // The piece is replaced even when the file has no record: null then clears what the previous
    // document left. An ANSI file brings no palette or font, so the second member is null.
    set_doc_piece(pic.record ? std::make_shared<const piece_state>(
                                   piece_state{std::make_shared<const ansifmt::sauce>(*pic.record), nullptr})
                             : nullptr);
    set_ice_colours(pic.record && ansifmt::ice_colors(*pic.record));
    set_doc_format(name, 'A');
    gotoxy(1, 2);
    return 0;
}

std::string ansi_text(std::span<const unsigned char> snapshot, int rows, bool with_record, ansifmt::row_ends ends) {
    // The record carries the iCE mode: the loaded piece's with its flag set
    // from the mode, or, for a drawing without one, a new record when the
    // mode is on (nowhere else can say so) or when one is asked for.
    std::optional<ansifmt::sauce> record;
    // Works on a copy, so setting the flag below does not alter the document's own record.
    if (doc_sauce()) record = *doc_sauce();
    if (!record && (doc_ice() || with_record)) record = new_sauce();
    // Only the lowest bit follows the mode: flags of 6 become 7 with iCE on, and 7 becomes 6 with
    // it off. The cast is needed because the operators work in int.
    if (record) record->flags = static_cast<uint8_t>(doc_ice() ? record->flags | 1 : record->flags & ~1);
    return ansifmt::ansi_file(snapshot, rows, record ? &*record : nullptr, dwidth(), ends);
}

bool SaveToAnsi(const std::string& name, std::span<const unsigned char> snapshot, ansifmt::row_ends ends) {
    if (name.empty()) return false;
    if (!replace_file_atomically(name, ansi_text(snapshot, rows_to_save(), false, ends))) return false;
    // Reached only after the file has been replaced, so a failed save leaves the drawing marked as
    // changed.
    set_doc_changed(0);
    return true;
}


void set_sauce_fields(const std::string& title, const std::string& author, const std::string& group,
                      const std::vector<std::string>& comments) {
    // Edits a copy and installs it as a new shared record, since the shared one is const. Fields
    // not assigned below come through from the copy.
    ansifmt::sauce s = doc_sauce() ? *doc_sauce() : new_sauce();
    s.title = title;
    s.author = author;
    s.group = group;
    s.comments = comments;
    // Comment lines past COMMENTS_MAX are dropped from the end.
    if (s.comments.size() > ansifmt::COMMENTS_MAX) s.comments.resize(ansifmt::COMMENTS_MAX);
    set_doc_sauce(std::make_shared<const ansifmt::sauce>(std::move(s)));
}

void forget_sauce() {
    // Record, palette and font live in one piece_state, so a null piece drops them together. The
    // iCE mode is kept apart and needs its own call.
    set_doc_piece(nullptr);
    set_doc_ice(false);
}

namespace {

// The extension of the last part of a name, in lower case (".pcb").
std::string lower_extension(const std::string& name) {
    // A dot before the last slash belongs to a directory: "art.d/piece" has its dot at 5 - 2 = 3
    // and its slash at 5, so it gives an empty string, while "art.d/PIECE.PCB" gives ".pcb".
    std::size_t slash = name.find_last_of('/'), dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

struct board_entry {
    boardfmt::format f;
    char letter;
    const char* name;
};
// The one table behind board_letter, letter_board and board_name. Letters must be unique, and must
// stay clear of 'A', 'I', 'W' and 'T', because file_format's answers share the same set of
// characters.
constexpr board_entry BOARDS[] = {
    {boardfmt::format::pipe, 'P', "Pipe"},       {boardfmt::format::wwiv_pipe, 'H', "WWIV Pipe"},
    {boardfmt::format::pcboard, 'B', "PCBoard"}, {boardfmt::format::avatar, 'V', "Avatar"},
    {boardfmt::format::ctrla, 'S', "Synchronet"}, {boardfmt::format::xbin, 'X', "XBin"},
    {boardfmt::format::bin, 'N', "BIN"},
};

}  // namespace

char board_letter(boardfmt::format f) {
    for (const board_entry& b : BOARDS)
        if (b.f == f) return b.letter;
    // The answer for a format without a row in the table.
    return 'P';
}

// The reverse of board_letter. When no row has the letter, f is left untouched, so callers must
// look at the result first. Case matters.
bool letter_board(int letter, boardfmt::format& f) {
    for (const board_entry& b : BOARDS)
        if (b.letter == letter) {
            f = b.f;
            return true;
        }
    return false;
}

const char* board_name(boardfmt::format f) {
    for (const board_entry& b : BOARDS)
        if (b.f == f) return b.name;
    return "";
}

char file_format(const std::string& name) {
    // The remembered format wins over the extension, but only for the very same name: an ".ans"
    // file last saved as 'T' is offered 'T' again. A zero doc_format() means none is remembered.
    if (doc_format() && name == doc_format_file()) return doc_format();
    if (is_ansi_name(name)) return 'A';
    std::string ext = lower_extension(name);
    if (boardfmt::format f; boardfmt::format_of_extension(ext, f)) return board_letter(f);
    return ext == ".asc" || ext == ".txt" ? 'I' : 'W';
}

bool board_format_of_file(const std::string& name, std::span<const unsigned char> bytes, boardfmt::format& f) {
    // The content is examined only when the extension names no board format, so a known extension
    // decides even if the bytes look like something else.
    return boardfmt::format_of_extension(lower_extension(name), f) || boardfmt::format_of_content(bytes, f);
}

int loadboardfile2(const std::string& name, boardfmt::format f, std::span<const unsigned char> bytes) {
    boardfmt::screen s;
    switch (f) {
    case boardfmt::format::pipe:
    case boardfmt::format::wwiv_pipe: s = boardfmt::read_pipe(bytes, current_code_table(), DRAW_MAX); break;
    case boardfmt::format::pcboard: s = boardfmt::read_pcboard(bytes, DRAW_MAX); break;
    case boardfmt::format::avatar: s = boardfmt::read_avatar(bytes, DRAW_MAX); break;
    case boardfmt::format::ctrla: s = boardfmt::read_ctrla(bytes, DRAW_MAX); break;
    case boardfmt::format::xbin: s = boardfmt::read_xbin(bytes, DRAW_MAX); break;
    case boardfmt::format::bin: s = boardfmt::read_bin(bytes, DRAW_MAX); break;
    }
    // Tested before the screen is cleared, so bytes that cannot be read leave the current drawing
    // in place.
    if (!s.error.empty()) {
        open_failed("Not loaded: " + s.error);
        return 1;
    }
    // The drawing keeps the piece's width, up to DRAW_WMAX columns.
    long cut = 0;
    // Narrow pieces are widened to DRAW_W as well: the drawing is never narrower than that.
    const int w = std::clamp(s.cols, DRAW_W, DRAW_WMAX);
    std::vector<unsigned char> cells = boardfmt::cells_at(s, w, cut);
    std::vector<drow_t> drawing(static_cast<std::size_t>(std::max(s.rows, DRAW_MIN)), drow_t(w));
    for (std::size_t r = 0; r < drawing.size(); ++r)
        for (std::size_t i = 0; i < drawing[r].size(); i += 2) {
            // The drawing can have more rows than the piece, as it is padded to DRAW_MIN. Those
            // rows are filled with blanks; indexing cells for them would run past its end. For
            // rows of 160 bytes, r = 2 and i = 6 read the character at 326 and its attribute at
            // 327.
            bool held = r < static_cast<std::size_t>(s.rows);
            drawing[r][i] = held ? cells[r * drawing[r].size() + i] : ansifmt::BLANK_CHAR;
            drawing[r][i + 1] = held ? cells[r * drawing[r].size() + i + 1] : ansifmt::BLANK_ATTR;
        }
    cells = std::vector<unsigned char>();
    textattr(ansifmt::BLANK_ATTR);
    clrscr();
    load_drawing(std::move(drawing), s.rows_in_text, s.text_cols ? s.text_cols : s.cols);
    // Unlike the ANSI loader, this always installs a piece_state, whose members may each be null.
    // Extras exist if there is a palette or a font, so one of the two can still be empty.
    set_doc_piece(std::make_shared<const piece_state>(piece_state{
        s.record ? std::make_shared<const ansifmt::sauce>(*s.record) : nullptr,
        s.palette.empty() && s.font.empty()
            ? nullptr
            : std::make_shared<const piece_extras>(piece_extras{s.palette, s.font, s.font_height})}));
    set_ice_colours(s.ice);
    set_doc_format(name, board_letter(f));
    gotoxy(1, 2);
    return 0;
}

namespace {

// Says which formats keep the drawing's full width. saved_screen and board_losses both rely on it,
// so the columns cut and the columns counted as lost agree.
bool binary_board(boardfmt::format f) { return f == boardfmt::format::xbin || f == boardfmt::format::bin; }

// Builds the screen for both SaveToBoard and board_losses, so the losses reported are those of the
// screen that would be written.
boardfmt::screen saved_screen(std::span<const unsigned char> snapshot, boardfmt::format f) {
    boardfmt::screen s;
    if (binary_board(f)) {
        // XBin and BIN hold any width: the drawing's own.
        const std::size_t row = static_cast<std::size_t>(dwidth()) * 2;
        s.cols = dwidth();
        // Never more rows than the snapshot holds: at 80 columns, 640 bytes allow 4 rows even if
        // rows_to_save() says 10. This keeps the copy below inside the span.
        s.rows = std::clamp(rows_to_save(), 0, static_cast<int>(snapshot.size() / row));
        s.rows_in_text = s.rows;
        s.cells.assign(snapshot.begin(), snapshot.begin() + static_cast<std::ptrdiff_t>(s.rows * row));
    } else {
        // The text writers take 80 columns: a wider drawing gives its first ones.
        std::vector<unsigned char> first;
        if (dwidth() > DRAW_W) {
            long past = 0;
            first = ansifmt::first_columns(snapshot, dwidth(), DRAW_W, past);
            // The span now points into `first`, which is therefore declared outside this block: it
            // must live until from_cells80 has read it.
            snapshot = first;
        }
        s = boardfmt::from_cells80(snapshot, rows_to_save());
    }
    if (doc_sauce()) s.record = *doc_sauce();
    s.ice = doc_ice();
    if (s.ice && !s.record) s.record = new_sauce();
    if (const piece_extras* x = doc_extras()) {
        s.palette = x->palette;
        s.font = x->font;
        s.font_height = x->font_height;
    }
    return s;
}

}  // namespace

bool SaveToBoard(const std::string& name, std::span<const unsigned char> snapshot, boardfmt::format f) {
    if (name.empty()) return false;
    boardfmt::screen s = saved_screen(snapshot, f);
    std::string text;
    switch (f) {
    // Both pipe formats share one writer; the null table selects the plain form, and the WWIV form
    // passes the current code table.
    case boardfmt::format::pipe: text = boardfmt::pipe_text(s, nullptr); break;
    case boardfmt::format::wwiv_pipe: {
        heartfmt::code_table t = current_code_table();
        text = boardfmt::pipe_text(s, &t);
        break;
    }
    case boardfmt::format::pcboard: text = boardfmt::pcboard_text(s); break;
    case boardfmt::format::avatar: text = boardfmt::avatar_text(s); break;
    case boardfmt::format::ctrla: text = boardfmt::ctrla_text(s); break;
    case boardfmt::format::xbin: text = boardfmt::xbin_file(s); break;
    case boardfmt::format::bin: text = boardfmt::bin_file(s); break;
    }
    if (!replace_file_atomically(name, text)) return false;
    set_doc_changed(0);
    return true;
}

boardfmt::losses board_losses(std::span<const unsigned char> snapshot, boardfmt::format f) {
    heartfmt::code_table t = current_code_table();
    boardfmt::losses l = boardfmt::losses_of(f, saved_screen(snapshot, f), &t);
    // The text writers take the first 80 columns: what a wider drawing holds
    // past them is lost too.
    if (dwidth() > DRAW_W && !binary_board(f)) {
        long past = 0;
        // Called only for the count it leaves in `past`. The snapshot is still full width here,
        // because saved_screen narrowed its own copy of the span.
        ansifmt::first_columns(snapshot, dwidth(), DRAW_W, past);
        l.wide += past;
    }
    return l;
}


// Stays in force for every later ANSI load until set again or reset; board loads do not use it.
void set_ansi_load_width(int width) { load_width = width; }

void reset_ansifile_state() {
    load_width = 0;
}
