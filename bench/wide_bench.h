// The benchmark's figures for drawings wider than the screen: terminal
// bytes of a one-column sideways scroll beside a repaint of the whole view,
// the memory a 1000 x 4000 drawing adds, and the bytes of a typed key in a
// 160-column drawing beside an 80-column one.
#pragma once

void wide_bench();
