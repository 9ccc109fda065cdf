// The save command: asks on the prompt rows how many lines, under which name
// and in which format, writes the file and puts the screen back.
#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/settings.h"
#include "editor/state.h"
#include "files/ansifile.h"
#include "files/emergency.h"
#include "files/screenfile.h"
#include "base/dosfs.h"
#include "base/printable.h"
#include "platform/wstack.h"

namespace {
constexpr int NAME_LEN = 78;

// In the save question: the rows with art below the `rows` saved ones.
void warn_unsaved_rows(int rows) {
    int last = -1;
    int n = art_rows_from(rows, &last);
    if (n == 0) return;
    textcolor(LIGHTRED);
    cprintf("(%d %s with art below, %d-%d, %s not saved) ", n, n == 1 ? "row" : "rows", rows + 1, last + 1,
            n == 1 ? "is" : "are");
    textcolor(MAGENTA);
}

// Why the save does not go ahead, on the prompt rows until a key.
void refuse(const std::string& why) {
    clear_prompt_rows();
    textcolor(LIGHTRED);
    cputs(why.substr(0, SCR_W - 1));
    hit_a_key();
}

// After a heart-code save: what the file cannot keep, on the prompt rows
// until a key; nothing when it keeps everything.
void tell_losses(std::span<const unsigned char> snapshot) {
    std::vector<std::string> lines = heartfmt::loss_lines(wwiv_losses(snapshot), SCR_W - 1, 2);
    if (lines.empty()) return;
    clear_prompt_rows();
    textcolor(LIGHTMAGENTA);
    for (size_t i = 0; i < lines.size(); ++i) {
        gotoxy(1, SCR_PROMPT_ROW + static_cast<int>(i));
        cputs(lines[i]);
    }
    hit_a_key();
}
const char* format_name(int format) {
    if (boardfmt::format f; letter_board(format, f)) return board_name(f);
    return format == 'A' ? "ANSI" : format == 'T' ? "Term ANSI" : format == 'I' ? "ASCII" : "WWIV";
}

// The second page of the format question: the boards' formats. The letter
// of the one chosen, or 0 after Esc.
int board_format_asked() {
    clear_prompt_rows();
    textcolor(LIGHTMAGENTA);
    cputs("More Formats (Esc: none):\r\n");
    cputs("(P)ipe, WWIV Pipe (H), PC(B)oard, A(V)atar, (S)ynchronet, (X)Bin, BI(N) : ");
    int c = onek("PHBVSXN\x1b");
    return c == 27 ? 0 : c;
}

// Before a save in a format that cannot hold the whole drawing: the counts
// on the prompt rows and a question. 0 when nothing is lost (nothing asked),
// 1 after a yes, -1 after a no. Rows below the saved ones are left out: the
// first question told of them.
int losses_agreed(int format, std::span<const unsigned char> snapshot) {
    if (format == 'A' || format == 'T') return 0;
    std::string list;
    if (boardfmt::format f; letter_board(format, f)) {
        list = heartfmt::item_list(boardfmt::loss_items(board_losses(snapshot, f)));
    } else {
        heartfmt::heart_losses l = format == 'I' ? ascii_losses(snapshot) : wwiv_losses(snapshot);
        l.rows_below = 0;
        list = heartfmt::loss_list(l);
    }
    if (list.empty()) return 0;
    // The question and its answer keep to the end of the last row.
    constexpr std::size_t ask = sizeof " Save anyway? [Yes] " - 1;
    std::string text = std::string(format_name(format)) + " loses " + list + ".";
    std::vector<std::string> lines = heartfmt::wrap_words(text, SCR_W - ask, 2);
    lines.back() += " Save anyway?";
    clear_prompt_rows();
    textcolor(LIGHTMAGENTA);
    for (size_t i = 0; i < lines.size(); ++i) {
        gotoxy(1, SCR_PROMPT_ROW + static_cast<int>(i));
        cputs(lines[i]);
    }
    cputs(" ");
    textcolor(WHITE);
    return yn() == 1 ? 1 : -1;
}
}  // namespace

