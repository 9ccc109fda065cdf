/*
 * Serves one drawing file: its bytes become a net::document, a net::server_core holds that
 * document while clients change it, and the write callback turns it back into bytes that replace
 * the file. The SAUCE record and the row count found on reading stay in serve_command and go into
 * each write, since the document alone doesn't carry all of them. The same colour table is used
 * for reading and writing heart code.
 */
#include "collab/serve.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/dosfs.h"
#include "base/printable.h"
#include "convert/convert.h"
#include "editor/colortab.h"
#include "editor/settings.h"
#include "files/ansifile.h"
#include "net/server.h"
#include "net/wsserver.h"

namespace {

constexpr std::size_t FILE_MAX = std::size_t{64} << 20;

int usage() {
    std::fputs("usage: katro --serve FILE [--port N] [--bind ADDRESS] [--password P] [--path NAME]\n", stderr);
    return 2;
}

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The local date as eight digits, year first. Empty when the time can't be converted or the text
// isn't exactly eight characters long.
std::string today() {
    std::time_t now = std::time(nullptr);
    struct tm t {};
    char date[16];
    if (localtime_r(&now, &t) && std::strftime(date, sizeof date, "%Y%m%d", &t) == 8) return date;
    return {};
}

}  // namespace

bool document_of_file(const std::string& bytes, bool ansi, const heartfmt::code_table& t, int min_rows,
                      net::document& d, std::optional<ansifmt::sauce>& record, int& file_rows) {
    std::span<const unsigned char> in(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::vector<unsigned char> cells;
    int rows = 0, cols = ansifmt::COLS;
    long reached = 0;
    record.reset();
    if (ansi) {
        // At the width its record names (80 without one).
        ansifmt::picture pic = ansifmt::read_ansi(in, net::ROWS_MAX);
        cells = std::move(pic.cells);
        rows = pic.rows;
        cols = pic.cols;
        reached = pic.rows_in_text;
        record = pic.record;
    } else {
        heart_grid g = read_heart_grid(in, t, net::ROWS_MAX);
        cells = std::move(g.cells);
        rows = g.rows;
        reached = g.rows_in_text;
    }
    // The reader keeps at most ROWS_MAX rows, so text that reached further was cut. Serving it
    // would later write the cut drawing over the whole file. At this point `d` and `file_rows` are
    // still as the caller gave them, but `record` is already set.
    if (reached > rows) return false;
    file_rows = rows;
    // A file of 10 rows with min_rows 25 gives a 25-row document while file_rows stays 10, so the
    // padding is not taken for rows of the file.
    d = net::blank_document(cols, std::max(rows, min_rows));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // Two bytes a cell, character then attribute: x 3, y 2 at 80 columns is (160 + 3) * 2
            // = 326. Cells past the end of the buffer stay blank.
            std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(x)) * 2;
            if (i + 1 < cells.size()) d.at(x, y) = net::cell_of(cells[i], cells[i + 1]);
        }
    if (record) {
        d.title = ansifmt::field_text(record->title);
        d.author = ansifmt::field_text(record->author);
        d.group = ansifmt::field_text(record->group);
        d.date = ansifmt::field_text(record->date);
        d.ice_colors = ansifmt::ice_colors(*record);
        std::string font = ansifmt::field_text(record->tinfos);
        if (!font.empty()) d.font_name = font;
        // One string with newlines between the lines, none after the last. file_of_document splits
        // it at the same newlines.
        for (std::size_t i = 0; i < record->comments.size(); ++i)
            d.comments += (i ? "\n" : "") + ansifmt::field_text(record->comments[i]);
    }
    return true;
}

std::string file_of_document(const net::document& d, bool ansi, const heartfmt::code_table& t,
                             const std::optional<ansifmt::sauce>& record, int file_rows) {
    // Starts from the file's own rows, at least 1, and looks upward from the bottom for a lower
    // row with something on it. With file_rows 10 in a 25-row document whose last art is at y 13,
    // the result is 14 rows.
    int rows = std::min(std::max(file_rows, 1), d.rows);
    for (int y = d.rows - 1; y >= rows; --y) {
        bool art = false;
        for (int x = 0; x < d.columns && !art; ++x) {
            const net::cell& c = d.at(x, y);
            // A blank on background 0 is empty whatever its foreground. A space on a coloured
            // background is art and keeps its row.
            art = !((c.code == ' ' || c.code == 0) && c.bg == 0);
        }
        if (art) {
            rows = y + 1;
            break;
        }
    }
    // ANSI at the document's width (a record names it when over 80; more
    // than a reader keeps is cut); heart codes are 80 columns.
    const int cols = ansi ? ansifmt::held_cols(d.columns) : ansifmt::COLS;
    std::vector<unsigned char> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 2);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // The output can be wider than the document, so columns past its edge are filled with
            // default cells.
            net::cell c = x < d.columns ? d.at(x, y) : net::cell{};
            std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(x)) * 2;
            cells[i] = c.code;
            cells[i + 1] = net::attr_of(c);
        }
    if (!ansi) return heartfmt::heart_text(cells, rows, t);
    bool any_field = !d.title.empty() || !d.author.empty() || !d.group.empty() || !d.comments.empty() || d.ice_colors;
    // A file that had no record gets none until one of these fields is set.
    if (!record && !any_field) return ansifmt::ansi_file(cells, rows, nullptr, cols);
    ansifmt::sauce s = record ? *record : ansifmt::sauce{};
    if (!record) s.date = today();
    // Fields the document holds unchanged keep their bytes (and padding).
    auto put = [](std::string& field, const std::string& text) {
        if (ansifmt::field_text(field) != text) field = text;
    };
    put(s.title, d.title);
    put(s.author, d.author);
    put(s.group, d.group);
    // Only bit 0 follows the iCE mode; the other flags stay. With iCE off, 0x13 becomes 0x12.
    s.flags = static_cast<uint8_t>(d.ice_colors ? s.flags | 1 : s.flags & ~1);
    std::vector<std::string> lines;
    std::size_t at = 0;
    // `at` may equal the size: after "a\n" it is 2, and substr gives the empty last line instead
    // of losing it. Lines past COMMENTS_MAX are dropped.
    while (!d.comments.empty() && at <= d.comments.size() && lines.size() < ansifmt::COMMENTS_MAX) {
        std::size_t nl = d.comments.find('\n', at);
        std::string line = d.comments.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        lines.push_back(line);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    // Compared as field text, so unchanged comments keep their stored bytes. One differing line,
    // or another count, replaces them all.
    bool same = lines.size() == s.comments.size();
    for (std::size_t i = 0; same && i < lines.size(); ++i) same = ansifmt::field_text(s.comments[i]) == lines[i];
    if (!same) s.comments = lines;
    return ansifmt::ansi_file(cells, rows, &s, cols);
}

