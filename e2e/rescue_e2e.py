#!/usr/bin/env python3
# The rescue copy of an ANSI piece: after SIGTERM, SIGHUP and the menu's
# Quit, a 30-row piece with colours off the heart-code table and art in
# column 80 is written as ANSI with SAUCE (p.ans.save.ans), the line after the
# terminal is given back names it, and `katro --convert` of the copy draws the
# piece cell for cell, but for the one cell typed.
import os, random, shutil, signal, struct, subprocess
from katro_tmux import Session, check, e2e_args, png_pixels, shipped_ini

katro, src, work = e2e_args()
ROWS = 30


def piece():
    rnd = random.Random(30)
    out = bytearray(b"\x1b[0m\x1b[1;44;33m\xdb")  # the first cell is not what the test types
    for r in range(ROWS):
        start = 1 if r == 0 else 0
        for c in range(start, 80):  # every row full, column 80 too: the next row by itself
            sgr = [0, 30 + rnd.randrange(8), 40 + rnd.randrange(8)]
            if rnd.randrange(3) == 0: sgr.append(1)
            out += b"\x1b[" + b";".join(b"%d" % v for v in sgr) + b"m"
            out += bytes([rnd.choice([0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, ord("a") + r % 26])])
    out += b"\x1b[0m"
    rec = b"\x1aSAUCE00" + b"rescue test".ljust(35) + b"katro e2e".ljust(20) + b"tests".ljust(20) + b"20270105"
    rec += struct.pack("<IBBHHHHBB", len(out), 1, 1, 80, ROWS, 0, 0, 0, 0) + b"IBM VGA".ljust(22, b"\0")
    return bytes(out) + rec


def convert(d, name, png):
    r = subprocess.run([katro, "--convert", name, png], cwd=d, capture_output=True, text=True)
    check(r.returncode == 0, "convert %s: %d %r" % (name, r.returncode, r.stderr))
    return png_pixels(os.path.join(d, png))[2]


def cells_differing(a, b):
    check(len(a) == len(b) == ROWS * 16 and len(a[0]) == len(b[0]) == 640,
          "pictures of %d x %d and %d x %d pixels" % (len(a[0]), len(a), len(b[0]), len(b)))
    diff = set()
    for y in range(len(a)):
        for x in range(640):
            if a[y][x] != b[y][x]:
                diff.add((x // 8, y // 16))
    return diff


def quit_from_menu(s):
    s.keys("Escape")
    s.wait_for("fOnts")
    s.keys("f")
    s.wait_for("Load Menus File")
    s.keys("q")
    check(s.wait_exit() == 0, "menu quit: status 0", s)


def signal_out(sig):
    def out(s):
        os.kill(s.katro_pid(), sig)
        check(s.wait_exit() == 128 + sig, "%s: status" % sig.name, s)
    return out


for way, leave in (("SIGTERM", signal_out(signal.SIGTERM)), ("SIGHUP", signal_out(signal.SIGHUP)),
                   ("menu quit", quit_from_menu)):
    d = os.path.join(work, way.replace(" ", "_"))
    os.makedirs(d)
    open(os.path.join(d, "KATRO.INI"), "wb").write(shipped_ini(src))
    open(os.path.join(d, "p.ans"), "wb").write(piece())
    s = Session(katro, d, args=["p.ans"])
    try:
        s.wait_for("Set 1 :")
        s.text("k")
        s.wait_for("(2,1)")
        leave(s)
        s.wait_for("katro: the unsaved drawing was written to p.ans.save.ans")
    finally:
        s.close()
    check(not os.path.exists(os.path.join(d, "p.ans.save")), way + ": no heart-code copy")
    copy = open(os.path.join(d, "p.ans.save.ans"), "rb").read()
    check(b"SAUCE00rescue test" in copy, way + ": the piece's record is kept")
    diff = cells_differing(convert(d, "p.ans", "orig.png"), convert(d, "p.ans.save.ans", "copy.png"))
    check(diff == {(0, 0)}, way + ": cells that differ: %r" % sorted(diff)[:10])
print("rescue e2e: passed")
