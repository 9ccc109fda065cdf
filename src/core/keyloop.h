// The key loop: reads keys and runs the commands the command table
// (core/commands.h) binds to them.
#pragma once

#include <string>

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
// Whether the drawing goes on below the view.
bool rows_below();
// The drawing-together commands of the table (Alt-6, Alt-7, Alt-8), which
// only a joined session can run.
enum class together { users, chat, history };
// What runs beside the commands (drawing together): `after_key` after each
// key's command, `together` for the table's drawing-together commands
// (without it they say they need --join). Either may be null.
struct key_loop_hooks {
    void (*after_key)() = nullptr;
    void (*together)(together what) = nullptr;
};
void set_key_loop_hooks(key_loop_hooks h);
// Runs a drawing-together command through the hook, or says on the prompt
// row that it needs a drawing joined with --join.
void together_command(together what);
// True while the key loop itself waits for the next key (no command runs).
bool key_loop_waiting();
// The exit command (Alt-X).
void exit_command();
// Refreshes the position display on the status line after a key.
void show_position();
// The position item for the cursor in column x of drawing row `row` (1-based).
std::string position_text(int x, int row);

// The drawing-changed flag as the last ordinary key found it (the key loop
// sets `changed` for every ordinary key before running its command): what
// the menu's quit goes by.
extern int changed_at_key;
void reset_keyloop_state();
