// The substitution-code picker: a framed window at (5,5)-(77,21) listing the
// 56 WWIV codes, a mark on the selected one, and Enter to type it.
#include "codes/codes.h"

#include "editor/document.h"
#include "editor/drawing.h"
#include "editor/colortab.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/wstack.h"

// draw_picker and send_code both index this table four to a row, so its order is the order on the
// screen. Each code must stay one character: the row width and the room Enter asks for depend on
// it.
const std::array<meta_code, 56> metas = {{
    {"~", "=Total e-mails "}, {"/", "=Today's Date  "}, {"J", "=Message conf  "}, {"j", "=Dir conf name "},
    {"%", "=Time left     "}, {"#", "=User number   "}, {"K", "=Kb uploaded   "}, {"k", "=Kb downloaded "},
    {"$", "=File points   "}, {"*", "=WWIV reg num  "}, {"L", "=Last call     "}, {"l", "=Numb of logons"},
    {"-", "=Ass points    "}, {"!", "=Pause command "}, {"M", "=Mail waiting  "}, {"m", "=Msgs posted   "},
    {"&", "=RIP/ANSI/ASCII"}, {"@", "=Dir name      "}, {"N", "=User's Name   "}, {"n", "=Sysop's note  "},
    {":", "=Sub #         "}, {";", "=Dir #         "}, {"O", "=Times on today"}, {"o", "=Minutes on    "},
    {"A", "=User age      "}, {"a", "=User language "}, {"P", "=BBS phone     "}, {"p", "=User's phone  "},
    {"B", "=User Birthday "}, {"b", "=Mins in bank  "}, {"R", "=Users Realname"}, {"r", "=Last baud rate"},
    {"C", "=User city     "}, {"c", "=User country  "}, {"S", "=User's SL     "}, {"s", "=User's addr   "},
    {"D", "=Files d/l'd   "}, {"d", "=User DSL      "}, {"T", "=User's sTate  "}, {"t", "=Current time  "},
    {"E", "=Emails sent   "}, {"e", "=Net Emails    "}, {"U", "=Files uploaded"}, {"V", "=# msgs in sub "},
    {"F", "=Feedbacks sent"}, {"f", "=First call    "}, {"X", "=User's seX    "}, {" ", "               "},
    {"G", "=MessaGes read "}, {"g", "=Gold          "}, {"Y", "=Your BBS Name "}, {"y", "=User Comp tYpe"},
    {"I", "=User callsIgn "}, {"i", "=Illegal logons"}, {"Z", "=User's zipcode"}, {" ", "               "},
}};

namespace {

// The picker's window on the screen, and its rows and column positions
// inside it.
constexpr int WIN_LEFT = 5, WIN_TOP = 5, WIN_RIGHT = 77, WIN_BOTTOM = 21;
constexpr int FIRST_ROW = 2, LAST_ROW = 15;
constexpr int FIRST_COL = 1, LAST_COL = 55, COL_STEP = 18;

constexpr unsigned char MARK = 254;      // the selection mark, a small square
// Foreground in the low four bits, background from bit 4 up: 15 + (1 << 4) = 31.
constexpr int FRAME_ATTR = WHITE + (BLUE << 4);
constexpr int MARK_ATTR = YELLOW + (BLUE << 4);

// The frame's lines, in code page 437 bytes.
std::string title_line() {
    std::string s = "\xD5";
    // 1 + 26 + 18 + 27 + 1 = 73 cells, the full width of the window (columns 5 to 77).
    s.append(26, '\xCD');
    s += "Substitution Codes";
    s.append(27, '\xCD');
    s += '\xB8';
    return s;
}

std::string bottom_line() {
    std::string s = "\xD4";
    // Again 73 cells: 1 + 57 + 7 + 7 + 1.
    s.append(57, '\xCD');
    s += "ESC\xCD\x18\xCD\x19";
    s.append(7, '\xCD');
    s += '\xBE';
    return s;
}

void mark_at(int x, int y, int ch) {
    textattr(MARK_ATTR);
    gotoxy(x, y);
    putch(ch);
}

// Prints from the cursor on, which must be at the window's top left, with no line breaks: each
// line fills all 73 columns and wraps onto the next, so _wscroll must be on. The 16 lines leave
// the window's 17th row free for the last wrap, so nothing scrolls.
void draw_picker() {
    textattr(FRAME_ATTR);
    cputs(title_line());
    for (int r = 0; r < 14; ++r) {
        const meta_code* m = &metas[static_cast<size_t>(r) * 4];
        // 2 borders, 4 entries of 17 and 3 spaces make 73. The format both pads and cuts a
        // description to 15, so none can shift the border.
        cprintf("\xB3%s %-15.15s %s %-15.15s %s %-15.15s %s %-15.15s\xB3", m[0].code, m[0].desc, m[1].code,
                m[1].desc, m[2].code, m[2].desc, m[3].code, m[3].desc);
    }
    cputs(bottom_line());
}

// Moves the mark straight to (x, y), taking it off the entry it leaves.
void jump_to(int x, int y) {
    // The cursor itself records the selection, so the old mark is cleared before anything moves
    // it. Clearing first also keeps the mark when the target is the current entry.
    mark_at(wherex() + 2, wherey(), ' ');
    mark_at(x + 2, y, MARK);
    gotoxy(x, y);
}

// A mouse report over the picker, the mark at (x, y) (window
// coordinates): a left click on a code moves the mark there, on the marked
// one is Enter, outside the window is Esc. Returns the key it stands for
// (0 for none).
int click_key(int x, int y) {
    const mouse_event& e = last_mouse();
    if (e.shift || e.act != mouse_act::press || e.button != mouse_event::left) return 0;
    if (e.x < WIN_LEFT || e.x > WIN_RIGHT || e.y < WIN_TOP || e.y > WIN_BOTTOM) return key::esc;
    int wx = e.x - WIN_LEFT + 1, wy = e.y - WIN_TOP + 1;
    if (wy < FIRST_ROW || wy > LAST_ROW || wx < FIRST_COL || wx >= FIRST_COL + 4 * COL_STEP) return 0;
    int cx = FIRST_COL + (wx - FIRST_COL) / COL_STEP * COL_STEP;
    if (cx == x && wy == y) return key::enter;
    jump_to(cx, wy);
    return 0;
}

}  // namespace

