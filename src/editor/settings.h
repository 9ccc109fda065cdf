// The start-up settings of KATRO.INI, area [KATRO].
#pragma once

#include <cstddef>
#include <string>

extern int show_intro;            // "Show Intro"
extern std::string default_dir;   // "Default Dir": the load commands' picker mask
extern int use_meta8;             // "Meta8": Yes reads bytes from 128 up as Alt, as --meta8
extern int use_mouse;             // "Mouse": No, Off, False or 0 keeps mouse reports off
constexpr std::size_t DEFAULT_DIR_MAX = 200;
// "Palette": "DOS" or "Terminal" in any case; empty when absent (the
// terminal's COLORTERM decides).
extern std::string palette_setting;

// "Outline Style": the style (0..18) TheDraw outline fonts are typed in;
// 0 when absent or not a style (see outline_style_named).
extern int outline_style;
// The style a setting names: a letter A to S (any case) for the styles 0 to
// 18, or a number 0 or 4 to 18; the numbers 1, 2 and 3 are katro's earlier
// styles (double lines, single across and double down, solid blocks), read
// as the styles they resemble, 15, 12 and 17 (the letters P, M, R). -1 for
// anything else.
int outline_style_named(const std::string& text);
// The letter pickers show for a style.
char outline_style_letter(int style);

// "Row Ends": "Terminal" (any case) has ANSI saves end every row with CR
// LF; anything else, or no entry, DOS (a full row ends by the wrap).
extern int row_ends_terminal;

void read_ini_junk();
void reset_settings_state();
