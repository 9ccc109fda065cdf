// The start-up settings of KATRO.INI, area [KATRO].
#pragma once

#include <cstddef>
#include <string>

extern int show_intro;            // "Show Intro"
extern std::string default_dir;   // "Default Dir": the load commands' picker mask
extern int use_mouse;             // "Mouse": No, Off, False or 0 keeps mouse reports off
constexpr std::size_t DEFAULT_DIR_MAX = 200;
// "Palette": "DOS" or "Terminal" in any case; empty when absent (the
// terminal's COLORTERM decides).
extern std::string palette_setting;

// "Outline Style": the style (0..3) TheDraw outline fonts are typed in;
// 0 when absent or out of range.
extern int outline_style;

void read_ini_junk();
void reset_settings_state();
