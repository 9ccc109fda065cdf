// The drawing tools: half-block pixel mode, the brush (size and kind),
// lines and shapes, and flood fill. Each tool is a command of the table
// (core/commands.cpp); they reach the drawing's cells through core/dcells.h.
//
// In pixel mode each cell is two pixels, its upper and lower half; the
// cursor stands on one of them (Up and Down move half a row), the status
// line shows the pixel position, and the brush, the shapes and the fill
// work in pixels.
#pragma once

#include "paint/shapes.h"
#include "platform/keys.h"

enum class brush_kind { draw, shade, colourise, erase };

// Columns of row 1 that show the tools' marks: the pixel-mode mark, and
// the brush (its kind's letter and its size) while it is not the plain
// one-cell drawing brush.
constexpr int PIXEL_MARK_COL = 10, BRUSH_MARK_COL = 17;

bool pixel_mode();
void set_pixel_mode(bool on);
// The cursor's half in pixel mode (true: the lower).
bool pixel_lower();
int brush_size();
brush_kind brush_type();
void set_brush_tool(int size, brush_kind kind);
// The plain brush: one cell, drawing, pixel mode off (the mouse as always).
bool plain_brush();

// A cursor key in pixel mode over (x, y) (screen coordinates) and the half:
// Up and Down go half a row, the rest as in cell mode. True for a cursor key.
bool pixel_move(int k, int& x, int& y, bool& lower);
// Moves the editor's cursor by the key in pixel mode (the cursor command).
void pixel_cursor_move(int k);
// The pixel row, 1-based (two a drawing row), of the cursor on screen row y.
int pixel_row(int y);

// Rewrites the marks on row 1 when they show or just stopped showing.
void show_tool_marks();

// The commands.
void pixel_toggle_command();            // pixel mode on or off
void brush_command();                   // the brush's size and kind
void brush_at_cursor(bool alt);         // the brush at the cursor (alt: background / the other way)
void tools_command();                   // asks for a shape or the fill
void shape_command(paint::shape s);     // marks two points, draws the shape
void fill_command();                    // marks a point, fills its region

// The mouse while the tools are not plain. pixel_mouse takes a report in
// pixel mode (true when it handled it); cell_stamp is the brush over the
// screen cell (x, y) in cell mode.
bool pixel_mouse(const mouse_event& m);
void cell_stamp(int x, int y, bool alt);
// Ends a stroke of the tools (its undo step closes).
void end_tool_stroke();

void reset_tools_state();
