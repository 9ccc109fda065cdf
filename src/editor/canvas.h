// The canvas: screen rows 2..25 under the status line, 80 columns, where
// the drawing shows (editor/drawing.h: the view onto the drawing's rows).
#pragma once

#include <array>
#include <cstddef>

#include "platform/console.h"

constexpr int CANVAS_TOP = 2;                        // its first screen row
constexpr int CANVAS_ROWS = SCR_H - CANVAS_TOP + 1;  // 24
// A snapshot of the canvas (gettext of rows 2..25): two bytes a cell.
constexpr std::size_t CANVAS_BYTES = static_cast<std::size_t>(CANVAS_ROWS) * SCR_W * 2;
using canvas_snap = std::array<unsigned char, CANVAS_BYTES>;
