#!/usr/bin/env python3
# Fonts of an installed katro, run from an empty folder: a glyph captured
# while the installed font.kfn is current leaves that file as it was and
# goes to the user copy in $XDG_CONFIG_HOME/katro/, which keeps the
# installed glyphs; the font chooser offers the installed font folder, where
# the shipped katro.tdf is picked by font name and typed in its colours.
import os, struct, subprocess
from katro_tmux import Session, check, e2e_args

katro, src, work = e2e_args()
build = os.path.dirname(katro)
prefix = os.path.join(work, "prefix")
subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, capture_output=True)
installed = os.path.join(prefix, "bin", "katro")
share = os.path.join(prefix, "share", "katro")
if not os.path.isfile(os.path.join(share, "font.kfn")):
    raise SystemExit(77)
check(os.path.isfile(os.path.join(share, "katro.tdf")), "installed: share/katro/katro.tdf")
home = os.path.join(work, "home")
config = os.path.join(home, "cfg")
run = os.path.join(work, "run")
os.makedirs(home)
os.makedirs(run)
env = {"HOME": home, "XDG_CONFIG_HOME": config}
original = open(os.path.join(share, "font.kfn"), "rb").read()


def glyphs(kfn):
    """(width, height, cells) of each of the 94 glyphs of a .KFN file."""
    out, pos = [], 754
    for n in range(94):
        w, h = struct.unpack_from("<HH", kfn, 2 + 2 * n)[0], struct.unpack_from("<H", kfn, 190 + 2 * n)[0]
        size = struct.unpack_from("<H", kfn, pos)[0]
        out.append((w, h, kfn[pos + 2:pos + 2 + size]))
        pos += 2 + size
    return out


s = Session(installed, run, env=env, font=False)  # the folder stays empty
try:
    s.wait_for("Set 1 :", timeout=12)
    s.settle()
    # A 2 x 2 block of x's captured as the glyph for "!".
    s.text("xx")
    s.keys("Down", "Left", "Left")
    s.text("xx")
    s.keys("Up", "Left", "Left")
    s.wait_for("(1,1)")
    s.keys("M-b")
    s.wait_for("MARK:")
    s.keys("Right", "Down", "Space")
    s.wait_for("BLOCK:")
    s.keys("o")
    s.wait_for("SAVE FONT BLOCK")
    s.text("!")
    s.settle()
    check("Error Writing Font File" not in s.capture(), "the capture is written", s)
    check(open(os.path.join(share, "font.kfn"), "rb").read() == original, "the installed font is unchanged", s)
    copy_name = os.path.join(config, "katro", "font.kfn")
    check(os.path.isfile(copy_name), "the capture wrote the user copy", s)
    check(os.listdir(run) == [] or all(n.startswith(".katro") for n in os.listdir(run)),
          "nothing written in the current folder: %r" % os.listdir(run), s)
    old, new = glyphs(original), glyphs(open(copy_name, "rb").read())
    check(new[0][:2] == (1, 1) and new[0][2][0::2] == b"xxxx", "the new glyph: %r" % (new[0],), s)
    check(new[1:] == old[1:], "the user copy keeps the installed glyphs", s)

    # Alt-F: the installed font folder is an entry; katro.tdf in it holds
    # two fonts, picked by name.
    s.keys("M-f")
    s.wait_for("[installed fonts]")
    s.keys("Up", "Enter")          # from ".." up to the installed folder's entry
    s.wait_for("katro.tdf")
    s.keys("End", "Enter")         # katro.tdf, the last file
    s.wait_for("KATRO BLOCK")
    s.keys("Home", "Enter")        # KATRO, the colour font
    s.settle()
    check(s.cell(9, 1)[0] == "F", "choosing a font turns font mode on", s)
    s.keys("Home", "Down", "Down", "Down")
    s.text("ka")
    s.wait_for("\u2588\u2588  \u2588\u2588 \u2584\u2584\u2580\u2580\u2584\u2584")
    s.settle()
    at = next((i for i, r in enumerate(s.rows()) if "\u2584\u2584\u2580\u2580\u2584\u2584" in r), 0)
    row = s.rows()[at]
    check(row.startswith("\u2588\u2588  \u2588\u2588 \u2584\u2584\u2580\u2580\u2584\u2584"), "K and A typed: %r" % row, s)
    check(s.cell(1, at + 1)[1] == 15 and s.cell(1, at + 2)[1] == 11,
          "the colour font's own colours: %r" % ([s.cell(1, at + 1), s.cell(1, at + 2)],), s)
    s.quit(changed=True)
finally:
    s.close()
print("fontcopy e2e: passed")
