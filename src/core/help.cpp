// Placeholder until the help and about pages land.
#include "core/pictures.h"

void helpscr() {}
void aboutscr() {}
