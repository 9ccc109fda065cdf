#!/usr/bin/env python3
# The colours a real terminal shows: katro runs in an xterm on a virtual X
# display (Xvfb), and screenshots of the window (xwd, read through
# ImageMagick's convert) give the pixels of single cells. With COLORTERM
# saying 24-bit colour, with --palette=dos, or with neither once the xterm
# has answered that it shows 24-bit colour, a brown cell is (170,85,0)
# exactly, as DOS shows it; with --palette=terminal it is the xterm's own dark
# yellow. An .ans piece whose SAUCE record asks for iCE colours shows its
# blinking cells as bright backgrounds.
#
# Exits 77 (skipped) only when the display cannot start; a missing xterm,
# xwd or convert is a failure (scripts/deps.sh test installs them).
import os, shutil, struct, subprocess, sys, time
from katro_tmux import SHIPPED_FONT, check, e2e_args, shipped_ini
from xdisplay import cell_pixel, screenshot, start_display, stop

katro, src, work = e2e_args()

for tool in ("xterm", "xwd", "convert"):
    check(shutil.which(tool) is not None, "%s is missing: scripts/deps.sh test installs it" % tool)

BROWN = (170, 85, 0)
LIGHT_RED = (255, 85, 85)
RED = (170, 0, 0)
XTERM_DARK_YELLOW = (205, 205, 0)  # xterm's own colour 3


def sauce(rows, flags):
    out = b"\x1aSAUCE00" + b"palette".ljust(35) + b"katro e2e".ljust(20) + b"tests".ljust(20) + b"20270102"
    out += struct.pack("<IBBHHHHBB", 0, 1, 1, 80, rows, 0, 0, 0, flags)
    return out + b"IBM VGA".ljust(22, b"\0")


# Canvas row 1 (screen row 2): ten cells on a brown background, then ten
# brown full blocks. Row 2 (screen row 3): ten blanks with the blink bit on
# a red background (iCE: light red), then ten light-red full blocks.
PIECE = (b"\x1b[0;43m" + b" " * 10 + b"\x1b[0;33m" + b"\xdb" * 10 + b"\x1b[0m\r\n" +
         b"\x1b[0;5;41m" + b" " * 10 + b"\x1b[0;1;31m" + b"\xdb" * 10 + b"\x1b[0m\r\n")


def prepare(name, flags):
    d = os.path.join(work, name)
    os.makedirs(d)
    shutil.copyfile(SHIPPED_FONT, os.path.join(d, "font.kfn"))
    with open(os.path.join(d, "KATRO.INI"), "wb") as f:
        f.write(shipped_ini(src, "No"))
    with open(os.path.join(d, "piece.ans"), "wb") as f:
        f.write(PIECE + sauce(2, flags))
    return d


def run_in_xterm(display, name, args, extra_env, expect):
    """katro ARGS piece.ans in an xterm; waits until every cell of `expect`
    ((x, y) -> colour) shows its colour, and returns what showed last. An
    xterm whose window never appears (it could not open the display, say) is
    started once more; its error output is shown when that one fails too."""
    flags = expect.pop("flags")
    for attempt in (1, 2):
        seen, shots, log = run_once(display, "%s-%d" % (name, attempt), args, extra_env, expect, flags)
        if shots:
            return seen
        print("%s: no screenshot of the xterm in 30 s (attempt %d); its errors: %r" % (name, attempt, log[-2000:]))
    return seen


def run_once(display, name, args, extra_env, expect, flags):
    d = prepare(name, flags)
    title = "katro-" + name
    env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    # xterm clears COLORTERM for what it runs: the variables are set in the
    # command itself, as a terminal that shows 24-bit colour sets them.
    variables = ["COLORTERM=%s" % extra_env.get("COLORTERM", "")]
    cmd = " ".join(variables + ["'%s'" % a for a in [katro, *args, "piece.ans"]])
    errors = open(os.path.join(d, "xterm.err"), "wb")
    term = subprocess.Popen(["xterm", "-T", title, "-geometry", "80x25+0+0", "-b", "0", "-fa", "Mono", "-fs", "10",
                             "-xrm", "XTerm*directColor: true", "-xrm", "XTerm*termName: xterm-256color",
                             "-e", "sh", "-c", "cd '%s' && exec env %s" % (d, cmd)],
                            env=env, stdout=subprocess.DEVNULL, stderr=errors)
    seen, shots = {}, 0
    try:
        deadline = time.time() + 30
        while time.time() < deadline:
            shot = screenshot(display, title, d)
            if shot:
                shots += 1
                seen = {cell: cell_pixel(shot, *cell) for cell in expect}
                if all(seen[c] == expect[c] for c in expect):
                    break
            elif term.poll() is not None:
                break  # the xterm has gone without a window
            time.sleep(0.3)
    finally:
        stop(term)
        errors.close()
    with open(os.path.join(d, "xterm.err"), "rb") as f:
        log = f.read().decode("utf-8", "replace")
    return seen, shots, log


xvfb, display = start_display()
if not xvfb:
    print("palette_e2e: the virtual display (Xvfb) cannot start: skipped")
    sys.exit(77)
try:
    cases = [
        # name, arguments, environment, the cells and the colours they show
        ("colorterm", [], {"COLORTERM": "truecolor"},
         {"flags": 0, (3, 2): BROWN, (15, 2): BROWN, (3, 3): RED}),
        ("option", ["--palette=dos"], {},
         {"flags": 0, (3, 2): BROWN, (15, 2): BROWN}),
        ("ice", ["--palette=dos"], {},
         {"flags": 1, (3, 2): BROWN, (3, 3): LIGHT_RED, (15, 3): LIGHT_RED}),
        # No option, no setting, COLORTERM empty (as xterm leaves it): the
        # xterm is asked and answers that it shows 24-bit colour.
        ("asked", [], {},
         {"flags": 0, (3, 2): BROWN, (15, 2): BROWN, (3, 3): RED}),
        ("terminal", ["--palette=terminal"], {"COLORTERM": "truecolor"},
         {"flags": 0, (3, 2): XTERM_DARK_YELLOW}),
    ]
    for name, args, extra, expect in cases:
        want = {k: v for k, v in expect.items() if k != "flags"}
        seen = run_in_xterm(display, name, args, extra, dict(expect))
        for cell, colour in want.items():
            check(seen.get(cell) == colour, "%s: cell %r shows %r, wanted %r" % (name, cell, seen.get(cell), colour))
finally:
    stop(xvfb)
print("palette_e2e: passed")
