// The load commands: a whole screen file (Alt-L) or one section of a WWIV
// menu file (Alt-W), chosen by a typed name or through the file picker.
#include <filesystem>
#include <system_error>

#include "editor/colortab.h"
#include "editor/charset.h"
#include "editor/document.h"
#include "editor/ice.h"
#include "editor/state.h"
#include "editor/settings.h"
#include "files/screenfile.h"
#include "base/dosfs.h"
#include "platform/wstack.h"
#include "platform/wkit.h"

namespace {
constexpr int NAME_LEN = 64;

// Asks for a name on rows 24 and 25: the prompt in `prompt_color`, the
// input after the colon on row 25 in `input_color`.
std::string ask_name(const char* prompt, int prompt_color, int input_color) {
    textcolor(LIGHTRED);
    textbackground(0);
    clear_prompt_rows();
    textcolor(prompt_color);
    cputs(prompt);
    cputs("\r\n:");
    textcolor(input_color);
    std::string name;
    inputl(name, NAME_LEN);
    return name;
}

// The file to load: the typed name, or the picker's choice when the name
// holds an asterisk or is empty. False when the picker was cancelled.
bool choose_file(const std::string& typed, std::string& chosen) {
    if (typed.find('*') == std::string::npos && !typed.empty()) {
        chosen = typed;
        return true;
    }
    const std::string& mask = typed.empty() ? default_dir : typed;
    chosen = wpickfile(10, 10, 20, 70, 0, 3, 9, 31, 1, mask);
    return _werrno == W_NOERROR && !chosen.empty();
}

// The current file name for a loaded file. The picker gives full paths;
// one too long for the current-file slot is kept relative to the current
// directory when that fits, or else not at all, so that no later save can
// go to a cut-off name or to the previous file.
void set_savefile(const std::string& name) {
    if (name.size() <= SAVEFILE_MAX) {
        set_doc_file(name);
        return;
    }
    std::error_code ec;
    std::string rel = std::filesystem::path(name).lexically_relative(std::filesystem::current_path(ec)).string();
    set_doc_file((!ec && !rel.empty() && rel.size() <= SAVEFILE_MAX) ? rel : std::string());
}

// After a successful load: row 1 rebuilt as the status line, character set
// 1, the start-up typing mode, the cursor on the first canvas cell.
void loaded() {
    gotoxy(1, 1);
    textattr(WHITE);
    clreol();
    gotoxy(1, 2);
    refreshcolor();
    fsetnum = 0;
    printfset(1);
    show_ice_mark();
    _setcursortype(1);
    insmode = 1;
}

int put_back(window_scope& whole) {
    clrscr();
    whole.close();
    gotoxy(cursor_col, cursor_row);
    return 1;
}
}  // namespace

int loadfile() {
    cursor_col = wherex();
    cursor_row = wherey();
    window_scope whole(1, 1, SCR_W, SCR_H);
    std::string typed = ask_name("Filename:", LIGHTRED, WHITE);
    _setcursortype(0);
    std::string name;
    if (!choose_file(typed, name) || loadfile2(name) != 0) return put_back(whole);
    set_savefile(name);
    whole.keep();
    loaded();
    return 0;
}

int loadwwivfile() {
    cursor_col = wherex();
    cursor_row = wherey();
    window_scope whole(1, 1, SCR_W, SCR_H);
    std::string typed = ask_name("WWIV Menu Filename:", CYAN, LIGHTCYAN);
    _setcursortype(0);
    std::string name;
    if (!choose_file(typed, name)) return put_back(whole);
    int section = Findmenus(name);
    if (loadwwivfile2(name, section) != 0) return put_back(whole);
    whole.keep();
    loaded();
    return 0;
}

int Findmenus(const std::string& name) {
    bool ok = false;
    std::vector<std::string> list = menu_sections(name, MENU_SECTIONS_MAX, ok);
    if (!ok) {
        cputs("Error Reading File!");
        return 0;
    }
    for (auto& s : list) s = "MENU" + s + ".MSG";
    if (!exist(name) || list.empty()) return 0;
    int result = wpickstr(5, 35, 20, -1, 0, 8, 1, 31, list, 0);
    if (result >= 0) set_savefile(list[static_cast<size_t>(result)]);
    return result;
}
