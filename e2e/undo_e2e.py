#!/usr/bin/env python3
# Undo in the real binary: a loaded picture saved, then a typed key, a block
# fill and a global recolour, each undone with Alt-Backspace (Esc DEL as the
# terminal sends it); saved again, the file is the same as the first save.
# Alt-R then brings the last undone step back.
import os, time
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
open(os.path.join(work, "KATRO.INI"), "wb").write(shipped_ini(src))
open(os.path.join(work, "pic.msg"), "wb").write(b"\x031Hello\x032 world\r\n\x030second row\r\n\x031third\r\n")

def read(path, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            time.sleep(0.2)
            with open(path, "rb") as f:
                return f.read()
        time.sleep(0.05)
    raise AssertionError("no file " + path)

def save_as(s, name):
    # The save writes the rows down to the cursor's: three.
    s.keys("PgUp", "Down", "Down", "M-s")
    s.wait_for("Save 3 lines? [y/N]")
    s.keys("y")
    s.wait_for("Save file as:")
    s.keys("n")
    s.wait_for("Filename:")
    s.text(name)
    s.keys("Enter")
    s.wait_for("Which Format: (W)WIV, Asci(I), (A)NSI, (T)erm ANSI [Enter: WWIV] :")
    s.keys("w")
    s.wait_gone("Which Format")
    return read(os.path.join(work, name))

s = Session(katro, work, args=["pic.msg"])
try:
    s.wait_for("Set 1 :")
    s.wait_for("Hello world")
    first = save_as(s, "before.msg")
    s.settle()
    canvas = s.cells()[1:]

    # One typed key at (2,2), a block (1,3)-(4,4) filled with '#', and a
    # recolour of every cell of the first cell's colour.
    s.keys("PgUp", "Home", "Right")
    s.text("J")
    s.keys("Home", "Down", "M-b", "Right", "Right", "Right", "Down", "Space")
    s.wait_for("BLOCK: [M]ove")
    s.keys("f")
    s.wait_for("CHARACTER FILL:")
    s.text("#")
    s.wait_for("Set 1 :")
    s.keys("C-Up", "C-Up", "PgUp", "M-g")
    s.settle()
    check(s.rows()[1].startswith("HJllo world"), "typed: %r" % s.rows()[1], s)
    check(s.rows()[2].startswith("####nd row"), "filled: %r" % s.rows()[2], s)
    check(s.cell(1, 2)[1] != canvas[0][0][1] and s.cell(5, 2)[1] == s.cell(1, 2)[1],
          "recoloured: %r was %r" % (s.cell(1, 2), canvas[0][0]), s)

    for _ in range(3):
        s.keys("M-BSpace")
    s.settle()
    check(s.cells()[1:] == canvas, "three undos give the canvas as loaded", s)
    check(s.rows()[0].startswith("(2,1)"), "the cursor is back where the typed key was: %r" % s.rows()[0], s)
    second = save_as(s, "after.msg")
    check(second == first, "the file saved after the undos is the one saved before: %r vs %r" % (second, first), s)

    s.keys("M-r")
    s.settle()
    check(s.rows()[1].startswith("HJllo world"), "redo types the key again: %r" % s.rows()[1], s)
    check(s.rows()[2].startswith("second row"), "and only that step: %r" % s.rows()[2], s)

    s.quit(changed=True)
finally:
    s.close()
print("undo e2e: passed")
