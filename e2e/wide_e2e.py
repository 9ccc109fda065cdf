#!/usr/bin/env python3
# ANSI pieces wider than 80 columns through `katro --convert`: pieces of 132
# and 160 columns with a SAUCE record and without one (read with --width)
# converted to .ANS and to .PNG, each drawn by the ansilove program as it
# draws the original; and the two row-end profiles shown by `cat` in tmux
# panes of 80 and 200 columns: Terminal right in both, DOS running a short
# row on after a full one in the wider pane; and a 160-column piece loaded
# in the editor, typed at in its last column and saved back.
import os, random, shutil, struct, subprocess, uuid
from katro_tmux import Session, check, e2e_args, png_pixels, shipped_ini

katro, src, work = e2e_args()
ANSILOVE = shutil.which("ansilove")
d = os.path.join(work, "wide")
os.makedirs(d)
open(os.path.join(d, "KATRO.INI"), "wb").write(shipped_ini(src))


def sauce(width, rows):
    out = b"\x1aSAUCE00" + b"wide piece".ljust(35) + b"katro e2e".ljust(20) + b"tests".ljust(20) + b"20270105"
    out += struct.pack("<IBBHHHHBB", 0, 1, 1, width, rows, 0, 0, 0, 0)
    return out + b"IBM VGA".ljust(22, b"\0")


def piece(width, rows, glyphs, seed):
    """Rows as scene editors write them at `width`: every third row full and
    ended by the wrap, the others shorter with cursor-forward gaps and CR LF."""
    rnd = random.Random(seed)
    out = bytearray(b"\x1b[0m")
    for r in range(rows):
        full = r % 3 == 0
        n = width if full else rnd.randrange(1, width)
        col = 0
        while col < n:
            if not full and rnd.randrange(8) == 0:
                k = min(rnd.randrange(1, 6), n - col)
                out += b"\x1b[%dC" % k
                col += k
                continue
            sgr = [0] if rnd.randrange(4) == 0 else []
            if rnd.randrange(3) == 0: sgr.append(1)
            sgr += [30 + rnd.randrange(8), 40 + rnd.randrange(8)]
            out += b"\x1b[" + b";".join(b"%d" % v for v in sgr) + b"m"
            k = min(rnd.randrange(1, 5), n - col)
            out += bytes(rnd.choice(glyphs) for _ in range(k))
            col += k
        out += b"\x1b[0m"
        if not full:
            out += b"\r\n"
    return bytes(out)


def run(*args):
    return subprocess.run([katro, *args], cwd=d, capture_output=True, text=True, timeout=60)


def ansilove(inp, out, *opts):
    subprocess.run([ANSILOVE, "-q", "-S", *opts, "-o", out, inp], cwd=d, check=True, capture_output=True)
    return png_pixels(os.path.join(d, out))


BLOCKS = [0xDB, 0xDC, 0xDF, 0xB0, 0xB1, 0xB2, ord("k")]
for width in (132, 160):
    body = piece(width, 14, BLOCKS, width)
    name = "p%d" % width
    open(os.path.join(d, name + "s.ans"), "wb").write(body + sauce(width, 14))
    open(os.path.join(d, name + "n.ans"), "wb").write(body)
    for kind, extra, lopts in (("s", [], []), ("n", ["--width", str(width)], ["-c", str(width)])):
        inp = name + kind + ".ans"
        r = run("--convert", inp, name + kind + "-out.ans", *extra)
        check(r.returncode == 0 and r.stderr == "", "%s to .ans: %d %r" % (inp, r.returncode, r.stderr))
        r = run("--convert", inp, name + kind + "-katro.png", *extra)
        check(r.returncode == 0 and r.stderr == "", "%s to .png: %d %r" % (inp, r.returncode, r.stderr))
        out = open(os.path.join(d, name + kind + "-out.ans"), "rb").read()
        check(b"SAUCE00" in out[-128:] and struct.unpack("<H", out[-128 + 96:-128 + 98])[0] == width,
              "%s: the .ans carries its width, %d, in SAUCE" % (inp, width))
        if kind == "s":
            check(out[-128 + 7:-128 + 17] == b"wide piece", inp + ": the record's title is kept")
        check(png_pixels(os.path.join(d, name + kind + "-katro.png"))[:2] == (width * 8, 14 * 16),
              "%s: katro's picture is %d columns wide" % (inp, width))
        if ANSILOVE:
            want = ansilove(inp, name + kind + "-orig.png", *lopts)
            check(want[:2] == (width * 8, 14 * 16), "%s: ansilove draws %r" % (inp, want[:2]))
            check(ansilove(name + kind + "-out.ans", name + kind + "-conv.png") == want,
                  inp + ": ansilove draws katro's .ANS as it draws the original")
            check(png_pixels(os.path.join(d, name + kind + "-katro.png")) == want,
                  inp + ": katro's PNG has the pixels of ansilove's picture of the original")
    # Without --width a piece without a record is read at 80 columns.
    r = run("--convert", name + "n.ans", name + "n-80.ans")
    out = open(os.path.join(d, name + "n-80.ans"), "rb").read()
    check(r.returncode == 0 and b"SAUCE00" not in out, "%s without a record: 80 columns, no record made" % name)
    # Heart code and ASCII keep 80 columns and count the cells cut.
    r = run("--convert", name + "s.ans", name + ".asc")
    check(r.returncode == 0 and "cells past column 80" in r.stderr, "%s to ASCII: %r" % (name, r.stderr))
    lines = open(os.path.join(d, name + ".asc"), "rb").read().split(b"\r\n")
    check(max(len(l) for l in lines) <= 79, name + ": ASCII rows stay within 80 columns")
