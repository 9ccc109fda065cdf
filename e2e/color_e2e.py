#!/usr/bin/env python3
# The shipped KATRO.INI in the real binary: typing colours, Ctrl-P, the intro
# and the goodbye screen, and the terminal given back.
import os, re
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()

def with_intro(value):
    d = os.path.join(work, value)
    os.makedirs(d)
    open(os.path.join(d, "KATRO.INI"), "wb").write(shipped_ini(src, value))
    return d

# Typing in the starting colour, then Ctrl-P 4.
s = Session(katro, with_intro("No"))
try:
    s.wait_for("Set 1 :")
    s.text("abc")
    s.keys("C-p", "4")
    s.text("d")
    s.wait_for("abcd")
    s.settle()
    for x, ch in enumerate("abc", start=1):
        check(s.cell(x, 2) == (ch, 7, 0), "typed text is light grey on black: %r" % (s.cell(x, 2),), s)
    check(s.cell(4, 2) == ("d", 15, 1), "Ctrl-P 4 gives white on blue: %r" % (s.cell(4, 2),), s)
    check(s.rows()[0][11:16] == "Color" and s.cell(12, 1)[1:] == (15, 1), "the colour sample follows", s)
    s.quit(changed=True)
finally:
    s.close()

# "Show Intro = On" plays the intro; Alt-X and y on an unchanged drawing
# show the goodbye screen and give the terminal back.
s = Session(katro, with_intro("On"))
try:
    s.wait_for("KATRO! v1.08", timeout=3)
    s.wait_for("VALDRONE RELEASE '95", timeout=5)
    s.wait_for("Set 1 :", timeout=8)
    check("KATRO! v1.08" not in s.capture(), "the screen is cleared after the intro", s)
    s.keys("M-x")
    s.wait_for("Exit KATRO? [y/N]")
    s.keys("y")
    status = s.wait_exit()
    check(status == 0, "exit status 0, got %d" % status, s)
    s.wait_for("by the katro developers")
    rows = s.rows()
    check(rows[14][30:50] == "VALDRONE RELEASE '95", "release line on row 15: %r" % rows[14], s)
    stty = s.stty()
    check(re.search(r"(^|\s)icanon", stty) and re.search(r"(^|\s)echo(\s|$)", stty),
          "terminal back in cooked mode with echo:\n" + stty, s)
finally:
    s.close()
print("color e2e: passed")