// Returns 2 for wrong arguments, 1 when the file can't be read or served or the server fails, and
// 0 after a normal end.
int serve_command(const std::vector<std::string>& args) {
    std::string file, password, path;
    net::serve_settings set;
    bool has_path = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves `i` onto it, so the loop doesn't read it again as an
        // option. False when nothing follows.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--port") {
            // The tests run left to right: stoi sees only one to five digits, so it can neither
            // throw nor overflow.
            if (!value(v) || v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(v) > 65535)
                return usage();
            set.port = std::stoi(v);
        } else if (a == "--bind") {
            if (!value(set.bind)) return usage();
        } else if (a == "--password") {
            if (!value(password)) return usage();
        } else if (a == "--path") {
            if (!value(path)) return usage();
            has_path = true;
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return usage();
        }
    }
    if (file.empty()) return usage();
    // Text that isn't a number counts as 0 in atoi, and so becomes the least interval, 50 ms.
    if (const char* every = std::getenv("KATRO_SERVE_SAVE_MS")) set.save_every_ms = std::max(50, std::atoi(every));

    bool ansi = is_ansi_name(file);
    // Heart code is read through the colour table, so the settings have to be loaded before
    // current_code_table is called. ANSI needs none of them.
    if (!ansi) {
        read_ini_junk();
        read_color();
        read_heart();
    }
    const heartfmt::code_table table = current_code_table();
    // What is served when the file doesn't exist yet: ENOENT is the one read error let through
    // below. The file is first created by a write after a change.
    net::document doc = net::blank_document(ansifmt::COLS, 25);
    std::optional<ansifmt::sauce> record;
    int file_rows = 0;
    std::string bytes;
    bool too_long = false;
    if (read_path(file, bytes, FILE_MAX, too_long)) {
        if (too_long || !document_of_file(bytes, ansi, table, 25, doc, record, file_rows)) {
            std::fprintf(stderr, "katro: %s: longer than %d rows; not served\n", printable(file).c_str(),
                         net::ROWS_MAX);
            return 1;
        }
    } else if (errno != ENOENT) {
        std::fprintf(stderr, "katro: %s: %s\n", printable(file).c_str(), std::strerror(errno));
        return 1;
    }
    bytes = std::string();

    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name. "art/Cat.ans" is served at "/cat.ans".
    std::string name = file.substr(file.find_last_of('/') + 1);
    set.path = "/" + (has_path ? path : lower(name));
    // A --path value that already starts with a slash is used as it is, so "/x" doesn't become
    // "//x".
    if (has_path && !path.empty() && path[0] == '/') set.path = path;
    set.root_too = !has_path;
    // Taken before `doc` is moved into the core. write_back compares against it to tell whether
    // the canvas height was changed.
    const int first_rows = doc.rows;
    net::server_core core(std::move(doc), password);
    // No canvas wider than FILE's format writes back.
    core.set_columns_max(ansi ? ansifmt::COLS_MAX : ansifmt::COLS);

    auto write_back = [&](int sig) {
        if (!core.changed()) return;
        // A 10-row file in a 25-row canvas passes 10, so empty padding isn't written. Once a
        // client makes the canvas 40 rows, 40 is passed and its blank rows are written too.
        if (replace_path_atomically(file, file_of_document(core.doc(), ansi, table, record,
                                                      // a canvas size set by a client is kept
                                                      core.doc().rows != first_rows ? core.doc().rows : file_rows))) {
            // Told to the core only after the file was replaced, so a failed write is not recorded
            // as saved.
            core.saved();
            if (sig) std::fprintf(stderr, "katro: %s written\n", printable(file).c_str());
        } else {
            std::fprintf(stderr, "katro: %s: cannot write: %s\n", printable(file).c_str(), std::strerror(errno));
        }
    };
    std::string error;
    int status = net::run_server(
        core, set,
        [&](int port) {
            std::printf("katro: serving %s at ws://%s:%d%s\n", printable(file).c_str(), set.bind.c_str(), port,
                        set.path.c_str());
            // Stdout is buffered in blocks when it isn't a terminal; without the flush a program
            // waiting for this line wouldn't get it while the server runs.
            std::fflush(stdout);
        },
        write_back, error);
    if (status != 0) {
        std::fprintf(stderr, "katro: %s\n", error.c_str());
        return 1;
    }
    long bad = core.bad() + net::transport_bad();
    if (bad) std::fprintf(stderr, "katro: %ld bad messages ignored\n", bad);
    return 0;
}
