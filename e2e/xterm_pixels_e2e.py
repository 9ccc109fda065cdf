#!/usr/bin/env python3
# Half-block pixels with the mouse in a real xterm (stock settings, UTF-8)
# on a virtual display, clicked through xdotool: in pixel mode katro asks
# the terminal for pixel mouse reports, so a click in the lower part of a
# cell paints its lower half and a click in the upper part its upper half,
# whatever half the cursor stood on. The saved text holds the half blocks;
# after the end a click leaves nothing for the shell (the modes are off).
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

TITLE = "katro-xterm-pixels"
d = art_dir(work, src, "xpixels")
shutil.copyfile(SHIPPED_FONT, os.path.join(d, "font.kfn"))
wrapper = os.path.join(d, "run.sh")
with open(wrapper, "w") as f:
    f.write("%s\n"
            "echo $? > status\n"
            "stty -icanon -echo min 1 time 0\n"
            "exec cat > after.bin\n" % shlex.quote(katro))
read = functools.partial(read_in, d)
wait = functools.partial(wait_in, d)


xvfb, display = start_display()
if not xvfb:
    print("xterm_pixels_e2e: the virtual display (Xvfb) cannot start: skipped")
    sys.exit(77)
env = xterm_env(display, d)
xdo = functools.partial(xdotool, env)
term = None

try:
    term = start_xterm(env, d, TITLE, wrapper)
    win = wait("the xterm window", lambda: find_window(env, TITLE))[0]
    w, h, _ = wait("a screenshot", lambda: screenshot(display, TITLE, d))
    check(w % 80 == 0 and h % 25 == 0, "the window is 80 x 25 whole cells: %d x %d pixels" % (w, h))
    cw, ch = w // 80, h // 25

    def at(x, y, fy=0.5):
        """A pixel of cell (x, y), fy of the way down it."""
        return ["--window", win, int((x - 0.5) * cw), int((y - 1 + fy) * ch)]

    xdo("mousemove", *at(40, 12))
    wait("katro's first screen", lambda: (s := screenshot(display, TITLE, d)) and lit(cell_pixel(s, 40, 1)))
    # Pixel mode (its mark at row 1, column 10) and bright red (Ctrl-P 6).
    xdo("key", "--delay", "60", "alt+p", "ctrl+p", "6")
    wait("the pixel-mode mark", lambda: (s := screenshot(display, TITLE, d)) and
         lit(cell_pixel(s, 10, 1, 0.5, 0.25)) and not lit(cell_pixel(s, 10, 1, 0.5, 0.8)))
    time.sleep(0.3)  # the terminal's replies about pixel reports
    # The cursor is on an upper half; a click low in cell (20,10) paints the
    # lower half all the same, a click high in (24,10) the upper half.
    xdo("mousemove", *at(20, 10, 0.8), "click", "1")
    xdo("mousemove", *at(24, 10, 0.2), "click", "1")
    xdo("key", "Right")  # the cursor (a block that shows the cell inverted) off the pixels

    def painted():
        s = screenshot(display, TITLE, d)
        return s and (lit(cell_pixel(s, 20, 10, 0.5, 0.8)) and not lit(cell_pixel(s, 20, 10, 0.5, 0.2)) and
                      lit(cell_pixel(s, 24, 10, 0.5, 0.2)) and not lit(cell_pixel(s, 24, 10, 0.5, 0.8)))
    wait("the lower half of (20,10) and the upper half of (24,10)", painted, timeout=5)

    # Saved as text (yes, without the colours): the lower and the upper half block.
    xdo("key", "--delay", "60", "alt+s", "y")
    xdo("type", "--delay", "30", "pixels.txt")
    xdo("key", "--delay", "60", "Return", "i", "y")

    def saved():
        lines = (read("pixels.txt") or b"").split(b"\r\n")
        return len(lines) > 8 and lines[8].rstrip(b" ") == b" " * 19 + b"\xdc" + b" " * 3 + b"\xdf"
    end = time.time() + 5
    while time.time() < end and not saved():
        time.sleep(0.05)
    check(saved(), "the saved half blocks: %r, files %r" % (read("pixels.txt"), os.listdir(d)))

    xdo("key", "alt+x")
    wait("the exit question", lambda: (s := screenshot(display, TITLE, d)) and
         any(lit(cell_pixel(s, x, 24)) for x in range(1, 12)), timeout=5)
    xdo("key", "y")
    status = wait("katro to end", lambda: read("status"), timeout=10)
    check(status.strip() == b"0", "exit status %r" % status)
    # The terminal's own mouse again: a click and a drag send nothing.
    xdo("mousemove", *at(10, 5), "click", "1", "mousedown", "1", "mousemove", *at(20, 9), "mouseup", "1")
    xdo("type", "end")
    wait("the shell to read the keys", lambda: (read("after.bin") or b"").endswith(b"end"), timeout=5)
    check(read("after.bin") == b"end", "after the end the shell read only 'end': %r" % read("after.bin"))
finally:
    stop(term)
    stop(xvfb)
print("xterm_pixels_e2e: passed")
