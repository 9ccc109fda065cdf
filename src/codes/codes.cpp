// Placeholder until the substitution-code picker lands.
#include "codes/codes.h"

int metachoose() { return 1; }
