#!/usr/bin/env python3
# Screen files in the real binary: the whole Alt-S dialogue and the file
# bytes, `katro FILE` at start, Alt-W on a menu file with three sections, and
# the emergency save on SIGHUP loaded back to the same screen. (A save into a
# directory that cannot be written: unwritable_e2e.py.)
import os, signal, subprocess, time
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
LIGHTGREY, LIGHTCYAN, YELLOW, DARKGREY, WHITE = 7, 11, 14, 8, 15

# The shipped settings (0 light grey, 1 light cyan, 2 yellow, i dark grey), without the intro.
ini = shipped_ini(src)

def prepare(d):
    os.makedirs(d, exist_ok=True)
    open(os.path.join(d, "KATRO.INI"), "wb").write(ini)

def read(path):
    with open(path, "rb") as f:
        return f.read()

def wait_file(path, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            time.sleep(0.2)
            return read(path)
        time.sleep(0.05)
    raise AssertionError("no file " + path)

def canvas(s):
    """Rows 2..25 of the screen as (char, fg, bg) cells."""
    return s.cells()[1:]

# ---- Alt-S through every prompt, both formats
d = os.path.join(work, "save")
prepare(d)
s = Session(katro, d)
try:
    s.wait_for("Set 1 :")
    s.text("Hi")
    s.keys("C-Up")               # light grey -> dark grey
    s.text("!")
    s.keys("Enter")
    s.keys("C-Down")             # back to light grey
    s.text("Yo")
    s.wait_for("Yo")
    s.keys("M-s")
    s.wait_for("Save 2 lines? [y/N]")
    s.keys("y")
    s.wait_for("Current File:")
    s.wait_for("Filename:")
    s.text("out.msg")
    s.keys("Enter")
    s.wait_for("Which Format: (W)WIV, Asci(I), (A)NSI, (T)erm ANSI [Enter: WWIV] :")
    s.keys("w")
    got = wait_file(os.path.join(d, "out.msg"))
    check(got == b"\x030Hi\x03i!\x030\r\n\x030Yo\r\n", "heart-code bytes: %r" % got, s)
    s.wait_gone("Which Format")   # the screen is put back after the save
    s.wait_for("(3,2)")
    check(s.rows()[1].startswith("Hi!") and s.rows()[2].startswith("Yo"), "drawing kept", s)

    # The same name again: the overwrite question, then ASCII.
    s.keys("M-s")
    s.wait_for("Save 2 lines?")
    s.keys("y")
    s.wait_for("Filename:")
    s.text("out.msg")
    s.keys("Enter")
    s.wait_for("out.msg Exists, Overwrite? [y/N]")
    s.keys("y")
    s.wait_for("Which Format")
    s.keys("i")
    s.wait_for("ASCII loses 1 cell in colour. Save anyway? [y/N]")
    s.keys("y")
    end = time.time() + 5
    while read(os.path.join(d, "out.msg")) != b"Hi!\r\nYo\r\n" and time.time() < end:
        time.sleep(0.05)
    check(read(os.path.join(d, "out.msg")) == b"Hi!\r\nYo\r\n", "ASCII bytes: %r" % read(os.path.join(d, "out.msg")), s)
    s.settle()
    s.quit()
finally:
    s.close()

# ---- katro FILE, then a save into a directory that cannot be written
d = os.path.join(work, "start")
prepare(d)
pic = b"\x031Cyan text\x032 yellow\r\n\r\n\x03iGrey\tTab\r\n"
open(os.path.join(d, "pic.msg"), "wb").write(pic)
s = Session(katro, d, args=["pic.msg"])
try:
    s.wait_for("Set 1 :")
    s.wait_for("Cyan text")
    g = s.cells()
    check(g[1][0] == ("C", LIGHTCYAN, 0), "row 2 starts light cyan: %r" % (g[1][0],), s)
    check(g[1][10] == ("y", YELLOW, 0), "yellow after the second code: %r" % (g[1][10],), s)
    check(s.rows()[2].startswith("Grey       Tab"), "the empty line makes no row, a tab is seven spaces", s)
    check(g[2][0] == ("G", DARKGREY, 0), "dark grey from code i: %r" % (g[2][0],), s)
    # The next save offers the command-line file.
    s.keys("M-s")
    s.wait_for("Save 1 lines?")
    s.keys("y")
    s.wait_for("Save file as: pic.msg ? [y/N]")
    s.keys("n")
    s.wait_for("Current File: pic.msg")
    s.text("x")                   # an empty name after rubbing out: nothing saved
    s.keys("BSpace", "Enter")
    s.wait_gone("Current File")  # an empty name ends the dialogue
    check(s.rows()[1].startswith("Cyan text"), "the drawing is back", s)
    s.quit()
finally:
    s.close()

# ---- Alt-W on a menu file with three sections
d = os.path.join(work, "menu")
prepare(d)
open(os.path.join(d, "BBS.MNU"), "wb").write(
    b"`1=main\r\nMAIN MENU\r\n`2=files\r\n\x032FILES\r\n\x031second row\r\n`3=mail\r\nMAIL\r\n")
s = Session(katro, d)
try:
    s.wait_for("Set 1 :")
    s.keys("M-w")
    s.wait_for("WWIV Menu Filename:")
    s.text("BBS.MNU")
    s.keys("Enter")
    s.wait_for("MENU3.MSG")
    check("MENU1.MSG" in s.capture() and "MENU2.MSG" in s.capture(), "all three sections listed", s)
    s.keys("Down", "Enter")
    s.wait_for("FILES")
    s.settle()
    rows, g = s.rows(), s.cells()
    check(rows[1].startswith("FILES") and rows[2].startswith("second row"), "section 2 on rows 2 and 3", s)
    check("MAIN" not in s.capture() and "MAIL" not in s.capture(), "only section 2", s)
    check(g[1][0] == ("F", YELLOW, 0) and g[2][0] == ("s", LIGHTCYAN, 0), "section colours", s)
    s.keys("PgDn")
    s.keys("M-s")
    s.wait_for("Save 24 lines?")
    s.keys("y")
    s.wait_for("Save file as: MENU2.MSG ? [y/N]")
    s.keys("y")
    s.wait_for("Which Format")
    s.keys("w")
    got = wait_file(os.path.join(d, "MENU2.MSG"))
    check(got.startswith(b"\x032FILES\x03p\r\n\x031second row\x03p\r\n      \r\n"), "MENU2.MSG bytes: %r" % got[:60], s)
finally:
    s.close()

# ---- SIGHUP with unsaved changes
d = os.path.join(work, "hup")
prepare(d)
open(os.path.join(d, "draw.msg"), "wb").write(b"\x031old line\r\n")
s = Session(katro, d, args=["draw.msg"])
try:
    s.wait_for("old line")
    s.keys("Down", "Down")
    s.keys("C-Up")
    s.text("unsaved work")
    s.keys("PgDn")
    s.text("bottom")
    s.wait_for("bottom")
    s.settle()
    before = canvas(s)
    pane = s.tmux("display-message", "-p", "-t", "k", "#{pane_pid}").strip()
    kids = subprocess.run(["pgrep", "-P", pane], capture_output=True, text=True).stdout.split()
    check(len(kids) == 1, "one katro under the pane shell: %r" % kids, s)
    os.kill(int(kids[0]), signal.SIGHUP)
    status = s.wait_exit()
    check(status == 128 + signal.SIGHUP, "a hang-up ends katro with status 129 (%d)" % status, s)
    check(read(os.path.join(d, "draw.msg")) == b"\x031old line\r\n", "the current file is not touched", s)
    saved = read(os.path.join(d, "draw.msg.save"))
    check(saved.count(b"\r\n") == 24, "all 24 rows: %r" % saved[:80], s)
    restored = s.tmux("display-message", "-p", "-t", "k", "#{alternate_on}").strip()
    check(restored == "0", "the terminal is given back", s)
finally:
    s.close()

s = Session(katro, d, args=["draw.msg.save"])
try:
    s.wait_for("unsaved work")
    s.wait_for("bottom")
    s.settle()
    after = canvas(s)
    # Column 80 and the blanks after the text are not stored; the rest is the same.
    for y in range(24):
        for x in range(79):
            if before[y][x][0] != " ":
                check(after[y][x] == before[y][x],
                      "cell (%d,%d) loads back: %r, was %r" % (x + 1, y + 2, after[y][x], before[y][x]), s)
    s.keys("M-x")
    s.wait_for("Exit KATRO?")
    s.keys("y")
    s.wait_exit()
finally:
    s.close()
print("files_e2e: all checks passed")
