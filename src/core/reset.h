// Putting every module's state back as at program start.
#pragma once

// Calls each module's reset, so that a test or benchmark starts from the
// state the program starts with.
void reset_all_state();
