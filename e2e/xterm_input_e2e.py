#!/usr/bin/env python3
# Keys and the mouse in a real xterm with its stock settings (no X resources
# of ours; UTF-8 locale), driven by real X input through xdotool on a virtual
# display (Xvfb). katro runs under a small shell script that reads the
# terminal before and after it:
#   - before katro: Alt-x arrives as the UTF-8 character U+00F8, as a stock
#     xterm sends it (so the test really has a stock xterm);
#   - in katro: a left click moves the cursor, a left drag draws the brush
#     (a screenshot shows full blocks), Alt-S saves the drawing (its file
#     holds what the click and the drag made), Alt-X asks "Exit KATRO?"
#     and 'y' ends it with status 0;
#   - a click made while the goodbye shows, and clicks, a drag and the wheel
#     after the end, leave no escape codes for the shell, and Alt-x is
#     U+00F8 again: the terminal has its own modes back.
#
# KATRO_E2E_SHOT=FILE keeps the last screenshot (xwd) when a wait times out.
# Exits 77 (skipped) only when the display cannot start; a missing xterm,
# xdotool, xwd or convert is a failure (scripts/deps.sh test installs them).
import functools, os, shlex, shutil, sys, time
from katro_tmux import SHIPPED_FONT, art_dir, check, e2e_args
from xdisplay import (cell_pixel, find_window, lit, read_in, screenshot, start_display, start_xterm, stop,
                      wait_in, xdotool, xterm_env)

katro, src, work = e2e_args()

for tool in ("xterm", "xdotool", "xwd", "convert"):
    check(shutil.which(tool) is not None, "%s is missing: scripts/deps.sh test installs it" % tool)

ALT_X_STOCK = "ø".encode()  # what a stock xterm sends for Alt-x in a UTF-8 locale
TITLE = "katro-xterm-input"

d = art_dir(work, src, "xterm")
shutil.copyfile(SHIPPED_FONT, os.path.join(d, "font.kfn"))
wrapper = os.path.join(d, "run.sh")
with open(wrapper, "w") as f:
    f.write("stty -icanon -echo min 1 time 0\n"
            "head -c %d > before.bin\n"
            "stty sane\n"
            "%s\n"
            "echo $? > status\n"
            "stty -icanon -echo min 1 time 0\n"
            "exec cat > after.bin\n" % (len(ALT_X_STOCK), shlex.quote(katro)))
read = functools.partial(read_in, d)
wait = functools.partial(wait_in, d)


xvfb, display = start_display()
if not xvfb:
    print("xterm_input_e2e: the virtual display (Xvfb) cannot start: skipped")
    sys.exit(77)
# No resource file of the user's: only xterm's own defaults apply.
env = xterm_env(display, d)
xdo = functools.partial(xdotool, env)
term = None


def shot():
    return wait("a screenshot", lambda: screenshot(display, TITLE, d))


try:
    term = start_xterm(env, d, TITLE, wrapper)
    win = wait("the xterm window", lambda: find_window(env, TITLE))[0]
    w, h, _ = shot()
    check(w % 80 == 0 and h % 25 == 0, "the window is 80 x 25 whole cells: %d x %d pixels" % (w, h))
    cw, ch = w // 80, h // 25

    def at(x, y):
        """The pixel in the middle of cell (x, y), inside the window."""
        return ["--window", win, int((x - 0.5) * cw), int((y - 0.5) * ch)]

    # The pointer in the window gives it the keyboard (no window manager).
    xdo("mousemove", *at(40, 12))

    # ---- A stock xterm: Alt-x is U+00F8 before katro asks for more.
    xdo("key", "alt+x")
    before = wait("the shell to read Alt-x", lambda: read("before.bin") if len(read("before.bin") or b"") >= 2 else None)
    check(before == ALT_X_STOCK, "a stock xterm sends Alt-x as %r, got %r (X resources of the user's?)"
          % (ALT_X_STOCK, before))

    # katro's status bar (blue, from column 30 of row 1) shows once it runs.
    wait("katro's first screen", lambda: (s := screenshot(display, TITLE, d)) and lit(cell_pixel(s, 40, 1)))

    # ---- A click moves the cursor, 'A' is typed there; a drag draws the brush.
    xdo("mousemove", *at(10, 5), "click", "1")
    xdo("key", "A")
    xdo("mousemove", *at(21, 8), "mousedown", "1", "sleep", "0.05",
        "mousemove", *at(24, 8), "sleep", "0.05", "mousemove", *at(27, 8), "sleep", "0.05",
        "mousemove", *at(31, 8), "sleep", "0.05", "mouseup", "1")
    # What a user sees: full blocks from column 21 (the last one, 31, is
    # under the cursor), the cell before them blank.
    def brush_shown():
        s = screenshot(display, TITLE, d)
        if not s:
            return None
        full = all(lit(cell_pixel(s, x, 8, fx, fy)) for x in range(21, 31) for fx, fy in
                   ((0.5, 0.5), (0.1, 0.1), (0.9, 0.9)))
        return full and not lit(cell_pixel(s, 20, 8)) and not lit(cell_pixel(s, 21, 7)) and not lit(cell_pixel(s, 21, 9))
    wait("the brush on screen row 8, columns 21..30", brush_shown, timeout=5)

    # ---- Alt-S, typed on the keyboard, saves it as plain text.
    xdo("key", "--delay", "60", "alt+s", "y")
    xdo("type", "--delay", "30", "drawn.txt")
    xdo("key", "--delay", "60", "Return", "i")
    # Rows as saved, blanks at their ends left out.
    want = [b"", b"", b"", b" " * 9 + b"A", b"", b"", b" " * 20 + b"\xdb" * 11, b""]

    def saved():
        return [line.rstrip(b" ") for line in (read("drawn.txt") or b"").split(b"\r\n")]
    end = time.time() + 5
    while time.time() < end and saved() != want:
        time.sleep(0.05)
    check(saved() == want, "the click put 'A' at (10,4) and the drag the brush at (21..31,7): %r"
          % read("drawn.txt"))

    # ---- Alt-X asks on row 24; 'y' ends katro.
    xdo("key", "alt+x")
    wait("the exit question on row 24", lambda: (s := screenshot(display, TITLE, d)) and
         any(lit(cell_pixel(s, x, 24)) for x in range(1, 12)), timeout=5)
    xdo("key", "y")
    # Clicks while the goodbye shows: katro has not read them when it ends.
    xdo("mousemove", *at(30, 10), "click", "1", "click", "3", "click", "4")
    status = wait("katro to end", lambda: read("status"), timeout=10)
    check(status.strip() == b"0", "exit status %r" % status)

    # ---- After the end: the mouse is the terminal's own, Alt-x is U+00F8.
    xdo("mousemove", *at(10, 5), "click", "1", "mousedown", "1", "mousemove", *at(20, 9),
        "mouseup", "1", "click", "4", "click", "5", "click", "3")
    xdo("key", "alt+x")
    xdo("type", "end")
    wait("the shell to read the keys", lambda: (read("after.bin") or b"").endswith(b"end"), timeout=5)
    after = read("after.bin")
    check(after == ALT_X_STOCK + b"end", "after the end the shell read only Alt-x (as U+00F8) and 'end': %r" % after)
finally:
    stop(term)
    stop(xvfb)
print("xterm_input_e2e: passed")
