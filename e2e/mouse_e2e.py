#!/usr/bin/env python3
# The terminal modes katro asks for and gives back: mouse reports (button
# events, SGR encoding) are on while katro runs and off after Alt-X, Quit,
# SIGTERM, SIGHUP, SIGSEGV, while stopped and while the terminal is too
# small; --no-mouse and "Mouse = No" keep them off. Alt keys sent
# Esc-prefixed and, with --meta8, as UTF-8 characters work.
import os, re, signal, subprocess, time
from katro_tmux import Session, check, e2e_args, shipped_ini

katro, src, work = e2e_args()
ini = shipped_ini(src)
open(os.path.join(work, "KATRO.INI"), "wb").write(ini)


def flags(s):
    return s.tmux("display-message", "-p", "-t", "k",
                  "#{mouse_any_flag} #{mouse_sgr_flag} #{mouse_button_flag}").split()


def wait_flags(s, want, what, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        if flags(s) == want:
            return
        time.sleep(0.05)
    check(False, "%s: mouse flags %r, wanted %r" % (what, flags(s), want), s)


ON, OFF = ["1", "1", "1"], ["0", "0", "0"]


def started(args=(), env=None, d=work, katro_bin=katro):
    s = Session(katro_bin, d, args=args, env=env)
    s.wait_for("Set 1 :")
    return s


# Alt-X (Esc-prefixed, as xterm sends it with metaSendsEscape).
s = started()
try:
    wait_flags(s, ON, "running")
    s.quit()
    wait_flags(s, OFF, "after Alt-X")
finally:
    s.close()

# Quit from the menu.
s = started()
try:
    wait_flags(s, ON, "running")
    s.keys("Escape")
    s.wait_for("fOnts")
    s.keys("f")
    s.wait_for("Load Menus File")
    s.keys("q")
    check(s.wait_exit() == 0, "Quit: exit status 0", s)
    wait_flags(s, OFF, "after Quit")
finally:
    s.close()

# Signals: the emergency-save path and a crash.
for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGSEGV):
    s = started()
    try:
        wait_flags(s, ON, "running")
        s.text("x")  # a change, so that SIGTERM and SIGHUP save it
        s.wait_for("x")
        os.kill(s.katro_pid(), sig)
        status = s.wait_exit()
        check(status == 128 + sig, "%s: status %d" % (sig.name, status), s)
        wait_flags(s, OFF, "after " + sig.name)
    finally:
        s.close()
for f in os.listdir(work):
    if f.endswith(".save"):
        os.remove(os.path.join(work, f))

# A suspend: off while stopped, on again when continued; and the too-small
# wait. katro runs as the foreground job of a job-control parent, so that
# the stop is real.
fg = os.path.join(os.path.dirname(os.path.abspath(__file__)), "foreground.py")
s = started(args=(katro,), katro_bin=fg)
try:
    wait_flags(s, ON, "running")
    shell = s.tmux("display-message", "-p", "-t", "k", "#{pane_pid}").strip()
    parent = subprocess.run(["pgrep", "-P", shell], capture_output=True, text=True).stdout.split()[0]
    pid = int(subprocess.run(["pgrep", "-P", parent], capture_output=True, text=True).stdout.split()[0])
    os.kill(pid, signal.SIGTSTP)
    wait_flags(s, OFF, "stopped")
    os.kill(pid, signal.SIGCONT)
    wait_flags(s, ON, "continued")
    s.wait_for("Set 1 :")
    s.tmux("resize-window", "-t", "k", "-x", "60", "-y", "20")
    s.wait_for("at least 80x25")
    wait_flags(s, OFF, "too small")
    s.tmux("resize-window", "-t", "k", "-x", "80", "-y", "25")
    s.wait_for("Set 1 :")
    wait_flags(s, ON, "large enough again")
    s.quit()
    wait_flags(s, OFF, "after the suspend and Alt-X")
finally:
    s.close()

# --no-mouse, and "Mouse = No" in KATRO.INI: no mouse reports, paste still on.
s = started(args=("--no-mouse",))
try:
    s.settle()
    check(flags(s)[:2] == ["0", "0"], "--no-mouse: flags %r" % flags(s), s)
    s.keys("M-x", "y")
    s.wait_exit()
finally:
    s.close()
quiet = os.path.join(work, "quiet")
os.makedirs(quiet)
open(os.path.join(quiet, "KATRO.INI"), "wb").write(
    re.sub(rb"Mouse( *)= Yes", rb"Mouse\1= No ", ini))
s = started(d=quiet)
try:
    s.settle()
    check(flags(s)[:2] == ["0", "0"], "Mouse = No: flags %r" % flags(s), s)
    s.keys("M-x", "y")
    s.wait_exit()
finally:
    s.close()

# --meta8 in a UTF-8 locale: U+00F8 is Alt-x (not Alt-C from its first byte).
s = started(args=("--meta8",))
try:
    s.text("\u00f8")
    s.wait_for("Exit KATRO? [y/N]")
    s.keys("y")
    check(s.wait_exit() == 0, "--meta8: U+00F8 is Alt-x", s)
finally:
    s.close()

# A drag sent as raw SGR reports draws the brush (219 until an F-key was
# typed, then that character); a bracketed paste is typed, not run.
BLOCK, CORNER = "\u2588", "\u2510"
s = started()
try:
    wait_flags(s, ON, "running")
    def raw(b):
        s.tmux("send-keys", "-t", "k", "-l", b)
        time.sleep(0.05)
    raw("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<32;14;5M\x1b[<0;14;5m")
    s.wait_for(BLOCK * 5)
    rows = [r.ljust(80) for r in s.rows()]
    check(rows[4][9:14] == BLOCK * 5 and rows[4][8] == " " and rows[4][14] == " ",
          "the drag drew columns 10..14 of row 5: %r" % rows[4][:20], s)
    # Bogus reports: a press with no release, then a drag with no button.
    raw("\x1b[<0;20;9M\x1b[<35;21;9M\x1b[<35;22;9M")
    s.settle(0.3)
    check(s.rows()[8].strip() == "", "no button held, nothing drawn: %r" % s.rows()[8][:30], s)
    s.keys("F2")  # types the set's second character and makes it the brush
    raw("\x1b[<0;3;8M\x1b[<32;4;8M\x1b[<0;4;8m")
    s.wait_for(CORNER * 2)
    check(s.rows()[7][2:4] == CORNER * 2, "the brush is the F-key character: %r" % s.rows()[7][:10], s)
    # A paste at the cursor (4,8): line ends go to column 1; Esc x in it is text.
    s.tmux("set-buffer", "pasted\nnext \x1bx line")
    s.tmux("paste-buffer", "-p", "-t", "k")
    s.wait_for("next x line")
    rows = s.rows()
    check(rows[7][3:9] == "pasted" and rows[8].startswith("next x line"), "pasted text:\n" + "\n".join(rows[6:10]), s)
    check("Exit KATRO" not in s.capture(), "the paste ran no command", s)
    # One paste is one undo step, and so is one drag.
    s.keys("M-BSpace")
    s.wait_gone("next x line")
    check("pasted" not in s.capture() and CORNER * 2 in s.capture(), "the paste undone whole", s)
    s.keys("M-BSpace")
    s.wait_gone(CORNER * 2)
    check(BLOCK * 5 in s.capture(), "the second drag undone whole, the first kept", s)
    s.quit(changed=True)
finally:
    s.close()

print("mouse e2e: passed")
