// The benchmark's figures for drawings taller than the screen: terminal
// bytes of a one-row scroll and of a page scroll beside a full repaint,
// peak memory with a 10,000-row drawing loaded, and the time to load it.
#pragma once

#include <sys/types.h>

#include <string>

// A "kB" field of /proc/<pid>/status (VmRSS, VmHWM) in KiB, or -1. VmHWM is
// the program's own high-water mark since it was started; a child's
// ru_maxrss also counts the pages it shared with this benchmark before exec.
long status_kib(pid_t pid, const char* field);

// Bytes for the terminal as text to read: ESC as \e, LF as \n, CR as \r
// (what KATRO_BENCH_DUMP=1 prints on standard error).
std::string visible(const std::string& bytes);

// Reads and throws away what the terminal side of a pty gets for `ms`
// milliseconds (or until it closes).
void drain(int fd, int ms);

// `katro` is the program to run under a pseudo-terminal for the memory
// figure (skipped when it cannot be run).
void tall_bench(const std::string& katro);
