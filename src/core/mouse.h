// What the mouse and a paste do in the editor. The key loop runs them as
// commands of the command table: "mouse" takes each report (last_mouse())
// and runs the action it stands for, "paste" types pasted text.
//
//   left press on the canvas   the cursor to that cell
//   left drag                  the brush at every cell the pointer enters,
//                              in the current colour, overwriting; the cell
//                              of the press too. One stroke is one undo step.
//   left release               ends the stroke
//   right press on the canvas  takes the colour of that cell (as Alt-U)
//   wheel                      scrolls a drawing taller than the screen by
//                              three rows, else moves the cursor three rows
//
// Each report stands on its own bits: a drag with no button, a report off
// the screen or with Shift (the terminal's selection), row 1 and the middle
// button never draw. A stroke ends at its release, at the next press, and
// before any key.
#pragma once

// The brush: the last character typed with an F-key, 219 until one was.
int brush();
void set_brush(int c);

// The commands (k is key::mouse / key::paste).
void mouse_command(int k);
void mouse_click(int k);
void mouse_brush(int k);
void mouse_pick_color(int k);
void mouse_wheel(int k);
void paste_command(int k);

// Ends an open stroke (its undo step closes). The key loop calls it before
// every key other than a mouse report.
void end_stroke();

void reset_mouse_state();
