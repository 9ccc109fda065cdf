#!/usr/bin/env python3
# The colour picker and the colour editor in the real binary: the picker's
# page, Enter applying colour and set, the editor's page and its save, and a
# save that cannot be made.
import os
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
ini_path = os.path.join(work, "KATRO.INI")
open(ini_path, "wb").write(shipped_ini(src, "No"))

def differences(a, b, rows=range(1, 25)):
    """Cells that differ; a blank shows no foreground, so only its background counts."""
    def seen(c):
        return (" ", None, c[2]) if c[0] == " " else c
    return [(x + 1, y + 1, a[y][x], b[y][x]) for y in rows for x in range(80)
            if seen(a[y][x]) != seen(b[y][x])]


s = Session(katro, work)
try:
    s.wait_for("Set 1 :")
    s.text("abc")
    s.keys("Down", "Home")
    s.text("row")
    s.settle()
    before = s.cells()

    # The picker: light grey is entry 0; two right is yellow, down is set 2.
    s.keys("M-a")
    s.wait_for("Choose a Color, Left and Right Arrow Keys, Esc to Abort")
    s.wait_for("Set 15 :")
    s.settle()
    check(s.cell(20, 6)[0] == "\u2191", "the arrow under entry 0: %r" % (s.cell(20, 6),), s)
    check(s.cell(28, 5) == ("4", 15, 1), "entry 4 in white on blue: %r" % (s.cell(28, 5),), s)
    check(s.cell(58, 5) == ("1", 0, 7), "16 in black on light grey: %r" % (s.cell(58, 5),), s)
    check(s.rows()[9][59:62] == "<\u2500\u2500", "the set marker on set 1: %r" % s.rows()[9], s)
    s.keys("Right", "Right", "Down", "Enter")
    s.wait_for("Set 2 :")
    s.settle()
    after = s.cells()
    diff = differences(before, after)
    check(not diff, "the canvas is back after the picker: %r" % diff[:5], s)
    check(s.cell(12, 1) == ("C", 14, 0), "the sample in yellow: %r" % (s.cell(12, 1),), s)
    s.text("d")
    s.settle()
    check(s.cell(4, 3) == ("d", 14, 0), "typing in yellow: %r" % (s.cell(4, 3),), s)
    before = s.cells()

    # The colour editor: entry 4 (31) gets F (16), then Q saves.
    s.keys("M-e")
    s.wait_for("KATRO Color Editor")
    s.wait_for("Which Option [0-15, R=Reset, Q=Quit] :")
    s.settle()
    check(s.rows()[7].startswith("4) COLOR[4]     : 31"), "entry 4 row: %r" % s.rows()[7], s)
    check(s.cell(19, 8) == ("3", 15, 1), "31 in white on blue: %r" % (s.cell(19, 8),), s)
    s.keys("4")
    s.wait_for("[F]oreground, [B]ackground, [T]winkle, [ENTER] = Done")
    s.keys("f", "Enter")
    s.wait_for("Which Option")
    s.settle()
    check(s.rows()[7].startswith("4) COLOR[4]     : 16"), "entry 4 now 16: %r" % s.rows()[7], s)
    # The editor names the file it wrote, with its folder, until a key.
    s.keys("q")
    s.wait_for("Colours saved in %s. Press a key." % os.path.realpath(ini_path))
    s.keys("Space")
    s.wait_for("Set 2 :")
    s.settle()
    diff = differences(before, s.cells(), range(25))
    check(not diff, "the drawing is back after the editor: %r" % diff[:5], s)
    ini = open(ini_path, "rb").read()
    check(b"COLOR[4]               = 16\r\n" in ini, "COLOR[4] saved: %r" % ini)
    check(b"COLOR[4]               = 31\r\n" in open(os.path.join(work, "KATRO.BAK"), "rb").read(),
          "the backup holds the old table")

    # A save that cannot be made: the backup is a directory in the way.
    os.remove(os.path.join(work, "KATRO.BAK"))
    os.makedirs(os.path.join(work, "KATRO.BAK", "in-the-way"))
    s.keys("M-e")
    s.wait_for("KATRO Color Editor")
    s.keys("r", "q")
    s.wait_for("Error Saving KATRO.INI!")
    s.settle()
    check(s.cell(1, 24) == ("E", 12, 0), "the message in light red: %r" % (s.cell(1, 24),), s)
    check(open(ini_path, "rb").read() == ini, "KATRO.INI is as it was")
    s.keys("Space")
    s.wait_for("Set 2 :")
    s.settle()
    diff = differences(before, s.cells(), range(25))
    check(not diff, "the drawing is back after the failed save: %r" % diff[:5], s)
    check(open(ini_path, "rb").read() == ini, "KATRO.INI is still as it was")

    s.quit(changed=True)
finally:
    s.close()
print("colorcmd e2e: passed")
