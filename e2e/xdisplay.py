"""A virtual X display (Xvfb) and screenshots of a window on it, for the
scripts that run katro in a real xterm.

    xvfb, display = start_display()      # (None, None) when it cannot start
    shot = screenshot(display, title, folder)   # (width, height, rgb bytes)
    stop(xvfb)
"""
import os
import shutil
import signal
import subprocess
import time


def start_display():
    """Xvfb on a display number of its own choosing; None when it cannot start."""
    if not shutil.which("Xvfb"):
        return None, None
    r, w = os.pipe()
    try:
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        return None, None
    os.close(w)
    got = b""
    deadline = time.time() + 15
    os.set_blocking(r, False)
    while time.time() < deadline and not got.endswith(b"\n") and proc.poll() is None:
        try:
            chunk = os.read(r, 16)
            if not chunk:
                break
            got += chunk
        except BlockingIOError:
            time.sleep(0.05)
    os.close(r)
    if not got.strip().isdigit():
        proc.kill()
        proc.wait()
        return None, None
    return proc, ":" + got.strip().decode()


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
