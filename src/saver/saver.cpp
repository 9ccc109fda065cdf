// Placeholder until the screen saver lands.
#include "saver/saver.h"

void screen_saver(int) {}
