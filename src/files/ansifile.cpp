#include "files/ansifile.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <type_traits>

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

std::shared_ptr<const ansifmt::sauce> loaded_sauce;  // never changed in place: undo keeps it
int load_width = 0;

// The file last loaded or saved, and its format letter.
std::string known_name;
char known_format = 0;


// A record for a drawing that had none: character data, ANSI, dated today.
ansifmt::sauce new_sauce() {
    ansifmt::sauce s;
    std::time_t now = std::time(nullptr);
    struct tm t {};
    char date[16];
    if (localtime_r(&now, &t) && std::strftime(date, sizeof date, "%Y%m%d", &t) == 8) s.date = date;
    return s;
}

}  // namespace

bool is_ansi_name(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ans";
}

bool read_whole_file(const std::string& name, std::string& text, std::string& error, std::size_t max) {
    // Opened without waiting: a FIFO would block the open itself.
    bool too_long = false;
    if (!read_file(name, text, max, too_long)) {
        error = errno == EINVAL ? "not an ordinary file" : std::strerror(errno);
        return false;
    }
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
    // The reader writes straight into the drawing's rows: the cells are held
    // once, beside the file's bytes.
    static_assert(std::is_same_v<drow_t, ansifmt::row_cells>);
    std::vector<drow_t> drawing;
    ansifmt::picture pic = ansifmt::read_ansi_rows(
        {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, drawing, DRAW_MAX, load_width);
    text = std::string();
    if (drawing.size() < static_cast<std::size_t>(DRAW_MIN)) {
        drow_t blank;
        for (std::size_t i = 0; i < blank.size(); i += 2) {
            blank[i] = ansifmt::BLANK_CHAR;
            blank[i + 1] = ansifmt::BLANK_ATTR;
        }
        drawing.resize(DRAW_MIN, blank);
    }
    textattr(ansifmt::BLANK_ATTR);
    clrscr();
    load_drawing(std::move(drawing), pic.rows_in_text, pic.width);
    loaded_sauce = pic.record ? std::make_shared<const ansifmt::sauce>(*pic.record) : nullptr;
    set_ice_colours(pic.record && ansifmt::ice_colors(*pic.record));
    note_file_format(name, 'A');
    gotoxy(1, 2);
    return 0;
}

std::string ansi_text(std::span<const unsigned char> snapshot, int rows, bool with_record, ansifmt::row_ends ends) {
    // The record carries the iCE mode: the loaded piece's with its flag set
    // from the mode, or, for a drawing without one, a new record when the
    // mode is on (nowhere else can say so) or when one is asked for.
    std::optional<ansifmt::sauce> record;
    if (loaded_sauce) record = *loaded_sauce;
    if (!record && (ice_mode() || with_record)) record = new_sauce();
    if (record) record->flags = static_cast<uint8_t>(ice_mode() ? record->flags | 1 : record->flags & ~1);
    return ansifmt::ansi_file(snapshot, rows, record ? &*record : nullptr, ansifmt::COLS, ends);
}

bool SaveToAnsi(const std::string& name, std::span<const unsigned char> snapshot, ansifmt::row_ends ends) {
    if (name.empty()) return false;
    if (!replace_file_atomically(name, ansi_text(snapshot, rows_to_save(), false, ends))) return false;
    changed = 0;
    return true;
}

const ansifmt::sauce* drawing_sauce() { return loaded_sauce.get(); }

void forget_sauce() {
    loaded_sauce.reset();
    set_ice_mode(false);
}

namespace {

std::shared_ptr<const void> sauce_state() { return loaded_sauce; }

void put_sauce_state(std::shared_ptr<const void> record) {
    loaded_sauce = std::static_pointer_cast<const ansifmt::sauce>(std::move(record));
}

}  // namespace

void keep_sauce_in_undo() { set_undo_doc_hooks(sauce_state, put_sauce_state); }

char file_format(const std::string& name) {
    if (known_format && name == known_name) return known_format;
    if (is_ansi_name(name)) return 'A';
    std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".asc" || ext == ".txt" ? 'I' : 'W';
}

void note_file_format(const std::string& name, char format) {
    known_name = name;
    known_format = format;
}

void set_ansi_load_width(int width) { load_width = width; }

void reset_ansifile_state() {
    loaded_sauce.reset();
    load_width = 0;
    known_name.clear();
    known_format = 0;
    keep_sauce_in_undo();
}
