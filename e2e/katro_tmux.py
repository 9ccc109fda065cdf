"""Drives the real katro binary in tmux at 80 x 25 and reads the screen back.

    s = Session(katro, workdir)          # starts katro in a detached tmux
    s.keys("Hello", "F1", "M-x")         # tmux send-keys names
    s.wait_for("Hello")                  # polls capture-pane until the text shows
    cell = s.cell(1, 2)                  # (char, fg, bg) with 1-based (x, y)
    s.wait_exit()                        # katro's exit status

Each *_e2e.py script is run by ctest as `python3 SCRIPT KATRO SOURCE_DIR`.
"""
import atexit
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import uuid
import zlib

# tmux reports colours as SGR 30..37 / 90..97 / 40..47 / 100..107; map them
# back to the PC colour numbers (0 black, 1 blue, ... 7 light grey, 8..15 bright).
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


# The font that ships at the top of the source tree.
SHIPPED_FONT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "font.kfn")


class Session:
    def __init__(self, katro, workdir, args=(), env=None, font=True):
        # katro looks for font.kfn in its working folder at start and waits
        # for a key when it is missing; with `font` the shipped one is put
        # there first (unless the folder has one already), as a user has it.
        if font and not any(n.lower() == "font.kfn" for n in os.listdir(workdir)):
            shutil.copyfile(SHIPPED_FONT, os.path.join(workdir, "font.kfn"))
        self.sock = "katro-e2e-" + uuid.uuid4().hex[:8]
        self.workdir = workdir
        self.status_file = os.path.join(workdir, ".katro-exit")
        self.stty_file = os.path.join(workdir, ".katro-stty")
        if os.path.exists(self.status_file):
            os.remove(self.status_file)
        quoted = " ".join("'%s'" % a for a in [katro, *args])
        shell = ("cd '%s' && %s; echo $? > '%s'; stty -a > '%s'; exec sleep 600"
                 % (workdir, quoted, self.status_file, self.stty_file))
        envs = []
        # COLORTERM empty: the terminal's own 16 colours unless a test asks
        # for others, whatever the environment the tests run in says.
        for k, v in {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "tmux-256color",
                     "COLORTERM": "", **(env or {})}.items():
            envs += ["-e", "%s=%s" % (k, v)]
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "k", "-x", "80", "-y", "25",
                  *envs, shell)
        self.tmux("set-option", "-g", "status", "off")
        self.tmux("set-option", "-g", "escape-time", "10")

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.sock, *args], check=check,
                              capture_output=True, text=True).stdout

    def keys(self, *names):
        for n in names:
            self.tmux("send-keys", "-t", "k", n)
            time.sleep(0.05)

    def text(self, s):
        self.tmux("send-keys", "-t", "k", "-l", s)
        time.sleep(0.05)

    def capture(self, colours=False):
        args = ["capture-pane", "-p", "-t", "k"] + (["-e"] if colours else [])
        return self.tmux(*args)

    def rows(self):
        lines = self.capture().split("\n")
        return (lines + [""] * 25)[:25]

    def wait_for(self, text, timeout=5.0):
        end = time.time() + timeout
        while time.time() < end:
            if text in self.capture():
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %r; screen:\n%s" % (text, self.capture()))

    def wait_gone(self, text, timeout=5.0):
        end = time.time() + timeout
        while time.time() < end:
            if text not in self.capture():
                return
            time.sleep(0.05)
        raise AssertionError("%r is still shown:\n%s" % (text, self.capture()))

    def katro_pid(self):
        """The process id of katro, running under the pane's shell."""
        shell = self.tmux("display-message", "-p", "-t", "k", "#{pane_pid}").strip()
        out = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", shell], capture_output=True,
                             text=True).stdout
        for line in out.split("\n"):
            parts = line.split()
            if len(parts) == 2 and parts[1].startswith("katro"):
                return int(parts[0])
        raise AssertionError("katro is not running under the pane's shell:\n" + out)

    def settle(self, delay=0.3):
        time.sleep(delay)

    def cells(self, blanks=False):
        """The screen as a 25 x 80 grid of (char, fg, bg), colours as PC numbers.
        With `blanks`, the blanks at the end of each row are read too (in
        their colours); else they count as light grey on black."""
        grid = [[(" ", 7, 0) for _ in range(80)] for _ in range(25)]
        # tmux writes only the changes from the cell before, across the end
        # of a line too: the colours carry on into the next line.
        fg, bg = 7, 0
        text = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "k") if blanks else self.capture(colours=True)
        for y, line in enumerate(text.split("\n")[:25]):
            x = 0
            for m in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
                if m.group(2) is not None:
                    if x < 80:
                        grid[y][x] = (m.group(2), fg, bg)
                    x += 1
                    continue
                params = [int(p) if p else 0 for p in m.group(1).split(";")]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg, bg = 7, 0
                    elif 30 <= p <= 37:
                        fg = ANSI_TO_PC[p - 30]
                    elif 90 <= p <= 97:
                        fg = ANSI_TO_PC[p - 90] + 8
                    elif 40 <= p <= 47:
                        bg = ANSI_TO_PC[p - 40]
                    elif 100 <= p <= 107:
                        bg = ANSI_TO_PC[p - 100]
                    elif p == 39:
                        fg = 7
                    elif p == 49:
                        bg = 0
                    elif p in (38, 48) and i + 1 < len(params):
                        i += 2 if params[i + 1] == 5 else 4
                    i += 1
        return grid

    def cell(self, x, y):
        return self.cells()[y - 1][x - 1]

    def wait_exit(self, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(self.status_file):
                time.sleep(0.2)
                with open(self.status_file) as f:
                    return int(f.read().strip() or "-1")
            time.sleep(0.05)
        raise AssertionError("katro did not end; screen:\n" + self.capture())

    def quit(self, changed=False):
        """Alt-X and the answer that ends katro without saving (the question
        is the one for a changed drawing when `changed`); exit status 0."""
        self.keys("M-x")
        if changed:
            self.wait_for("File Changed, Save it? [y/N]")
            self.keys("n")
        else:
            self.wait_for("Exit KATRO? [y/N]")
            self.keys("y")
        check(self.wait_exit() == 0, "exit status 0", self)

    def stty(self):
        with open(self.stty_file) as f:
            return f.read()

    def close(self):
        self.tmux("kill-server", check=False)


def check(cond, what, session=None):
    if not cond:
        screen = session.capture() if session else ""
        raise AssertionError(what + ("\nscreen:\n" + screen if screen else ""))


def e2e_args():
    """The katro binary and the source folder from the command line, and a
    fresh working folder that is removed when the script ends."""
    katro, src = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="katro-e2e-")

    def writable_then_retry(func, path, _exc):
        os.chmod(os.path.dirname(path), stat.S_IRWXU)
        func(path)

    atexit.register(shutil.rmtree, work, onerror=writable_then_retry)
    # An emergency copy that the folder katro runs in cannot take goes to the
    # user's data folder: one inside the working folder, not the real one.
    os.environ["XDG_DATA_HOME"] = os.path.join(work, ".xdg-data")
    return katro, src, work


