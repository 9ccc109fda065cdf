#!/usr/bin/env python3
# A drawing taller than the screen in the real binary: a 100-row .ANS piece
# loaded whole, the view moved a row at a time and to the last row with
# Ctrl-End (the terminal scrolls what it shows), saved as ANSI, and the
# saved file drawn by the ansilove program exactly as the original.
import os, random, shutil, struct, subprocess, sys
from katro_tmux import Session, check, e2e_args, png_pixels, shipped_ini

katro, src, work = e2e_args()
ANSILOVE = shutil.which("ansilove")
if not ANSILOVE:
    print("tall_e2e: ansilove is not installed")
    sys.exit(77)

ROWS = 100


def piece():
    """100 rows, each starting with its label r001..r100, then shading and
    blocks in every colour, bold and blink, cursor-forward gaps; a SAUCE
    record saying 100 rows."""
    rnd = random.Random(2127)
    out = bytearray(b"\x1b[0m")
    for r in range(ROWS):
        out += b"\x1b[0;37mr%03d" % (r + 1)
        col = 4
        while col < 76:
            if rnd.randrange(5) == 0:
                n = rnd.randrange(1, 4)
                out += b"\x1b[%dC" % n
                col += n
                continue
            sgr = [0] + ([1] if rnd.randrange(3) == 0 else []) + ([5] if rnd.randrange(6) == 0 else [])
            sgr += [30 + rnd.randrange(8), 40 + rnd.randrange(8)]
            out += b"\x1b[" + b";".join(b"%d" % v for v in sgr) + b"m"
            n = rnd.randrange(1, 4)
            out += bytes(rnd.choice([0xDB, 0xDC, 0xDF, 0xB0, 0xB1, 0xB2, 0xFA]) for _ in range(n))
            col += n
        out += b"\x1b[0m\r\n"
    rec = b"SAUCE00" + b"tall piece".ljust(35) + b"katro e2e".ljust(20) + b"tests".ljust(20) + b"20270102"
    rec += struct.pack("<IBBHHHHBB", 0, 1, 1, 80, ROWS, 0, 0, 0, 0) + b"IBM VGA".ljust(22, b"\0")
    return bytes(out) + b"\x1a" + rec


def ansilove(inp, out):
    subprocess.run([ANSILOVE, "-q", "-S", "-o", out, inp], cwd=d, check=True, capture_output=True)
    return png_pixels(os.path.join(d, out))


def labels(s):
    """The row labels the canvas shows, rows 2..25."""
    return [row[:4] for row in s.rows()[1:25]]


d = os.path.join(work, "tall")
os.makedirs(d)
open(os.path.join(d, "KATRO.INI"), "wb").write(shipped_ini(src))
open(os.path.join(d, "tall.ans"), "wb").write(piece())

s = Session(katro, d, args=["tall.ans"])
try:
    s.wait_for("(1,1)")
    s.settle()
    check(labels(s) == ["r%03d" % n for n in range(1, 25)], "the first 24 rows on the canvas", s)
    check("This piece" not in s.capture(), "no notice: the piece loads whole", s)
    # Down to the last canvas row, then one more: the view scrolls a row.
    s.keys(*(["Down"] * 24))
    s.wait_for("(1,25)")
    s.settle()
    check(labels(s) == ["r%03d" % n for n in range(2, 26)], "one row scrolled in", s)
    s.keys("PageDown")
    s.wait_for("(1,49)")
    s.settle()
    check(labels(s) == ["r%03d" % n for n in range(26, 50)], "a page down", s)
    s.keys("C-End")
    s.wait_for("(1,100)")
    s.settle()
    check(labels(s) == ["r%03d" % n for n in range(77, 101)], "Ctrl-End: the last 24 rows", s)
    s.keys("Up")
    s.wait_for("(1,99)")
    s.keys(*(["Up"] * 23))
    s.wait_for("(1,76)")
    s.settle()
    check(labels(s) == ["r%03d" % n for n in range(76, 100)], "Up on the first row scrolls a row back", s)
    # Save all 100 rows as ANSI under a new name.
    s.keys("C-End")
    s.wait_for("(1,100)")
    s.keys("M-s")
    s.wait_for("Save 100 lines?")
    check("not saved" not in s.capture(), "no warning when every row is saved", s)
    s.keys("y")
    s.wait_for("Save file as:")
    s.keys("n")
    s.wait_for("Filename:")
    s.text("out.ans")
    s.keys("Enter")
    s.wait_for("Which Format")
    s.keys("a")
    s.wait_gone("Which Format")
    s.quit()
finally:
    s.close()

want = ansilove("tall.ans", "orig.png")
check(want[:2] == (640, ROWS * 16), "ansilove draws the original 640 x %d, not %r" % (ROWS * 16, want[:2]))
got = ansilove("out.ans", "saved.png")
check(got == want, "ansilove draws the saved piece as it draws the original")
print("tall_e2e: all checks passed")
