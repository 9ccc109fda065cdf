// The block command's prompt line; the command itself, over the drawing's
// rows whatever its height, is in tallblock.cpp, the box and fill prompts in
// boxfill.cpp.
#include "block/block.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "editor/cursor.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/state.h"
#include "font/font.h"
#include "platform/display.h"
#include "platform/wstack.h"

void block_prompt(const char* text, int bracket) {
    gotoxy(1, 1);
    textattr(WHITE);
    clreol();
    for (const char* p = text; *p; ++p) {
        textattr(*p == '[' || *p == ']' ? bracket : WHITE);
        putch(static_cast<unsigned char>(*p));
    }
}

void block_edit() { tall_block_edit(); }
