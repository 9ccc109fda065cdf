// Opening, loading an area, looking up and reading entries, listing areas.
#include <climits>
#include <new>

#include "ini/ini.h"
#include "ini/ini_text.h"

using namespace ini_text;

namespace {

// The settings file, open for reading; null when it is missing or is not a
// plain file.
// A FIFO or a device is never opened, so that start-up cannot hang on it.
unique_file open_settings(const std::string& name) { return open_regular(name); }

// Rewinds the file and reads up to the first line that begins with the
// area's header text; the file is left just after it.
bool find_header(ini_file* ini, const std::string& name) {
    if (!ini->file) return false;
    const std::string header = header_of(name);
    std::FILE* f = ini->file.get();
    std::clearerr(f);
    std::rewind(f);
    std::string line;
    while (read_line(f, line))
        if (istarts(strip_string(line), header)) return true;
    return false;
}

}  // namespace

// Not empty, no line break, and a header line that reads back whole.
bool ini_usable_area(const std::string& name) {
    if (name.empty() || header_of(name).size() > INI_MAX_LINE) return false;
    return name.find_first_of("\n\x1a") == std::string::npos;
}

bool ini_use_area(ini_file* ini, const std::string& area) {
    std::string name = trimmed(area);
    if (!ini_usable_area(name)) return false;
    read_ini_area(ini, name);
    return true;
}

// Index of the identifier's line in the current area, or -1. Shared with the
// writing half (ini_remove_ident).
long ini_find_ident(const ini_file* ini, const std::string& ident) {
    for (size_t i = 0; i < ini->lines.size(); ++i) {
        if (!ini->lines[i]) continue;
        std::string copy = *ini->lines[i];
        if (ini->mode & INI_READ_COMMENTED) {
            strip_string(copy);
            if (!copy.empty() && copy[0] == ';') copy[0] = ' ';
        }
        size_t eq = copy.find('=');
        if (eq != std::string::npos) copy.resize(eq);
        if (iequal(strip_string(copy), ident)) return static_cast<long>(i);
    }
    return -1;
}

std::string& strip_string(std::string& text) {
    size_t b = 0;
    while (b < text.size() && is_ws(text[b])) ++b;
    size_t e = text.size();
    while (e > b && is_ws(text[e - 1])) --e;
    text = text.substr(b, e - b);
    return text;
}

std::string& fix_ini_name(std::string& name) {
    for (char& c : name) c = static_cast<char>(up(c));
    strip_string(name);
    size_t slash = name.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', start) == std::string::npos) {
        if (name.size() - start > 8) name.resize(start + 8);
        name += ".INI";
    }
    return name;
}

void ini_closer::operator()(ini_file* ini) const noexcept {
    std::unique_ptr<ini_file> own(ini);
    try {
        release_ini_section(ini);
    } catch (...) {
        // Out of memory while committing: the changes go with the handle.
    }
}

