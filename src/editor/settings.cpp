#include "editor/settings.h"

#include <algorithm>
#include <cctype>

#include "editor/paths.h"
#include "format/tdf.h"
#include "ini/ini.h"

#include <strings.h>

int show_intro = 0;
std::string default_dir = "*.*";
int outline_style = 0;
std::string palette_setting;
int use_mouse = 1;
int use_meta8 = 0;
int row_ends_terminal = 0;

int outline_style_named(const std::string& text) {
    // The value up to a comment, without blanks.
    std::string t;
    for (char c : text) {
        if (c == ';') break;
        if (c != ' ' && c != '\t') t += c;
    }
    if (t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0]))) {
        int n = std::toupper(static_cast<unsigned char>(t[0])) - 'A';
        return n < tdffmt::OUTLINE_STYLES ? n : -1;
    }
    if (t.empty() || t.size() > 2 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    int n = std::stoi(t);
    // katro's earlier styles 1 to 3: double lines, single across and double
    // down, solid blocks.
    constexpr int EARLIER[4] = {0, 15, 12, 17};
    if (n >= 1 && n <= 3) return EARLIER[n];
    return n < tdffmt::OUTLINE_STYLES ? n : -1;
}

char outline_style_letter(int style) {
    return static_cast<char>('A' + (style >= 0 && style < tdffmt::OUTLINE_STYLES ? style : 0));
}

void read_ini_junk() {
    ini_ptr ini = open_ini(settings_file(), 0);
    show_intro = ini_read_boolean(ini.get(), "KATRO", "Show Intro") ? 1 : 0;
    // An absent entry empties the mask: the built-in "*.*" does not survive.
    ini_read_string(ini.get(), "KATRO", "Default Dir", default_dir);
    if (default_dir.size() > DEFAULT_DIR_MAX) default_dir.resize(DEFAULT_DIR_MAX);
    palette_setting = ini_read_string(ini.get(), "KATRO", "Palette").value_or("");
    if (palette_setting.size() > 16) palette_setting.clear();
    std::string style;
    ini_read_string(ini.get(), "KATRO", "Outline Style", style);
    outline_style = std::max(0, outline_style_named(style));
    // Absent or empty: the mouse is used.
    std::string mouse = ini_read_string(ini.get(), "KATRO", "Mouse").value_or("");
    use_mouse = mouse.empty() || ini_read_boolean(ini.get(), "KATRO", "Mouse");
    use_meta8 = ini_read_boolean(ini.get(), "KATRO", "Meta8") ? 1 : 0;
    std::string ends = ini_read_string(ini.get(), "KATRO", "Row Ends").value_or("");
    row_ends_terminal = strcasecmp(ends.c_str(), "terminal") == 0 ? 1 : 0;
    close_ini(ini);
}

void reset_settings_state() {
    show_intro = 0;
    default_dir = "*.*";
    palette_setting.clear();
    outline_style = 0;
    use_mouse = 1;
    use_meta8 = 0;
    row_ends_terminal = 0;
}