int savescrn() {
    // The canvas as it stands under any dialogue already open (the exit
    // command's question).
    std::vector<unsigned char> canvas_snapshot = current_drawing();
    const int rows = rows_to_save();
    window_scope whole(1, 1, SCR_W, SCR_H);

    textcolor(MAGENTA);
    textbackground(0);
    clear_prompt_rows();
    cputs("Save ");
    textcolor(WHITE);
    cprintf("%d ", rows);
    textcolor(MAGENTA);
    cputs("lines? ");
    warn_unsaved_rows(rows);
    bool go = yn() == 1;

    std::string target;
    if (go && !doc_file().empty()) {
        gotoxy(1, SCR_PROMPT_ROW);
        clreol();
        cputs("Save file as:");
        textcolor(WHITE);
        cprintf(" %s ? ", printable(doc_file()).c_str());
        textcolor(MAGENTA);
        if (yn()) target = doc_file();
    }
    if (go && target.empty()) {
        textcolor(WHITE);
        gotoxy(1, 23);
        clreol();
        cprintf("Current File: %s", printable(doc_file()).c_str());
        gotoxy(1, SCR_PROMPT_ROW);
        clreol();
        textcolor(MAGENTA);
        cputs("Filename:\r\n:");
        textcolor(LIGHTMAGENTA);
        if (!inputl(target, NAME_LEN)) {
            // Never saved under a name other than the one typed.
            refuse("The name is longer than " + std::to_string(NAME_LEN) + " characters: not saved.");
            go = false;
        } else if (target.empty()) {
            go = false;
        } else if (exists(target) && !read_only(target)) {
            clear_prompt_rows();
            textcolor(WHITE);
            cputs(printable(target));
            textcolor(LIGHTMAGENTA);
            cputs(" Exists, Overwrite? ");
            go = yn() == 1;
        }
    }
    if (go && read_only(target)) {
        refuse("Read-only, not saved: " + printable(target));
        go = false;
    }
    if (go) {
        gotoxy(1, SCR_PROMPT_ROW);
        delline();
        gotoxy(1, SCR_PROMPT_ROW);
        textcolor(LIGHTMAGENTA);
        // Enter keeps the file in the format it has; ANSI with the row ends
        // the settings name, unless it was last saved with terminal ones.
        int usual = file_format(target);
        if (usual == 'A' && row_ends_terminal) usual = 'T';
        cprintf("Which Format: (W)WIV, Asci(I), (A)NSI, (T)erm ANSI [Enter: %s] : ", format_name(usual));
        // The boards' formats are a second page, under the question.
        int x = wherex();
        gotoxy(1, SCR_PROMPT_ROW + 1);
        textcolor(MAGENTA);
        cputs("(M)ore: Pipe codes, PCBoard, Avatar, Synchronet, XBin, BIN");
        gotoxy(x, SCR_PROMPT_ROW);
        textcolor(LIGHTMAGENTA);
        int format = onek("WIATM\r");
        if (format == '\r') format = usual;
        if (format == 'M') format = board_format_asked();
        boardfmt::format board{};
        bool to_board = letter_board(format, board);
        int asked = format == 0 ? -1 : losses_agreed(format, canvas_snapshot);
        bool ok = asked < 0 ? true
                  : to_board ? SaveToBoard(target, canvas_snapshot, board)
                  : format == 'I' ? SaveToAscii(target, canvas_snapshot)
                  : format == 'A' || format == 'T'
                      ? SaveToAnsi(target, canvas_snapshot,
                                   format == 'T' ? ansifmt::row_ends::terminal : ansifmt::row_ends::dos)
                                  : SaveToWwiv(target, canvas_snapshot);
        if (!ok) {
            clear_prompt_rows();
            textcolor(MAGENTA);
            cputs("Error Saving File!");
            hit_a_key();
        } else if (asked >= 0) {
            set_doc_format(target, static_cast<char>(format));
            if (format == 'W' && asked == 0) tell_losses(canvas_snapshot);
        }
    }
    clrscr();
    whole.close();
    gotoxy(cursor_col, cursor_row);
    return 0;
}
