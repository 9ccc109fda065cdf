"""A virtual X display (Xvfb) and screenshots of a window on it, for the
scripts that run katro in a real xterm.

    xvfb, display = start_display()      # (None, None) when it cannot start
    shot = screenshot(display, title, folder)   # (width, height, rgb bytes)
    stop(xvfb)
"""
import fcntl
import os
import random
import shutil
import signal
import socket
import subprocess
import tempfile
import time


def start_display():
    """Xvfb on a free display number; (None, None) when it cannot start."""
    if not shutil.which("Xvfb"):
        return None, None
    # The number is chosen here and held by the server's own lock file
    # (/tmp/.X<n>-lock, taken atomically): with -displayfd two servers
    # starting at once can both take the same number. The scripts also
    # start theirs one at a time.
    with open(os.path.join(tempfile.gettempdir(), "katro-e2e-xvfb.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for _ in range(10):
            n = random.randint(100, 999)
            if os.path.exists("/tmp/.X%d-lock" % n):
                continue
            proc = start_on(n)
            if proc:
                return proc, ":%d" % n
    return None, None


def start_on(n):
    """Xvfb on display n once it answers, if it holds the number; else None."""
    try:
        proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        return None
    deadline = time.time() + 15
    while time.time() < deadline and proc.poll() is None:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            try:
                s.connect("/tmp/.X11-unix/X%d" % n)
                answers = True
            except OSError:
                answers = False
        if answers:
            try:
                with open("/tmp/.X%d-lock" % n) as f:
                    owner = int(f.read().strip())
            except (OSError, ValueError):
                owner = None
            if owner == proc.pid:
                return proc
            break
        time.sleep(0.05)
    stop(proc)
    return None


def stop(proc):
    """Ends a process this script started (Xvfb, an xterm)."""
    if proc is None or proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def screenshot(display, title, path):
    """The pixels inside the window named `title` (its border left out) as
    (width, height, rgb bytes), or None."""
    env = dict(os.environ, DISPLAY=display)
    xwd = os.path.join(path, "shot.xwd")
    if subprocess.run(["xwd", "-silent", "-nobdrs", "-name", title, "-out", xwd], env=env,
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        return None
    ppm = subprocess.run(["convert", "xwd:" + xwd, "-depth", "8", "ppm:-"], capture_output=True).stdout
    # P6 header: magic, width, height, maxval, each after white space;
    # '#' starts a comment to the end of its line.
    fields, at = [], 0
    while len(fields) < 4 and at < len(ppm):
        while at < len(ppm) and ppm[at:at + 1].isspace():
            at += 1
        if ppm[at:at + 1] == b"#":
            while at < len(ppm) and ppm[at:at + 1] != b"\n":
                at += 1
            continue
        start = at
        while at < len(ppm) and not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    if len(fields) < 4 or fields[0] != b"P6":
        return None
    w, h = int(fields[1]), int(fields[2])
    rgb = ppm[at + 1:]
    if len(rgb) < w * h * 3:
        return None
    return w, h, rgb


def pixel(shot, px, py):
    w, h, rgb = shot
    i = (py * w + px) * 3
    return tuple(rgb[i:i + 3])


def cell_pixel(shot, x, y, fx=0.5, fy=0.5):
    """The colour in cell (x, y), 1-based, of an 80 x 25 window without an
    inner border: at the middle, or at the fractions fx, fy of the cell."""
    w, h, _ = shot
    return pixel(shot, int((x - 1 + fx) * w / 80), int((y - 1 + fy) * h / 25))


def lit(colour):
    """Not the black of the background."""
    return max(colour) > 64


def read_in(d, name):
    """The bytes of file `name` in folder d, or None while it is not there."""
    try:
        with open(os.path.join(d, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def wait_in(d, what, cond, timeout=10.0):
    """The first true value of cond(), asked every 50 ms; when none comes in
    `timeout` seconds the test fails (the last screenshot in d copied to
    $KATRO_E2E_SHOT when that is set)."""
    from katro_tmux import check
    end = time.time() + timeout
    while time.time() < end:
        got = cond()
        if got:
            return got
        time.sleep(0.05)
    keep = os.environ.get("KATRO_E2E_SHOT")
    if keep and os.path.exists(os.path.join(d, "shot.xwd")):
        shutil.copyfile(os.path.join(d, "shot.xwd"), keep)
    check(False, "timed out waiting for " + what + (" (the last screenshot: %s)" % keep if keep else ""))


def xterm_env(display, d):
    """The environment of a stock xterm on `display`: no resource file of the
    user's, only xterm's own defaults apply."""
    empty = os.path.join(d, "no-resources")
    open(empty, "w").close()
    env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8",
               XENVIRONMENT=empty, XUSERFILESEARCHPATH=os.path.join(d, "%N"))
    env.pop("XAPPLRESDIR", None)
    return env


def xdotool(env, *args):
    subprocess.run(["xdotool", *map(str, args)], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def start_xterm(env, d, title, wrapper):
    """An 80 x 25 xterm without an inner border, in folder d, that runs the
    shell script `wrapper`."""
    return subprocess.Popen(["xterm", "-T", title, "-geometry", "80x25+0+0", "-b", "0",
                             "-fa", "Mono", "-fs", "10", "-e", "sh", wrapper],
                            cwd=d, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_window(env, title):
    """The ids of the windows named `title` (an empty list while there is none)."""
    return subprocess.run(["xdotool", "search", "--name", title], env=env,
                          capture_output=True, text=True).stdout.split()
