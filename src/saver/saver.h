// The screen saver (Alt-=): runs until a key is pressed.
#pragma once

void screen_saver(int restore_cursor);
