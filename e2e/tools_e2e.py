#!/usr/bin/env python3
# The drawing tools in a real terminal: half-block pixels painted with SGR
# mouse reports and from the keyboard, a rectangle and a flood fill from the
# keyboard, each undone in one step; a half-block picture saved as ANSI is
# drawn by the ansilove program as the screen showed it.
import os, shutil, subprocess, time
from katro_tmux import Session, check, e2e_args, png_pixels, shipped_ini

katro, src, work = e2e_args()
open(os.path.join(work, "KATRO.INI"), "wb").write(shipped_ini(src))

UPPER, LOWER, FULL = "\u2580", "\u2584", "\u2588"

s = Session(katro, work)
try:
    s.wait_for("Set 1 :")

    def raw(b):
        s.tmux("send-keys", "-t", "k", "-l", b)
        time.sleep(0.05)

    def wait_cell(x, y, want, what):
        end = time.time() + 5
        while time.time() < end:
            if s.cell(x, y) == want:
                return
            time.sleep(0.05)
        check(False, "%s: cell (%d,%d) is %r, wanted %r" % (what, x, y, s.cell(x, y), want), s)

    # Pixel mode, bright red (Ctrl-P 6): a drag along row 5 paints the upper
    # halves (the cursor's half with cell reports).
    s.keys("M-p", "C-p")
    s.text("6")
    wait_cell(10, 1, (UPPER, 14, 0), "the pixel-mode mark")
    raw("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<32;14;5M\x1b[<0;14;5m")
    wait_cell(14, 5, (UPPER, 12, 0), "the drag's last pixel")
    for x in range(10, 15):
        check(s.cell(x, 5) == (UPPER, 12, 0), "pixel (%d,5): %r" % (x, s.cell(x, 5)), s)
    check(s.cell(15, 5)[0] == " ", "nothing past the drag", s)
    check(s.rows()[0].startswith("(14,7)"), "the pixel position: %r" % s.rows()[0][:10], s)
    # Down: the lower half; a click paints it, the cell becomes one colour.
    s.keys("Down")
    s.wait_for("(14,8)")
    raw("\x1b[<0;12;5M\x1b[<0;12;5m")
    wait_cell(12, 5, (FULL, 12, 0), "both halves bright red")
    # The right button paints the background (black) into the lower half.
    raw("\x1b[<2;12;5M\x1b[<2;12;5m")
    wait_cell(12, 5, (UPPER, 12, 0), "the lower half in the background")
    # From the keyboard: Alt-D paints the pixel under the cursor (the
    # clicks took it to column 12; the lower half).
    s.keys("M-d")
    wait_cell(12, 5, (FULL, 12, 0), "Alt-D")
    # Each was one step: undo them one by one, then the drag.
    for what, want in (("Alt-D", UPPER), ("right click", FULL), ("click", UPPER)):
        s.keys("M-BSpace")
        wait_cell(12, 5, (want, 12, 0), "undo of the " + what)
    s.keys("M-BSpace")
    wait_cell(10, 5, (" ", 7, 0), "undo of the drag")
    check(s.rows()[4].strip() == "", "the drag undone whole: %r" % s.rows()[4][:20], s)

    # Cell mode again: a rectangle of the single-line set from the keyboard.
    s.keys("M-p")
    end = time.time() + 5
    while s.cell(10, 1)[0] != " " and time.time() < end:
        time.sleep(0.05)
    check(s.cell(10, 1)[0] == " ", "the mark gone", s)
    raw("\x1b[<0;12;12M\x1b[<0;12;12m")  # the cursor to (12,12)
    s.wait_for("(12,11)")
    s.keys("M-t")
    s.wait_for("TOOL:")
    s.text("r")
    s.wait_for("RECTANGLE:")
    s.keys("Right", "Right", "Right", "Down", "Down")
    s.text(" ")
    s.wait_gone("RECTANGLE:")
    rows = s.rows()
    check(rows[11][11:15] == "\u250c\u2500\u2500\u2510" and rows[13][11:15] == "\u2514\u2500\u2500\u2518",
          "the rectangle:\n" + "\n".join(r[8:20] for r in rows[10:15]), s)
    # A fill inside it: only its two inner cells.
    s.keys("Up", "Left")
    s.keys("M-t")
    s.wait_for("TOOL:")
    s.text("f")
    s.wait_for("FILL:")
    s.text(" ")
    s.wait_gone("FILL:")
    rows = s.rows()
    check(rows[12][11:15] == "\u2502" + FULL * 2 + "\u2502" and rows[14].strip() == "",
          "the fill inside the frame:\n" + "\n".join(r[8:20] for r in rows[10:15]), s)
    s.keys("M-BSpace")
    s.wait_gone(FULL * 2)
    check("\u250c\u2500\u2500\u2510" in s.capture(), "the fill undone alone", s)

    # A half-block picture: two bright colours in one cell (the painted one
    # exact), a blue pixel, a filled pixel ellipse; saved as ANSI, ansilove
    # draws each half in the colour the screen shows.
    s.keys("M-p", "C-p")
    s.text("6")
    raw("\x1b[<0;5;5M\x1b[<0;5;5m")
    wait_cell(5, 5, (UPPER, 12, 0), "bright red above")
    s.keys("Down", "C-p")
    s.text("2")
    raw("\x1b[<0;5;5M\x1b[<0;5;5m")
    wait_cell(5, 5, (LOWER, 14, 4), "yellow below, the red above dark")
    s.keys("C-p")
    s.text("B")
    raw("\x1b[<0;6;5M\x1b[<0;6;5m")
    s.keys("M-t")
    s.wait_for("TOOL:")
    s.text("o")
    s.wait_for("FILLED ELLIPSE:")
    s.keys("Right", "Right", "Right", "Right", "Down", "Down", "Down")
    s.text(" ")
    s.wait_gone("FILLED ELLIPSE:")
    s.keys("M-s")
    s.wait_for("[y/N]")  # the rows down to the cursor's (the frame below is left out)
    s.keys("y")
    s.wait_for("Filename:")
    s.text("pixels.ans")
    s.keys("Enter")
    s.wait_for("Which Format")
    s.text("a")
    s.wait_gone("Which Format")
    path = os.path.join(work, "pixels.ans")
    end = time.time() + 5
    while not os.path.exists(path) and time.time() < end:
        time.sleep(0.05)
    check(os.path.exists(path), "pixels.ans saved", s)
    # The cells with the blanks at the ends of rows kept (-N): their
    # backgrounds are pixels too.
    plain = s.capture
    s.capture = lambda colours=False: s.tmux("capture-pane", "-p", "-N", "-t", "k", *(["-e"] if colours else []))
    cells = s.cells()
    s.capture = plain

    def halves(c):
        ch, fg, bg = c
        return {UPPER: (fg, bg), LOWER: (bg, fg), FULL: (fg, fg)}.get(ch, (bg, bg))
    ansilove = shutil.which("ansilove")
    if ansilove:
        subprocess.run([ansilove, "-q", "-S", "-o", "pixels.png", "pixels.ans"], cwd=work, check=True,
                       capture_output=True)
        w, h, px = png_pixels(os.path.join(work, "pixels.png"))
        # ansilove's colour of each of the 16, from cells whose halves are known
        # to be that colour: compare the two pictures by colour number.
        seen = {}
        for y in range(4, 8):
            for x in range(4, 14):
                want = halves(cells[y - 1][x - 1])
                for half, colour in enumerate(want):
                    got = px[(y - 2) * 16 + 4 + 8 * half][(x - 1) * 8 + 4]
                    check(seen.setdefault(colour, got) == got,
                          "cell (%d,%d) %s: ansilove %r, the screen colour %d (%r elsewhere)"
                          % (x, y, ("upper", "lower")[half], got, colour, seen[colour]), s)
        check(len(seen) >= 4 and len(set(seen.values())) == len(seen),
              "ansilove's colours tell the screen's apart: %r" % seen, s)
    else:
        print("tools_e2e: the ansilove program is not installed: the picture not compared")
    s.quit()
finally:
    s.close()

print("tools e2e: passed")
