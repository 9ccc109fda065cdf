// The key loop: typing, cursor movement, row and column edits, and the
// dispatch of every key to its command.
#pragma once

#include "editor/charset.h"
#include "editor/state.h"

// Sets up the status line and the drawing state, then runs the key loop.
[[noreturn]] void top();
// The loop itself: reads and handles keys until the program ends.
[[noreturn]] void key_loop();
// Reads one key: returns the scan code of an extended key, or handles an
// ordinary key at once and returns 1.
int readkbchar();
void inp_char(int scan);
void inp_char2(int c);
void printchar(int c);
// The exit command (Alt-X).
void exit_command();
// Refreshes the position display on the status line after a key.
void show_position();

// What a key of the key loop runs, for the help page and --help: the key's
// name and what it does, in dispatch order.
struct key_binding {
    int k;
    void (*run)();
    const char* name;
    const char* what;
};
const key_binding* key_bindings(std::size_t& count);

// Puts every module's state back as at program start (tests, mostly).
void reset_all_state();
