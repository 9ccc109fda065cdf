#!/usr/bin/env python3
# ANSI art in the real binary: `katro --convert` of a piece of our own
# making to .ANS and to .PNG, each drawn by the ansilove program and compared
# pixel by pixel with ansilove's picture of the original; `katro FILE.ans`
# with a 30-row piece (the notice, the first 24 rows); and the converter's
# failures (a missing file, random bytes, an output that cannot be written).
import os, random, shutil, subprocess
from katro_tmux import Session, check, e2e_args, png_pixels, shipped_ini
from pieces import dense, piece, sauce

katro, src, work = e2e_args()
ANSILOVE = shutil.which("ansilove")


def run(*args):
    return subprocess.run([katro, *args], cwd=d, capture_output=True, text=True, timeout=60)


def ansilove(inp, out):
    subprocess.run([ANSILOVE, "-q", "-S", "-o", out, inp], cwd=d, check=True, capture_output=True)
    return png_pixels(os.path.join(d, out))


d = os.path.join(work, "ansi")
os.makedirs(d)
open(os.path.join(d, "KATRO.INI"), "wb").write(shipped_ini(src))
open(os.path.join(d, "piece.ans"), "wb").write(piece())
open(os.path.join(d, "plain.ans"), "wb").write(piece()[:piece().index(b"\x1a")])
open(os.path.join(d, "dense.ans"), "wb").write(dense())
open(os.path.join(d, "dense-ice.ans"), "wb").write(dense() + sauce(b"dense", 25, 1))

# ---- --convert to .ANS and .PNG: the pictures are ansilove's of the original
for name in ("piece", "plain", "dense", "dense-ice"):
    r = run("--convert", name + ".ans", name + "-out.ans")
    check(r.returncode == 0 and r.stderr == "", "%s to .ans: %d %r" % (name, r.returncode, r.stderr))
    r = run("--convert", name + ".ans", name + "-katro.png")
    check(r.returncode == 0 and r.stderr == "", "%s to .png: %d %r" % (name, r.returncode, r.stderr))
    out = open(os.path.join(d, name + "-out.ans"), "rb").read()
    check((b"SAUCE00" in out) == (name in ("piece", "dense-ice")), name + ": SAUCE kept when there was one, none made")
    if ANSILOVE:
        want = ansilove(name + ".ans", name + "-orig.png")
        rows = 25 if name.startswith("dense") else 30
        check(want[:2] == (640, rows * 16), "%s: ansilove draws 640 x %d, not %r" % (name, rows * 16, want[:2]))
        check(ansilove(name + "-out.ans", name + "-conv.png") == want,
              name + ": ansilove draws katro's .ANS as it draws the original")
        check(png_pixels(os.path.join(d, name + "-katro.png")) == want,
              name + ": katro's PNG has the pixels of ansilove's picture of the original")
if not ANSILOVE:
    print("ansi_e2e: the ansilove program is not installed: pictures not compared")

# A heart-code file to .ANS and back, ASCII out.
open(os.path.join(d, "pic.msg"), "wb").write(b"\x031cyan\r\n\x032yellow\r\n")
check(run("--convert", "pic.msg", "pic.ans").returncode == 0, "heart code to .ans")
check(run("--convert", "pic.ans", "back.msg").returncode == 0, "and back to heart code")
back = open(os.path.join(d, "back.msg"), "rb").read()
check(back.startswith(b"\x031cyan") and b"\r\n\x032yellow" in back, "the same colours: %r" % back)
check(run("--convert", "piece.ans", "piece.txt").returncode == 0, "to ASCII")
check(open(os.path.join(d, "piece.txt"), "rb").read().count(b"\r\n") == 30, "every row of the piece")

# ---- failures: exit 1, one line naming the file, nothing left behind
before = set(os.listdir(d))
os.mkdir(os.path.join(d, "taken.ans"))
for args, name in ((["missing.ans", "x.ans"], "missing.ans"),
                   (["piece.ans", "nodir/x.png"], "nodir/x.png"),
                   (["piece.ans", "taken.ans"], "taken.ans"),
                   (["piece.ans"], "--convert")):
    r = run("--convert", *args)
    check(r.returncode == 1, "%r ends with 1, not %d" % (args, r.returncode))
    lines = r.stderr.splitlines()
    check(len(lines) == 1 and name in lines[0], "%r: one line naming %s: %r" % (args, name, r.stderr))
os.rmdir(os.path.join(d, "taken.ans"))
check(set(os.listdir(d)) == before, "no output or temporary file is left: %r" % (set(os.listdir(d)) ^ before))

# 1 MB of random bytes, without the Ctrl-Z that would end the text early.
junk = bytes(b for b in random.Random(7).randbytes(1 << 20) if b != 26)
for name in ("junk.ans", "junk.msg"):
    open(os.path.join(d, name), "wb").write(junk)
    for out in ("junk-out.ans", "junk-out.png", "junk-out.msg"):
        r = run("--convert", name, out)
        check(r.returncode in (0, 1), "%s to %s ends cleanly (%d)" % (name, out, r.returncode))
        check(r.returncode == 1 or os.path.getsize(os.path.join(d, out)) > 0, name + " to " + out + ": a whole file")

# ---- katro FILE.ans: a 30-row piece loads whole, no notice
s = Session(katro, d, args=["piece.ans"])
try:
    s.wait_for("(1,1)")
    s.settle()
    screen = s.rows()
    check("This piece" not in s.capture(), "no notice for a piece of 30 rows", s)
    check(screen[1].startswith("\u2591\u2592\u2593"), "row 1 of the piece on screen row 2", s)
    check(s.cell(1, 2)[1:] == (0, 0), "black on black in its first cell: %r" % (s.cell(1, 2),), s)
    check(s.cell(2, 2)[1:] == (4, 0), "red on black in its second: %r" % (s.cell(2, 2),), s)
    s.quit()
finally:
    s.close()
print("ansi_e2e: all checks passed")
