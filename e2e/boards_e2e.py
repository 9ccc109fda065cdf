#!/usr/bin/env python3
# The boards' formats in the real binary. Every ANSI piece of the ANSI test
# goes through pipe codes (plain and WWIV), PCBoard, Avatar, Synchronet,
# XBin and BIN and back, cell for cell (the blink fixed pipe codes cannot
# hold counted by the loss notice); ansilove draws katro's PCBoard, XBin and
# BIN as it draws the original. A heart-code menu goes through each and back
# cell for cell; an XBin with a palette and font of its own is saved back as
# ansilove drew it, and to BIN, ANSI and PCBoard with what they lose counted;
# a 160-column BIN goes through XBin and through ANSI and back; --from and
# --to name formats; an XBin loaded in the editor, edited (the edit undone)
# and saved back is drawn by ansilove as before.
import os, random, re, shutil, struct, subprocess
from katro_tmux import Session, check, e2e_args, png_pixels, shipped_ini
from pieces import dense, piece, sauce

katro, src, work = e2e_args()
ANSILOVE = shutil.which("ansilove")
d = os.path.join(work, "boards")
os.makedirs(d)
open(os.path.join(d, "KATRO.INI"), "wb").write(shipped_ini(src))


def run(*args):
    return subprocess.run([katro, *args], cwd=d, capture_output=True, timeout=60)


def convert(*args, lost=b""):
    r = run("--convert", *args)
    check(r.returncode == 0, "%r: exit %d %r" % (args, r.returncode, r.stderr))
    if lost is not None:
        check(r.stderr == lost, "%r: says %r, not %r" % (args, r.stderr, lost))
    return r.stderr


def cells(name):
    """The cells of a BIN file (its SAUCE record left off), blanks on black
    alike, and its width."""
    data = open(os.path.join(d, name), "rb").read()
    width = 160
    if len(data) >= 128 and data[-128:-123] == b"SAUCE":
        rec = data[-128:]
        if rec[94] == 5 and rec[95]:
            width = rec[95] * 2
        n = rec[104]
        end = len(data) - 128 - (5 + 64 * n if n else 0)
        data = data[:end - 1] if data[end - 1] == 26 else data[:end]
    out = []
    for i in range(0, len(data) - 1, 2):
        ch, attr = data[i], data[i + 1]
        out.append((32, 7) if ch in (0, 32) and attr & 0xF0 == 0 else (ch, attr))
    return width, out


def drawn(name, *opts):
    out = name + ".png"
    subprocess.run([ANSILOVE, "-q", "-S", *opts, "-o", out, name], cwd=d, check=True, capture_output=True)
    return png_pixels(os.path.join(d, out))


pieces = {"piece": piece(), "plain": piece()[:piece().index(b"\x1a")], "dense": dense(),
          "dense-ice": dense() + sauce(b"dense", 25, 1)}
FORMATS = [("pip", []), ("wwp", ["--to=wwiv-pipe"]), ("pcb", []), ("avt", []), ("syn", []), ("xb", []), ("bin", [])]

# ---- every piece through every format and back, cell for cell
for name, data in pieces.items():
    open(os.path.join(d, name + ".ans"), "wb").write(data)
    convert(name + ".ans", name + "-ref.bin")
    width, ref = cells(name + "-ref.bin")
    check(width == 80 and len(ref) == 80 * (25 if name.startswith("dense") else 30), name + ": the reference grid")
    for ext, opts in FORMATS:
        said = convert(*opts, name + ".ans", name + "." + ext, lost=None)
        back_opts = ["--from=wwiv-pipe"] if opts else []
        convert(*back_opts, name + "." + ext, name + "-" + ext + ".bin")
        _, back = cells(name + "-" + ext + ".bin")
        check(len(back) == len(ref), "%s.%s: %d cells back, not %d" % (name, ext, len(back), len(ref)))
        if ext in ("pip", "wwp"):
            # Only the blink may go, and the notice counts every cell it left.
            gone = sum(1 for a, b in zip(ref, back) if a != b)
            check(all(a[0] == b[0] and a[1] & 0x7F == b[1] & 0x7F for a, b in zip(ref, back)),
                  "%s.%s: the cells come back but for blinking" % (name, ext))
            want = b"" if not gone else b"katro: %s.%s: Saved. Lost: %d blinking cell%s.\n" % (
                name.encode(), ext.encode(), gone, b"" if gone == 1 else b"s")
            check(said == want, "%s.%s: the notice %r, not %r" % (name, ext, said, want))
        else:
            check(back == ref, "%s.%s: every cell comes back" % (name, ext))
            check(said == b"", "%s.%s: nothing lost, nothing said: %r" % (name, ext, said))
    # A PNG cannot blink: ansilove draws the blink bit of PCBoard and XBin
    # as the bright background whatever the iCE mode, so every picture is
    # drawn in iCE colours, which show every bit of the attribute.
    if ANSILOVE:
        want = drawn(name + ".ans", "-i")
        for ext in ("pcb", "xb", "bin"):
            check(drawn(name + "." + ext, "-i") == want, "%s.%s: ansilove draws it as the original" % (name, ext))
