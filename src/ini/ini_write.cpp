// Changing entries in memory and committing the current area to the file.
#include <array>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ini/ini.h"
#include "ini/ini_text.h"

using namespace ini_text;

namespace {

// Four pairs of words; the first of each pair stands for true.
constexpr std::array<const char*, 8> bool_strings = {"YES", "NO", "TRUE", "FALSE", "ON", "OFF", "1", "0"};
int boolean_value = 0;

constexpr size_t IDENT_WIDTH = 22;    // "%-22s = %s"
constexpr size_t COMMENT_COLUMN = 40; // where a kept comment's ';' stands

// LF always ends a line and Ctrl-Z the file; a lone CR reads back inside a line.
bool has_line_break(const std::string& s) { return s.find_first_of("\n\x1a") != std::string::npos; }

bool storable_ident(const std::string& id) {
    // Each refused character would change how the line reads back: '=' ends the identifier, ';'
    // starts a comment, and a leading '[' makes a header that ends the area.
    return !id.empty() && id[0] != '[' && id.find_first_of("=;") == std::string::npos && !has_line_break(id);
}

bool storable_value(const std::string& v) { return v.find(';') == std::string::npos && !has_line_break(v); }

std::string entry_line(const std::string& id, const std::string& value) {
    std::string line = id;
    // Longer identifiers are not cut. "Show Intro" has 10 characters, gets 12 blanks, and its
    // value starts in column 26.
    if (line.size() < IDENT_WIDTH) line.append(IDENT_WIDTH - line.size(), ' ');
    return line + " = " + value;
}

void trim_end(std::string& s) {
    while (!s.empty() && is_ws(s.back())) s.pop_back();
}

// The file's bytes from its first Ctrl-Z to the end (empty when it has
// none). False on a read error.
bool ctrl_z_tail(std::FILE* f, std::string& tail) {
    tail.clear();
    std::clearerr(f);
    std::rewind(f);
    std::array<char, 4096> buf{};
    bool found = false;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), f)) {
        const char* from = buf.data();
        if (!found) {
            const char* z = static_cast<const char*>(std::memchr(buf.data(), 0x1A, n));
            if (!z) continue;
            found = true;
            from = z;
        }
        tail.append(from, static_cast<size_t>(buf.data() + n - from));
    }
    return !std::ferror(f);
}

// The empty lines at the end of `out` (each line there ends in CR LF).
int empty_lines_at_end(const std::string& out) {
    int n = 0;
    size_t end = out.size();
    while (n < 2 && end >= 2 && out.compare(end - 2, 2, "\r\n") == 0 &&
           (end == 2 || (end >= 4 && out.compare(end - 4, 2, "\r\n") == 0))) {
        ++n;
        end -= 2;
    }
    return n;
}

// An area as a commit writes it: two empty lines (only those not already
// there, so rewriting an area never adds more), the header, the lines.
void write_area(const ini_file* ini, std::string& out) {
    for (int n = empty_lines_at_end(out); n < 2; ++n) out += "\r\n";
    out += header_of(ini->area);
    out += "\r\n";
    for (const auto& line : ini->lines) {
        if (!line) continue;
        out += *line;
        out += "\r\n";
    }
}

}  // namespace

