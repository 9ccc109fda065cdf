// One reset for the state of every module, as at program start.
#include "core/reset.h"
#include "color/coloredit.h"
#include "editor/colortab.h"
#include "core/keyloop.h"
#include "core/mouse.h"
#include "core/tools.h"
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/ice.h"
#include "editor/settings.h"
#include "editor/state.h"
#include "editor/undo.h"
#include "files/ansifile.h"
#include "font/font.h"

void reset_all_state() {
    reset_editor_state();
    reset_charset_state();
    reset_keyloop_state();
    reset_mouse_state();
    reset_tools_state();
    reset_drawing_state();
    reset_document_state();
    reset_undo_state();
    reset_settings_state();
    reset_color_state();
    reset_coloredit_state();
    reset_font_state();
    reset_ansifile_state();
    reset_ice_state();
}
