// The screen saver (Alt-=): runs until a key is pressed.
#pragma once

// Blanks the screen and shows a wandering message until a key is pressed;
// the key is consumed. The screen, the cursor and the drawing colour come
// back as they were; with restore_cursor the cursor shape too.
void screen_saver(int restore_cursor);
// The opening animation: the screen parts from the middle over n rows.
void split_screen(int n);
// Whether a key is waiting, without taking it.
int kbhitb();