std::string send_code(int x, int y) {
    if (x != 1 && x != 19 && x != 37 && x != 55) return "error";
    if (y < FIRST_ROW || y > LAST_ROW) return "error";
    // For example x = 37, y = 3 gives (3 - 2) * 4 + 36 / 18 = 6, the code K.
    return metas[static_cast<size_t>((y - FIRST_ROW) * 4 + (x - 1) / COL_STEP)].code;
}

void prt_highlight(int x, int y) {
    // The old row may be either neighbour, so both are blanked. The tests spare the frame lines in
    // rows 1 and 16.
    if (y != FIRST_ROW) mark_at(x + 2, y - 1, ' ');
    if (y != LAST_ROW) mark_at(x + 2, y + 1, ' ');
    mark_at(x + 2, y, MARK);
    gotoxy(x, y);
}

void prt_highlight2(int x, int y) {
    // A neighbour's mark cell is its column position plus 2: x - 18 + 2 and x + 18 + 2. This
    // reaches one step only; longer moves need jump_to.
    if (x != FIRST_COL) mark_at(x - 16, y, ' ');
    if (x != LAST_COL) mark_at(x + 20, y, ' ');
    mark_at(x + 2, y, MARK);
    gotoxy(x, y);
}

int metachoose() {
    // The picker is a window over the whole screen: what it draws is never
    // part of the drawing.
    window_scope whole(1, 1, SCR_W, SCR_H);
    _wscroll = 1;
    _setcursortype(0);
    window(WIN_LEFT, WIN_TOP, WIN_RIGHT, WIN_BOTTOM);
    draw_picker();
    gotoxy(FIRST_COL, FIRST_ROW);
    prt_highlight(FIRST_COL, FIRST_ROW);

    std::string text;
    for (bool done = false; !done;) {
        int k = read_key();
        int x = wherex(), y = wherey();
        if (k == key::mouse) k = click_key(x, y);
        switch (k) {
        case key::up:
            if (y != FIRST_ROW) prt_highlight(x, y - 1);
            break;
        case key::down:
            if (y != LAST_ROW) prt_highlight(x, y + 1);
            break;
        case key::right:
            if (x != LAST_COL) prt_highlight2(x + COL_STEP, y);
            break;
        case key::left:
            if (x != FIRST_COL) prt_highlight2(x - COL_STEP, y);
            break;
        case key::pgdn: jump_to(LAST_COL, LAST_ROW); break;
        case key::pgup: jump_to(FIRST_COL, FIRST_ROW); break;
        case key::esc: done = true; break;
        case key::enter:
            // Three cells from the cursor: they must end by column 79. Row 24
            // is the first prompt row.
            if (cursor_col <= SCR_W - 3 && cursor_row != SCR_PROMPT_ROW) {
                text = "\x0F\x0F" + send_code(x, y);
                done = true;
            }
            break;
        default: break;
        }
    }

    window(1, 1, SCR_W, SCR_H);
    textattr(WHITE);
    clrscr();
    whole.close();
    gotoxy(cursor_col, cursor_row);
    if (!text.empty()) {
        textcolor(curfore);
        textbackground(curback);
        // The code's cells go into the drawing (the picker keeps them off
        // the last columns, so they never wrap).
        const unsigned char attr = static_cast<unsigned char>(current_attr());
        const int r = vtop() + cursor_row - VIEW_FIRST;
        if (text.find_first_of("\a\b\n\r") == std::string::npos && cursor_row >= VIEW_FIRST &&
            cursor_col + static_cast<int>(text.size()) <= SCR_W) {
            for (std::size_t i = 0; i < text.size(); ++i)
                doc_put(hleft() + cursor_col - 1 + static_cast<int>(i), r, {static_cast<unsigned char>(text[i]), attr});
            gotoxy(cursor_col + static_cast<int>(text.size()), cursor_row);
        } else {
            cputs(text);
        }
    }
    setinsertkey();
    _wscroll = 0;
    return 1;
}
