#!/usr/bin/env python3
# The menu bar, a pull-down, the help page and the screen saver in the real
# binary, checked on the screen after each; the saver's CPU use while it
# waits is printed; Quit on a changed drawing leaves katro.save and says so.
import os, time
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
open(os.path.join(work, "KATRO.INI"), "wb").write(shipped_ini(src))
YELLOW, LIGHTCYAN, MAGENTA, BLUE, WHITE = 14, 11, 5, 1, 15

def cpu_seconds(pid):
    """CPU time the process has used: nanoseconds on the CPU from schedstat
    where the kernel keeps it, else user + system clock ticks."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

s = Session(katro, work)
try:
    s.wait_for("Set 1 :")
    s.text("Hello art")
    s.keys("Enter")
    s.text("second row")
    s.wait_for("second row")

    # The bar over the first canvas row, File selected.
    s.keys("Escape")
    s.wait_for("fOnts")
    row2 = s.rows()[1]
    check(row2[2:6] == "File" and row2[16:23] == "Editing" and row2[74:78] == "Help", "bar: %r" % row2, s)
    check(s.cell(3, 2) == ("F", YELLOW, MAGENTA), "File selected: %r" % (s.cell(3, 2),), s)
    check(s.cell(17, 2) == ("E", LIGHTCYAN, BLUE), "hot letter: %r" % (s.cell(17, 2),), s)
    check(s.cell(18, 2) == ("d", YELLOW, BLUE), "title text: %r" % (s.cell(18, 2),), s)

    # The File pull-down.
    s.keys("f")
    s.wait_for("Load Menus File")
    rows = s.rows()
    check(rows[2][1] == "\u250c" and rows[7][19] == "\u2518", "File frame:\n" + "\n".join(rows[2:8]), s)
    check(rows[3][3:7] == "Load" and rows[6][3:7] == "Quit", "File items:\n" + "\n".join(rows[2:8]), s)

    # Esc twice: the drawing is back.
    s.keys("Escape")
    s.settle(0.2)
    s.keys("Escape")
    s.wait_gone("fOnts")
    rows = s.rows()
    check(rows[1].startswith("Hello art") and rows[2].startswith("second row"), "drawing back:\n" + s.capture(), s)

    # The help page, and a key puts the drawing back.
    s.keys("M-z")
    s.wait_for("Press any key to continue")
    rows = s.rows()
    check("KATRO! v1.08" in rows[4] and "ESC   : Pulldown Menus" in rows[16], "help page:\n" + s.capture(), s)
    check(rows[3][9] == "\u250c" and rows[21][69] == "\u2518", "help frame:\n" + s.capture(), s)
    s.keys("x")
    s.wait_gone("Press any key")
    check(s.rows()[1].startswith("Hello art"), "after help:\n" + s.capture(), s)

    # PgDn from the help page: the key list, Alt-X among the keys the
    # picture does not show; Esc leaves.
    s.keys("M-z")
    s.wait_for("Press any key to continue")
    listed = []
    for page in range(2, 10):
        s.keys("NPage")
        s.wait_for("KATRO! keys, page %d" % page)
        rows = s.rows()
        listed += rows[3:22]
        if ("page %d of %d" % (page, page)) in rows[1]:
            break
    check(any(r[2:].startswith("Alt-X") and "exit" in r for r in listed), "key list:\n" + "\n".join(listed), s)
    check(any(r[2:].startswith("Ins ") for r in listed), "key list:\n" + "\n".join(listed), s)
    s.keys("Escape")
    s.wait_gone("KATRO! keys")
    check(s.rows()[1].startswith("Hello art"), "after the key list:\n" + s.capture(), s)

    # The saver: the message wanders, the CPU stays idle, a key ends it.
    s.keys("M-=")
    s.wait_for("KATRO Screen Saver, Press a Key")
    pid = s.katro_pid()
    t0, c0 = time.time(), cpu_seconds(pid)
    places = set()
    while time.time() - t0 < 6.0:
        for y, line in enumerate(s.rows()):
            x = line.find("KATRO Screen Saver")
            if x >= 0:
                places.add((x, y))
        time.sleep(0.25)
    t1, c1 = time.time(), cpu_seconds(pid)
    print("screen saver CPU while waiting: %.3f %% of one CPU over %.1f s"
          % (100.0 * (c1 - c0) / (t1 - t0), t1 - t0))
    check(len(places) >= 3, "the message moved to %d places in 6 s" % len(places), s)
    s.keys("q")
    s.wait_gone("KATRO Screen Saver", timeout=3.0)
    rows = s.rows()
    check(rows[1].startswith("Hello art") and rows[2].startswith("second row"), "after the saver:\n" + s.capture(), s)
    check(not rows[2].startswith("second rowq"), "the key was typed:\n" + s.capture(), s)

    # Quit from the menu on a changed drawing: no question, the emergency copy.
    s.keys("Escape")
    s.wait_for("fOnts")
    s.keys("f")
    s.wait_for("Load Menus File")
    s.keys("q")
    status = s.wait_exit()
    check(status == 0, "quit status %d" % status, s)
    saved = os.path.join(work, "katro.save")
    check(os.path.exists(saved), "no katro.save", s)
    data = open(saved, "rb").read()
    check(b"Hello art" in data and b"second row" in data and b"File" not in data, "katro.save: %r" % data[:200], s)
    s.wait_for("katro: the unsaved drawing was written to katro.save")
finally:
    s.close()
