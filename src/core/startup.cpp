#include "core/startup.h"

int show_intro = 0;
std::string default_dir = "*.*";

void read_ini_junk() {}
void intro() {}
void goodbye() {}
