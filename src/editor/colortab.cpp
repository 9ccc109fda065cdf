#include "editor/colortab.h"

#include <cctype>

#include "editor/document.h"
#include "editor/state.h"
#include "editor/paths.h"
#include "ini/ini.h"
#include "platform/console.h"
#include "platform/display.h"

std::array<int16_t, 16> color{};
std::array<std::string, 16> heart{};
int curfore = 0;
int curback = 0;

const std::array<int, 16> default_color = {7, 11, 14, 5, 31, 2, 12, 9, 6, 3, 1, 4, 8, 10, 13, 15};
const std::array<char, 16> default_color_key = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'B', 'E', 'I', 'K', 'N', 'P'};

namespace {
std::string entry_name(const char* word, size_t n) { return std::string(word) + "[" + std::to_string(n) + "]"; }
}  // namespace

std::string color_entry(int n) { return entry_name("COLOR", static_cast<size_t>(n)); }

void read_color_entries(ini_file* ini) {
    for (size_t n = 0; n < color.size(); ++n) {
        int32_t v = ini_read_number(ini, "KATRO", entry_name("COLOR", n));
        color[n] = static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
    }
}

void read_color() {
    // No settings file anywhere: the sample's table, never all black.
    if (!settings_found()) {
        for (size_t n = 0; n < color.size(); ++n) color[n] = static_cast<int16_t>(default_color[n]);
        return;
    }
    ini_ptr ini = open_ini(settings_file(), 0);
    read_color_entries(ini.get());
    close_ini(ini);
}

void read_heart() {
    // No settings file anywhere: the sample's codes, the keys of its colours.
    if (!settings_found()) {
        for (size_t n = 0; n < heart.size(); ++n)
            heart[n] = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(default_color_key[n]))));
        return;
    }
    ini_ptr ini = open_ini(settings_file(), 0);
    for (size_t n = 0; n < heart.size(); ++n) {
        std::string v;
        ini_read_string(ini.get(), "KATRO", entry_name("HEART", n), v);
        // A slot holds four characters; a longer value is cut.
        if (v.size() > HEART_MAX) v.resize(HEART_MAX);
        heart[n] = v;
    }
    close_ini(ini);
}

void refreshcolor() {
    int x = wherex(), y = wherey();
    gotoxy(COLOR_SAMPLE_COL, 1);
    textcolor(curfore);
    textbackground(curback);
    cputs("Color");
    gotoxy(x, y);
}

void ctrl_p() {
    int c = read_key();
    if (!key::is_ext(c)) {
        c = upcase(c);
        for (size_t n = 0; n < default_color.size(); ++n) {
            if (default_color_key[n] == c) {
                curfore = default_color[n] & 15;
                curback = (default_color[n] >> 4) & 7;
                break;
            }
        }
    }
    refreshcolor();
}

void step_color(int dir) {
    if (curback != 0) return;
    // A foreground outside 0..15 (a COLOR[0] out of range) steps from its
    // low four bits.
    int f = curfore & 15;
    curfore = dir > 0 ? (f == 15 ? 0 : f + 1) : (f == 0 ? 15 : f - 1);
    refreshcolor();
}

int current_attr() { return (curfore & 0x8F) | ((curback & 7) << 4); }

void set_current_attr(int attr) {
    curfore = attr & 0x8F;
    curback = (attr >> 4) & 7;
}

int shown_back(int attr, bool ice) { return ((attr >> 4) & 7) | (ice && (attr & 0x80) ? 8 : 0); }

void step_fore(int dir) {
    int a = current_attr();
    set_current_attr((a & 0xF0) | (((a & 15) + (dir > 0 ? 1 : 15)) & 15));
    refreshcolor();
}

void step_back(int dir) {
    const bool ice = doc_ice();
    const int a = current_attr(), span = ice ? 16 : 8;
    const int b = (shown_back(a, ice) + (dir > 0 ? 1 : span - 1)) % span;
    const int blink = ice ? (b & 8 ? 0x80 : 0) : a & 0x80;
    set_current_attr((a & 0x0F) | ((b & 7) << 4) | blink);
    refreshcolor();
}

heartfmt::code_table current_code_table() { return {color, heart}; }

void reset_color_state() {
    color = {};
    for (auto& h : heart) h.clear();
    curfore = curback = 0;
}
