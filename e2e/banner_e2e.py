#!/usr/bin/env python3
# katro --banner in the real binary: a TheDraw font file of our own making
# (a colour font with glyphs of full blocks and coloured blanks, and a block
# font), TEXT written to .ans and drawn by the ansilove program, every cell's
# colour checked against the glyphs; .asc output; rows past 80 columns cut
# with a message; --list; and the failures (no such font, a FIFO, a file
# that is not a font) with exit 1 and no output file.
import os, shutil, stat, struct, subprocess
from katro_tmux import check, e2e_args, png_pixels

katro, src, work = e2e_args()
ANSILOVE = shutil.which("ansilove")
VGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
       (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def font(name, kind, spacing, glyphs):
    """One font record: glyphs maps a key to rows of (char, attr) cells."""
    data, offs = b"", [0xFFFF] * 94
    for k, rows in glyphs.items():
        offs[ord(k) - 33] = len(data)
        data += bytes([max(len(r) for r in rows), len(rows)])
        for i, r in enumerate(rows):
            if i:
                data += b"\r"
            for ch, attr in r:
                data += bytes([ch]) + (bytes([attr]) if kind == 2 else b"")
        data += b"\0"
    head = b"\x55\xaa\x00\xff" + bytes([len(name)]) + name.ljust(12, b"\0") + b"\0" * 4
    return head + bytes([kind, spacing]) + struct.pack("<H", len(data)) + struct.pack("<94H", *offs) + data


FULL = 0xDB
# 'A': a 3 x 2 glyph of full blocks in three colours over a blank on blue;
# 'B': 2 x 3, blanks on red and green; no lower case ('a' types 'A').
GA = [[(FULL, 0x0C), (FULL, 0x0E), (FULL, 0x0A)], [(FULL, 0x09), (0x20, 0x10), (FULL, 0x0F)]]
GB = [[(0x20, 0x40), (0x20, 0x20)], [(FULL, 0x0D), (FULL, 0x0B)], [(0x20, 0x60), (FULL, 0x07)]]
d = os.path.join(work, "banner")
os.makedirs(d)
tdf = os.path.join(d, "TEST.TDF")
open(tdf, "wb").write(b"\x13TheDraw FONTS file\x1a" + font(b"COLOURS", 2, 2, {"A": GA, "B": GB}) +
                      font(b"PLAIN", 1, 0, {"A": [[(FULL, 0), (0xFF, 0)]]}) + b"\0")


def run(*args):
    return subprocess.run([katro, *args], cwd=d, capture_output=True, text=True, timeout=60)


def expected(text):
    """The grid --banner should write: (char, attr) per cell, 80 columns."""
    glyphs = {"A": GA, "B": GB}
    rows = max(len(glyphs[c.upper()]) for c in text if c != " ")
    grid = [[(0x20, 7)] * 80 for _ in range(rows)]
    x = 0
    for c in text:
        if c == " ":
            x += 1
            continue
        g = glyphs[c.upper()]
        for r, row in enumerate(g):
            for i, cell in enumerate(row):
                grid[r][x + i] = cell
        x += len(g[0]) + 2
    return grid


# --list: number, name, type, spacing, glyph count.
r = run("--banner", "TEST.TDF", "--list")
check(r.returncode == 0, "--list exits 0: %r" % r.stderr)
lines = r.stdout.splitlines()
check(len(lines) == 2 and lines[0].split() == ["1", "COLOURS", "colour", "spacing", "2", "2", "glyphs"]
      and lines[1].split() == ["2", "PLAIN", "block", "spacing", "0", "1", "glyphs"], "--list: %r" % lines)

# A font whose last glyph has no end byte within its data (its data size
# right) loses only that glyph: the fonts after it still list.
broken = font(b"SmAtlantis", 1, 1, {"A": [[(FULL, 0)]], "Q": [[(FULL, 0), (FULL, 0)]]})
broken = broken[:-1] + b"Q"
open(os.path.join(d, "BROKEN.TDF"), "wb").write(b"\x13TheDraw FONTS file\x1a" + broken +
                                                font(b"Metal", 2, 0, {"A": GA}) + font(b"Last", 1, 0, {"A": GB}) + b"\0")
r = run("--banner", "BROKEN.TDF", "--list")
names = [l.split()[1] for l in r.stdout.splitlines()]
check(r.returncode == 0 and names == ["SmAtlantis", "Metal", "Last"] and "glyph 'Q' is damaged" in r.stderr,
      "--list past a damaged glyph: %r %r" % (r.stdout, r.stderr))

# TEXT to .ans, drawn by ansilove as the cells say.
r = run("--banner", "TEST.TDF", "AbB a", "out.ans")
check(r.returncode == 0 and r.stderr == "", "--banner to .ans: %d %r" % (r.returncode, r.stderr))
if ANSILOVE:
    subprocess.run([ANSILOVE, "-q", "-S", "-o", "out.png", "out.ans"], cwd=d, check=True, capture_output=True)
    w, h, px = png_pixels(os.path.join(d, "out.png"))
    grid = expected("AbB a")
    check(w == 640 and h == 16 * len(grid), "picture size %dx%d" % (w, h))
    bad = []
    for r_, row in enumerate(grid):
        for c, (ch, attr) in enumerate(row):
            want = VGA[attr & 15] if ch == FULL else VGA[(attr >> 4) & 7]
            got = px[16 * r_ + 8][8 * c + 4]
            if got != want:
                bad.append((r_, c, got, want))
    check(not bad, "ansilove draws the cells: %r" % bad[:5])
else:
    print("ansilove not installed: the picture is not checked")

# The block font (N-th font), to ASCII: hard blanks as spaces.
r = run("--banner", "TEST.TDF:2", "AA", "out.asc")
check(r.returncode == 0, "--banner FILE:2: %r" % r.stderr)
check(open(os.path.join(d, "out.asc"), "rb").read().split(b"\r\n")[0].rstrip() == b"\xdb \xdb",
      "block font to .asc: %r" % open(os.path.join(d, "out.asc"), "rb").read())

# Wider than 80 columns: cut, said on standard error, exit 0.
r = run("--banner", "TEST.TDF", "A" * 20, "wide.ans")
check(r.returncode == 0 and "cut at 80 columns" in r.stderr and r.stderr.count("\n") == 1,
      "a wide banner is cut and says so: %d %r" % (r.returncode, r.stderr))
# With --width, an .ans or .png banner is as wide as its text up to that
# width, its SAUCE record says so and ansilove draws it whole; heart code
# and ASCII stay 80 columns.
need = int(r.stderr.split("needs ")[1].split(")")[0])
check(need > 90, "the banner is wider than 90 columns: %d" % need)
r = run("--banner", "TEST.TDF", "A" * 20, "wide2.ans", "--width", "1000")
check(r.returncode == 0 and r.stderr == "", "a wide banner within --width: %d %r" % (r.returncode, r.stderr))
out = open(os.path.join(d, "wide2.ans"), "rb").read()
check(struct.unpack("<H", out[-128 + 96:-128 + 98])[0] == need, "the record holds the banner's width")
r = run("--banner", "TEST.TDF", "A" * 20, "wide2.png", "--width", "1000")
check(r.returncode == 0, "a wide banner as a picture: %r" % r.stderr)
check(png_pixels(os.path.join(d, "wide2.png"))[0] == need * 8, "the picture is as wide as the banner")
if ANSILOVE:
    subprocess.run([ANSILOVE, "-q", "-S", "-o", "wide2-a.png", "wide2.ans"], cwd=d, check=True, capture_output=True)
    check(png_pixels(os.path.join(d, "wide2-a.png")) == png_pixels(os.path.join(d, "wide2.png")),
          "ansilove draws the wide .ans as katro's picture")
r = run("--banner", "TEST.TDF", "A" * 20, "wide3.ans", "--width", "90")
check(r.returncode == 0 and "cut at 90 columns" in r.stderr, "cut at --width: %r" % r.stderr)
r = run("--banner", "TEST.TDF", "A" * 20, "wide4.asc", "--width", "1000")
check(r.returncode == 0 and "cut at 80 columns" in r.stderr, "ASCII stays 80 columns: %r" % r.stderr)
r = run("--banner", "TEST.TDF", "A", "w.ans", "--width", "79")
check(r.returncode == 1 and "--width takes a number from 80 to 1000" in r.stderr and
      not os.path.exists(os.path.join(d, "w.ans")), "a width below 80 is refused: %r" % r.stderr)

# A damaged font: the file ends inside glyph 'B' (after the 16 bytes of
# 'A'): 'A' is written, the damage said, exit 0.
open(os.path.join(d, "cut.tdf"), "wb").write(open(tdf, "rb").read()[:20 + 213 + 16 + 5])
r = run("--banner", "cut.tdf", "AB", "cut.asc")
check(r.returncode == 0 and r.stderr == "katro: cut.tdf: font 1 (COLOURS): glyph 'B' is damaged\n",
      "a damaged font is used and said: %d %r" % (r.returncode, r.stderr))
check(open(os.path.join(d, "cut.asc"), "rb").read().split(b"\r\n")[0].rstrip() == b"\xdb\xdb\xdb",
      "its whole glyph written")

# Failures: exit 1, one line on standard error, no output file.
os.mkfifo(os.path.join(d, "pipe.tdf"))
open(os.path.join(d, "junk.tdf"), "wb").write(b"not a font at all")
for args in (["TEST.TDF:3", "A", "f1.ans"], ["pipe.tdf", "A", "f2.ans"], ["junk.tdf", "A", "f3.ans"],
             ["missing.tdf", "A", "f4.ans"], ["TEST.TDF", "xyz", "f5.ans"]):
    r = run("--banner", *args)
    check(r.returncode == 1 and r.stderr.count("\n") == 1 and r.stderr.startswith("katro: "),
          "%r fails with one line: %d %r" % (args, r.returncode, r.stderr))
    check(not os.path.exists(os.path.join(d, args[2])), "%r leaves no output" % args)
r = run("--banner", "pipe.tdf", "--list")
check(r.returncode == 1 and "not an ordinary file" in r.stderr, "--list of a FIFO: %r" % r.stderr)
print("banner e2e passed")
