#include "editor/settings.h"

#include "editor/paths.h"
#include "format/tdf.h"
#include "ini/ini.h"

int show_intro = 0;
std::string default_dir = "*.*";
int outline_style = 0;
std::string palette_setting;
int use_mouse = 1;

void read_ini_junk() {
    ini_ptr ini = open_ini(settings_file(), 0);
    show_intro = ini_read_boolean(ini.get(), "KATRO", "Show Intro") ? 1 : 0;
    // An absent entry empties the mask: the built-in "*.*" does not survive.
    ini_read_string(ini.get(), "KATRO", "Default Dir", default_dir);
    if (default_dir.size() > DEFAULT_DIR_MAX) default_dir.resize(DEFAULT_DIR_MAX);
    palette_setting = ini_read_string(ini.get(), "KATRO", "Palette").value_or("");
    if (palette_setting.size() > 16) palette_setting.clear();
    int32_t style = ini_read_number(ini.get(), "KATRO", "Outline Style");
    outline_style = style >= 0 && style < tdffmt::OUTLINE_STYLES ? static_cast<int>(style) : 0;
    // Absent or empty: the mouse is used.
    std::string mouse = ini_read_string(ini.get(), "KATRO", "Mouse").value_or("");
    use_mouse = mouse.empty() || ini_read_boolean(ini.get(), "KATRO", "Mouse");
    close_ini(ini);
}

void reset_settings_state() {
    show_intro = 0;
    default_dir = "*.*";
    palette_setting.clear();
    outline_style = 0;
    use_mouse = 1;
}
