// The prompt-line operations: yes/no, one key of a set, line input, "any
// key", and the small text helpers they use. Whole keys only: an extended
// key never answers a question (Del's scan code is the letter S).
#pragma once

#include <string>

int yn();
int onek(const char* accepted);
// Line input; a paste types the characters of its first line. False when
// more was typed than the `max` characters that fit (and not rubbed out
// since): `buf` then holds only what fitted.
bool input1(std::string& buf, int max, int keepcase, int retcol1);
bool inputl(std::string& buf, int max);
void hit_a_key();
int upcase(int c);
std::string strip(const std::string& s);
