// Placeholder until fonts land: the font keys do nothing but the mode switch.
#include "font/font.h"

#include "editor/state.h"

std::string fontfile;
std::string fontline;

void read_font(const std::string&) {}
void write_font(const std::string&) {}
void free_font() {}
void choose_font() {}
void new_font() {}
void refresh_f() {}
void refresh_f2() { show_font_mark(); }
void font(int) {}
void fontblock(int, int, int, int) {}

void reset_font_state() {
    fontfile.clear();
    fontline.clear();
}
