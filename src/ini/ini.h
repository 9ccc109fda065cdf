// The settings store: INI files of areas ([NAME] sections) holding entry
// lines "identifier = value ; comment".
//
// One area of one file is held in memory at a time; the rest of the file
// stays on disk and is copied through when the area is written back. Callers
// open a handle, name the area in every call, and close the handle:
//
//     ini_ptr ini = open_ini("KATRO.INI", 0);
//     int32_t c = ini_read_number(ini.get(), "KATRO", "COLOR[0]");
//     std::string dir;
//     if (ini_read_string(ini.get(), "KATRO", "Default Dir", dir)) ...
//     int intro = ini_read_boolean(ini.get(), "KATRO", "Show Intro");
//     close_ini(ini);              // commits pending changes, frees, nulls ini
//
// Changes are committed when the handle moves to another area, when areas
// are listed and when it is closed (an ini_ptr that goes out of scope is
// closed the same way).
//
// Reading: lines are read 127 bytes at a time (CR LF and LF both end a line;
// Ctrl-Z ends the file, as in DOS text mode; a UTF-8 byte-order mark at the
// start is skipped), so a line of up to 126
// characters is one line and a longer one is read as several. Every line is
// trimmed of space, tab, LF, VT, FF and CR. Area names and identifiers are
// compared without regard to ASCII letter case; the first occurrence of an
// identifier counts.
//
// Writing: an entry line is "%-22s = %s"; a comment of the line it replaces
// is kept with its ';' in column 40. Lines are written with CR LF. A commit
// writes the new file beside the old one, keeps the old contents in the
// backup (the name with its extension replaced by ".BAK", e.g. KATRO.BAK) and
// renames the new file into place, so the settings file is always whole.
//
// Every operation accepts a null handle (open_ini could not give one) and
// then behaves as for a missing file: every entry is absent, writes give 0.
// Area names and identifiers are trimmed before use; an empty one is never
// present and cannot be written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/dosfs.h"  // unique_file

// Open-mode bits (the second argument of open_ini).
constexpr uint32_t INI_UNCOMMENT_ON_WRITE = 1;  // a write replaces (and uncomments) a ";ident = v" line
constexpr uint32_t INI_READ_COMMENTED = 2;      // lookups and reads see ";ident = v" as the entry
constexpr uint32_t INI_READ_ONLY = 4;           // commits are refused; changes stay in memory
constexpr uint32_t INI_ADD_MISSING = 8;         // reading an absent identifier adds it with the default

// Limits the file format depends on.
constexpr size_t INI_READ_CHUNK = 127;   // bytes per read, line end included
constexpr size_t INI_MAX_LINE = 126;     // longest line that reads back whole
constexpr size_t INI_MAX_LINES = 65535;  // a full line table

// The handle. Owned by the store: create with open_ini, end with close_ini.
struct ini_file {
    std::string name;                              // normalised file name (fix_ini_name)
    std::string area;                              // current area as the caller gave it; empty: none
    std::vector<std::optional<std::string>> lines; // the area's trimmed lines; nullopt: removed entry
    std::vector<uint16_t> matches;                 // 0-based line numbers from get_ident_positions
    bool dirty = false;                            // the area must be written at the next commit
    bool partial = false;                          // lines of the area could not be held: no commit
    uint32_t mode = 0;                             // the open mode bits
    unique_file file;                              // the settings file, open for reading; null if missing

    size_t line_count() const { return lines.size(); }
    size_t match_count() const { return matches.size(); }
};

struct ini_closer {
    void operator()(ini_file* ini) const noexcept;  // commits and frees, as close_ini
};
using ini_ptr = std::unique_ptr<ini_file, ini_closer>;

// ---- opening and closing
// A new handle on the file (found through dos_path, so KATRO.INI opens
// katro.ini); a missing file is not an error. Null only when memory ran out.
ini_ptr open_ini(const std::string& name, uint32_t mode);
// Commits pending changes (the result is not reported), frees the handle and
// leaves it null. A null handle is ignored.
void close_ini(ini_ptr& ini);
void close_ini(ini_ptr&& ini);