if not ANSILOVE:
    print("boards_e2e: the ansilove program is not installed: pictures not compared")

# --from and --to name the formats outright, whatever the names say.
shutil.copy(os.path.join(d, "piece.ans"), os.path.join(d, "piece.dat"))
convert("--from=ansi", "--to=pcboard", "piece.dat", "piece-pcb.dat")
check(open(os.path.join(d, "piece-pcb.dat"), "rb").read() == open(os.path.join(d, "piece.pcb"), "rb").read(),
      "--from=ansi --to=pcboard writes what .ans to .pcb writes")
r = run("--convert", "--to=nosuch", "piece.ans", "x.out")
check(r.returncode == 1 and b"no such format" in r.stderr and not os.path.exists(os.path.join(d, "x.out")),
      "an unknown format is refused: %r" % r.stderr)
os.rename(os.path.join(d, "piece.pcb"), os.path.join(d, "pcb-named.xb"))
r = run("--convert", "pcb-named.xb", "x.ans")
check(r.returncode == 1 and r.stderr == b"katro: pcb-named.xb: not an XBin file (no XBIN header)\n"
      and not os.path.exists(os.path.join(d, "x.ans")), "a file that is no XBin is refused: %r" % r.stderr)

# ---- a heart-code menu through the boards' codes and back, cell for cell
menu = b"\x031  Main Menu\r\n\x032[\x033A\x032] \x034Messages \x035[\x036F\x035] \x037Files\r\n" \
       b"\x038\xdb\xdb\x039\xb2\xb2\x03b\xb1\x03e\xb0\x03i|12 @X1F \x03k#\x03n!\x03p*\r\n\r\n\x030bye\r\n"
open(os.path.join(d, "menu.msg"), "wb").write(menu)
convert("menu.msg", "menu-ref.bin")
_, ref = cells("menu-ref.bin")
for ext, opts in FORMATS:
    convert(*opts, "menu.msg", "menu." + ext)
    convert(*(["--from=pipe"] if opts else []), "menu." + ext, "menu-" + ext + ".msg")
    convert("menu-" + ext + ".msg", "menu-" + ext + ".bin")
    check(cells("menu-" + ext + ".bin")[1] == ref, "menu.msg through .%s and back to heart codes: every cell" % ext)
wwp = open(os.path.join(d, "menu.wwp"), "rb").read()
check(b"|#1  Main Menu" in wwp and b"|#9\xb2" in wwp, "WWIV pipe codes for the table's colours: %r" % wwp[:40])

# ---- an XBin of its own palette and font, 100 columns
rnd = random.Random(34)
pal = bytes((63 - (i * 7) % 64) for i in range(48))
font = bytes(rnd.randrange(256) for _ in range(16 * 256))
cols, rows = 100, 30
grid = bytearray()
for r_ in range(rows):
    for c in range(cols):
        grid += bytes([rnd.choice([0xDB, 0xB0, 0xDC, ord("x")]), rnd.randrange(256) if c % 9 else 0x1F])
