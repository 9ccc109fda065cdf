// The heart-code and ASCII writers and the reader that types a file back
// onto the screen.
#include <algorithm>
#include <cerrno>
#include <vector>

#include "color/colortab.h"
#include "editor/state.h"
#include "files/ansifile.h"
#include "files/screenfile.h"
#include "format/heart.h"
#include "platform/dosfs.h"

namespace {

// The rows a writer saves: the cursor row recorded before the command, less
// the status line.
int rows_to_save() { return currcol - 1; }

bool write_file(const std::string& name, const std::string& bytes) {
    if (name.empty()) return false;
    if (!replace_file_atomically(name, bytes)) return false;
    changed = 0;
    return true;
}

// ---- reading

// A file read as text: CR bytes are dropped and Ctrl-Z ends it. Read errors
// are remembered; the first block is read when the file is opened, so that a
// file that opens but cannot be read is refused before the screen is touched.
class text_file {
public:
    explicit text_file(const std::string& name) : buf_(1 << 16) {
        // Only ordinary files hold screens, and they are opened without
        // waiting: a FIFO would block the open itself, and a device or a
        // pipe could feed the screen for ever.
        f_ = open_regular(name);
        if (!f_) return;
        fill();
        if (failed_) f_.reset();
    }
    bool is_open() const { return static_cast<bool>(f_); }
    bool failed() const { return failed_; }

    // The next byte, or -1 at the end (end of file, Ctrl-Z, read error).
    int get() {
        for (;;) {
            if (pos_ == len_ && !fill()) return -1;
            int c = buf_[pos_++];
            if (c == 13) continue;
            if (c == 26) {
                done_ = true;
                pos_ = len_;
                return -1;
            }
            return c;
        }
    }

    // One piece of a line: up to `max` bytes, ending after a line feed when
    // one comes first. False at the end of the file.
    bool piece(std::string& out, size_t max) {
        out.clear();
        while (out.size() < max) {
            int c = get();
            if (c < 0) break;
            out += static_cast<char>(c);
            if (c == 10) break;
        }
        return !out.empty();
    }

private:
    bool fill() {
        if (done_ || !f_) return false;
        pos_ = 0;
        len_ = std::fread(buf_.data(), 1, buf_.size(), f_.get());
        if (len_ == 0) {
            if (std::ferror(f_.get())) failed_ = true;
            done_ = true;
            return false;
        }
        return true;
    }

    unique_file f_;
    std::vector<unsigned char> buf_;
    size_t pos_ = 0, len_ = 0;
    bool done_ = false, failed_ = false;
};

// The length of a section-line piece the loader and the picker both count.
constexpr size_t PIECE = 80;

// Shows a load failure at column 1 of row 24 in light red, waits for one
// key, deletes row 24 and puts the cursor at (1,2).
void open_failed(const std::string& message) {
    gotoxy(1, 24);
    textcolor(12);
    textbackground(0);
    cputs(message);
    hit_a_key();
    gotoxy(1, 24);
    delline();
    gotoxy(1, 2);
}

// Types bytes as the console does with scrolling on, except that a move to
// the next row from row 25 is held back until something is typed there: a
// full canvas of 24 lines ends without scrolling its first line away.
class typist {
public:
    void newline() {
        flush();
        if (wherey() < SCR_H) {
            putch(13);
            putch(10);
        } else {
            putch(13);
            hold();
        }
    }
    void type(int c) {
        flush();
        if (wherex() == SCR_W && wherey() == SCR_H) {
            int saved = _wscroll;
            _wscroll = 0;  // the character lands in (80,25); the cursor goes to column 1
            putch(c);
            _wscroll = saved;
            hold();
        } else {
            putch(c);
        }
    }
    // Bell and backspace never reach a new row.
    void control(int c) { putch(c); }
    void attr(int a) { textattr(a); }
    bool col1() const { return wherex() == 1; }

private:
    void hold() {
        held_ = true;
        held_attr_ = gettextattr();
    }
    void flush() {
        if (!held_) return;
        held_ = false;
        int a = gettextattr();
        textattr(held_attr_);  // the new row is blank in the colour of the moment it was reached
        putch(10);
        textattr(a);
    }
    bool held_ = false;
    int held_attr_ = 0;
};

// The common reader. Returns 0 at the end of the file or of the section, 1
// after a read error (the caller reports it).
int type_file(text_file& in, bool section) {
    int saved = _wscroll;
    _wscroll = 1;
    textattr(15);
    clrscr();
    gotoxy(1, 2);
    typist out;
    heartfmt::type_text([&] { return in.get(); }, current_code_table(), out, section);
    _wscroll = saved;
    return in.failed() ? 1 : 0;
}

}  // namespace

std::string heart_text(std::span<const unsigned char> snapshot, int rows) {
    return heartfmt::heart_text(snapshot.first(std::min(snapshot.size(), CANVAS_BYTES)), rows,
                                current_code_table());
}

std::string ascii_text(std::span<const unsigned char> snapshot, int rows) {
    return heartfmt::ascii_text(snapshot.first(std::min(snapshot.size(), CANVAS_BYTES)), rows);
}

bool SaveToWwiv(const std::string& name, std::span<const unsigned char> snapshot) {
    return write_file(name, heart_text(snapshot, rows_to_save()));
}

bool SaveToAscii(const std::string& name, std::span<const unsigned char> snapshot) {
    return write_file(name, ascii_text(snapshot, rows_to_save()));
}

int loadfile2(const std::string& name) {
    if (is_ansi_name(name)) return loadansifile2(name);
    forget_sauce();
    text_file in(name);
    if (!in.is_open() || type_file(in, false) != 0) {
        // The message keeps to row 24: a long name loses its beginning.
        constexpr size_t room = SCR_W - 20;  // "Error Opening File " and "!"
        std::string shown = name.size() <= room ? name : "..." + name.substr(name.size() - (room - 3));
        open_failed("Error Opening File " + shown + "!");
        return 1;
    }
    return 0;
}

int loadwwivfile2(const std::string& name, int section) {
    forget_sauce();
    text_file in(name);
    if (!in.is_open()) {
        open_failed("Error Opening File!");
        return 1;
    }
    std::string p;
    int count = 0;
    for (;;) {
        if (!in.piece(p, PIECE)) {
            if (in.failed()) open_failed("Error Opening File!");
            return 1;
        }
        if (p[0] == '`' && count++ == section) break;
    }
    if (type_file(in, true) != 0) {
        open_failed("Error Opening File!");
        return 1;
    }
    return 0;
}

std::vector<std::string> menu_sections(const std::string& name, std::size_t max, bool& ok) {
    std::vector<std::string> names;
    text_file in(name);
    ok = in.is_open();
    if (!ok) return names;
    std::string p;
    while (names.size() < max && in.piece(p, PIECE)) {
        if (p[0] != '`') continue;
        size_t end = p.find_first_of(std::string("=\n\0", 3), 1);
        names.push_back(p.substr(1, end == std::string::npos ? std::string::npos : end - 1));
    }
    if (in.failed()) ok = false;
    return names;
}