// ---- reading
// True when the identifier is present (dest holds its value) or was just
// added under INI_ADD_MISSING (dest keeps the caller's default, which
// becomes the stored value). False when absent: dest is emptied.
bool ini_read_string(ini_file* ini, const std::string& area, const std::string& ident, std::string& dest);
// The same, as an optional (no default, so INI_ADD_MISSING adds an empty value).
std::optional<std::string> ini_read_string(ini_file* ini, const std::string& area, const std::string& ident);
// The value as a signed decimal (leading blanks and one sign accepted, stops
// at the first non-digit, clamped to 32 bits); 0 when absent or not a number.
int32_t ini_read_number(ini_file* ini, const std::string& area, const std::string& ident);
// 1 when the value starts with 1, T or Y (any case) or is ON; else 0.
int ini_read_boolean(ini_file* ini, const std::string& area, const std::string& ident);
// 1-based line number of the identifier within the area; 0 when absent.
int does_ident_exist(ini_file* ini, const std::string& area, const std::string& ident);
// 1 when the area is current or has a header in the file.
int does_ini_area_exist(ini_file* ini, const std::string& area);
// Makes the area current: 2 it already was, 1 loaded (or the file is
// missing), 0 not in the file (now current, new and dirty). An unusable
// name (empty, a line feed, a header over 126 characters) gives 0 and
// changes nothing.
int read_ini_area(ini_file* ini, const std::string& area);
// Number of the area's lines that begin with the prefix (case ignored);
// ini->matches holds their 0-based numbers.
int get_ident_positions(ini_file* ini, const std::string& area, const std::string& prefix);
// The same count; fills ini->matches only when `fill` is set.
int get_ident_patterns(ini_file* ini, const std::string& area, const std::string& prefix, bool fill);
// Number of section header lines in the file (commits and releases first).
int amount_areas_names(ini_file* ini);
// Copies each header line whole (at most 127 characters) into `names`, at
// most `slots` of them. Returns the number copied, or 0 when the file has
// more headers than slots (the slots filled so far stay in `names`).
int get_area_names(ini_file* ini, std::vector<std::string>& names, size_t slots);

// ---- text utilities
// Upper-cases and trims the name; when its last component has no '.', cuts
// that component to 8 characters and appends ".INI" (katro -> KATRO.INI).
std::string& fix_ini_name(std::string& name);
// Trims space, tab, LF, VT, FF and CR from both ends, in place.
std::string& strip_string(std::string& text);

// ---- writing (memory only; committed later)
// 1 written, 0 when it cannot be stored: out of memory, an empty identifier,
// an identifier holding '=' or ';' or starting with '[', a value holding
// ';', a line feed or Ctrl-Z, or an entry line longer than 126 characters
// (a kept comment is shortened to fit instead).
int ini_write_string(ini_file* ini, const std::string& area, const std::string& ident, const std::string& value);
int ini_write_number(ini_file* ini, const std::string& area, const std::string& ident, int32_t value);
int ini_write_boolean(ini_file* ini, const std::string& area, const std::string& ident, int flag);
// Word style for booleans: 0 YES/NO, 1 TRUE/FALSE, 2 ON/OFF, 3 1/0. A style
// outside 0..3 is ignored. Returns the style in force.
int set_boolean_value(int style);
int get_boolean_value();
// 1 when the entry was removed, 0 when it was absent.
int ini_remove_ident(ini_file* ini, const std::string& area, const std::string& ident);
// Empties the area: at the next commit its header stays with no entries.
void ini_remove_area(ini_file* ini, const std::string& area);

// ---- the store's own operations
// Appends a line to the current area (sets dirty when `change`): 1, or 0
// when the table is full or memory ran out.
int addto_ini_lines(ini_file* ini, const std::string& text, bool change);
// Drops the empty lines at the end of the area.
void ini_pack_lines(ini_file* ini);
// Replaces line `line` (0-based): 1, or 0 when out of range, out of memory,
// or the text is not a storable line (a line feed, Ctrl-Z, longer than 126,
// or starts with '[').
int replace_in_ini_lines(ini_file* ini, const std::string& text, size_t line);
// Marks line `line` removed: 1, or 0 when it is not below line_count.
int remove_from_ini_lines(ini_file* ini, size_t line);
// Commits, then frees the area (no area is current afterwards; changes that
// could not be committed are dropped with it).
void release_ini_section(ini_file* ini);

// Results of the commit.
constexpr int INI_COMMIT_FAILED = 0;   // the settings file is as it was, dirty stays set
constexpr int INI_COMMIT_WRITTEN = 1;
constexpr int INI_COMMIT_NOTHING = 2;  // dirty was clear
constexpr int INI_COMMIT_REFUSED = 3;  // INI_READ_ONLY, dirty stays set
// Writes the current area into the file: every other line of the file is
// copied through trimmed, the area is written in the place of its first
// header (or at the end), preceded by two empty lines (those already there
// count); the bytes from a Ctrl-Z on (no text to the store) follow as they
// were, so nothing of the file is lost. The new file is made
// with replace_file_atomically, the old contents going to the backup; a
// failure at any step (including a read error on the old file) leaves the
// settings file as it was (the backup may by then hold the same contents)
// and gives INI_COMMIT_FAILED. An area that was read only in part (more
// than INI_MAX_LINES lines, or memory ran out) is never committed: that
// would drop the lines not held, so the commit fails and changes nothing.
// On success the handle is open on the new file.
int ini_write_changes(ini_file* ini);

// The backup name for a settings file name: KATRO.INI -> KATRO.BAK (the last
// component's extension replaced, or ".BAK" appended).
std::string ini_backup_name(const std::string& name);

// Copies a file with its date and time. Never overwrites: does nothing when
// the names are equal, the source is missing or the destination exists. A
// copy that fails part way is removed. 1 copied, else 0.
int copyfile(const std::string& source, const std::string& dest);