xb = b"XBIN\x1a" + struct.pack("<HHBB", cols, rows, 16, 1 | 2) + pal + font + bytes(grid)
open(os.path.join(d, "own.xb"), "wb").write(xb)
convert("own.xb", "own-back.xb")
back = open(os.path.join(d, "own-back.xb"), "rb").read()
check(back[11:11 + 48 + 4096] == pal + font, "the palette and font are written back")
check(len(back) < len(xb), "the cells are compressed: %d bytes, not %d" % (len(back), len(xb)))
if ANSILOVE:
    check(drawn("own-back.xb") == drawn("own.xb"), "ansilove draws the XBin saved back as the one loaded")
convert("own.xb", "own.bin", lost=b"katro: own.bin: Saved. Lost: the palette and the font.\n")
w, got = cells("own.bin")
check(w == 100 and got == [(32, 7) if grid[i] in (0, 32) and grid[i + 1] & 0xF0 == 0 else (grid[i], grid[i + 1])
                           for i in range(0, len(grid), 2)], "BIN keeps the 100 columns, cell for cell")
wide = sum(1 for r_ in range(rows) for c in range(80, cols)
           if grid[2 * (r_ * cols + c)] not in (0, 32) or grid[2 * (r_ * cols + c) + 1] & 0x70)
convert("own.xb", "own.ans", lost=b"katro: own.ans: Saved. Lost: the palette and the font.\n")
said = convert("own.xb", "own.pcb", lost=None)
check(said == b"katro: own.pcb: Saved. Lost: %d cells past column 80, the palette and the font.\n" % wide,
      "to PCBoard: the columns past 80 are counted: %r" % said)

# ---- a 160-column BIN without a record, through XBin and back
bingrid = bytes(rnd.randrange(256) for _ in range(160 * 2 * 12))
open(os.path.join(d, "wide.bin"), "wb").write(bingrid)
convert("wide.bin", "wide.xb")
convert("wide.xb", "wide-back.bin")
w, got = cells("wide-back.bin")
_, want = cells("wide.bin")
check(w == 160 and got == want, "160 columns through XBin and back, cell for cell")
# ANSI keeps the width too (of art without the controls it writes as blanks).
art = bytes(b for _ in range(160 * 12) for b in (rnd.choice([0xDB, 0xB0, 0xDC, ord("k")]), rnd.randrange(256)))
open(os.path.join(d, "art.bin"), "wb").write(art)
convert("art.bin", "art.ans")
convert("art.ans", "art-back.bin")
w, got = cells("art-back.bin")
check(w == 160 and got == cells("art.bin")[1], "160 columns through ANSI and back, cell for cell")
if ANSILOVE:
    check(drawn("wide-back.bin", "-i") == drawn("wide.bin", "-i"), "ansilove draws the BIN written back as the one read")
    check(drawn("wide.xb")[:2] == (1280, 12 * 16), "and the XBin at 160 columns")
# ---- an XBin of its own palette loads in the editor, takes an edit (undone)
# and is saved back: ansilove draws it as before.
cols, rows = 80, 25
grid = bytearray()
for r_ in range(rows):
    for c in range(cols):
        grid += bytes([rnd.choice([0xDB, 0xB0, 0xDC, ord("x")]), rnd.randrange(128)])
xb = b"XBIN\x1a" + struct.pack("<HHBB", cols, rows, 16, 1 | 2) + pal + font + bytes(grid)
open(os.path.join(d, "edit.xb"), "wb").write(xb)
s = Session(katro, d, args=["edit.xb"])
try:
    s.wait_for("(1,1)")
    s.text("Z")
    s.keys("M-BSpace")           # the edit undone
    s.keys("C-End")              # the cursor on the last row: every row is saved
    s.keys("M-s")
    s.wait_for("Save 25 lines?")
    s.keys("y")
    s.wait_for("Save file as:")
    s.keys("y")
    s.wait_for("[Enter: XBin]")
    s.keys("Enter")
    s.wait_gone("Which Format")
    s.quit()
finally:
    s.close()
saved = open(os.path.join(d, "edit.xb"), "rb").read()
check(saved != xb and saved[11:11 + 48 + 4096] == pal + font, "saved back compressed, with its palette and font")
if ANSILOVE:
    open(os.path.join(d, "edit-orig.xb"), "wb").write(xb)
    check(drawn("edit.xb") == drawn("edit-orig.xb"), "ansilove draws the XBin the editor saved as the one it loaded")
print("boards_e2e: all checks passed")