if not ANSILOVE:
    print("wide_e2e: the ansilove program is not installed: pictures not compared")

# More than 1,000 columns: the first 1,000 are kept, and said.
open(os.path.join(d, "huge.ans"), "wb").write(b"".join(bytes([65 + r]) * 1200 for r in range(3)) + sauce(1200, 3))
r = run("--convert", "huge.ans", "huge-out.ans")
out = open(os.path.join(d, "huge-out.ans"), "rb").read()
check(r.returncode == 0 and "1200 columns wide; its first 1000 are converted" in r.stderr,
      "a piece wider than 1,000 columns: %r" % r.stderr)
check(struct.unpack("<H", out[-128 + 96:-128 + 98])[0] == 1000 and out.count(b"B" * 1000) == 1,
      "its first 1,000 columns, row by row")

# ---- row ends seen by `cat` in a VT terminal (tmux) of 80 and of 200 columns.
# Letters only, so that the bytes show the same in a UTF-8 terminal.
LETTERS = [ord(c) for c in "abcdefghijklmnopqrstuvwxyz#@"]


def cat_screen(name, cols):
    sock = "katro-wide-" + uuid.uuid4().hex[:8]
    tmux = ["tmux", "-L", sock]
    done = os.path.join(d, ".cat-done")
    if os.path.exists(done):
        os.remove(done)
    subprocess.run(tmux + ["-f", "/dev/null", "new-session", "-d", "-x", str(cols), "-y", "40",
                           "-e", "LANG=C.UTF-8", "-e", "LC_ALL=C.UTF-8",
                           "cd '%s' && clear && cat '%s' && touch .cat-done; exec sleep 600" % (d, name)],
                   check=True)
    try:
        subprocess.run(tmux + ["set-option", "-g", "status", "off"], check=True)
        for _ in range(100):
            if os.path.exists(done):
                break
            subprocess.run(["sleep", "0.05"])
        check(os.path.exists(done), "cat %s ended" % name)
        text = subprocess.run(tmux + ["capture-pane", "-p", "-t", "0"], check=True, capture_output=True,
                              text=True).stdout
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True)
    return [l.rstrip() for l in text.split("\n")]


def rows_of(ans, width):
    """The rows as katro reads the DOS-ended file, as the terminal shows them."""
    raw = open(os.path.join(d, ans), "rb").read()
    rows, row, col = [], [" "] * width, 0
    i = 0
    while i < len(raw) and raw[i] != 0x1A:
        c = raw[i]
        if c == 0x1B:
            j = i + 2
            while not (0x40 <= raw[j] <= 0x7E):
                j += 1
            if raw[j] == ord("C"):
                col += int(raw[i + 2:j] or b"1")
            i = j + 1
            continue
        if c == 13:
            pass
        elif c == 10:
            rows.append("".join(row).rstrip())
            row, col = [" "] * width, 0
        else:
            row[col] = chr(c)
            col += 1
            if col == width:
                rows.append("".join(row).rstrip())
                row, col = [" "] * width, 0
        i += 1
    if any(ch != " " for ch in row):
        rows.append("".join(row).rstrip())
    return rows


