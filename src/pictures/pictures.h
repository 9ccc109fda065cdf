// The pictures the editor shows over the whole screen: the intro, the
// goodbye screen, and the help and about pages. They draw with the console
// alone and call nothing of the editor's commands.
#pragma once

#include <cstddef>
#include <span>

void intro();
void goodbye();
// One line of the help page's key list: the key's name and what it does.
struct help_line {
    const char* keys;
    const char* what;
};
// Where the key list pages put them: KEY_ROWS lines a page from screen row
// KEY_TOP, the key name from column 3 and what it does from KEY_WHAT_COL
// up to column 78.
constexpr int KEY_TOP = 4, KEY_WHAT_COL = 26;
constexpr std::size_t KEY_ROWS = 19, KEY_NAME_MAX = 22, KEY_WHAT_MAX = 53;

// The help page and the about page: each shown until a key is pressed. On
// the help page PgDn shows `keys`, a page at a time: PgUp and PgDn move
// between the pages, any other key leaves.
void helpscr(std::span<const help_line> keys = {});
void aboutscr();

// The version, as the project states it.
const char* katro_version();
