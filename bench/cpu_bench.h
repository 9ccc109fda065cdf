// CPU per typed key, katro beside a plain ncurses editor of katro's layout,
// as instruction counts: the benchmark runs itself under callgrind, which
// counts only inside the two functions below, for two numbers of keys; the
// difference divided by the keys between them is the cost of one key.
#pragma once

// n keys typed at (40,13) through the real key loop, each frame rendered
// for xterm-256color (bench/cpu_bench.cpp).
extern "C" void katro_cpu_keys(int n);
// The same n keys in a plain ncurses editor: the character into its
// drawing and onto the screen, the position "(x,y) " in light red at the
// top left, the cursor after the character, one refresh (bench/curses_draw.cpp).
extern "C" void curses_cpu_keys(int n);

// `katro_bench --cpu katro|curses N` runs one of them and returns 0; any
// other command line returns -1.
int cpu_mode(int argc, char** argv);
// Prints the figures, or why there are none (no valgrind).
void cpu_bench(const char* self);
