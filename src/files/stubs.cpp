// Placeholders until the screen-file commands land.
#include "files/screenfile.h"

// Nothing is read or written: writers return false and loaders 1, their failure results, while
// `Findmenus` returns 0, as when there is nothing to pick.
bool SaveToWwiv(const std::string&, std::span<const unsigned char>) { return false; }
bool SaveToAscii(const std::string&, std::span<const unsigned char>) { return false; }
int loadfile2(const std::string&) { return 1; }
int loadwwivfile2(const std::string&, int) { return 1; }
int Findmenus(const std::string&) { return 0; }
int savescrn() { return 0; }
int loadfile() { return 1; }
int loadwwivfile() { return 1; }
void emergency_save() {}
