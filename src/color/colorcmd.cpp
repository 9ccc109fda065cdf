// Placeholder until the colour commands land: their keys do nothing.
#include "color/colorcmd.h"

void changecolor() {}
void grabcolor() {}
void globalchangecolor(std::span<const unsigned char>) {}
void edit_colors() {}