for width, panes in ((80, (80, 200)), (160, (200,))):
    name = "t%d" % width
    open(os.path.join(d, name + ".ans"), "wb").write(piece(width, 9, LETTERS, width + 1) + sauce(width, 9))
    for ends in ("dos", "terminal"):
        r = run("--convert", name + ".ans", "%s-%s.ans" % (name, ends), "--row-ends=" + ends)
        check(r.returncode == 0 and r.stderr == "", "%s --row-ends=%s: %r" % (name, ends, r.stderr))
    want = rows_of(name + "-dos.ans", width)
    check(len(want) == 9 and len(want[0]) == width, "%s: the DOS file reads as 9 rows, the first full" % name)
    for cols in panes:
        got = cat_screen(name + "-terminal.ans", cols)
        check(got[:9] == want, "cat of %s with Terminal row ends in %d columns shows the piece:\n%s\nnot\n%s"
              % (name, cols, "\n".join(got[:10]), "\n".join(want)))
        if cols > width:
            got = cat_screen(name + "-dos.ans", cols)
            check(got[0].startswith(want[0]) and len(got[0]) > width,
                  "cat of %s with DOS row ends in %d columns runs the full row on" % (name, cols))
    if ANSILOVE:
        check(ansilove(name + "-dos.ans", name + "-dos.png") == ansilove(name + ".ans", name + "-orig.png"),
              name + ": ansilove draws the DOS row ends as the original")
# Without --row-ends, KATRO.INI's Row Ends decides.
ini = os.path.join(d, "KATRO.INI")
open(ini, "wb").write(shipped_ini(src).replace(b"Row Ends               = DOS", b"Row Ends = Terminal"))
check(b"Row Ends = Terminal" in open(ini, "rb").read(), "the setting is written")
check(run("--convert", "t80.ans", "ini-t.ans").returncode == 0, "convert with the setting")
check(open(os.path.join(d, "ini-t.ans"), "rb").read() == open(os.path.join(d, "t80-terminal.ans"), "rb").read(),
      "Row Ends = Terminal: every row ends with CR LF")
check(run("--convert", "t80.ans", "ini-d.ans", "--row-ends=dos").returncode == 0, "convert with --row-ends=dos")
check(open(os.path.join(d, "ini-d.ans"), "rb").read() == open(os.path.join(d, "t80-dos.ans"), "rb").read(),
      "--row-ends=dos wins over the setting")
# The editor: katro --width N FILE reads a piece without a record at N
# columns; the drawing holds all of them and the view shows the first 80.
s = Session(katro, d, args=["--width", "160", "p160n.ans"])
try:
    check(run("--convert", "p160n.ans", "p160n-first.asc", "--width", "160").returncode == 0, "ASCII of the piece")
    lines = open(os.path.join(d, "p160n-first.asc"), "rb").read().decode("cp437").split("\r\n")
    s.wait_for(lines[0][:20].rstrip() or lines[1][:20].rstrip())
    s.settle()
    rows = s.rows()
    for r in range(10):
        check(rows[1 + r][:79].rstrip() == lines[r].rstrip(),
              "drawing row %d is the piece's row %d, first 79 columns:\n%r\n%r" % (r + 1, r + 1, rows[1 + r], lines[r]), s)
    s.quit()
finally:
    s.close()
# A 160-column piece loaded whole in the editor, the view scrolled to its
# last column, typed at there (the typing wraps to the next row's first
# column) and the edit undone, saved back: ansilove draws it as the original.
shutil.copy(os.path.join(d, "p160s.ans"), os.path.join(d, "edit160.ans"))
s = Session(katro, d, args=["edit160.ans"])
try:
    s.wait_for("(1,1)")
    s.keys("M-End")
    s.wait_for("(160,1)")
    check(s.rows()[1][:79].rstrip() != "", "the view shows the piece's last columns", s)
    s.text("Z")
    s.wait_for("(1,2)")
    s.keys("M-End", "Up")
    s.wait_for("(160,1)")
    check(s.rows()[1][79] == "Z", "Z is in the drawing's last column", s)
    s.keys("M-BSpace")
    s.keys("M-Home", *(["Down"] * 13))  # the piece's 14 rows are saved
    s.wait_for("(1,14)")
    s.keys("M-s")
    s.wait_for("Save 14 lines?")
    s.keys("y")
    s.wait_for("Save file as:")
    s.keys("y")
    s.wait_for("Which Format")
    s.keys("a")  # DOS row ends (KATRO.INI here says Terminal)
    s.wait_gone("Which Format")
    s.quit()
finally:
    s.close()
saved = open(os.path.join(d, "edit160.ans"), "rb").read()
check(struct.unpack("<H", saved[-128 + 96:-128 + 98])[0] == 160, "saved back 160 columns wide")
if ANSILOVE:
    check(ansilove("edit160.ans", "edit160.png") == ansilove("p160s.ans", "p160s-orig.png"),
          "ansilove draws the piece the editor saved as the original")
print("ok")