def outside_build(katro, work):
    """A copy of the katro binary outside its build tree: run from the build
    tree, katro also finds the source tree's sample files; the copy finds
    only what the folder it runs in and the user's folder hold (and an
    installed share folder, which a build tree has not)."""
    d = os.path.join(work, ".loose-bin")
    os.makedirs(d, exist_ok=True)
    copy = os.path.join(d, "katro")
    if not os.path.exists(copy):
        shutil.copy2(katro, copy)
    return copy


def shipped_ini(src, show_intro="No"):
    """The KATRO.INI the repository ships, with "Show Intro" set as given."""
    with open(os.path.join(src, "KATRO.INI"), "rb") as f:
        ini = f.read()
    return re.sub(rb"Show Intro( *)= \w+", b"Show Intro\\1= " + show_intro.encode(), ini)


def art_dir(work, src, name, show_intro="No"):
    """A folder `name` under `work` holding the shipped KATRO.INI."""
    d = os.path.join(work, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "KATRO.INI"), "wb") as f:
        f.write(shipped_ini(src, show_intro))
    return d


def png_pixels(path):
    """The RGB pixels of a PNG (palette or true colour, 8 bits or less)."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", path + " is a PNG")
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, n, 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bpp = max(1, depth * channels // 8)
    stride = (w * depth * channels + 7) // 8
    raw, prev, rows = zlib.decompress(idat), bytearray(stride), []
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        px = []
        for x in range(w):
            if ctype == 3:
                bit = x * depth
                v = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                px.append(palette[v])
            else:
                px.append(tuple(line[x * channels:x * channels + 3]))
        rows.append(px)
    return w, h, rows