ini_ptr open_ini(const std::string& name, uint32_t mode) {
    try {
        auto ini = std::make_unique<ini_file>();
        ini->name = name;
        fix_ini_name(ini->name);
        ini->file = open_settings(ini->name);
        ini->mode = mode;
        return ini_ptr(ini.release());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void close_ini(ini_ptr& ini) { ini.reset(); }
void close_ini(ini_ptr&& ini) { ini.reset(); }

int addto_ini_lines(ini_file* ini, const std::string& text, bool change) {
    if (!ini || ini->area.empty() || ini->lines.size() >= INI_MAX_LINES) return 0;
    try {
        ini->lines.emplace_back(text);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (change) ini->dirty = true;
    return 1;
}

void ini_pack_lines(ini_file* ini) {
    if (!ini) return;
    while (!ini->lines.empty() && (!ini->lines.back() || trimmed(*ini->lines.back()).empty()))
        ini->lines.pop_back();
}

int does_ini_area_exist(ini_file* ini, const std::string& area) {
    if (!ini) return 0;
    std::string name = trimmed(area);
    if (!ini_usable_area(name)) return 0;
    if (!ini->area.empty() && iequal(name, ini->area)) return 1;
    return find_header(ini, name) ? 1 : 0;
}

int read_ini_area(ini_file* ini, const std::string& area) {
    if (!ini) return 0;
    std::string name = trimmed(area);
    if (!ini_usable_area(name)) return 0;
    if (!ini->area.empty() && iequal(name, ini->area)) return 2;
    release_ini_section(ini);
    ini->area = name;
    if (!ini->file) return 1;
    if (!find_header(ini, name)) {
        ini->dirty = true;
        return 0;
    }
    std::string line;
    while (read_line(ini->file.get(), line)) {
        strip_string(line);
        if (!line.empty() && line[0] == '[') break;
        // A line that cannot be held is skipped, and the area is marked so
        // that no commit writes it back without that line.
        if (!addto_ini_lines(ini, line, false)) ini->partial = true;
    }
    ini_pack_lines(ini);
    return 1;
}

int does_ident_exist(ini_file* ini, const std::string& area, const std::string& ident) {
    if (!ini) return 0;
    std::string id = trimmed(ident);
    if (id.empty() || !ini_use_area(ini, area)) return 0;
    return static_cast<int>(ini_find_ident(ini, id) + 1);
}

bool ini_read_string(ini_file* ini, const std::string& area, const std::string& ident, std::string& dest) {
    std::string id = trimmed(ident);
    if (ini && !id.empty() && ini_use_area(ini, area)) {
        long at = ini_find_ident(ini, id);
        if (at >= 0) {
            std::string copy = *ini->lines[static_cast<size_t>(at)];
            if (ini->mode & INI_READ_COMMENTED) {
                strip_string(copy);
                if (!copy.empty() && copy[0] == ';') copy[0] = ' ';
            }
            size_t semi = copy.find(';');
            if (semi != std::string::npos) copy.resize(semi);
            size_t eq = copy.find('=');
            if (eq == std::string::npos)
                copy.clear();
            else
                copy.erase(0, eq + 1);
            dest = strip_string(copy);
            return true;
        }
        if ((ini->mode & INI_ADD_MISSING) && ini_write_string(ini, area, id, dest)) return true;
    }
    dest.clear();
    return false;
}

std::optional<std::string> ini_read_string(ini_file* ini, const std::string& area, const std::string& ident) {
    std::string value;
    if (!ini_read_string(ini, area, ident, value)) return std::nullopt;
    return value;
}

int32_t ini_read_number(ini_file* ini, const std::string& area, const std::string& ident) {
    std::string text;
    if (!ini_read_string(ini, area, ident, text)) return 0;
    size_t i = 0;
    while (i < text.size() && is_ws(text[i])) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > static_cast<long long>(INT32_MAX) + 1) v = static_cast<long long>(INT32_MAX) + 1;
    }
    if (neg) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

int ini_read_boolean(ini_file* ini, const std::string& area, const std::string& ident) {
    std::string text;
    if (!ini_read_string(ini, area, ident, text) || text.empty()) return 0;
    switch (up(text[0])) {
    case '1':
    case 'T':
    case 'Y':
        return 1;
    case 'O':
        return iequal(text, "ON") ? 1 : 0;
    default:
        return 0;
    }
}

int get_ident_patterns(ini_file* ini, const std::string& area, const std::string& prefix, bool fill) {
    if (!ini || !ini_use_area(ini, area)) return 0;
    std::vector<uint16_t> found;
    int count = 0;
    for (size_t i = 0; i < ini->lines.size(); ++i) {
        if (!ini->lines[i] || !istarts(trimmed(*ini->lines[i]), prefix)) continue;
        ++count;
        if (fill) found.push_back(static_cast<uint16_t>(i));
    }
    if (fill) ini->matches = std::move(found);
    return count;
}

int get_ident_positions(ini_file* ini, const std::string& area, const std::string& prefix) {
    if (!ini) return 0;
    ini->matches.clear();
    try {
        return get_ident_patterns(ini, area, prefix, true);
    } catch (const std::bad_alloc&) {
        ini->matches.clear();
        return 0;
    }
}

namespace {
// Listing areas: commits and frees the current area, then gives the file
// rewound to its start; null when there is no handle or no file.
std::FILE* listing_start(ini_file* ini) {
    if (!ini) return nullptr;
    release_ini_section(ini);
    std::FILE* f = ini->file.get();
    if (!f) return nullptr;
    std::clearerr(f);
    std::rewind(f);
    return f;
}
}  // namespace

int amount_areas_names(ini_file* ini) {
    std::FILE* f = listing_start(ini);
    if (!f) return 0;
    int count = 0;
    std::string line;
    while (read_line(f, line))
        if (strip_string(line).starts_with('[')) ++count;
    return count;
}

int get_area_names(ini_file* ini, std::vector<std::string>& names, size_t slots) {
    names.clear();
    std::FILE* f = listing_start(ini);
    if (!f) return 0;
    std::string line;
    while (read_line(f, line)) {
        if (!strip_string(line).starts_with('[')) continue;
        if (names.size() >= slots) return 0;
        names.push_back(line.substr(0, 127));
    }
    return static_cast<int>(names.size());
}
