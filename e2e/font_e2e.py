#!/usr/bin/env python3
# Fonts in the real binary: the warning when font.kfn is missing, the shipped
# font chosen with Alt-F and typed in large letters, and a glyph captured
# with the block command's f[O]nt choice and typed.
import os
from katro_tmux import Session, art_dir, check, e2e_args, outside_build

katro, src, work = e2e_args()

def prepare(name):
    return art_dir(work, src, name)

# ---- no font.kfn: the warning, then one key starts the editor
# (a copy of katro outside its build tree, which finds no sample files)
d = prepare("nofont")
s = Session(outside_build(katro, work), d, font=False)
try:
    s.wait_for("FONT.KFN was not found.. fonts may not function properly!")
    s.wait_for("Press any key to continue...")
    check("Looked in: " + os.path.realpath(d) + "/" in s.capture().replace("\n", ""),
          "the notice says where it looked", s)
    check("KATRO.INI was not found" not in s.capture(), "the folder's KATRO.INI was found", s)
    check("Set 1 :" not in s.capture(), "the editor waits for the key", s)
    s.keys("Space")
    s.wait_for("Set 1 :")
    s.quit()
finally:
    s.close()

# ---- neither font.kfn nor KATRO.INI anywhere: the notice says so, and the
# sample's colours type visibly (light grey, not black on black)
d = os.path.join(work, "bare")
os.makedirs(d)
s = Session(outside_build(katro, work), d, font=False, env={"XDG_CONFIG_HOME": os.path.join(work, "noconfig")})
try:
    s.wait_for("KATRO.INI was not found either: the sample's colours are used.")
    s.keys("Space")
    s.wait_for("Set 1 :")
    s.text("vis")
    s.settle()
    typed = s.cells()[1][:3]
    check("".join(c[0] for c in typed) == "vis" and all(c[1] != c[2] for c in typed),
          "typing shows: %r" % typed, s)
    s.quit(changed=True)
finally:
    s.close()

# ---- katro run from its build tree in a bare folder finds the source
# tree's sample files: no notice, the sample's font and colours
d = os.path.join(work, "bare2")
os.makedirs(d)
s = Session(katro, d, font=False, env={"XDG_CONFIG_HOME": os.path.join(work, "noconfig")})
try:
    s.wait_for("Set 1 :")
    check("was not found" not in s.capture(), "no notice from the build tree", s)
    s.quit()
finally:
    s.close()

# ---- the shipped font: no warning; Alt-F, then large letters
d = prepare("shipped")
s = Session(katro, d)
try:
    s.wait_for("Set 1 :")
    check("FONT.KFN was not found" not in s.capture(), "no warning with the shipped font", s)
    s.keys("M-o")
    s.settle()
    check(s.cell(9, 1)[0] == "F", "Alt-O shows the font mark", s)
    s.text("H")
    s.settle()
    check(s.rows()[1].strip() == "", "start-up empties the font: nothing stamped", s)
    s.keys("M-o")                 # font mode off again
    s.keys("M-f")
    s.wait_for("font.kfn")
    s.keys("Down", "Enter")       # past ".."
    s.settle()
    check(s.cell(9, 1)[0] == "F", "choosing a font turns font mode on", s)
    s.text("HI")
    s.wait_for("\u2588 \u2588 \u2580\u2588\u2580")
    rows = s.rows()
    check([r.rstrip() for r in rows[1:4]] == ["\u2588 \u2588 \u2580\u2588\u2580", "\u2588\u2580\u2588  \u2588",
                                               "\u2580 \u2580 \u2580\u2580\u2580"],
          "H and I in large letters:\n" + "\n".join(rows[1:4]), s)
    s.keys("BSpace")              # takes back the I
    s.settle()
    rows = s.rows()
    check([r.rstrip() for r in rows[1:4]] == ["\u2588 \u2588", "\u2588\u2580\u2588", "\u2580 \u2580"],
          "Backspace clears the I", s)
    s.wait_for("(5,1)")

    # Capture: a 2 x 2 block of x's as the glyph for "!", then type it.
    s.keys("Enter", "Enter", "Enter")   # to row 5, column 1: a new font line
    s.keys("M-o")
    s.text("xx")
    s.keys("Down", "Left", "Left")
    s.text("xx")
    s.keys("Up", "Left", "Left")
    s.wait_for("(1,4)")
    s.keys("M-b")
    s.settle()
    check("MARK:" in s.capture(), "Alt-B starts the block command", s)
    s.keys("Right", "Down", "Space")
    s.wait_for("BLOCK:")
    s.keys("o")
    s.wait_for("SAVE FONT BLOCK: Press Key to Assign Block to, [ESC] Aborts.")
    s.text("!")
    s.settle()
    check("SAVE FONT BLOCK" not in s.capture(), "row 1 comes back after the capture", s)
    s.keys("M-o", "Home", "Down", "Down")   # font mode on; to (1,8)
    s.text("!")
    s.settle()
    rows = s.rows()
    check(rows[7].startswith("xx") and rows[8].startswith("xx"), "the captured glyph typed:\n" + "\n".join(rows[7:9]), s)
    got = open(os.path.join(d, "font.kfn"), "rb").read()
    # "!" is glyph 0: width 1 and height 1 in the header of the rewritten file.
    check(got[2:4] == b"\x01\x00" and got[190:192] == b"\x01\x00", "the capture rewrote font.kfn", s)
    s.quit(changed=True)
finally:
    s.close()
print("font e2e: passed")
