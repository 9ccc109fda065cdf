#!/usr/bin/env python3
# The key loop in the real binary, through the real terminal back end: text,
# F-keys and sets, Ctrl-Up, Alt-Left, Ins, Alt-I and the arrows, read back
# with colours; then the exit command, status 0, and the terminal given back.
import os, re
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
LIGHTRED, LIGHTGREEN, DARKGREY, LIGHTGREY = 12, 10, 8, 7

# The shipped settings (first colour light grey), without the intro.
open(os.path.join(work, "KATRO.INI"), "wb").write(shipped_ini(src))

def restored(s, what):
    state = s.tmux("display-message", "-p", "-t", "k", "#{alternate_on} #{cursor_flag} #{wrap_flag}").split()
    check(state == ["0", "1", "1"], what + ": main screen, cursor shown, autowrap on; tmux says %r" % state, s)
    stty = s.stty()
    check(re.search(r"(^|\s)icanon", stty) and re.search(r"(^|\s)echo(\s|$)", stty)
          and re.search(r"(^|\s)isig", stty), what + ": cooked mode with echo:\n" + stty, s)

# Editing.
s = Session(katro, work)
try:
    s.wait_for("Set 1 :")
    check(s.tmux("display-message", "-p", "-t", "k", "#{alternate_on}").strip() == "1",
          "katro draws on the alternate screen", s)
    # Alt-X on an unchanged drawing, answered no: back to editing.
    s.keys("M-x")
    s.wait_for("Exit KATRO? [y/N]")
    s.keys("n")
    s.settle()
    check("Exit KATRO?" not in s.capture(), "no puts the screen back", s)

    s.text("Hi")
    s.keys("F1")            # set 1, first symbol
    s.keys("M-F2")          # set 2 ...
    s.wait_for("Set 2 :")
    s.keys("F1")            # ... its first symbol
    s.keys("C-Up")          # light grey -> dark grey
    s.text("x")
    s.wait_for("x")
    s.keys("M-Left")        # columns 2..6 one to the left, column 6 blank
    s.keys("IC")            # insert mode
    s.wait_for("Insert")
    s.text("Z")
    s.keys("M-i")           # a blank row at row 2
    s.keys("Down", "Right", "Right", "Left", "Up")
    s.text("Q")
    s.wait_for("(9,1)")
    s.settle()

    g = s.cells()
    rows = s.rows()
    check(rows[0].startswith("(9,1) "), "position display: %r" % rows[0][:10], s)
    check(g[0][0][1:] == (LIGHTRED, 0), "position in light red: %r" % (g[0][0],), s)
    check(rows[0][19:25] == "Insert" and g[0][19][1:] == (LIGHTGREEN, 0), "insert mark: %r" % rows[0][15:30], s)
    check("Set 2 :" in rows[0], "set 2 on the status line", s)
    want3 = [("i", LIGHTGREY), ("\u250c", LIGHTGREY), ("\u2554", LIGHTGREY), ("x", DARKGREY),
             (" ", None), ("Z", DARKGREY)]
    for x, (ch, fg) in enumerate(want3, start=1):
        got = g[2][x - 1]
        check(got[0] == ch and (fg is None or got[1] == fg) and got[2] == 0,
              "row 3 column %d: want %r fg %r, got %r" % (x, ch, fg, got), s)
    check(rows[1][:7].strip() == "" and g[1][7] == ("Q", DARKGREY, 0) and rows[1][8:].strip() == "",
          "row 2 is the inserted blank row with Q at column 8: %r" % rows[1][:12], s)
    check(rows[3].strip() == "", "row 4 is empty: %r" % rows[3], s)

    s.keys("M-x")
    s.wait_for("File Changed, Save it? [y/N]")
    s.keys("n")
    status = s.wait_exit()
    check(status == 0, "exit status 0, got %d" % status, s)
    restored(s, "after the exit command")
finally:
    s.close()

# Alt-X and y on an unchanged drawing end the program.
s = Session(katro, work)
try:
    s.wait_for("Set 1 :")
    s.keys("M-x")
    s.wait_for("Exit KATRO? [y/N]")
    s.keys("y")
    status = s.wait_exit()
    check(status == 0, "exit status 0, got %d" % status, s)
    restored(s, "after Alt-X y")
finally:
    s.close()
print("keyloop e2e: passed")