int replace_in_ini_lines(ini_file* ini, const std::string& text, size_t line) {
    if (!ini || line >= ini->lines.size()) return 0;
    // A leading '[' would be taken for a header at the next load and end the area early.
    if (text.size() > INI_MAX_LINE || has_line_break(text) || trimmed(text).starts_with('[')) return 0;
    try {
        ini->lines[line] = text;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    ini->dirty = true;
    return 1;
}

int remove_from_ini_lines(ini_file* ini, size_t line) {
    if (!ini || line >= ini->lines.size()) return 0;
    // The slot stays, so line numbers handed out earlier, such as those in ini->matches, keep
    // pointing at the same lines.
    ini->lines[line].reset();
    ini->dirty = true;
    return 1;
}

int ini_write_string(ini_file* ini, const std::string& area, const std::string& ident, const std::string& value) {
    if (!ini) return 0;
    std::string id = trimmed(ident);
    if (!storable_ident(id) || !storable_value(value)) return 0;
    try {
        if (!ini_use_area(ini, area)) return 0;

        std::string entry = entry_line(id, value);
        for (size_t i = 0; i < ini->lines.size(); ++i) {
            if (!ini->lines[i]) continue;
            std::string copy = trimmed(*ini->lines[i]);
            // Without the mode, a line starting with ';' is cut to nothing below and cannot match,
            // as id is not empty. With it, "; COLOR = 5 ; red" loses the first mark, so the
            // identifier is COLOR and the kept comment is "red".
            if ((ini->mode & INI_UNCOMMENT_ON_WRITE) && !copy.empty() && copy[0] == ';') copy[0] = ' ';
            std::string comment;
            size_t semi = copy.find(';');
            if (semi != std::string::npos) {
                comment = trimmed(copy.substr(semi + 1));
                copy.resize(semi);
            }
            size_t eq = copy.find('=');
            if (eq != std::string::npos) copy.resize(eq);
            if (!iequal(strip_string(copy), id)) continue;

            std::string line = entry;
            trim_end(line);
            if (line.size() > INI_MAX_LINE) return 0;
            if (!comment.empty()) {
                std::string with = entry;
                // Padding to 39 characters puts the ';' in column 40. COLOR[0] with value 7 makes
                // an entry of 26, so 13 blanks are added; with "; " the line is 41 long and 85
                // characters remain for the comment. A longer entry gets its ';' directly after
                // it, and one of 124 or more leaves no room, so the comment is dropped.
                if (with.size() < COMMENT_COLUMN - 1) with.append(COMMENT_COLUMN - 1 - with.size(), ' ');
                with += "; ";
                // The comment is shortened rather than let the line grow past
                // what reads back as one line.
                if (with.size() < INI_MAX_LINE) {
                    with += comment.substr(0, INI_MAX_LINE - with.size());
                    trim_end(with);
                    line = with;
                }
            }
            return replace_in_ini_lines(ini, line, i);
        }
        if (entry.size() > INI_MAX_LINE) return 0;
        return addto_ini_lines(ini, entry, true);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int ini_write_number(ini_file* ini, const std::string& area, const std::string& ident, int32_t value) {
    return ini_write_string(ini, area, ident, std::to_string(value));
}

int ini_write_boolean(ini_file* ini, const std::string& area, const std::string& ident, int flag) {
    // The true word comes first in each pair: style 2 with flag 0 gives index 5, OFF. The words of
    // all four styles read back correctly through ini_read_boolean.
    return ini_write_string(ini, area, ident, bool_strings[boolean_value * 2 + (flag ? 0 : 1)]);
}

int set_boolean_value(int style) {
    if (style >= 0 && style <= 3) boolean_value = style;
    return boolean_value;
}

int get_boolean_value() { return boolean_value; }

int ini_remove_ident(ini_file* ini, const std::string& area, const std::string& ident) {
    if (!ini) return 0;
    std::string id = trimmed(ident);
    if (id.empty() || !ini_use_area(ini, area)) return 0;
    // Under INI_READ_COMMENTED this finds, and so removes, a commented-out entry too. Only the
    // first occurrence goes; a later duplicate then becomes the one that lookups find.
    long at = ini_find_ident(ini, id);
    if (at < 0) return 0;
    return remove_from_ini_lines(ini, static_cast<size_t>(at));
}

void ini_remove_area(ini_file* ini, const std::string& area) {
    if (!ini) return;
    std::string name = trimmed(area);
    if (!ini_usable_area(name)) return;
    // Pending changes are committed first, even those of the area being emptied. The area is
    // neither loaded nor looked for, so naming an unknown one creates it as a bare header at the
    // commit.
    release_ini_section(ini);
    ini->area = name;
    ini->dirty = true;
}

void release_ini_section(ini_file* ini) {
    if (!ini) return;
    ini_write_changes(ini);
    // Changes that could not be committed are dropped with the area, so the
    // mark must not outlive it.
    ini->lines.clear();
    ini->lines.shrink_to_fit();
    ini->area.clear();
    ini->dirty = false;
    ini->partial = false;
}

std::string ini_backup_name(const std::string& name) {
    size_t slash = name.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    // Searching from start keeps a dot in a directory name from being taken for the extension:
    // A.D/KATRO gives A.D/KATRO.BAK.
    size_t dot = name.find('.', start);
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".BAK";
}

int ini_write_changes(ini_file* ini) {
    if (!ini || !ini->dirty) return INI_COMMIT_NOTHING;
    if (ini->area.empty()) {
        ini->dirty = false;
        return INI_COMMIT_NOTHING;
    }
    if (ini->mode & INI_READ_ONLY) return INI_COMMIT_REFUSED;
    if (ini->partial) return INI_COMMIT_FAILED;

    std::string out;
    try {
        const std::string header = header_of(ini->area);
        bool pending = true;  // the area is still to be written
        if (std::FILE* f = ini->file.get()) {
            std::fflush(f);
            std::clearerr(f);
            std::rewind(f);
            std::string line;
            while (read_line(f, line)) {
                strip_string(line);
                if (pending && istarts(line, header)) {
                    // Skip the area's old lines up to the next header.
                    bool next = false;
                    while (read_line(f, line)) {
                        strip_string(line);
                        if (line.starts_with('[')) {
                            next = true;
                            break;
                        }
                    }
                    write_area(ini, out);
                    pending = false;
                    if (next) out += "\r\n" + line + "\r\n";
                    continue;
                }
                out += line;
                out += "\r\n";
            }
            // A read that failed part way would drop the rest of the file.
            if (std::ferror(f)) return INI_COMMIT_FAILED;
        }
        if (pending) write_area(ini, out);
        // The bytes from a Ctrl-Z on are no text to the store, but they are
        // the user's: they follow the new text as they were.
        if (std::FILE* f = ini->file.get()) {
            std::string tail;
            if (!ctrl_z_tail(f, tail)) return INI_COMMIT_FAILED;
            out += tail;
        }
    } catch (const std::bad_alloc&) {
        return INI_COMMIT_FAILED;
    }

    if (!replace_file_atomically(ini->name, out, ini_backup_name(ini->name))) return INI_COMMIT_FAILED;
    ini->dirty = false;
    ini->file = open_regular(ini->name);
    return INI_COMMIT_WRITTEN;
}

int copyfile(const std::string& source, const std::string& dest) {
    if (source == dest) return 0;
    std::string from = dos_path(source);
    struct stat st {};
    if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    std::string to = dos_path(dest);
    struct stat dst {};
    if (lstat(to.c_str(), &dst) == 0) return 0;  // never overwrites

    std::vector<char> buf;
    try {
        buf.resize(16400);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return 0;
    int out = ::open(to.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return 0;
    }
    bool ok = true;
    for (;;) {
        ssize_t r = ::read(in, buf.data(), 16384);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        if (!write_all(out, std::string_view(buf.data(), static_cast<size_t>(r)))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        (void)futimens(out, times);
    }
    if (::close(out) != 0) ok = false;
    if (!ok) {
        ::unlink(to.c_str());
        return 0;
    }
    return 1;
}
