// The pictures the editor shows over the whole screen: the intro, the
// goodbye screen, and the help and about pages. They draw with the console
// alone and call nothing of the editor's commands.
#pragma once

void intro();
void goodbye();
// The help page and the about page: each shown until a key is pressed.
void helpscr();
void aboutscr();

// The version, as the project states it.
const char* katro_version();
