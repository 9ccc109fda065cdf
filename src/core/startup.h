// Start-up settings, the intro and the goodbye screen.
#pragma once

#include <string>

extern int show_intro;            // "Show Intro"
extern std::string default_dir;   // "Default Dir": the load commands' picker mask
constexpr std::size_t DEFAULT_DIR_MAX = 200;

void read_ini_junk();
void intro();
void goodbye();
