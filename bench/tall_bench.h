// The benchmark's figures for drawings taller than the screen: terminal
// bytes of a one-row scroll and of a page scroll beside a full repaint,
// peak memory with a 10,000-row drawing loaded, and the time to load it.
#pragma once

#include <string>

// `katro` is the program to run under a pseudo-terminal for the memory
// figure (skipped when it cannot be run).
void tall_bench(const std::string& katro);
